/*
 * Exercises the drawing calls in memory: a TestBitmap supplies the pixel block, a plat::Dc draws
 * into it, and the test reads the stored pixels or getPixel back and compares them with values
 * worked out by hand. The first half covers colours, fills, lines and block copies. The second
 * half covers text, where measured extents, DT_CALCRECT_ results and drawn pixels must agree with
 * one another. A context holds a plain pointer to its bitmap, so a test sets up the bitmap before
 * drawing and keeps it alive until the drawing is done.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "plat/Gdi.h"
#include "plat/Text.h"

namespace {

using plat::COLORREF_;
using plat::rgb;

// A bitmap over its own pixel block, so these tests need nothing but the drawing code.
struct TestBitmap {
    // bm.bits points into this vector, so it must not be resized after construction. A copied
    // TestBitmap would still draw into the original's block.
    std::vector<uint8_t> store;
    plat::Bitmap bm;

    TestBitmap(int w, int h, int bpp, bool topDown = true) {
        bm.width = w;
        bm.height = h;
        bm.bitsPerPixel = bpp;
        bm.topDown = topDown;
        bm.stride = plat::dibStride(w, bpp);
        // The block is exactly stride times height, row padding included, and starts zeroed. Black
        // is therefore the background that tests pass to drawnPixels as 0.
        store.assign(static_cast<size_t>(bm.stride) * h, 0);
        bm.bits = store.data();
    }
    uint16_t px16(int x, int y) const {
        // row() plus a byte offset need not be typed or aligned as uint16_t, so the value is
        // copied out instead of read through a cast pointer.
        uint16_t v;
        std::memcpy(&v, bm.row(y) + 2 * x, 2);
        return v;
    }
    // Steps two bytes per pixel, so it suits 16-bit bitmaps alone. It leaves row padding
    // untouched.
    void fill16(uint16_t v) {
        for (int y = 0; y < bm.height; ++y)
            for (int x = 0; x < bm.width; ++x)
                std::memcpy(bm.row(y) + 2 * x, &v, 2);
    }
};

// Lets unique_ptr hand the font back through deleteFont, so a test that stops at a failed ASSERT
// still releases it.
struct FontDeleter {
    void operator()(plat::Font* f) const { plat::deleteFont(f); }
};
using FontPtr = std::unique_ptr<plat::Font, FontDeleter>;

// The caller owns the font. Tests pass negative heights, which in GDI ask for a character height
// instead of a cell height.
FontPtr ming(int height) {
    return FontPtr(plat::createFont(height, 0, plat::FW_NORMAL_, false, false, ""));
}

// Collects the pixels that differ from the background in row order, left to right within a row.
// The line test compares against a sorted list and depends on that order. Works on 16-bit bitmaps,
// since it reads through px16.
std::vector<plat::Point> drawnPixels(const TestBitmap& b, uint16_t background) {
    std::vector<plat::Point> out;
    for (int y = 0; y < b.bm.height; ++y)
        for (int x = 0; x < b.bm.width; ++x)
            if (b.px16(x, y) != background)
                out.push_back({x, y});
    return out;
}

TEST(Gdi, ColourPacking) {
    // Red sits in the low byte, as in a Windows COLORREF: 1, 2, 3 packs to 0x030201.
    EXPECT_EQ(rgb(1, 2, 3), 0x030201u);
    EXPECT_EQ(plat::rgb555(rgb(255, 255, 255)), 0x7FFF);
    EXPECT_EQ(plat::rgb555(rgb(0, 255, 0)), 0x03E0);
    // The low three bits of a component are dropped, so 7 >> 3 leaves 0.
    EXPECT_EQ(plat::rgb555(rgb(7, 7, 7)), 0);
    // Going back, five bits are shifted up and the low bits stay zero: 31 << 3 is 0xF8, not 0xFF.
    // That makes the 555 round trip on the next line exact.
    EXPECT_EQ(plat::rgbFrom555(0x7C00), rgb(0xF8, 0, 0));
    EXPECT_EQ(plat::rgb555(plat::rgbFrom555(0x1234)), 0x1234);
}

// Each depth stores a colour its own way; reading gives back what the depth keeps.
TEST(Gdi, PixelsAtEveryDepth) {
    struct Case {
        int bpp;
        bool topDown;
        COLORREF_ readBack;
    };
    // None of the components is a multiple of 8, so the 16-bit loss shows: 0x8F, 0x47 and 0x2B
    // masked with 0xF8 give 0x88, 0x40 and 0x28.
    const COLORREF_ c = rgb(0x8F, 0x47, 0x2B);
    for (Case k : {Case{16, true, rgb(0x88, 0x40, 0x28)}, Case{16, false, rgb(0x88, 0x40, 0x28)},
                   Case{24, false, c}, Case{32, true, c}}) {
        TestBitmap b(5, 3, k.bpp, k.topDown);
        plat::Dc dc(&b.bm);
        // (4, 2) is the last pixel of the 5 x 3 bitmap, where a wrong stride or row direction
        // would miss. Pixel (0, 0) must stay black.
        EXPECT_TRUE(dc.setPixel(4, 2, c));
        EXPECT_EQ(dc.getPixel(4, 2), k.readBack) << k.bpp;
        EXPECT_EQ(dc.getPixel(0, 0), rgb(0, 0, 0));
        // Coordinates off the bitmap give CLR_INVALID_ when read and false when written, so
        // callers can tell them from a black pixel.
        EXPECT_EQ(dc.getPixel(5, 0), plat::CLR_INVALID_);
        EXPECT_EQ(dc.getPixel(0, -1), plat::CLR_INVALID_);
        EXPECT_FALSE(dc.setPixel(-1, 0, c));
    }
    // Byte order of the stored forms.
    TestBitmap b24(1, 1, 24), b16(1, 1, 16);
    plat::Dc(&b24.bm).setPixel(0, 0, rgb(1, 2, 3));
    // 24-bit pixels are stored blue first, the reverse of COLORREF, so byte 0 holds the 3 and byte
    // 2 the 1.
    EXPECT_EQ(b24.store[0], 3);
    EXPECT_EQ(b24.store[2], 1);
    plat::Dc(&b16.bm).setPixel(0, 0, rgb(255, 0, 0));
    EXPECT_EQ(b16.px16(0, 0), 0x7C00);

    // A 16-bit bitmap with 565 masks.
    TestBitmap b565(1, 1, 16);
    // With masks set, the same 16 bits per pixel hold six bits of green: full green becomes
    // 0x07E0, where the 555 layout gives 0x03E0.
    b565.bm.redMask = 0xF800;
    b565.bm.greenMask = 0x07E0;
    b565.bm.blueMask = 0x001F;
    plat::Dc(&b565.bm).setPixel(0, 0, rgb(0, 255, 0));
    EXPECT_EQ(b565.px16(0, 0), 0x07E0);
}

TEST(Gdi, FillRectIsClipped) {
    TestBitmap b(4, 4, 16);
    plat::Dc dc(&b.bm);
    // Right and bottom are exclusive. Left -3 to right 2 keeps columns 0 and 1, and top 2 to
    // bottom 9 keeps rows 2 and 3.
    EXPECT_TRUE(dc.fillRect({-3, 2, 2, 9}, rgb(255, 255, 255)));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(b.px16(x, y), (x < 2 && y >= 2) ? 0x7FFF : 0) << x << "," << y;
    plat::Dc empty;
    EXPECT_FALSE(empty.fillRect({0, 0, 1, 1}, 0));
}

// A line leaves out its end point, so a polyline draws every corner once.
TEST(Gdi, LineToLeavesOutTheEndPoint) {
    struct Case {
        plat::Point from, to;
        std::vector<plat::Point> pixels;
    };
    // Covers a horizontal, an upward, a diagonal, a zero-length and a partly clipped line. In the
    // clipped one, steps -3 to -1 fall outside, 0 and 1 are drawn, and 2 is the end point that is
    // left out.
    const std::vector<Case> cases = {
        {{0, 3}, {5, 3}, {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}}},
        {{5, 5}, {5, 1}, {{5, 5}, {5, 4}, {5, 3}, {5, 2}}},
        {{1, 1}, {4, 4}, {{1, 1}, {2, 2}, {3, 3}}},
        {{2, 2}, {2, 2}, {}},
        // Outside the bitmap the pixels are lost.
        {{-3, -3}, {2, 2}, {{0, 0}, {1, 1}}},
    };
    for (const Case& c : cases) {
        TestBitmap b(8, 8, 16);
        plat::Dc dc(&b.bm);
        dc.setPenColor(rgb(255, 255, 255));
        dc.moveTo(c.from.x, c.from.y);
        EXPECT_TRUE(dc.lineTo(c.to.x, c.to.y));
        EXPECT_EQ(dc.position().x, c.to.x);
        std::vector<plat::Point> got = drawnPixels(b, 0);
        // Coordinates stay below 8, so y * 100 + x is unique and sorts by row, then column. The
        // pixels from drawnPixels are already in that order, so the expected list alone needs
        // sorting.
        auto key = [](plat::Point p) { return p.y * 100 + p.x; };
        std::vector<int> want, have;
        for (auto p : c.pixels)
            want.push_back(key(p));
        for (auto p : got)
            have.push_back(key(p));
        std::sort(want.begin(), want.end());
        EXPECT_EQ(have, want) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
    }
    // Far outside any bitmap: refused at once rather than stepped through, and the pen moves.
    TestBitmap b(4, 4, 16);
    plat::Dc dc(&b.bm);
    dc.moveTo(0, 0);
    // Stepping through two thousand million pixels would stall the caller. The false result
    // therefore comes with a moved pen and an untouched bitmap, and a following lineTo starts from
    // the new position.
    EXPECT_FALSE(dc.lineTo(2000000000, -2000000000));
    EXPECT_EQ(dc.position().x, 2000000000);
    EXPECT_TRUE(drawnPixels(b, 0).empty());
}

// Any line: one pixel per step of the major axis, each next to the last, starting at
// the start point and ending next to the end point.
TEST(Gdi, LinesAreConnectedAndExact) {
    // The fixed seed repeats the same lines on each run, so a failure can be reproduced.
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> coord(0, 39);
    for (int n = 0; n < 300; ++n) {
        plat::Point a{coord(rng), coord(rng)}, z{coord(rng), coord(rng)};
        TestBitmap b(40, 40, 32);
        plat::Dc dc(&b.bm);
        dc.setPenColor(rgb(255, 0, 0));
        dc.moveTo(a.x, a.y);
        dc.lineTo(z.x, z.y);
        // The longer of the two axis distances is the number of pixels, because the end point is
        // left out. From (2, 3) to (10, 6) that is max(8, 3) = 8.
        int steps = std::max(std::abs(z.x - a.x), std::abs(z.y - a.y));
        int count = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                count += dc.getPixel(x, y) != 0;
        ASSERT_EQ(count, steps);
        // A zero-length line has no start pixel to look for, so the checks below do not apply.
        if (steps == 0)
            continue;
        EXPECT_NE(dc.getPixel(a.x, a.y), 0u);
        EXPECT_EQ(dc.getPixel(z.x, z.y), 0u);
        // Looks at the 3 x 3 block around the end point for a drawn pixel. Neighbours off the
        // bitmap read as CLR_INVALID_, which is not zero either and must be excluded or a line
        // ending at the edge would pass by accident.
        bool besideEnd = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                besideEnd |= dc.getPixel(z.x + dx, z.y + dy) != 0 &&
                             dc.getPixel(z.x + dx, z.y + dy) != plat::CLR_INVALID_;
        EXPECT_TRUE(besideEnd);
    }
}

TEST(Gdi, BitBltConvertsAndClips) {
    // A 24-bit source into 16 bits: each component keeps its top five bits.
    TestBitmap src(3, 2, 24, false), dst(4, 3, 16);
    plat::Dc s(&src.bm), d(&dst.bm);
    s.setPixel(0, 0, rgb(0xFF, 0x0F, 0x80));
    s.setPixel(2, 1, rgb(0, 255, 0));
    // The 10 x 10 request is cut to the 3 x 2 source. Placed at (1, 1), source pixel (2, 1) lands
    // on (3, 2), the last pixel of the target.
    EXPECT_TRUE(plat::bitBlt(d, 1, 1, 10, 10, s, 0, 0));
    // 0xFF, 0x0F and 0x80 shifted right by three give 0x1F, 0x01 and 0x10.
    EXPECT_EQ(dst.px16(1, 1), (0x1F << 10) | (0x01 << 5) | 0x10);
    EXPECT_EQ(dst.px16(3, 2), 0x03E0);
    EXPECT_EQ(dst.px16(0, 0), 0);

    // Columns beyond the source stay as they were (a 30-wide bitmap into a 32-wide one).
    TestBitmap narrow(30, 1, 16), wide(32, 1, 16);
    narrow.fill16(0x1111);
    wide.fill16(0x2222);
    plat::Dc n(&narrow.bm), w(&wide.bm);
    EXPECT_TRUE(plat::bitBlt(w, 0, 0, 32, 1, n, 0, 0));
    EXPECT_EQ(wide.px16(29, 0), 0x1111);
    EXPECT_EQ(wide.px16(30, 0), 0x2222);
    EXPECT_EQ(wide.px16(31, 0), 0x2222);

    // Negative origins move source and destination together.
    EXPECT_TRUE(plat::bitBlt(w, -2, 0, 5, 1, d, 0, 1));
    // Clipping two columns off the left advances the source by two as well, so column 0 receives
    // dst (2, 1). That pixel is black, copied from an unset source pixel, while wide held 0x1111
    // there before.
    EXPECT_EQ(wide.px16(0, 0), dst.px16(2, 1));

    plat::Dc none;
    EXPECT_FALSE(plat::bitBlt(none, 0, 0, 1, 1, s, 0, 0));
}

TEST(Gdi, BitBltFromPaletteBitmaps) {
    TestBitmap src(3, 1, 8), dst(3, 1, 32);
    src.bm.paletteCount = 2;
    // Palette entries keep red in the high byte and COLORREF keeps it in the low one, so the copy
    // must swap red and blue. Entry 1, 0x000000FF, reads back as rgb(0, 0, 255).
    src.bm.palette[0] = 0x00FF0000; // red, stored as 0x00RRGGBB
    src.bm.palette[1] = 0x000000FF;
    src.store[0] = 1;
    src.store[1] = 0;
    src.store[2] = 7; // beyond the palette: black
    plat::Dc s(&src.bm), d(&dst.bm);
    EXPECT_TRUE(plat::bitBlt(d, 0, 0, 3, 1, s, 0, 0));
    EXPECT_EQ(d.getPixel(0, 0), rgb(0, 0, 255));
    EXPECT_EQ(d.getPixel(1, 0), rgb(255, 0, 0));
    EXPECT_EQ(d.getPixel(2, 0), rgb(0, 0, 0));
}

TEST(Gdi, BitBltWithinOneBitmapOverlapping) {
    TestBitmap b(1, 5, 16);
    for (int y = 0; y < 5; ++y) {
        uint16_t v = static_cast<uint16_t>(y + 1);
        std::memcpy(b.bm.row(y), &v, 2);
    }
    plat::Dc dc(&b.bm);
    // Rows 0 to 3, holding 1 to 4, move down by one onto themselves. Copying from the top would
    // overwrite row 1 before it was read and spread the 1 downwards. A correct copy leaves row y
    // holding y.
    EXPECT_TRUE(plat::bitBlt(dc, 0, 1, 1, 4, dc, 0, 0));
    for (int y = 1; y < 5; ++y)
        EXPECT_EQ(b.px16(0, y), y);
}

TEST(Gdi, StretchDIBitsFromRawPixels) {
    // 2 x 2 RGB555, top-down (negative height); rows of 4 bytes.
    const uint16_t pixels[4] = {0x7C00, 0x03E0, 0x001F, 0x7FFF};
    TestBitmap same(2, 2, 16), big(4, 4, 32);
    plat::Dc s(&same.bm), b(&big.bm);
    // The result counts source rows, not target rows. The stretch to 4 x 4 below therefore also
    // returns 2.
    EXPECT_EQ(plat::stretchDIBits(s, 0, 0, 2, 2, 0, 0, 2, 2, pixels, 2, -2, 16), 2);
    EXPECT_EQ(same.px16(0, 0), 0x7C00);
    EXPECT_EQ(same.px16(0, 1), 0x001F);

    EXPECT_EQ(plat::stretchDIBits(b, 0, 0, 4, 4, 0, 0, 2, 2, pixels, 2, -2, 16), 2);
    // At double size, target pixel (x, y) comes from source (x / 2, y / 2): (1, 1) from (0, 0),
    // (2, 1) from (1, 0) and (3, 3) from (1, 1).
    EXPECT_EQ(b.getPixel(1, 1), rgb(0xF8, 0, 0));
    EXPECT_EQ(b.getPixel(2, 1), rgb(0, 0xF8, 0));
    EXPECT_EQ(b.getPixel(3, 3), rgb(0xF8, 0xF8, 0xF8));

    // A positive height is a bottom-up block: its first row is the picture's last.
    EXPECT_EQ(plat::stretchDIBits(s, 0, 0, 2, 2, 0, 0, 2, 2, pixels, 2, 2, 16), 2);
    EXPECT_EQ(same.px16(0, 0), 0x001F);

    // 24-bit rows are padded to 4 bytes: 1 pixel wide = 4 bytes per row.
    const uint8_t rows24[8] = {0x10, 0x20, 0x30, 0, 0x40, 0x50, 0x60, 0};
    TestBitmap t(1, 2, 32);
    plat::Dc td(&t.bm);
    EXPECT_EQ(plat::stretchDIBits(td, 0, 0, 1, 2, 0, 0, 1, 2, rows24, 1, -2, 24), 2);
    // The second row starts at byte 4, after the pad byte. Its bytes 0x40, 0x50, 0x60 are blue,
    // green, red.
    EXPECT_EQ(td.getPixel(0, 1), rgb(0x60, 0x50, 0x40));

    // An 8-bit depth and a null pixel pointer are both turned down with 0 rows.
    EXPECT_EQ(plat::stretchDIBits(s, 0, 0, 2, 2, 0, 0, 2, 2, pixels, 2, -2, 8), 0);
    EXPECT_EQ(plat::stretchDIBits(s, 0, 0, 2, 2, 0, 0, 2, 2, nullptr, 2, -2, 16), 0);
}

struct TextCase {
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits and
    // underscores, as GoogleTest requires.
    const char* name;
    const char* utf8;
    int height;
};

class TextAgreement : public ::testing::TestWithParam<TextCase> {};

// What the engine relies on: every pixel drawn lies inside the measured extent and
// is exactly the text or the background colour (no grey edges to fringe a colour key).
TEST_P(TextAgreement, DrawnPixelsLieInsideTheExtent) {
    const TextCase& tc = GetParam();
    FontPtr font = ming(-tc.height);
    ASSERT_NE(font, nullptr);
    std::string text = plat::cp950(tc.utf8);
    // Three clearly different colours: a blended edge pixel would match none of them, and a stray
    // write outside the text would change the sentinel.
    const uint16_t sentinel = 0x03E0, ink = 0x7FFF, paper = 0x001F;

    for (plat::BkMode mode : {plat::BkMode::Opaque, plat::BkMode::Transparent}) {
        TestBitmap b(200, 40, 16);
        b.fill16(sentinel);
        plat::Dc dc(&b.bm);
        dc.selectFont(font.get());
        plat::Size ext;
        ASSERT_TRUE(dc.getTextExtent(text.data(), static_cast<int>(text.size()), &ext));
        ASSERT_GT(ext.cx, 0);
        ASSERT_GT(ext.cy, 0);
        // Colours widened from 555 return to the same 16 bits when drawn, which is what allows the
        // exact comparisons below.
        dc.setTextColor(plat::rgbFrom555(ink));
        dc.setBkColor(plat::rgbFrom555(paper));
        dc.setBkMode(mode);
        // Starting away from the corner leaves sentinel pixels on the left and above too, so
        // drawing before the origin is caught.
        const int ox = 7, oy = 5;
        ASSERT_TRUE(dc.textOut(ox, oy, text.data(), static_cast<int>(text.size())));

        int inked = 0, lastInkColumn = -1;
        for (int y = 0; y < b.bm.height; ++y)
            for (int x = 0; x < b.bm.width; ++x) {
                uint16_t v = b.px16(x, y);
                bool inside = x >= ox && x < ox + ext.cx && y >= oy && y < oy + ext.cy;
                if (!inside) {
                    ASSERT_EQ(v, sentinel) << "outside the extent at " << x << "," << y;
                    continue;
                }
                // Opaque mode must paint the whole extent, so no sentinel may survive inside it.
                // Transparent mode must leave the sentinel wherever there is no ink.
                if (mode == plat::BkMode::Opaque)
                    ASSERT_TRUE(v == ink || v == paper) << std::hex << v;
                else
                    ASSERT_TRUE(v == ink || v == sentinel) << std::hex << v;
                if (v == ink) {
                    ++inked;
                    lastInkColumn = std::max(lastInkColumn, x);
                }
            }
        EXPECT_GT(inked, 0);
        // The extent is not wider than the text: the last character has ink in its cell.
        std::string utf8 = tc.utf8;
        size_t start = utf8.size() - 1;
        // UTF-8 continuation bytes have the form 10xxxxxx, so stepping back over them finds the
        // start of the last character: two steps for 將, none for an ASCII letter. The search is
        // done in UTF-8 because a cp950 trail byte can look like ASCII when read backwards.
        while (start > 0 && (static_cast<unsigned char>(utf8[start]) & 0xC0) == 0x80)
            --start;
        std::string last = plat::utf8ToCp950(utf8.substr(start));
        plat::Size lastExt;
        dc.getTextExtent(last.data(), static_cast<int>(last.size()), &lastExt);
        const int lastAdvance = lastExt.cx;
        // The last cell begins at the right edge of the extent minus its own advance. Ink at or
        // beyond that column shows the extent has no surplus cell at its end.
        EXPECT_GE(lastInkColumn, ox + ext.cx - lastAdvance);
    }
}

// The second byte of 許, 功 and 蓋 in Big5 is 0x5C, the ASCII backslash, so text walked byte by byte
// would go wrong there. The mixed row alternates one-byte and two-byte characters.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextAgreement,
    ::testing::Values(TextCase{"Ascii13", "Hello, World! gjpqy", 13},
                      TextCase{"Ascii16", "Hello, World! gjpqy", 16},
                      TextCase{"Ascii18", "Hello, World! gjpqy", 18},
                      TextCase{"Big5_13", "台灣十六張麻將", 13}, TextCase{"Big5_16", "台灣十六張麻將", 16},
                      TextCase{"Big5_18", "台灣十六張麻將", 18}, TextCase{"Trail5C_13", "許功蓋", 13},
                      TextCase{"Trail5C_16", "許功蓋", 16}, TextCase{"Trail5C_18", "許功蓋", 18},
                      TextCase{"Mixed16", "A許B功C蓋", 16}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(GdiText, EmptyTextMeasuresNothingAndDrawsNothing) {
    FontPtr font = ming(-16);
    TestBitmap b(20, 20, 16);
    b.fill16(0x1234);
    plat::Dc dc(&b.bm);
    dc.selectFont(font.get());
    // Starts at 9 x 9 so that the zeros below prove the call wrote the result. The height is zero
    // too, not one line.
    plat::Size ext{9, 9};
    EXPECT_TRUE(dc.getTextExtent("", 0, &ext));
    EXPECT_EQ(ext.cx, 0);
    EXPECT_EQ(ext.cy, 0);
    EXPECT_TRUE(dc.textOut(0, 0, "", 0));
    EXPECT_TRUE(drawnPixels(b, 0x1234).empty());
    plat::Rect r{0, 0, 20, 20};
    // DT_CALCRECT_ shrinks the rectangle to nothing, although it came in as 20 x 20.
    EXPECT_EQ(dc.drawText("", 0, &r, plat::DT_CALCRECT_), 0);
    EXPECT_EQ(r.right, 0);
    EXPECT_EQ(r.bottom, 0);
}

// Text clipped at the bitmap's edges: nothing is written outside the pixel block.
TEST(GdiText, TextAtTheEdgesIsClipped) {
    FontPtr font = ming(-18);
    // Smaller than one 18-pixel character, so the text below crosses the top left corner, then the
    // bottom right one, then misses the bitmap completely. Being clipped away still counts as
    // success.
    TestBitmap b(10, 6, 16);
    plat::Dc dc(&b.bm);
    dc.selectFont(font.get());
    std::string text = plat::cp950("麻將");
    EXPECT_TRUE(dc.textOut(-7, -9, text.data(), static_cast<int>(text.size())));
    EXPECT_TRUE(dc.textOut(5, 3, text.data(), static_cast<int>(text.size())));
    EXPECT_TRUE(dc.textOut(500, 500, text.data(), static_cast<int>(text.size())));
}

TEST(GdiText, ContextWithoutBitmapStillMeasures) {
    plat::Dc dc;
    plat::Size ext;
    // No font has been selected either, so measuring must work from the context's own default.
    // Drawing is what needs a bitmap.
    EXPECT_TRUE(dc.getTextExtent("ab", 2, &ext));
    EXPECT_GT(ext.cx, 0);
    EXPECT_EQ(ext.cy, dc.textMetrics().height);
    EXPECT_FALSE(dc.textOut(0, 0, "ab", 2));
}

class DrawTextFixture : public ::testing::Test {
protected:
    void SetUp() override {
        font = ming(-16);
        ASSERT_NE(font, nullptr);
        dc.selectFont(font.get());
        // The line height that the tests multiply by the number of lines they expect.
        cell = dc.textMetrics().height;
    }
    int widthOf(const std::string& s) {
        plat::Size e;
        dc.getTextExtent(s.data(), static_cast<int>(s.size()), &e);
        return e.cx;
    }
    // Measures without drawing. The rectangle starts at left 10, top 20 with no height, so callers
    // subtract 10 or 20 to get a size. The width matters as the wrapping limit under
    // DT_WORDBREAK_.
    plat::Rect calc(const std::string& s, unsigned format, int width = 1000) {
        plat::Rect r{10, 20, 10 + width, 20};
        dc.drawText(s.data(), static_cast<int>(s.size()), &r, format | plat::DT_CALCRECT_);
        return r;
    }
    // Declared before dc, so the context is destroyed first and never outlives this font.
    FontPtr font;
    plat::Dc dc;
    int cell = 0;
};

TEST_F(DrawTextFixture, CalcRectMeasuresLines) {
    plat::Rect one = calc("abc", plat::DT_SINGLELINE_);
    EXPECT_EQ(one.left, 10);
    EXPECT_EQ(one.right - one.left, widthOf("abc"));
    EXPECT_EQ(one.bottom - one.top, cell);

    plat::Rect two = calc("ab\ncdef", 0);
    // The width is that of the widest line, here the second.
    EXPECT_EQ(two.right - two.left, widthOf("cdef"));
    EXPECT_EQ(two.bottom - two.top, 2 * cell);
    // The pair \r\n is one break, and the empty line between two breaks still takes a full height:
    // "ab", nothing, "cd".
    EXPECT_EQ(calc("ab\r\n\ncd", 0).bottom - 20, 3 * cell);
    // A single line ignores line feeds.
    EXPECT_EQ(calc("ab\ncd", plat::DT_SINGLELINE_).bottom - 20, cell);
}

TEST_F(DrawTextFixture, WordBreakWrapsAtBlanksAndBesideChineseCharacters) {
    int word = widthOf("aaaa");
    // The limit has room for "aaaa b" but not for "aaaa bbbb" or "bbbb cc", so each word gets its
    // own line. The measured width is one word: the blank at the break is not counted.
    plat::Rect r = calc("aaaa bbbb cc", plat::DT_WORDBREAK_, word + widthOf(" b"));
    EXPECT_EQ(r.bottom - r.top, 3 * cell);
    EXPECT_EQ(r.right - r.left, word);

    std::string chinese = plat::cp950("台灣十六張麻將");
    int ch = widthOf(plat::cp950("台"));
    // Seven characters at three to a line make 3 + 3 + 1, three lines, though the text has no
    // blanks to break at.
    plat::Rect c = calc(chinese, plat::DT_WORDBREAK_, 3 * ch);
    EXPECT_EQ(c.bottom - c.top, 3 * cell);
    EXPECT_EQ(c.right - c.left, 3 * ch);

    // A word wider than the box is not broken.
    plat::Rect w = calc("abcdefgh", plat::DT_WORDBREAK_, widthOf("ab"));
    EXPECT_EQ(w.bottom - w.top, cell);
}

TEST_F(DrawTextFixture, PrefixesUnlessTurnedOff) {
    // A single & marks the next character and takes no width, a doubled one stands for one &, and
    // DT_NOPREFIX_ measures it as ordinary text.
    EXPECT_EQ(calc("&ab", plat::DT_SINGLELINE_).right - 10, widthOf("ab"));
    EXPECT_EQ(calc("a&&b", plat::DT_SINGLELINE_).right - 10, widthOf("a&b"));
    EXPECT_EQ(calc("&ab", plat::DT_SINGLELINE_ | plat::DT_NOPREFIX_).right - 10, widthOf("&ab"));
}

// Drawing stays inside the rectangle and puts centred and right-aligned lines where
// their measured width says.
TEST_F(DrawTextFixture, DrawsInsideTheRectangleWithAlignment) {
    TestBitmap b(120, 60, 16);
    dc.selectBitmap(&b.bm);
    dc.setTextColor(rgb(255, 255, 255));
    dc.setBkMode(plat::BkMode::Transparent);
    std::string text = plat::cp950("麻將ABC麻將");
    // The length of -1 passed below means the text runs to its terminating zero. With a 16-pixel
    // cell in this 20-pixel box the result would be 2 + 16 = 18.
    plat::Rect box{20, 10, 60, 30}; // narrower than the text: clipped
    // Centred vertically: the answer is the offset from the top to the text's bottom.
    EXPECT_EQ(dc.drawText(text.c_str(), -1, &box, plat::DT_SINGLELINE_ | plat::DT_VCENTER_),
              (20 - cell) / 2 + cell);
    auto pixels = drawnPixels(b, 0);
    ASSERT_FALSE(pixels.empty());
    for (auto p : pixels) {
        EXPECT_GE(p.x, 20);
        EXPECT_LT(p.x, 60);
        EXPECT_GE(p.y, 10);
        EXPECT_LT(p.y, 30);
    }

    std::string ab = "AB";
    int w = widthOf(ab);
    for (unsigned align : {plat::DT_LEFT_, plat::DT_CENTER_, plat::DT_RIGHT_}) {
        TestBitmap t(120, 20, 16);
        dc.selectBitmap(&t.bm);
        dc.setBkMode(plat::BkMode::Opaque);
        // Blue is not zero, so along row 0 a pixel differs from the cleared bitmap wherever the
        // background was painted, with or without ink.
        dc.setBkColor(rgb(0, 0, 255));
        plat::Rect r{0, 0, 100, 20};
        dc.drawText(ab.c_str(), 2, &r, align | plat::DT_SINGLELINE_);
        // For a text 16 wide in the 100-wide rectangle the left edge would be 42 centred, 84
        // right-aligned and 0 otherwise.
        int left = align == plat::DT_CENTER_ ? (100 - w) / 2 : align == plat::DT_RIGHT_ ? 100 - w : 0;
        // The opaque background covers exactly the text's extent.
        for (int x = 0; x < 120; ++x)
            EXPECT_EQ(t.px16(x, 0) != 0, x >= left && x < left + w) << align << " x " << x;
    }
    // The bitmaps are locals and dc belongs to the fixture, so the pointer is cleared here.
    dc.selectBitmap(nullptr);
}

TEST_F(DrawTextFixture, UnderlinedFontDrawsItsLineInsideTheCell) {
    FontPtr under(plat::createFont(-16, 0, plat::FW_NORMAL_, false, true, ""));
    ASSERT_NE(under, nullptr);
    TestBitmap b(60, 30, 16);
    dc.selectBitmap(&b.bm);
    dc.selectFont(under.get());
    dc.setTextColor(rgb(255, 255, 255));
    dc.setBkMode(plat::BkMode::Transparent);
    dc.textOut(2, 2, "  ", 2); // blanks: only the underline has ink
    int w = widthOf("  ");
    auto pixels = drawnPixels(b, 0);
    ASSERT_FALSE(pixels.empty());
    for (auto p : pixels) {
        EXPECT_GE(p.x, 2);
        EXPECT_LT(p.x, 2 + w);
        // The line must lie at or below the baseline, from y = 2 + ascent, and above the bottom of
        // the cell.
        EXPECT_GT(p.y, 2 + dc.textMetrics().ascent - 1);
        EXPECT_LT(p.y, 2 + dc.textMetrics().height);
    }
    dc.selectBitmap(nullptr);
}

} // namespace
