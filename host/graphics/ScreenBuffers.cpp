/*
 * Makes and frees 16-bit pixel surfaces, draws into them, and keeps on each surface a version and
 * the rows its drawing may have changed. Clears, blits and lines share one path: DrawBoxOf reduces
 * the clip to a box within the surface, the area is cut to it, and MarkScreenBufferDrawn is told
 * the remaining rows. Code that writes through the pointer from ScreenBufferBits has to make that
 * call itself. The pen is stored in the surface, so a LineTo starts where the last successful
 * MoveTo or LineTo left it.
 */
#include "ScreenBuffers.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "GraphicOps.h"
#include "PictureBuilders.h"

namespace {

// [top, bottom) into the buffer's runs: those it touches join it, and past the most
// runs kept, the two nearest join across their gap.
void AddDrawnRun(ScreenBuffer& buffer, int top, int bottom) {
    // The stored runs are in ascending order with a gap between neighbours, and the loop relies on
    // that and keeps it.
    int* tops = buffer.drawnRunTop;
    int* bottoms = buffer.drawnRunBottom;
    int n = 0;
    // One place more than is stored, because a run that touches no other makes the count one too
    // many until the join below.
    int kept[ScreenBuffer::kMostDrawnRuns + 1][2];
    bool placed = false;
    for (int i = 0; i < buffer.drawnRuns; ++i) {
        // Strictly less, so runs that only touch are joined: with [0, 10) and [20, 30) stored,
        // adding [10, 20) leaves the single run [0, 30).
        if (bottoms[i] < top) {
            kept[n][0] = tops[i];
            kept[n++][1] = bottoms[i];
        } else if (bottom < tops[i]) {
            if (!placed) {
                kept[n][0] = top;
                kept[n++][1] = bottom;
                placed = true;
            }
            kept[n][0] = tops[i];
            kept[n++][1] = bottoms[i];
        } else {
            // The new run grows and is not stored yet, since the following runs may touch the
            // grown one too.
            top = std::min(top, tops[i]);
            bottom = std::max(bottom, bottoms[i]);
        }
    }
    if (!placed) {
        kept[n][0] = top;
        kept[n++][1] = bottom;
    }
    if (n > ScreenBuffer::kMostDrawnRuns) {
        int nearest = 0;
        // Finds the smallest gap, the upper one on a tie. For [0, 10), [12, 20), [50, 60) the gaps
        // are 2 and 30, so the first two become [0, 20), and rows 10 and 11 count as drawn from
        // then on.
        for (int i = 1; i + 1 < n; ++i)
            if (kept[i + 1][0] - kept[i][1] < kept[nearest + 1][0] - kept[nearest][1])
                nearest = i;
        kept[nearest][1] = kept[nearest + 1][1];
        for (int i = nearest + 1; i + 1 < n; ++i) {
            kept[i][0] = kept[i + 1][0];
            kept[i][1] = kept[i + 1][1];
        }
        --n;
    }
    for (int i = 0; i < n; ++i) {
        tops[i] = kept[i][0];
        bottoms[i] = kept[i][1];
    }
    buffer.drawnRuns = n;
}

} // namespace

void MarkScreenBufferDrawn(ScreenBuffer* buffer, int top, int bottom) {
    static std::atomic<uint32_t> versions{0};
    if (!buffer)
        return;
    // The counter is shared by all buffers, which keeps a version from appearing on two of them.
    // It moves on even when the row range is empty.
    buffer->version = ++versions;
    if (top >= bottom)
        return;
    // An empty span means no rows are recorded yet, so this range becomes both the span and the
    // first run. It is stored as given: the default bottom of INT_MAX is not cut to the height.
    if (buffer->drawnTop >= buffer->drawnBottom) {
        buffer->drawnTop = top;
        buffer->drawnBottom = bottom;
        buffer->drawnRuns = 1;
        buffer->drawnRunTop[0] = top;
        buffer->drawnRunBottom[0] = bottom;
        return;
    }
    buffer->drawnTop = std::min(buffer->drawnTop, top);
    buffer->drawnBottom = std::max(buffer->drawnBottom, bottom);
    // With a span but no runs, only the span grows.
    if (buffer->drawnRuns > 0)
        AddDrawnRun(*buffer, top, bottom);
}

