/*
 * Writes filled rectangles, lines and frames into 16-bit pixels, opaque except for fills with a
 * partial alpha. The Blt functions read the shape from a picture's record and hand it to
 * FillRect16 or DrawLine16. Lines and frames are clipped point by point to the requested part of
 * the picture, while a fill covers the destination rectangle it is given, which must already lie
 * inside the buffer.
 */
#include "Shapes.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "BlitCommon.h"
#include "RecordBytes.h"

using namespace blit;

void FillRect16(uint16_t* dst, int pitch, int x, int y, int w, int h, uint16_t color, uint8_t alpha) {
    assert(x >= 0 && y >= 0);
    if (w <= 0 || h <= 0)
        return;
    const unsigned level = LevelOf(alpha);
    if (level == 0)
        return;
    // At full level the old pixels need not be read. Pixels go in pairs, and an odd width leaves
    // one: width 5 is two pairs and a single.
    if (level == 31) {
        const uint32_t two = color | (static_cast<uint32_t>(color) << 16);
        for (int j = 0; j < h; ++j) {
            uint16_t* d = DestRow(dst, pitch, y + j) + x;
            int i = 0;
            for (; w - i >= 2; i += 2)
                std::memcpy(d + i, &two, 4);
            if (i < w)
                d[i] = color;
        }
        return;
    }
    const AlphaTables& t = GetAlphaTables();
    // The two levels add up to 31: alpha 128 takes the colour at level 16 and the old pixel at 15.
    // The colour's share is the same throughout, so it is looked up once.
    const uint16_t src = t.AlphaColorTable[level][color];
    const uint16_t* dd = t.AlphaColorTable[31 - level];
    for (int j = 0; j < h; ++j) {
        uint16_t* d = DestRow(dst, pitch, y + j) + x;
        for (int i = 0; i < w; ++i)
            d[i] = static_cast<uint16_t>(src + dd[d[i]]);
    }
}

void DrawLine16(uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w, int h, int x1, int y1,
                int x2, int y2, uint16_t color) {
    auto plot = [&](int px, int py) {
        // Testing points instead of shortening the line keeps its pixels the same whatever part is
        // drawn.
        if (px >= sx && px < sx + w && py >= sy && py < sy + h)
            DestRow(dst, pitch, dy + py - sy)[dx + px - sx] = color;
    };
    // One step per pixel along the longer axis leaves no holes.
    const int n = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    if (n > 0) {
        const int stepX = (x2 - x1) * 4096 / n;
        const int stepY = (y2 - y1) * 4096 / n;
        int X = x1 * 4096, Y = y1 * 4096;
        for (int i = 0; i < n; ++i) {
            plot(X / 4096, Y / 4096);
            X += stepX;
            Y += stepY;
        }
    }
    // Steps are rounded toward zero and may fall short: for (0, 0)-(3, 1) stepY is 1365, three
    // steps reach 4095, still row 0, so the end is plotted exactly. A line of no length is this
    // one point.
    plot(x2, y2);
}

void BltFill(const GraphicRecord* r, uint16_t* dst, int pitch, int dx, int dy, int, int, int w, int h,
             uint8_t, uint8_t) {
    const uint8_t* b = RecordBytes(r);
    FillRect16(dst, pitch, dx, dy, w, h, rd16(b + rec::FillColor), b[rec::FillAlpha]);
}

namespace {

struct LineBox {
    int x1, y1, x2, y2; // in the coordinates of the line's picture
    uint16_t color;
};

LineBox ReadLine(const uint8_t* b) {
    const int x1 = rdS16(b + rec::LineX1), y1 = rdS16(b + rec::LineY1);
    const int x2 = rdS16(b + rec::LineX2), y2 = rdS16(b + rec::LineY2);
    // Moves the smaller coordinates to 0 but keeps the direction: (10, 8)-(4, 20) becomes (6,
    // 0)-(0, 12).
    const int mx = std::min(x1, x2), my = std::min(y1, y2);
    return {x1 - mx, y1 - my, x2 - mx, y2 - my, rd16(b + rec::LineColor)};
}

} // namespace

void BltLine(const GraphicRecord* r, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w, int h,
             uint8_t, uint8_t) {
    if (w <= 0 || h <= 0)
        return;
    const LineBox l = ReadLine(RecordBytes(r));
    DrawLine16(dst, pitch, dx, dy, sx, sy, w, h, l.x1, l.y1, l.x2, l.y2, l.color);
}

void BltFrame(const GraphicRecord* r, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w, int h,
              uint8_t, uint8_t) {
    if (w <= 0 || h <= 0)
        return;
    const LineBox l = ReadLine(RecordBytes(r));
    // The two points are opposite corners, both included, so (6, 0)-(0, 12) is 7 wide and 13 high.
    const int W = std::max(l.x1, l.x2) + 1, H = std::max(l.y1, l.y2) + 1;
    DrawLine16(dst, pitch, dx, dy, sx, sy, w, h, 0, 0, W - 1, 0, l.color);
    DrawLine16(dst, pitch, dx, dy, sx, sy, w, h, 0, H - 1, W - 1, H - 1, l.color);
    // The sides leave the corners to the top and bottom edges: at height 13 they cover rows 1 to
    // 11.
    DrawLine16(dst, pitch, dx, dy, sx, sy, w, h, 0, 1, 0, H - 2, l.color);
    DrawLine16(dst, pitch, dx, dy, sx, sy, w, h, W - 1, 1, W - 1, H - 2, l.color);
}
