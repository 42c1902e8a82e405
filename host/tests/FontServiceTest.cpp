// Fonts and text pictures of the service with the installed Ming font: geometry is
// checked against the font's own measurements, pixels against the two colours.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "CServiceClientW32.h"
#include "FontService.h"
#include "graphics/GraphicOps.h"
#include "graphics/RecordBytes.h"
#include "graphics/ScreenBuffers.h"
#include "plat/Gdi.h"
#include "plat/Text.h"

namespace {

// The defaults describe a missing picture: id 0 and no pixels. The key stays -1, which no 16-bit
// colour can equal, unless the record is a keyed one.
struct Picture {
    int id = 0, w = 0, h = 0, key = -1;
    std::vector<uint16_t> px;
    // Pixels lie row by row without padding, so (x, y) is at y * w + x. Nothing checks the range;
    // callers must stay within w and h.
    uint16_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

// Reads and frees a 16-bit text picture.
Picture take(tGraphic g) {
    // A null graphic gives the default picture, so a failed call shows up as a wrong id in the
    // test instead of a crash.
    Picture p;
    if (!g)
        return p;
    const uint8_t* b = RecordBytes(g->record);
    p.id = g->record->id;
    p.w = GetGraphicWidth(g->record);
    p.h = GetGraphicHeight(g->record);
    size_t offset = rec::Pic16Pixels;
    // A keyed record stores its key colour as well, and its pixels start at another offset, so the
    // id must be looked at before any pixel is read.
    if (p.id == GF_PIC16_KEY) {
        p.key = rd16(b + rec::Pic16KeyKey);
        offset = rec::Pic16KeyPixels;
    }
    for (int i = 0; i < p.w * p.h; ++i)
        p.px.push_back(rd16(b + offset + 2 * static_cast<size_t>(i)));
    // The pixels have been copied by now. The graphic is used up here, so a test must not touch or
    // free it after passing it in.
    FreeGraphicHandle(g);
    return p;
}

// Leftmost column holding the colour in rows [top, bottom); -1 when none.
int leftmost(const Picture& p, uint16_t color, int top, int bottom) {
    // Columns form the outer loop, so the first hit is the leftmost one whichever row it is in.
    for (int x = 0; x < p.w; ++x)
        for (int y = top; y < bottom; ++y)
            if (p.at(x, y) == color)
                return x;
    return -1;
}

// Every test gets its own service and a 12-point font. The assertion in SetUp skips the test body
// when no font can be made, and TearDown also checks that the font was still valid to delete.
class FontServiceTest : public testing::Test {
protected:
    void SetUp() override {
        font = fonts.CreatePointFont_(120, "System");
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override { EXPECT_EQ(fonts.DeleteFont_(font), 1); }

    plat::Size extent(const std::string& text) {
        plat::Size s;
        // The length is passed in bytes, so a Big5 character counts as two and a line feed is
        // measured with the rest.
        EXPECT_EQ(fonts.GetTextExtent(font, text.data(), static_cast<int>(text.size()), &s.cx, &s.cy), 1);
        return s;
    }

    FontService fonts;
    tFont font = nullptr;
};

// In 5-5-5 colour these are pure red and pure green. They differ from each other, from the black
// frame and from the complement of the ink, so a pixel's value tells which part drew it.
const uint16_t kInk = 0x7C00, kPaper = 0x03E0;

} // namespace

// The rows sit on both sides of each limit: leads run from 0x81 to 0xFE, trails from 0x40 to 0x7E
// and from 0xA1 to 0xFE. Just the low byte counts, so 0x1A4 passes as 0xA4, and so does -92, which
// is that byte read from a signed char.
TEST(FontRules, DoubleByteCodes) {
    struct Case {
        int lead, trail, result;
    };
    FontService fonts;
    for (Case c : {Case{0x80, 0x40, 0},
                   {0x81, 0x40, 1},
                   {0xFE, 0x7E, 1},
                   {0xFE, 0x7F, 0},
                   {0xA4, 0xA0, 0},
                   {0xFE, 0xA1, 1},
                   {0xA4, 0xFE, 1},
                   {0xFF, 0xA1, 0},
                   {0xA4, 0xFF, 0},
                   {0x1A4, 0x240, 1},
                   {-92, 0x40, 1}})
        EXPECT_EQ(fonts.IsDoubleByteCode(c.lead, c.trail), c.result) << std::hex << c.lead << " " << c.trail;
}

// Either byte of a pair answers 1. The text has to be walked from its start, because a byte such
// as A4 can be a lead or a trail and just the bytes before it decide which.
TEST(FontRules, LocalCharacterPositions) {
    struct Case {
        const char* text;
        int length, pos, result;
    };
    FontService fonts;
    // The literal is split before "A" because A is a hex digit and would otherwise be taken into
    // the \xA4 escape.
    for (Case c : {Case{"\xA4\xA4"
                        "A",
                        3, 0, 1},
                   {"\xA4\xA4"
                    "A",
                    3, 1, 1},
                   {"\xA4\xA4"
                    "A",
                    3, 2, 0},
                   {"A\xA4\xA4", 3, 0, 0},
                   {"A\xA4\xA4", 3, 1, 1},
                   {"A\xA4\xA4", 3, 2, 1},
                   {"A\xA4", 2, 1, 0},
                   // A pair is taken whole, so its trail byte never starts another pair.
                   {"\xA4\xA4\xA4", 3, 2, 0},
                   {"\xA4\xA4\xA4\xA4", 4, 2, 1},
                   {"\xA4\xA4", 2, 2, 0},
                   {"\xA4\xA4", 2, -1, 0},
                   {"\xA4\xA4", 0, 0, 0},
                   {nullptr, 2, 0, 0}})
        EXPECT_EQ(fonts.IsLocalCharacterCode(c.text, c.length, c.pos), c.result) << c.length << " " << c.pos;
}

// The height is tenths * 96 / 720 with the fraction dropped: 140 gives 18.67 and becomes 18, while
// 7 gives 0.93 and becomes 0. The sign of the input is ignored and the result is negative or zero.
TEST(FontRules, PointSizesAt96Dpi) {
    struct Case {
        int tenths, height;
    };
    for (Case c : {Case{100, -13}, {120, -16}, {122, -16}, {140, -18}, {7, 0}, {-100, -13}})
        EXPECT_EQ(PointFontHeight(c.tenths), c.height) << c.tenths;
    FontService fonts;
    for (int tenths : {100, 120, 122, 140}) {
        tFont f = fonts.CreatePointFont_(tenths, "System");
        ASSERT_NE(f, nullptr);
        const plat::FontMetrics m = plat::fontMetrics(f->font);
        // A negative height asks for the height of the characters without the internal leading, so
        // the leading is taken off the cell height before comparing.
        EXPECT_EQ(m.height - m.internalLeading, -PointFontHeight(tenths)) << tenths;
        fonts.DeleteFont_(f);
    }
    tFont cell = fonts.CreateFont_("system", 0, 16);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(plat::fontMetrics(cell->font).height, 16) << "a positive height is the cell";
    EXPECT_EQ(fonts.DeleteFont_(cell), 1);
    EXPECT_EQ(fonts.DeleteFont_(nullptr), 0);
}

// One output is enough, but a call with neither is refused. Refused calls leave the outputs as
// they were, which is why cx still holds -1 after them, whereas a length of 0 succeeds and stores
// zeros.
TEST_F(FontServiceTest, ExtentsNeedAFontATextAndAnOutput) {
    int cx = -1, cy = -1;
    EXPECT_EQ(fonts.GetTextExtent(font, "ab", 2, nullptr, nullptr), 0);
    EXPECT_EQ(fonts.GetTextExtent(nullptr, "ab", 2, &cx, &cy), 0);
    // A cell object that holds no font is refused just like a null one.
    FontCell empty;
    EXPECT_EQ(fonts.GetTextExtent(&empty, "ab", 2, &cx, &cy), 0);
    EXPECT_EQ(fonts.GetTextExtent(font, nullptr, 2, &cx, &cy), 0);
    EXPECT_EQ(fonts.GetTextExtent(font, "ab", -1, &cx, &cy), 0);
    EXPECT_EQ(cx, -1);
    EXPECT_EQ(fonts.GetTextExtent(font, "ab", 2, nullptr, &cy), 1);
    EXPECT_GT(cy, 0);
    EXPECT_EQ(fonts.GetTextExtent(font, "ab", 0, &cx, &cy), 1);
    EXPECT_EQ(cx, 0);
    EXPECT_EQ(cy, 0);
}

// Measured byte by byte, the second text would count as four narrow characters; twice the width of
// the first shows that lead and trail bytes are kept together.
TEST_F(FontServiceTest, Big5TextIsMeasuredByWholeCharacters) {
    const std::string one = plat::cp950("麻"), two = plat::cp950("麻將");
    ASSERT_EQ(two.size(), 4u);
    const plat::Size s1 = extent(one), s2 = extent(two);
    EXPECT_GT(s1.cx, 0);
    EXPECT_EQ(s2.cx, 2 * s1.cx) << "full-width characters of one width";
    EXPECT_EQ(s2.cy, s1.cy);
    EXPECT_GT(s1.cx, extent("a").cx);
}

TEST_F(FontServiceTest, TextPictureMatchesItsExtentAndHoldsOnlyTwoColours) {
    const std::string text = plat::cp950("東風 ab");
    const plat::Size s = extent(text);
    // 0 gives a plain picture, while 1 and 2 both give one keyed on the background colour. For
    // tool tips the two values differ.
    for (int keyed : {0, 1, 2}) {
        Picture p = take(fonts.TextToGraphic(text.c_str(), font, kInk, kPaper, keyed, 0));
        EXPECT_EQ(p.id, keyed ? GF_PIC16_KEY : GF_PIC16) << keyed;
        EXPECT_EQ(p.w, s.cx);
        EXPECT_EQ(p.h, s.cy);
        if (keyed) {
            EXPECT_EQ(p.key, kPaper);
        }
        std::set<uint16_t> colours(p.px.begin(), p.px.end());
        // The sets must be equal, so both colours have to occur; a picture left blank would fail
        // as well as one with blended edges.
        EXPECT_EQ(colours, (std::set<uint16_t>{kInk, kPaper})) << "mono glyphs, no fringes";
    }
    EXPECT_EQ(fonts.TextToGraphic("", font, kInk, kPaper, 1, 0), nullptr);
    EXPECT_EQ(fonts.TextToGraphic(nullptr, font, kInk, kPaper, 1, 0), nullptr);
}

TEST_F(FontServiceTest, ToolTipBoxGeometryAndFrame) {
    const plat::Size s = extent("ab");
    Picture p = take(fonts.ToolTipGraphic("ab", font, kInk, kPaper, 0, 0));
    ASSERT_EQ(p.id, GF_PIC16);
    // The text width is rounded up to a multiple of 4, then 3 pixels are added on each side: a
    // width of 13 becomes 16 and the box 22. The height gets the 6 pixels without rounding.
    EXPECT_EQ(p.w, (s.cx + 3) / 4 * 4 + 6);
    EXPECT_EQ(p.h, s.cy + 6);
    for (int x = 0; x < p.w; ++x) {
        EXPECT_EQ(p.at(x, 0), 0) << x;
        EXPECT_EQ(p.at(x, p.h - 1), 0) << x;
    }
    for (int y = 0; y < p.h; ++y) {
        EXPECT_EQ(p.at(0, y), 0) << y;
        EXPECT_EQ(p.at(p.w - 1, y), 0) << y;
    }
    // Inside the one-pixel frame lie two rows of background at the top and two at the bottom,
    // which together with the frame make up the 3 pixels per side.
    for (int x = 1; x < p.w - 1; ++x)
        for (int y : {1, 2, p.h - 3, p.h - 2})
            EXPECT_EQ(p.at(x, y), kPaper) << "margin at " << x << "," << y;
    std::set<uint16_t> colours(p.px.begin(), p.px.end());
    EXPECT_EQ(colours, (std::set<uint16_t>{0, kInk, kPaper}));
}

TEST_F(FontServiceTest, ToolTipKeyChoice) {
    Picture white = take(fonts.ToolTipGraphic("ab", font, 0x7FFF, kPaper, 1, 0));
    ASSERT_EQ(white.id, GF_PIC16_KEY);
    EXPECT_EQ(white.key, 0) << "the complement of white text is black, the frame's colour";
    // The first pixel inside the frame has the key colour, so the box is filled with the key and
    // not with the background passed in.
    EXPECT_EQ(white.at(1, 1), 0);
    Picture red = take(fonts.ToolTipGraphic("ab", font, kInk, kPaper, 1, 0));
    // The complement is taken within 15 bits: 0x7FFF - 0x7C00 = 0x03FF.
    EXPECT_EQ(red.key, 0x03FF);
    Picture two = take(fonts.ToolTipGraphic("ab", font, kInk, kPaper, 2, 0));
    ASSERT_EQ(two.id, GF_PIC16_KEY);
    EXPECT_EQ(two.key, kPaper) << "keyed on the background as given";
    EXPECT_EQ(fonts.ToolTipGraphic("", font, kInk, kPaper, 0, 0), nullptr);
    EXPECT_EQ(fonts.ToolTipGraphic(nullptr, font, kInk, kPaper, 0, 0), nullptr);
}

TEST_F(FontServiceTest, ToolTipLinesKeepTheirLineFeedsAndAlign) {
    const plat::Size a = extent("a\n"), b = extent("b\n"), wide = extent("MMMM");
    Picture two = take(fonts.ToolTipGraphic("a\nb\n", font, kInk, kPaper, 0, 0));
    Picture open = take(fonts.ToolTipGraphic("a\nb", font, kInk, kPaper, 0, 0));
    EXPECT_EQ(two.h, a.cy + b.cy + 6) << "two lines, each measured with its line feed";
    // A last line without a line feed is as high as one with it, so both texts give the same box.
    EXPECT_EQ(open.h, two.h);

    // The ink of the short line starts where its measured box is placed.
    Picture alone = take(fonts.TextToGraphic("a", font, kInk, kPaper, 0, 0));
    // A glyph may start some pixels inside its box. Measuring that gap in a plain picture keeps
    // the position check below independent of the font.
    const int inkOffset = leftmost(alone, kInk, 0, alone.h);
    ASSERT_GE(inkOffset, 0);
    for (int align : {0, 1, 2}) {
        Picture p = take(fonts.ToolTipGraphic("a\nMMMM", font, kInk, kPaper, 0, align));
        ASSERT_EQ(p.w, (wide.cx + 3) / 4 * 4 + 6);
        // Left aligned text starts after the 3-pixel border, right aligned text ends before it.
        // With a box of 46 and a line of 12 the starts are 3, 17 and 31. The line's width includes
        // its line feed.
        const int x = align == 1 ? p.w / 2 - a.cx / 2 : align == 2 ? p.w - a.cx - 3 : 3;
        // Just the rows of the first line are searched, since the wider second line would
        // otherwise supply the leftmost ink.
        EXPECT_EQ(leftmost(p, kInk, 3, 3 + a.cy), x + inkOffset) << "align " << align;
    }
}

TEST_F(FontServiceTest, TipTextPictureIsKeyedOnTheComplement) {
    Picture p = take(fonts.CreateToolTipGraphic("ab", font, kInk, kPaper));
    ASSERT_EQ(p.id, GF_PIC16_KEY);
    EXPECT_EQ(p.key, 0x03FF);
    // The width is rounded to a multiple of 4 as for the box, but no 6 is added: this picture has
    // no frame or border.
    EXPECT_EQ(p.w, (extent("ab").cx + 3) / 4 * 4);
    EXPECT_EQ(fonts.CreateToolTipGraphic("", font, kInk, kPaper), nullptr);
}

TEST_F(FontServiceTest, TextOutToBufferStaysInsideTheBuffer) {
    // The buffer sits between guard rows, so a write past any edge shows.
    const int w = 24, h = 10, guard = 3 * w;
    std::vector<uint16_t> memory(static_cast<size_t>(w * h + 2 * guard), 0x1111);
    ScreenBuffer buffer;
    buffer.bits = memory.data() + guard;
    buffer.width = w;
    buffer.height = h;
    // The pitch is in bytes, two for each pixel, while bits is indexed in pixels.
    buffer.pitch = 2 * w;
    for (int i = 0; i < w * h; ++i)
        buffer.bits[i] = 0x2222;

    const plat::Size s = extent("Wg");
    // The buffer must later match this picture pixel by pixel, background included, so the text is
    // drawn opaque.
    Picture ref = take(fonts.TextToGraphic("Wg", font, kInk, kPaper, 0, 0));
    // The positions cross the top left corner, cross the bottom right corner, lie far to the left
    // and lie wholly to the right. The result is 1 even when nothing is visible.
    for (auto [x, y] : {std::pair{-5, -4}, {w - 6, h - 5}, {-40, 2}, {w + 3, 0}}) {
        EXPECT_EQ(fonts.TextOutToBuffer(&buffer, x, y, 1000, 1000, "Wg", kInk, kPaper, font), 1);
        for (int i = 0; i < guard; ++i) {
            ASSERT_EQ(memory[static_cast<size_t>(i)], 0x1111) << x << "," << y;
            ASSERT_EQ(memory[static_cast<size_t>(guard + w * h + i)], 0x1111) << x << "," << y;
        }
    }
    // The last visible draw at (w - 6, h - 5) left its pixels where the text lies.
    for (int by = h - 5; by < h && by - (h - 5) < s.cy; ++by)
        for (int bx = w - 6; bx < w && bx - (w - 6) < s.cx; ++bx)
            EXPECT_EQ(buffer.bits[by * w + bx], ref.at(bx - (w - 6), by - (h - 5))) << bx << "," << by;

    // The copied area is at most width x height.
    for (int i = 0; i < w * h; ++i)
        buffer.bits[i] = 0x2222;
    EXPECT_EQ(fonts.TextOutToBuffer(&buffer, 0, 0, 2, 3, "Wg", kInk, kPaper, font), 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x >= 2 || y >= 3) {
                ASSERT_EQ(buffer.bits[y * w + x], 0x2222) << x << "," << y;
            }
    // An empty area, an empty text, a missing buffer and a missing font are each refused with 0,
    // unlike text that merely falls outside the buffer.
    EXPECT_EQ(fonts.TextOutToBuffer(&buffer, 0, 0, 0, 3, "Wg", kInk, kPaper, font), 0);
    EXPECT_EQ(fonts.TextOutToBuffer(&buffer, 0, 0, 5, 3, "", kInk, kPaper, font), 0);
    EXPECT_EQ(fonts.TextOutToBuffer(nullptr, 0, 0, 5, 3, "Wg", kInk, kPaper, font), 0);
    EXPECT_EQ(fonts.TextOutToBuffer(&buffer, 0, 0, 5, 3, "Wg", kInk, kPaper, nullptr), 0);
}

// The calls go through the interface type, so they check that the service object passes them on to
// working font code.
TEST(FontRules, TheServiceObjectAnswersThroughItsInterface) {
    CServiceClientW32 object;
    IServiceClient& client = object;
    tFont f = client.CreatePointFont_(100, "System");
    ASSERT_NE(f, nullptr);
    int cx = 0, cy = 0;
    EXPECT_EQ(client.GetTextExtent(f, "ab", 2, &cx, &cy), 1);
    EXPECT_GT(cx, 0);
    EXPECT_EQ(client.IsLocalCharacterCode("\xA4\xA4", 2, 1), 1);
    EXPECT_EQ(client.DeleteFont_(f), 1);
}
