// Text pictures drawn with the platform's fonts, and frames reaching the window at each
// display depth.
#include <gtest/gtest.h>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/GraphicOps.h"
#include "graphics/RecordBytes.h"
#include "graphics/ScreenOutput.h"
#include "graphics/TextPictures.h"
#include "plat/Font.h"
#include "plat/Window.h"

namespace {

struct TextPictureTest : testing::Test {
    void SetUp() override {
        font = plat::createFont(-16, 0, plat::FW_NORMAL_, false, false, nullptr);
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override { plat::deleteFont(font); }
    int Height(const char* text) {
        int cx = 0, cy = 0;
        plat::textExtent(font, text, static_cast<int>(std::strlen(text)), &cx, &cy);
        return cy;
    }
    int Width(const char* text) {
        int cx = 0, cy = 0;
        plat::textExtent(font, text, static_cast<int>(std::strlen(text)), &cx, &cy);
        return cx;
    }
    plat::Font* font = nullptr;
};

} // namespace

TEST_F(TextPictureTest, TextPictureStacksItsLines) {
    GraphicRecord* rec = TextToPicture("ab\n\ncd", font, 0x7FFF, 0x0000, 1);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->id, GF_PIC16_KEY);
    EXPECT_EQ(GetGraphicHeight(rec), Height("ab") + Height(" ") + Height("cd"));
    EXPECT_EQ(GetGraphicWidth(rec), std::max(Width("ab"), Width("cd")));
    EXPECT_EQ(rd16(RecordBytes(rec) + 6), 0) << "keyed by the background";
    bool ink = false;
    for (size_t i = 0, n = size_t(GetGraphicWidth(rec)) * GetGraphicHeight(rec); i < n; ++i) {
        const uint16_t px = rd16(RecordBytes(rec) + 8 + 2 * i);
        ASSERT_TRUE(px == 0 || px == 0x7FFF) << "no anti-aliased fringe";
        ink |= px == 0x7FFF;
    }
    EXPECT_TRUE(ink);
    FreeGraphic(rec);

    rec = TextToPicture("ab\n", font, 0x7FFF, 0x0000, 0);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->id, GF_PIC16);
    EXPECT_EQ(GetGraphicHeight(rec), Height("ab")) << "a trailing line feed adds no line";
    FreeGraphic(rec);
    EXPECT_EQ(TextToPicture("", font, 0, 0, 0), nullptr);
    EXPECT_EQ(TextToPicture(nullptr, font, 0, 0, 0), nullptr);
}

TEST_F(TextPictureTest, TipTextIsRoundedAndKeyedByTheComplement) {
    GraphicRecord* rec = TipTextToPicture("abc\nd", font, 0x7C00, 0x1234, 1, 2);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->id, GF_PIC16_KEY);
    EXPECT_EQ(rd16(RecordBytes(rec) + 6), 0x03FF);
    EXPECT_EQ(GetGraphicWidth(rec) % 4, 0);
    EXPECT_GE(GetGraphicWidth(rec), Width("abc\n"));
    FreeGraphic(rec);
    rec = TipTextToPicture("x", font, 0x7C00, 0x1234, 0, 0);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->id, GF_PIC16);
    EXPECT_EQ(rd16(RecordBytes(rec) + 6), 0x1234) << "the corner is background";
    FreeGraphic(rec);
}

namespace {

intptr_t OutputProc(plat::WindowHandle w, uint32_t m, uintptr_t wp, intptr_t lp) {
    return 0;
}

} // namespace

TEST(ScreenOutput, EveryDepthReachesThePresenter) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_TRUE(plat::registerClass("ScreenOutputTest", OutputProc, 0));
    plat::WindowHandle window = plat::createWindow("ScreenOutputTest", "out", 0, 0, 0, 6, 2);
    ASSERT_NE(window, nullptr);
    plat::setFrameCapture(true);
    const std::vector<uint16_t> px = {0x7FFF, 0x03E0, 0x7C00, 0x001F, 0x0000, 0x8421,
                                      0x0421, 0x1234, 0x4321, 0x7FFE, 0x0001, 0x0400};
    struct Case {
        int depth;
        bool drawn;
        int bits;
    } cases[] = {{16, true, 16}, {8, true, 16},  {24, true, 24},
                 {32, true, 32}, {15, false, 0}, {1, false, 0}};
    for (const auto& c : cases) {
        ForceDisplayDepth(c.depth);
        plat::PresentedFrame before;
        plat::lastPresentedFrame(window, &before);
        EXPECT_EQ(DrawPic16(window, 0, 0, 6, 2, px.data(), 6, 2), c.drawn) << c.depth;
        plat::PresentedFrame f;
        ASSERT_TRUE(plat::lastPresentedFrame(window, &f));
        EXPECT_EQ(f.count, before.count + (c.drawn ? 1 : 0)) << c.depth;
        if (!c.drawn)
            continue;
        EXPECT_EQ(f.bitsPerPixel, c.bits);
        ASSERT_EQ(f.width, 6);
        for (size_t i = 0; i < px.size(); ++i) {
            const uint8_t* p = f.pixels.data() + i * (c.bits / 8);
            const uint16_t c555 = px[i];
            if (c.bits == 16) {
                EXPECT_EQ(rd16(p), c555);
            } else {
                const uint16_t v = c555 & 0x7FFF;
                EXPECT_EQ(p[0], (v & 0x1F) * 8) << i;
                EXPECT_EQ(p[1], ((v >> 5) & 0x1F) * 8) << i;
                EXPECT_EQ(p[2], ((v >> 10) & 0x1F) * 8) << i;
            }
        }
    }
    ForceDisplayDepth(0);
    EXPECT_EQ(DisplayDepth(), 16);
    EXPECT_EQ(StretchRowBytes(800, 24), 2400);
    EXPECT_EQ(StretchRowBytes(5, 24), 16);
    EXPECT_EQ(StretchRowBytes(5, 32), 20);
    plat::setFrameCapture(false);
    plat::destroyWindow(window);
}

