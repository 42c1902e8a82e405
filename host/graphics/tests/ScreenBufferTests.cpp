// Screen buffers, the clipped blit, the pen and its lines, and the small helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "RecordFactory.h"
#include "graphics/GraphicOps.h"
#include "graphics/GraphicServices.h"
#include "graphics/PictureBuilders.h"
#include "graphics/ScreenBuffers.h"

namespace {

// Lets the tests hold buffers in a unique_ptr, which doesn't call the deleter for null, so a
// failed creation needs no special care.
struct BufferDeleter {
    void operator()(ScreenBuffer* b) const { FreeScreenBufferRecord(b); }
};
using BufferPtr = std::unique_ptr<ScreenBuffer, BufferDeleter>;

// A GF_PIC16 whose pixel (x, y) holds y << 6 | x, so a drawn pixel names its source.
tGraphic CoordinatePicture(int w, int h) {
    // Needs w of at most 64, or x would spill into the bits of y. Pixel (3, 2) holds 2 * 64 + 3 =
    // 131. The result owns two allocations, the record from malloc and the cell from new, and
    // FreeGraphicHandle is what the tests release it with.
    RecordBytesBuf b;
    b.u16(GF_PIC16);
    b.u16(static_cast<uint16_t>(w));
    b.u16(static_cast<uint16_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.u16(static_cast<uint16_t>((y << 6) | x));
    auto* rec = static_cast<GraphicRecord*>(std::malloc(b.bytes.size()));
    std::memcpy(rec, b.bytes.data(), b.bytes.size());
    return new GraphicCell{rec};
}

// The background for the blit tests. The largest value in a 40 x 40 coordinate picture is 39 * 64
// + 39 = 2535, so no drawn pixel can be mistaken for it.
constexpr uint16_t kUntouched = 0x7FFF;

} // namespace

TEST(ScreenBuffer, CreateChecksSizesAndFillsWithTheKey) {
    EXPECT_EQ(CreateScreenBuffer(0, 600, 0x03E0), nullptr);
    EXPECT_EQ(CreateScreenBuffer(800, -1, 0x03E0), nullptr);
    // The bits above the low 16 must be dropped from the key, leaving 0x13E0. The pitch is in
    // bytes, 800 * 2 = 1600.
    BufferPtr b(CreateScreenBuffer(800, 600, 0x13E0 | 0x70000));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->keyColor, 0x13E0);
    EXPECT_EQ(b->pitch, 1600);
    EXPECT_EQ(b->penX, 0);
    EXPECT_EQ(b->penY, 0);
    for (int i = 0; i < 800 * 600; ++i)
        ASSERT_EQ(b->bits[i], 0x13E0) << "pixel " << i << " not filled with the key colour";
    EXPECT_EQ(ScreenBufferPitch(b.get()), 1600);
    EXPECT_EQ(ScreenBufferWidth(b.get()), 800);
    EXPECT_EQ(ScreenBufferHeight(b.get()), 600);
    EXPECT_EQ(ScreenBufferBits(b.get()), b->bits);
    // The accessors accept null and answer with zero or null, so callers may ask before a buffer
    // exists.
    EXPECT_EQ(ScreenBufferPitch(nullptr), 0);
    EXPECT_EQ(ScreenBufferBits(nullptr), nullptr);
}

TEST(ScreenBuffer, ClearZeroesEveryByte) {
    // The key 0x7FFF makes the fresh buffer non-zero, so the clear has something to remove. 3 * 3
    // pixels of 2 bytes are 18 bytes.
    BufferPtr b(CreateScreenBuffer(3, 3, 0x7FFF));
    ClearScreenBuffer(b.get());
    const std::vector<uint8_t> zero(18, 0);
    EXPECT_EQ(std::memcmp(b->bits, zero.data(), 18), 0);
    // Clearing no buffer must simply return.
    ClearScreenBuffer(nullptr);
}