DrawBox DrawBoxOf(const ScreenBuffer* buffer) {
    DrawBox box;
    if (!buffer)
        return box;
    // A clip of -5 to 700 on a buffer 640 wide gives 0 to 640. A clip wholly outside can give
    // right below left, so callers must treat that as empty too.
    box.left = std::max(0, buffer->clipLeft);
    box.top = std::max(0, buffer->clipTop);
    box.right = std::min(buffer->width, buffer->clipRight);
    box.bottom = std::min(buffer->height, buffer->clipBottom);
    return box;
}

bool ClipToBox(const DrawBox& box, long long& dx, long long& dy, long long& sx, long long& sy, long long& w,
               long long& h) {
    // With the box starting at 0, a copy of 10 columns from source 0 to -3 becomes 7 columns from
    // source 3 to 0. The arguments are changed even when the result is false.
    if (dx < box.left) {
        sx += box.left - dx;
        w -= box.left - dx;
        dx = box.left;
    }
    if (dy < box.top) {
        sy += box.top - dy;
        h -= box.top - dy;
        dy = box.top;
    }
    // Must follow the left and top cuts, as the room to the right and below is measured from the
    // moved start.
    w = std::min(w, box.right - dx);
    h = std::min(h, box.bottom - dy);
    return w > 0 && h > 0;
}

ScreenBuffer* CreateScreenBuffer(int width, int height, int color) {
    if (width <= 0 || height <= 0)
        return nullptr;
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    // pitch is an int: keep 2 * width and the whole block within what the callers index.
    if (width > 0x3FFFFFFF || pixels > (SIZE_MAX / 2))
        return nullptr;
    auto* bits = static_cast<uint16_t*>(std::malloc(pixels * 2));
    if (!bits)
        return nullptr;
    auto* buffer = new (std::nothrow) ScreenBuffer;
    if (!buffer) {
        // The record does not own the pixels yet, so they are released here.
        std::free(bits);
        return nullptr;
    }
    buffer->keyColor = static_cast<uint16_t>(color);
    std::fill(bits, bits + pixels, buffer->keyColor);
    buffer->bits = bits;
    buffer->width = width;
    buffer->height = height;
    buffer->pitch = 2 * width;
    MarkScreenBufferDrawn(buffer);
    return buffer;
}

int ScreenBufferPitch(const ScreenBuffer* buffer) {
    return buffer ? buffer->pitch : 0;
}

uint16_t* ScreenBufferBits(const ScreenBuffer* buffer) {
    return buffer ? buffer->bits : nullptr;
}

void ClearScreenBuffer(ScreenBuffer* buffer) {
    if (!buffer || !buffer->bits)
        return;
    const DrawBox box = DrawBoxOf(buffer);
    if (box.right <= box.left || box.bottom <= box.top)
        return;
    // The pitch counts bytes, while the pointer below steps in 16-bit pixels.
    const size_t stride = static_cast<size_t>(buffer->pitch) / 2;
    for (int row = box.top; row < box.bottom; ++row)
        std::fill_n(buffer->bits + row * stride + box.left, box.right - box.left, uint16_t{0});
    MarkScreenBufferDrawn(buffer, box.top, box.bottom);
}

void FreeScreenBufferRecord(ScreenBuffer* buffer) {
    if (!buffer)
        return;
    // The pixels came from malloc and the record from new, so each is released in its own way.
    std::free(buffer->bits);
    delete buffer;
}

int ScreenBufferWidth(const ScreenBuffer* buffer) {
    return buffer ? buffer->width : 0;
}

int ScreenBufferHeight(const ScreenBuffer* buffer) {
    return buffer ? buffer->height : 0;
}

int BltClipped(tGraphic graphic, ScreenBuffer* dst, int dstX, int dstY, int srcX, int srcY, int width,
               int height, int alpha, int flags) {
    const GraphicRecord* rec = graphic ? graphic->record : nullptr;
    if (!rec || !dst || !dst->bits)
        return 0;
    // Tested against the full size, not the clip, and before the empty-size test, so a start past
    // the edge gives 0 whatever the size. A start left of or above the buffer goes on to the
    // clipping.
    if (dstX >= dst->width || dstY >= dst->height)
        return 0;
    if (width <= 0 || height <= 0)
        return 1;
    // 64-bit arithmetic: offsets near INT_MIN must not wrap.
    long long sx = srcX, sy = srcY, w = width, h = height, dx = dstX, dy = dstY;
    if (!ClipToBox(DrawBoxOf(dst), dx, dy, sx, sy, w, h))
        return 1;
    // Marks the rows after clipping: 10 rows placed at -4 in an unclipped buffer of at least 6
    // rows mark [0, 6).
    MarkScreenBufferDrawn(dst, static_cast<int>(dy), static_cast<int>(dy + h));
    BltGraphic(rec, dst->bits, dst->pitch, static_cast<int>(dx), static_cast<int>(dy), static_cast<int>(sx),
               static_cast<int>(sy), static_cast<int>(w), static_cast<int>(h), static_cast<uint8_t>(alpha),
               static_cast<uint8_t>(flags & 3));
    return 1;
}

