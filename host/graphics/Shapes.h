#pragma once
// Rectangles and lines, and the blit entries of the shape formats built on them.
#include <cstdint>

#include "Graphic.h"

// Fills w x h pixels at (x, y); level alpha >> 3, nothing below 8, a plain fill from 248.
void FillRect16(uint16_t* dst, int pitch, int x, int y, int w, int h, uint16_t color, uint8_t alpha);

// The line (x1, y1)-(x2, y2) in picture coordinates, in 12-bit fixed point with the end
// point always drawn; only points inside the rectangle (sx, sy, w, h) are drawn, at
// (dx + px - sx, dy + py - sy), opaque.
void DrawLine16(uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w, int h, int x1, int y1,
                int x2, int y2, uint16_t color);

// GF_FILL: its own colour and alpha byte over (dx, dy, w, h); sx, sy, the blit's alpha
// and the flags are not used.
void BltFill(const GraphicRecord* rec, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w, int h,
             uint8_t alpha, uint8_t flags);
// GF_LINE and GF_FRAME: drawn opaque, the blit's alpha and the flags are not used.
void BltLine(const GraphicRecord* rec, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w, int h,
             uint8_t alpha, uint8_t flags);
void BltFrame(const GraphicRecord* rec, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w,
              int h, uint8_t alpha, uint8_t flags);