namespace {

// The conversion as first written: a table of blue, green, red, 0 per colour and a copy
// of three or four of its bytes per pixel.
void TableConversion(uint8_t* out, int rowBytes, const uint16_t* pixels, int width, int height, int depth) {
    std::vector<uint8_t> table(32768 * 4);
    for (uint32_t c = 0; c < 32768; ++c) {
        table[c * 4 + 0] = static_cast<uint8_t>((c & 0x1F) * 8);
        table[c * 4 + 1] = static_cast<uint8_t>(((c >> 5) & 0x1F) * 8);
        table[c * 4 + 2] = static_cast<uint8_t>(((c >> 10) & 0x1F) * 8);
        table[c * 4 + 3] = 0;
    }
    const size_t bytesPerPixel = depth == 24 ? 3 : 4;
    for (int row = 0; row < height; ++row) {
        const uint16_t* src = pixels + static_cast<size_t>(row) * width;
        uint8_t* dst = out + static_cast<size_t>(row) * rowBytes;
        for (int i = 0; i < width; ++i, dst += bytesPerPixel)
            std::memcpy(dst, table.data() + (src[i] & 0x7FFF) * 4, bytesPerPixel);
    }
}

} // namespace

// Every 16-bit value (top bit set or not) at every width up to past two vector blocks,
// so each block size and every tail is met; padding bytes at the end of 24-bit rows
// stay as they were.
TEST(ScreenOutput, ConversionMatchesTheTableForEveryColourAndWidth) {
    std::vector<uint16_t> all(65536 + 40);
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<uint16_t>(i * 40503u); // odd step: every value, scattered
    for (int depth : {24, 32}) {
        for (int width = 1; width <= 40; ++width) {
            const int height = static_cast<int>(all.size()) / width;
            const int rowBytes = StretchRowBytes(width, depth);
            std::vector<uint8_t> want(static_cast<size_t>(rowBytes) * height, 0xCD);
            std::vector<uint8_t> got(want);
            TableConversion(want.data(), rowBytes, all.data(), width, height, depth);
            ConvertPic16(got.data(), rowBytes, all.data(), width, height, depth);
            ASSERT_EQ(got, want) << "depth " << depth << " width " << width;
        }
    }
    // The screen's own size, every value on it.
    for (int depth : {24, 32}) {
        const int rowBytes = StretchRowBytes(800, depth);
        std::vector<uint16_t> screen(800 * 600);
        for (size_t i = 0; i < screen.size(); ++i)
            screen[i] = static_cast<uint16_t>(i * 40503u);
        std::vector<uint8_t> want(static_cast<size_t>(rowBytes) * 600, 0xCD), got(want);
        TableConversion(want.data(), rowBytes, screen.data(), 800, 600, depth);
        ConvertPic16(got.data(), rowBytes, screen.data(), 800, 600, depth);
        ASSERT_EQ(got, want) << "depth " << depth;
    }
}

#if defined(__x86_64__)
namespace {
// Whether the upper halves of ymm0-15 or zmm0-15 may hold something (XINUSE bits 2
// and 6); false where the processor cannot tell.
bool UpperVectorStateInUse() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid_count(0xD, 1, &a, &b, &c, &d) || !(a & 4))
        return false;
    uint32_t lo = 0, hi = 0;
    asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1));
    return (lo & ((1u << 2) | (1u << 6))) != 0;
}
} // namespace

// A vector kernel hands its tail to the SSE2 one only after it has returned: run with
// dirty upper halves, legacy SSE code anywhere in the program after it runs several
// times slower until something clears them.
TEST(ScreenOutput, ConversionLeavesTheUpperVectorHalvesClean) {
    if (!__builtin_cpu_supports("avx"))
        GTEST_SKIP() << "no AVX";
    std::vector<uint16_t> row(800 + 7, 0x7FFF);
    std::vector<uint8_t> out(4 * row.size());
    for (int width : {800, 800 + 7}) {
        asm volatile("vzeroupper");
        ConvertPic16(out.data(), 4 * width, row.data(), width, 1, 32);
        EXPECT_FALSE(UpperVectorStateInUse()) << "width " << width;
    }
}
#endif

