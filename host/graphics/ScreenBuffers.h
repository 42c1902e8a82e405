#pragma once
// The client's 16-bit drawing surfaces and the drawing helpers the service hands out:
// creating, clearing and freeing buffers, clipped blits, the pen and its lines, colours,
// picture sizes and rectangle intersection.
#include <climits>
#include <cstdint>

#include "Graphic.h"
#include "ScreenBuffer.h"

// Null for a size <= 0 or when the pixels cannot be had. The pixels start as the key
// colour, so a buffer presented before its first frame shows no stray memory.
ScreenBuffer* CreateScreenBuffer(int width, int height, int color);
// Called by everything that writes into a buffer's pixels: a new version, never
// one another buffer had, and rows [top, bottom) counted as drawn.
void MarkScreenBufferDrawn(ScreenBuffer* buffer, int top = 0, int bottom = INT_MAX);

// The part of a buffer drawing may change: its clip within the buffer, right and
// bottom exclusive (empty when the clip is).
struct DrawBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};
DrawBox DrawBoxOf(const ScreenBuffer* buffer);
// Narrows a copy of (w, h) from (sx, sy) to (dx, dy) to the box, the source offset moving
// by what the destination lost on the left or top; false when nothing is left.
bool ClipToBox(const DrawBox& box, long long& dx, long long& dy, long long& sx, long long& sy, long long& w,
               long long& h);
int ScreenBufferPitch(const ScreenBuffer* buffer);
uint16_t* ScreenBufferBits(const ScreenBuffer* buffer);
// Every byte within the clip to 0; the second argument of the service's operation has
// no effect.
void ClearScreenBuffer(ScreenBuffer* buffer);
// Frees the pixels and the record; null is ignored. The presented pointer is the
// caller's business (see PresentedScreen).
void FreeScreenBufferRecord(ScreenBuffer* buffer);
int ScreenBufferWidth(const ScreenBuffer* buffer);
int ScreenBufferHeight(const ScreenBuffer* buffer);

// Draws (srcX, srcY, width, height) of the picture at (dstX, dstY), clipped to dst's box.
// 0 for a null picture or buffer and for a start at or beyond dst's right or bottom edge,
// else 1 (also when nothing was left to draw). The source offset moves by what the
// destination lost on the left or top, so the visible part is the correctly clipped one.
int BltClipped(tGraphic graphic, ScreenBuffer* dst, int dstX, int dstY, int srcX, int srcY, int width,
               int height, int alpha, int flags);

// Frees the record the cell holds, then the cell; the free callback of every picture.
void FreeGraphicHandle(tGraphic graphic);

// RGB555 from the low 8 bits of each component.
int MakeColor(int r, int g, int b);

// The picture's size as its format defines it; 0 for a null cell or record.
int GraphicWidthOf(tGraphic graphic);
int GraphicHeightOf(tGraphic graphic);

int MoveTo(ScreenBuffer* buffer, int x, int y, int* oldX, int* oldY);
// A solid line from the pen to (x, y) leaving out (x, y), then the pen moves there.
int LineTo(ScreenBuffer* buffer, int x, int y, int color);

// Right and bottom exclusive; an empty rectangle intersects nothing. The outputs are
// written only when the intersection is not empty.
int IntersectRect_(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2, int* x, int* y, int* w,
                   int* h);
