#pragma once
// Pictures of the graphic engine. A GraphicRecord is one heap block whose first
// 16-bit word is the format id; the bytes after it depend on the format and are
// read and written at fixed little-endian offsets, never through struct casts.
#include <cstdint>

enum GraphicFormat : uint16_t {
    GF_NONE = 0,
    GF_PIC16 = 1,
    GF_PIC16_KEY = 2,
    GF_PIC16_RLE = 3,
    GF_COLOR_LIST = 4,
    GF_PIC8 = 5,
    GF_PIC8_KEY = 6,
    GF_PIC8_RLE = 7,
    GF_FILL = 8,
    GF_LINE = 9,
    GF_FRAME = 10,
    GF_PIC16_ALPHA = 11,
    GF_PIC8_ALPHA = 12,
    GF_ARGB4444_RLE = 13,
    GF_ARGB4444 = 14,
    GF_COUNT = 15
};

// Only the header is typed; the record's bytes continue past it.
struct GraphicRecord {
    uint16_t id;
};

// The picture handle: a heap cell holding one pointer to a record. The client
// frees it through the function the service's GraphicFreeCallback returns.
struct GraphicCell {
    GraphicRecord* record;
};
using tGraphic = GraphicCell*;
using GraphicFreeFn = void (*)(tGraphic);