TEST(ScreenBuffer, PresentedBufferIsForgottenWhenFreed) {
    GraphicServices s;
    ScreenBuffer* a = s.CreateScreenBuffer(4, 4, 0);
    ScreenBuffer* b = s.CreateScreenBuffer(4, 4, 0);
    // SetScreenBuffer returns the buffer presented before, null the first time. It takes no
    // ownership: a and b are both still freed by hand below.
    EXPECT_EQ(s.SetScreenBuffer(a), nullptr);
    EXPECT_EQ(s.SetScreenBuffer(b), a);
    EXPECT_EQ(s.GetScreenBuffer(), b);
    EXPECT_EQ(s.SetScreenBuffer(nullptr), b);
    // Presents b again so that the two frees can be told apart: a is not presented at that time
    // and b is.
    EXPECT_EQ(s.SetScreenBuffer(b), nullptr);
    s.FreeScreenBuffer(a);
    EXPECT_EQ(s.GetScreenBuffer(), b) << "freeing another buffer leaves the presented one";
    s.FreeScreenBuffer(b);
    EXPECT_EQ(s.GetScreenBuffer(), nullptr) << "a freed buffer must never stay presented";
    s.FreeScreenBuffer(nullptr);
}

TEST(ScreenBuffer, MakeColor) {
    // Each channel loses its low three bits: 231 >> 3 = 28 gives the 0x1C at the end of 0x7FFC,
    // and 7 gives 0. A value past 255 wraps within its own channel: red 264 ends as 1 << 10 =
    // 0x0400.
    struct Case {
        int r, g, b, want;
    } cases[] = {{255, 255, 255, 0x7FFF},
                 {0, 255, 0, 0x03E0},
                 {255, 255, 231, 0x7FFC},
                 {7, 7, 7, 0},
                 {264, 0, 0, 0x0400}};
    for (const auto& c : cases)
        EXPECT_EQ(MakeColor(c.r, c.g, c.b), c.want) << c.r << "," << c.g << "," << c.b;
}

