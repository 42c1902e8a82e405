#pragma once
// The per-format operation table and the generic operations that dispatch through it,
// with the allocators of the formats the host makes itself.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Graphic.h"

using GraphicConvertFn = void (*)(GraphicRecord*);
using GraphicBlitFn = void (*)(const GraphicRecord*, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy,
                               int w, int h, uint8_t alpha, uint8_t flags);
using GraphicSizeFn = uint16_t (*)(const GraphicRecord*);

struct GraphicOps {
    GraphicConvertFn to555[GF_COUNT];
    GraphicBlitFn blit[GF_COUNT];
    GraphicSizeFn width[GF_COUNT];
    GraphicSizeFn height[GF_COUNT];
};

const GraphicOps& GetGraphicOps();

// Releases a record of any format; null does nothing.
void FreeGraphic(GraphicRecord* rec);
// Frees the record a variable holds and clears the variable.
void ReleaseGraphic(GraphicRecord*& rec);
// A record owned by one holder, freed through FreeGraphic.
struct GraphicDeleter {
    void operator()(GraphicRecord* rec) const { FreeGraphic(rec); }
};
using GraphicPtr = std::unique_ptr<GraphicRecord, GraphicDeleter>;

// 0 for a null record and for ids of 15 or more.
uint16_t GetGraphicWidth(const GraphicRecord* rec);
uint16_t GetGraphicHeight(const GraphicRecord* rec);

// Stored RGB565 colours to RGB555, in place. Not idempotent: a record is converted
// exactly once, when it comes from a package or a builder that makes RGB565.
void ConvertGraphicTo555(GraphicRecord* rec);

// Draws the rectangle (sx, sy, w, h) of the picture, transformed by flags (bit 0 mirror,
// bit 1 flip), at (dx, dy) of a buffer of pitch bytes per row, at global opacity
// alpha >> 3. Does no clipping: the caller keeps the source rectangle inside the picture
// and the destination inside the buffer. w or h <= 0 draws nothing.
void BltGraphic(const GraphicRecord* rec, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w,
                int h, uint8_t alpha, uint8_t flags);

// Allocators: only the id (and width and height where given) are set; null when the
// size is out of range (w or h outside 0..65535) or the heap is exhausted.
GraphicRecord* NewGraphicPic16(int w, int h);          // 6 + 2wh
GraphicRecord* NewGraphicPic16Key(int w, int h);       // 8 + 2wh
GraphicRecord* NewGraphicPic16Rle(int w, int h);       // 8 + 4wh, the largest stream
GraphicRecord* NewGraphicPic16RleExact(size_t stream); // 8 + stream, id only
GraphicRecord* NewGraphicPic8(int w, int h);           // 518 + wh
GraphicRecord* NewGraphicPic8Rle(int w, int h);        // 520 + 3wh, the largest stream
GraphicRecord* NewGraphicPic8RleExact(size_t stream);  // 520 + stream, id only
