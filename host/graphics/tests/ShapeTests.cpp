// Fills, lines, frames and the crops.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "graphics/GraphicEngine.h"
#include "RecordFactory.h"
#include "ReferenceRenderer.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

// Draws onto a 16 x 16 canvas of zeros and lists the points that changed, row by row.
template <class Draw> Points Changed(Draw&& draw) {
    std::vector<uint16_t> c(16 * 16, 0);
    // The pitch counts bytes: 16 pixels of two bytes each make 32. A drawn colour has to be
    // non-zero, or the point can't be told from the untouched canvas.
    draw(c.data(), 32);
    Points p;
    // The list follows the canvas and not the order of drawing, so a line drawn from right to left
    // gives the same list as one drawn from left to right.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (c[y * 16 + x])
                p.emplace_back(x, y);
    return p;
}

// The id is a parameter because GF_LINE and GF_FRAME share this layout: the id, two corner points
// and the colour, each 16 bits wide.
RecordBytesBuf LineRecord(uint16_t id, int x1, int y1, int x2, int y2, uint16_t color) {
    RecordBytesBuf r;
    r.u16(id);
    for (int v : {x1, y1, x2, y2})
        r.u16(static_cast<uint16_t>(static_cast<int16_t>(v)));
    r.u16(color);
    return r;
}

RecordBytesBuf FillRecord(int w, int h, uint16_t color, uint8_t alpha) {
    RecordBytesBuf r;
    r.u16(GF_FILL);
    r.u16(static_cast<uint16_t>(w));
    r.u16(static_cast<uint16_t>(h));
    r.u16(color);
    r.u8(alpha);
    return r;
}

} // namespace

// From (0, 0) to (3, 1) y grows by a third per column: 0, 0.33, 0.67, 1. The expected points drop
// the fraction, so column 2 stays on row 0 where rounding would give (2, 1), and the end point
// must still land on row 1. Swapping the ends must not change the set.
TEST(Lines, FixedPointPointsAndEndPoint) {
    EXPECT_EQ(
        Changed([](uint16_t* c, int pitch) { DrawLine16(c, pitch, 0, 0, 0, 0, 16, 16, 0, 0, 3, 1, 5); }),
        (Points{{0, 0}, {1, 0}, {2, 0}, {3, 1}}));
    EXPECT_EQ(
        Changed([](uint16_t* c, int pitch) { DrawLine16(c, pitch, 0, 0, 0, 0, 16, 16, 3, 1, 0, 0, 5); }),
        (Points{{0, 0}, {1, 0}, {2, 0}, {3, 1}}));
    // Both ends are the same point, so there is no length to divide by, yet one pixel is due.
    EXPECT_EQ(
        Changed([](uint16_t* c, int pitch) { DrawLine16(c, pitch, 0, 0, 0, 0, 16, 16, 4, 4, 4, 4, 5); }),
        (Points{{4, 4}}));
    // Only points inside the rectangle (sx, sy, w, h) are drawn, shifted to (dx, dy).
    EXPECT_EQ(
        Changed([](uint16_t* c, int pitch) { DrawLine16(c, pitch, 10, 10, 1, 0, 2, 1, 0, 0, 3, 0, 5); }),
        (Points{{10, 10}, {11, 10}}));
}

TEST(ShapeRecords, LineAndFrame) {
    const RecordBytesBuf line = LineRecord(GF_LINE, 10, 5, 2, 5, 0x1234);
    // Both ends belong to the line, so x 10 to 2 gives 10 - 2 + 1 = 9 columns, whichever end comes
    // first.
    EXPECT_EQ(GetGraphicWidth(line.rec()), 9);
    EXPECT_EQ(GetGraphicHeight(line.rec()), 1);
    // Columns 2 to 10 of row 5 must arrive as columns 0 to 8 of row 3: the blit places the line's
    // own top left corner, not the coordinates in the record.
    const Points nine = Changed([&](uint16_t* c, int pitch) {
        BltGraphic(line.rec(), c, pitch, 0, 3, 0, 0, 9, 1, 0, 3); // alpha and flags do not matter
    });
    ASSERT_EQ(nine.size(), 9u);
    EXPECT_EQ(nine.front(), std::make_pair(0, 3));
    EXPECT_EQ(nine.back(), std::make_pair(8, 3));

    // Corners (0, 0) and (3, 2) span 4 x 3 = 12 pixels, of which 2 are inside, leaving a border of
    // 10. Drawn at (2, 2), the inner ones are (3, 3) and (4, 3).
    const RecordBytesBuf frame = LineRecord(GF_FRAME, 0, 0, 3, 2, 0x0421);
    const Points border =
        Changed([&](uint16_t* c, int pitch) { BltGraphic(frame.rec(), c, pitch, 2, 2, 0, 0, 4, 3, 255, 0); });
    EXPECT_EQ(border.size(), 10u);
    const std::set<std::pair<int, int>> s(border.begin(), border.end());
    EXPECT_EQ(s.count({3, 3}) + s.count({4, 3}), 0u) << "the two inner pixels stay";

    EXPECT_EQ(GetGraphicWidth(LineRecord(GF_LINE, 5, 2, 1, 7, 0).rec()), 5);
    EXPECT_EQ(GetGraphicHeight(LineRecord(GF_LINE, 5, 2, 1, 7, 0).rec()), 6);
}