TEST(ScreenBuffer, BltClipsTheDestinationAndDrawsTheMatchingSource) {
    constexpr int W = 16, H = 12;
    // The result and what gets drawn are separate: a rectangle wholly off the left or top, an
    // empty one or one with too little alpha returns 1 and draws nothing, while one that starts at
    // or past the right or bottom edge returns 0.
    struct Case {
        int dstX, dstY, srcX, srcY, w, h, alpha, result;
        bool draws;
    } cases[] = {
        {2, 3, 1, 2, 5, 4, 255, 1, true},       // inside
        {-5, 0, 0, 0, 10, 4, 255, 1, true},     // left clip: source columns 5..9 at x 0..4
        {-5, 0, 20, 0, 10, 4, 255, 1, true},    // left clip from a later frame: columns 25..29
        {0, -3, 0, 4, 4, 6, 255, 1, true},      // top clip: source rows 7..9
        {0, -3, 0, 30, 4, 6, 255, 1, true},     // top clip from a stacked frame
        {12, 9, 0, 0, 10, 10, 255, 1, true},    // right and bottom clip
        {-20, 0, 0, 0, 10, 4, 255, 1, false},   // wholly off the left
        {0, -20, 0, 0, 4, 10, 255, 1, false},   // wholly above
        {W, 0, 0, 0, 4, 4, 255, 0, false},      // at the right edge
        {0, H, 0, 0, 4, 4, 255, 0, false},      // at the bottom edge
        {1, 1, 0, 0, 4, 4, 7, 1, false},        // alpha below 8
        {1, 1, 0, 0, -3, 4, 255, 1, false},     // negative width
        {1, 1, 0, 0, 4, 0, 255, 1, false},      // zero height
        {1, 1, 0, 0, 4, 4, 255 + 256, 1, true}, // alpha by its low byte
    };
    tGraphic pic = CoordinatePicture(40, 40);
    for (const auto& c : cases) {
        // A fresh buffer for each case, so pixels from an earlier case can't hide a missing draw.
        BufferPtr b(CreateScreenBuffer(W, H, kUntouched));
        EXPECT_EQ(BltClipped(pic, b.get(), c.dstX, c.dstY, c.srcX, c.srcY, c.w, c.h, c.alpha, 0), c.result)
            << c.dstX << "," << c.dstY;
        int changed = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Tests against the unclipped rectangle; the loops stay inside the buffer, so
                // together they give the clipped one.
                const bool inside =
                    c.draws && x >= c.dstX && x < c.dstX + c.w && y >= c.dstY && y < c.dstY + c.h;
                const uint16_t px = b->bits[y * W + x];
                if (inside) {
                    // Clipping must move the source along with the destination. With dstX -5 and
                    // srcX 20, the pixel at x = 0 has to show column 20 + 0 + 5 = 25.
                    const int sx = c.srcX + x - c.dstX, sy = c.srcY + y - c.dstY;
                    ASSERT_EQ(px, (sy << 6) | sx) << "case " << c.dstX << "," << c.dstY << "," << c.srcX
                                                  << "," << c.srcY << " at " << x << "," << y;
                    ++changed;
                } else {
                    ASSERT_EQ(px, kUntouched) << "outside the clipped rectangle at " << x << "," << y;
                }
            }
        // Makes sure that a case meant to draw has at least one pixel on the buffer; without it
        // such a case could pass with nothing compared.
        EXPECT_EQ(changed > 0, c.draws);
    }
    // Without a picture, a record in its cell or a target buffer, the blit returns 0.
    ScreenBuffer dummy;
    EXPECT_EQ(BltClipped(nullptr, &dummy, 0, 0, 0, 0, 1, 1, 255, 0), 0);
    GraphicCell empty{nullptr};
    EXPECT_EQ(BltClipped(&empty, &dummy, 0, 0, 0, 0, 1, 1, 255, 0), 0);
    EXPECT_EQ(BltClipped(pic, nullptr, 0, 0, 0, 0, 1, 1, 255, 0), 0);
    FreeGraphicHandle(pic);
}

// A part of a picture drawn again under a clip: inside the box every pixel is what the
// whole draw gives (mirrored and flipped too), outside the box nothing is touched, and
// only the box's rows count as drawn.
TEST(ScreenBuffer, AClipKeepsEveryDrawingInsideItsBoxAndDrawsThereWhatAWholeDrawDoes) {
    constexpr int W = 24, H = 16;
    tGraphic pic = CoordinatePicture(40, 40);
    struct Draw {
        const char* what;
        std::function<void(ScreenBuffer*)> draw;
    };
    std::vector<Draw> draws;
    // The lambdas run after this loop has ended, so they hold pic and flags by value. The picture
    // has to outlive them and is freed after the last draw.
    for (int flags = 0; flags < 4; ++flags)
        draws.push_back({"a blit", [pic, flags](ScreenBuffer* b) {
                             BltClipped(pic, b, 3, 2, 4, 5, 17, 12, 255, flags);
                         }});
    // LineTo starts from the pen, so each draw sets it first. This keeps the line the same on
    // every buffer.
    draws.push_back({"a line", [](ScreenBuffer* b) {
                         MoveTo(b, 1, 1, nullptr, nullptr);
                         LineTo(b, 22, 14, 0x001F);
                     }});
    draws.push_back({"a clear", [](ScreenBuffer* b) { ClearScreenBuffer(b); }});
    // A box in the middle, a full-height strip at the left edge, one reaching past the right and
    // bottom edges and one starting at negative coordinates. The last two show that a clip is also
    // limited by the buffer.
    const struct Box {
        int left, top, right, bottom;
    } boxes[] = {{6, 4, 13, 9}, {0, 0, 5, 16}, {20, 10, 40, 40}, {-5, -5, 2, 3}};
    for (const Draw& d : draws) {
        for (const Box& box : boxes) {
            BufferPtr whole(CreateScreenBuffer(W, H, kUntouched));
            BufferPtr part(CreateScreenBuffer(W, H, kUntouched));
            d.draw(whole.get());
            // A new buffer counts all its rows as drawn, so this must come before the draw, or the
            // row checks below would see the whole height.
            part->ForgetDrawn();
            part->clipLeft = box.left;
            part->clipTop = box.top;
            part->clipRight = box.right;
            part->clipBottom = box.bottom;
            d.draw(part.get());
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    // Right and bottom are exclusive, as in the drawn rows: a box from 6 to 13
                    // covers columns 6 to 12.
                    const bool inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
                    ASSERT_EQ(part->bits[y * W + x], inside ? whole->bits[y * W + x] : kUntouched)
                        << d.what << " at " << x << "," << y << " in the box from " << box.left << ","
                        << box.top;
                }
            // A draw may miss the box altogether: the blit starts at x = 3, and the last box ends
            // at 2. The band can then be empty, and there are no rows to check.
            if (part->drawnTop < part->drawnBottom) {
                EXPECT_GE(part->drawnTop, std::max(0, box.top)) << d.what;
                EXPECT_LE(part->drawnBottom, std::min(H, box.bottom)) << d.what;
            }
        }
    }
    FreeGraphicHandle(pic);
}