// Only the rows a frame changes are converted and handed to the window; whatever the
// frames before were (changes here and there, none, another size or depth), what the
// window holds and shows is the newest frame converted whole.
TEST(ScreenOutput, FramesOfChangedRowsShowTheNewestFrameWhole) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    plat::registerClass("ScreenRowsTest", OutputProc, 0);
    plat::WindowHandle window = plat::createWindow("ScreenRowsTest", "rows", 0, 0, 0, 8, 6);
    ASSERT_NE(window, nullptr);
    plat::setFrameCapture(true);
    std::vector<uint16_t> frame(8 * 6);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<uint16_t>(i * 40503u);
    struct Step {
        const char* what;
        int depth, height;
        std::vector<int> changedRows;
        int limitTop = -1, limitBottom = -1; // the rows the present is limited to
    } steps[] = {
        {"the first frame", 32, 5, {}},
        {"one row", 32, 5, {3}},
        {"the first and the last", 32, 5, {0, 4}},
        {"nothing", 32, 5, {}},
        {"every row", 32, 5, {0, 1, 2, 3, 4}},
        {"a taller frame", 32, 6, {5}},
        {"another depth", 24, 6, {2}},
        {"at 24 bits, one row", 24, 6, {1}},
        {"back at 32 bits", 32, 6, {}},
        {"and one row there", 32, 6, {4}},
        {"one row in a present limited to its rows", 32, 6, {2}, 1, 3},
        {"rows at both ends of a limit", 24, 6, {1, 4}, 1, 5},
    };
    uint16_t change = 1;
    for (const Step& step : steps) {
        for (int row : step.changedRows)
            for (int x = 0; x < 8; x += 3)
                frame[row * 8 + x] ^= static_cast<uint16_t>(change++ * 0x0421);
        ForceDisplayDepth(step.depth);
        if (step.limitTop >= 0)
            LimitNextPresentToRows(step.limitTop, step.limitBottom);
        ASSERT_TRUE(DrawPic16(window, 0, 0, 8, step.height, frame.data(), 8, step.height)) << step.what;
        const int rowBytes = StretchRowBytes(8, step.depth);
        std::vector<uint8_t> want(static_cast<size_t>(rowBytes) * step.height);
        ConvertPic16(want.data(), rowBytes, frame.data(), 8, step.height, step.depth);
        plat::PresentedFrame f;
        ASSERT_TRUE(plat::lastPresentedFrame(window, &f));
        EXPECT_EQ(f.pixels, want) << step.what;
        std::vector<uint32_t> shown;
        int w = 0, h = 0;
        ASSERT_TRUE(plat::readWindowPicture(window, &shown, &w, &h)) << step.what;
        if (w != 8 || h != step.height)
            continue; // the window scales a frame of another size: its rows are all drawn
        for (int i = 0; i < 8 * step.height; ++i) {
            const uint16_t c = frame[i] & 0x7FFF;
            const uint32_t rgb = ((c >> 10) & 0x1Fu) << 19 | ((c >> 5) & 0x1Fu) << 11 | (c & 0x1Fu) << 3;
            ASSERT_EQ(shown[i] & 0xFFFFFFu, rgb) << step.what << " pixel " << i;
        }
    }
    // The rows beyond a limit are not looked at: a change there waits for a present
    // that includes it (the caller limits a present to the rows it drew into).
    auto shownRow = [&](int row) {
        std::vector<uint32_t> shown;
        int w = 0, h = 0;
        EXPECT_TRUE(plat::readWindowPicture(window, &shown, &w, &h));
        return std::vector<uint32_t>(shown.begin() + row * 8, shown.begin() + row * 8 + 8);
    };
    const std::vector<uint32_t> before = shownRow(0);
    frame[0] ^= 0x0421;
    frame[5 * 8] ^= 0x0421;
    LimitNextPresentToRows(5, 6);
    ASSERT_TRUE(DrawPic16(window, 0, 0, 8, 6, frame.data(), 8, 6));
    EXPECT_EQ(shownRow(0), before) << "row 0 lies beyond the limit";
    ASSERT_TRUE(DrawPic16(window, 0, 0, 8, 6, frame.data(), 8, 6));
    EXPECT_NE(shownRow(0), before) << "the limit was for one present";
    // Limited to two runs, overlapping or not: the rows between them are not looked at.
    const std::vector<uint32_t> between = shownRow(2), first = shownRow(0);
    for (int row : {0, 2, 4, 5})
        frame[row * 8] ^= 0x0421;
    LimitNextPresentToRows(4, 6);
    LimitNextPresentToRows(0, 1);
    LimitNextPresentToRows(4, 5);
    ASSERT_TRUE(DrawPic16(window, 0, 0, 8, 6, frame.data(), 8, 6));
    EXPECT_EQ(shownRow(2), between) << "row 2 lies between the runs";
    EXPECT_NE(shownRow(0), first) << "row 0 is in the first run";
    ASSERT_TRUE(DrawPic16(window, 0, 0, 8, 6, frame.data(), 8, 6));
    EXPECT_NE(shownRow(2), between);
    ForceDisplayDepth(0);
    plat::setFrameCapture(false);
    plat::destroyWindow(window);
}