TEST(ShapeRecords, FillUsesItsOwnAlphaOnly) {
    // Alpha works in steps of eight: 7 >> 3 is 0 and draws nothing, 128 >> 3 is 16, and 248 and
    // 255 both give 31, which replaces the pixel.
    struct Case {
        uint8_t fillAlpha, bltAlpha;
        uint16_t want;
    } cases[] = {
        {7, 255, 0x7FFF}, // nothing, whatever the blit's alpha
        {128, 255, ref::Mix(16, 0x0000, 0x7FFF)},
        {255, 0, 0x0000}, // the blit's alpha is not used
        {248, 8, 0x0000},
    };
    for (const Case& c : cases) {
        const RecordBytesBuf fill = FillRecord(5, 5, 0x0000, c.fillAlpha);
        uint16_t d[4] = {0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF};
        // The blit takes the last 2 x 2 corner of the 5 x 5 fill, from (3, 3), and a pitch of 4
        // bytes makes the four values of d two full rows.
        BltGraphic(fill.rec(), d, 4, 0, 0, 3, 3, 2, 2, c.bltAlpha, 1);
        for (uint16_t v : d)
            EXPECT_EQ(v, c.want) << int(c.fillAlpha);
    }
}

TEST(ShapeRecords, FillMatchesTheReference) {
    std::mt19937 rng(8);
    for (int round = 0; round < 300; ++round) {
        // The largest rectangle ends at column 4 + 11 and row 4 + 5, inside the 20 x 12 canvas, so
        // no clipping is needed. Widths and heights of 0 occur too and must change nothing.
        const int x = rng() % 5, y = rng() % 5, w = rng() % 12, h = rng() % 6;
        const auto color = static_cast<uint16_t>(rng() & 0x7FFF);
        const auto alpha = static_cast<uint8_t>(rng());
        std::vector<uint16_t> got(20 * 12), want;
        for (auto& p : got)
            p = static_cast<uint16_t>(rng() & 0x7FFF);
        want = got;
        FillRect16(got.data(), 40, x, y, w, h, color, alpha);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                uint16_t& d = want[(y + j) * 20 + x + i];
                d = ref::Mix(alpha >> 3, color, d);
            }
        // The whole canvas is compared, so a write outside the rectangle fails as well. The fixed
        // seed makes the round number enough to find the case again.
        ASSERT_EQ(got, want) << round;
    }
    const Points column = Changed([](uint16_t* c, int pitch) { FillRect16(c, pitch, 2, 1, 1, 3, 9, 255); });
    EXPECT_EQ(column, (Points{{2, 1}, {2, 2}, {2, 3}}));
}

TEST(Crops, ByKey) {
    // 4 x 3 of key 0 with pixels at (1, 0) and (2, 2): the box is columns 1..2, rows 0..2.
    std::vector<uint8_t> p{0, 5, 0, 0, //
                           0, 0, 0, 0, //
                           0, 0, 6, 0};
    uint16_t w = 99, h = 99;
    // Source and destination are the same buffer: the crop must work in place. Its rows are packed
    // to the new width of 2, so the result is the first 2 x 3 bytes.
    CropByKey8(p.data(), 4, 3, 0, p.data(), &w, &h);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 3);
    EXPECT_EQ((std::vector<uint8_t>(p.begin(), p.begin() + 6)), (std::vector<uint8_t>{5, 0, 0, 0, 0, 6}));

    std::vector<uint8_t> empty(6, 3);
    CropByKey8(empty.data(), 3, 2, 3, empty.data(), &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST(Crops, ByAlphaCutsBothPlanesAndReportsTheCorner) {
    std::vector<uint8_t> a{0, 0, 0,   0, //
                           0, 8, 7,   0, //
                           0, 0, 200, 0};
    std::vector<uint8_t> c{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    uint16_t w = 0, h = 0;
    int left = -1, top = -1;
    // Alpha 8 counts as visible and 7 does not. The 8 at (1, 1) and the 200 at (2, 2) span the
    // box, and the 7 inside it is kept as it is. Both planes are cut in place by that one box.
    CropByAlpha8(a.data(), 4, 3, c.data(), a.data(), &w, &h, c.data(), &left, &top);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(top, 1);
    EXPECT_EQ((std::vector<uint8_t>(c.begin(), c.begin() + 4)), (std::vector<uint8_t>{6, 7, 10, 11}));
    EXPECT_EQ((std::vector<uint8_t>(a.begin(), a.begin() + 4)), (std::vector<uint8_t>{8, 7, 0, 200}));

    std::vector<uint8_t> faint(6, 7), colors(6, 1);
    uint8_t outA = 0xAB, outC = 0xCD;
    left = top = 42;
    // With alpha 7 throughout there is no box: the size becomes 0 x 0, while the output planes and
    // the corner keep the values set before the call.
    CropByAlpha8(faint.data(), 3, 2, colors.data(), &outA, &w, &h, &outC, &left, &top);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(outA, 0xAB);
    EXPECT_EQ(outC, 0xCD);
    EXPECT_EQ(left, 42);
    EXPECT_EQ(top, 42);
}