// The rows drawn as runs: places apart stay apart, touching or overlapping ones join,
// and past the most kept the two nearest join across their gap; the band holds them all.
TEST(ScreenBuffer, DrawnRowsAreKeptAsAFewRuns) {
    using Runs = std::vector<std::pair<int, int>>;
    // A mark goes from its top row up to but not including its bottom row. In the case of nine the
    // gaps are 9 rows wide except the one from 71 to 73, so those two become {70, 74} and eight
    // runs remain.
    struct Case {
        const char* what;
        Runs marks, runs;
    } cases[] = {
        {"one place", {{5, 9}}, {{5, 9}}},
        {"a place at the top and one at the bottom", {{0, 20}, {560, 600}}, {{0, 20}, {560, 600}}},
        {"in any order", {{560, 600}, {0, 20}, {300, 310}}, {{0, 20}, {300, 310}, {560, 600}}},
        {"touching", {{0, 20}, {20, 30}}, {{0, 30}}},
        {"one over two", {{0, 5}, {10, 15}, {4, 11}}, {{0, 15}}},
        {"nine: the nearest two join",
         {{0, 1}, {10, 11}, {20, 21}, {30, 31}, {40, 41}, {50, 51}, {60, 61}, {70, 71}, {73, 74}},
         {{0, 1}, {10, 11}, {20, 21}, {30, 31}, {40, 41}, {50, 51}, {60, 61}, {70, 74}}},
        {"an empty mark", {{7, 7}, {3, 4}}, {{3, 4}}},
    };
    for (const Case& c : cases) {
        BufferPtr b(CreateScreenBuffer(8, 600, 0));
        // Needed before the first mark, as runs are not kept while the whole buffer counts as
        // drawn.
        b->ForgetDrawn();
        for (const auto& [top, bottom] : c.marks)
            MarkScreenBufferDrawn(b.get(), top, bottom);
        Runs runs;
        // The first drawnRuns entries of both arrays are in use, and the comparison expects them
        // from top to bottom, whatever the order of the marks.
        for (int i = 0; i < b->drawnRuns; ++i)
            runs.emplace_back(b->drawnRunTop[i], b->drawnRunBottom[i]);
        EXPECT_EQ(runs, c.runs) << c.what;
        // The band goes from the top of the first run to the bottom of the last, gaps included.
        EXPECT_EQ(b->drawnTop, c.runs.front().first) << c.what;
        EXPECT_EQ(b->drawnBottom, c.runs.back().second) << c.what;
    }
    // A buffer never presented counts every row drawn: its band keeps no runs.
    BufferPtr fresh(CreateScreenBuffer(8, 600, 0));
    // The mark must not narrow the band to 5..9, or rows that still have to be shown for the first
    // time would be left out.
    MarkScreenBufferDrawn(fresh.get(), 5, 9);
    EXPECT_EQ(fresh->drawnRuns, 0);
    EXPECT_EQ(fresh->drawnTop, 0);
}