void FreeGraphicHandle(tGraphic graphic) {
    if (!graphic)
        return;
    // The record goes first because its pointer is read from the cell.
    FreeGraphic(graphic->record);
    delete graphic;
}

int MakeColor(int r, int g, int b) {
    // Each component loses its low 3 bits: (255, 128, 8) gives 0x7C00 | 0x0200 | 0x0001 = 0x7E01.
    return ((r & 0xF8) << 7) | ((g & 0xF8) << 2) | ((b & 0xFF) >> 3);
}

int GraphicWidthOf(tGraphic graphic) {
    return graphic ? GetGraphicWidth(graphic->record) : 0;
}

int GraphicHeightOf(tGraphic graphic) {
    return graphic ? GetGraphicHeight(graphic->record) : 0;
}

namespace {

bool InsideBuffer(const ScreenBuffer* buffer, int x, int y) {
    // Ignores the clip, so the pen may stand where drawing is clipped away.
    return buffer && x >= 0 && y >= 0 && x < buffer->width && y < buffer->height;
}

} // namespace

int MoveTo(ScreenBuffer* buffer, int x, int y, int* oldX, int* oldY) {
    if (!InsideBuffer(buffer, x, y))
        return 0;
    if (oldX)
        *oldX = buffer->penX;
    if (oldY)
        *oldY = buffer->penY;
    buffer->penX = x;
    buffer->penY = y;
    return 1;
}

int LineTo(ScreenBuffer* buffer, int x, int y, int color) {
    if (!InsideBuffer(buffer, x, y) || !buffer->bits)
        return 0;
    GraphicRecord* line =
        LinePicture(buffer->penX, buffer->penY, x, y, static_cast<uint16_t>(color), buffer->keyColor);
    if (!line)
        return 0;
    // The picture may be wider than the line (rounded to 4 columns); only its key-coloured
    // columns can stick out, so clip those rather than write past the buffer.
    long long dx = std::min(buffer->penX, x), dy = std::min(buffer->penY, y), sx = 0, sy = 0;
    // The picture's upper left corner is the smaller x and y of the two ends: a line from (10, 5)
    // to (4, 9) is placed at (4, 5).
    long long w = GetGraphicWidth(line), h = GetGraphicHeight(line);
    // A pen outside the buffer draws nothing, yet the pen still moves and the call succeeds.
    if (InsideBuffer(buffer, buffer->penX, buffer->penY) &&
        ClipToBox(DrawBoxOf(buffer), dx, dy, sx, sy, w, h)) {
        MarkScreenBufferDrawn(buffer, static_cast<int>(dy), static_cast<int>(dy + h));
        BltGraphic(line, buffer->bits, buffer->pitch, static_cast<int>(dx), static_cast<int>(dy),
                   static_cast<int>(sx), static_cast<int>(sy), static_cast<int>(w), static_cast<int>(h), 255,
                   0);
    }
    // The picture serves this call only and is freed whether or not it was drawn.
    FreeGraphic(line);
    buffer->penX = x;
    buffer->penY = y;
    return 1;
}

int IntersectRect_(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2, int* x, int* y, int* w,
                   int* h) {
    if (w1 <= 0 || h1 <= 0 || w2 <= 0 || h2 <= 0)
        return 0;
    // A corner plus a size may exceed an int, so the edges are computed in 64 bits. Columns 0 to
    // 10 and 6 to 20 give x = 6, w = 4.
    const long long left = std::max<long long>(x1, x2), top = std::max<long long>(y1, y2);
    const long long right =
        std::min<long long>(static_cast<long long>(x1) + w1, static_cast<long long>(x2) + w2);
    const long long bottom =
        std::min<long long>(static_cast<long long>(y1) + h1, static_cast<long long>(y2) + h2);
    // Rectangles that only share an edge have right equal to left and do not intersect.
    if (right <= left || bottom <= top)
        return 0;
    if (x)
        *x = static_cast<int>(left);
    if (y)
        *y = static_cast<int>(top);
    if (w)
        *w = static_cast<int>(right - left);
    if (h)
        *h = static_cast<int>(bottom - top);
    return 1;
}