TEST(ScreenBuffer, MoveToChecksThePoint) {
    BufferPtr b(CreateScreenBuffer(10, 8, 0));
    // The -1 values show whether a refused move writes the old position; it must leave both
    // outputs alone. The point (10, 0) is one past the last column of a 10-wide buffer.
    int ox = -1, oy = -1;
    EXPECT_EQ(MoveTo(b.get(), 10, 0, &ox, &oy), 0);
    EXPECT_EQ(MoveTo(b.get(), 0, -1, &ox, &oy), 0);
    EXPECT_EQ(ox, -1);
    EXPECT_EQ(MoveTo(b.get(), 3, 4, &ox, &oy), 1);
    // The outputs receive the pen's position from before the move, which is the origin on a new
    // buffer.
    EXPECT_EQ(ox, 0);
    EXPECT_EQ(oy, 0);
    EXPECT_EQ(MoveTo(b.get(), 0, 0, nullptr, nullptr), 1);
    EXPECT_EQ(b->penX, 0);
    EXPECT_EQ(MoveTo(nullptr, 0, 0, nullptr, nullptr), 0);
}

TEST(ScreenBuffer, LineToLeavesOutTheEndPointAndMovesThePen) {
    constexpr uint16_t key = 0x03E0, ink = 0x7C00;
    struct Case {
        int x0, y0, x1, y1;
        std::vector<std::pair<int, int>> lit;
    } cases[] = {
        {2, 3, 7, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
        {7, 3, 2, 3, {{7, 3}, {6, 3}, {5, 3}, {4, 3}, {3, 3}}},
        {4, 1, 4, 5, {{4, 1}, {4, 2}, {4, 3}, {4, 4}}},
        // The picture is only ey rows high, so a line drawn upward loses its first point
        // off the picture's bottom, as the line pictures always have.
        {4, 5, 4, 1, {{4, 4}, {4, 3}, {4, 2}}},
        {9, 2, 9, 2, {}},
        {8, 7, 11, 7, {{8, 7}, {9, 7}, {10, 7}}}, // a picture wider than the buffer's last columns
    };
    for (const auto& c : cases) {
        BufferPtr b(CreateScreenBuffer(12, 8, key));
        // Creation fills the buffer with the key colour, so it is cleared to 0 to give a
        // background that differs from both key and ink.
        ClearScreenBuffer(b.get());
        ASSERT_EQ(MoveTo(b.get(), c.x0, c.y0, nullptr, nullptr), 1);
        EXPECT_EQ(LineTo(b.get(), c.x1, c.y1, ink), 1);
        // The pen ends on the end point although that pixel isn't drawn, so a following line
        // starts there and draws it.
        EXPECT_EQ(b->penX, c.x1);
        EXPECT_EQ(b->penY, c.y1);
        // The whole buffer is compared, so stray pixels from the padding of the line's picture
        // would be found as well.
        std::vector<uint16_t> want(12 * 8, 0);
        for (auto [x, y] : c.lit)
            want[y * 12 + x] = ink;
        EXPECT_EQ(std::vector<uint16_t>(b->bits, b->bits + 96), want)
            << c.x0 << "," << c.y0 << " to " << c.x1;
    }
    BufferPtr b(CreateScreenBuffer(12, 8, key));
    ClearScreenBuffer(b.get());
    // The line is drawn as a keyed picture, so ink equal to the key makes its pixels transparent.
    // The call still succeeds and moves the pen to (5, 0), which the last check relies on.
    EXPECT_EQ(LineTo(b.get(), 5, 0, key), 1);
    for (int i = 0; i < 96; ++i)
        ASSERT_EQ(b->bits[i], 0) << "a line in the key colour shows nothing";
    EXPECT_EQ(LineTo(b.get(), 12, 0, ink), 0);
    EXPECT_EQ(b->penX, 5) << "a refused line leaves the pen";
}

TEST(ScreenBuffer, LinePictureSizes) {
    // The width is the horizontal distance rounded up to a multiple of 4 and at least 4: 9 gives
    // 12, 0 gives 4 and 4 stays 4. The height is the vertical distance, but at least 1.
    struct Case {
        int x1, y1, x2, y2, w, h;
    } cases[] = {{5, 5, 5, 9, 4, 4}, {0, 3, 9, 3, 12, 1}, {3, 3, 3, 3, 4, 1}, {0, 0, 4, 2, 4, 2}};
    for (const auto& c : cases) {
        GraphicRecord* rec = LinePicture(c.x1, c.y1, c.x2, c.y2, 0x7FFF, 0x03E0);
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(rec->id, GF_PIC16_KEY);
        EXPECT_EQ(GetGraphicWidth(rec), c.w);
        EXPECT_EQ(GetGraphicHeight(rec), c.h);
        FreeGraphic(rec);
    }
}

TEST(ScreenBuffer, IntersectRect) {
    // Rectangles are given as x, y, width, height. Ones that merely share an edge don't intersect,
    // and an empty or negative size intersects nothing. From -5 with width 10 the right edge is 5,
    // so the overlap with the second rectangle is 5 wide.
    struct Case {
        int a[4], b[4], result, want[4];
    } cases[] = {
        {{0, 0, 10, 10}, {10, 0, 5, 5}, 0, {}},
        {{0, 0, 10, 10}, {5, 5, 10, 10}, 1, {5, 5, 5, 5}},
        {{0, 0, 10, 10}, {0, 10, 10, 1}, 0, {}},
        {{0, 0, 10, 10}, {2, 3, 4, 5}, 1, {2, 3, 4, 5}},
        {{-5, -5, 10, 10}, {0, 0, 10, 10}, 1, {0, 0, 5, 5}},
        {{0, 0, 0, 10}, {0, 0, 10, 10}, 0, {}},
        {{0, 0, 10, 10}, {0, 0, 10, -1}, 0, {}},
    };
    for (const auto& c : cases) {
        // The -7 filling shows that the outputs are left unwritten when there is no intersection.
        int out[4] = {-7, -7, -7, -7};
        EXPECT_EQ(IntersectRect_(c.a[0], c.a[1], c.a[2], c.a[3], c.b[0], c.b[1], c.b[2], c.b[3], &out[0],
                                 &out[1], &out[2], &out[3]),
                  c.result);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(out[i], c.result ? c.want[i] : -7);
    }
    // The outputs are optional, so a caller can ask just whether two rectangles meet.
    EXPECT_EQ(IntersectRect_(0, 0, 4, 4, 1, 1, 4, 4, nullptr, nullptr, nullptr, nullptr), 1);
}

TEST(ScreenBuffer, GraphicSizesAndFreeCallback) {
    GraphicServices s;
    tGraphic pic = CoordinatePicture(7, 3);
    EXPECT_EQ(s.GraphicWidth(pic), 7);
    EXPECT_EQ(s.GraphicHeight(pic), 3);
    // Sizes are 0 both for a null handle and for a cell without a record.
    EXPECT_EQ(s.GraphicWidth(nullptr), 0);
    GraphicCell empty{nullptr};
    EXPECT_EQ(s.GraphicHeight(&empty), 0);
    // The callback is the plain handle release function, so it frees the record along with its
    // cell and accepts null. After the call pic must not be used again.
    GraphicFreeFn free = s.GraphicFreeCallback();
    ASSERT_EQ(free, &FreeGraphicHandle);
    free(pic);
    free(nullptr);
}
