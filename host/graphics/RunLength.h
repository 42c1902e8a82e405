#pragma once
// The run-length formats: drawing, skipping and converting their streams.
//
// ByteRunStream (GF_PIC16_RLE from byte 8, GF_PIC8_RLE from byte 520): runs of a control
// byte c, class c & 0xC0, count (c & 0x3F) + 1, covering w*h pixels in storage order and
// running on across row ends.
// WordRunStream (GF_ARGB4444_RLE from byte 6): runs of a header word t, kind t >> 12,
// count (t & 0x0FFF) + 1; kinds 5..15 end the drawing of the record.
#include <cstddef>
#include <cstdint>

#include "Graphic.h"

struct WideRuns;

enum RunClass : uint8_t {
    RUN_TRANSPARENT = 0x00,
    RUN_OPAQUE = 0x40,      // count pixels
    RUN_TRANSLUCENT = 0x80, // count (pixel, alpha level 0..31)
    RUN_KEYED = 0xC0        // count pixels; the record's key is not drawn
};

enum WordRunKind : uint8_t {
    WORD_RUN_SKIP = 0,     // nothing drawn
    WORD_RUN_LITERAL = 1,  // count RGB colours, copied
    WORD_RUN_BLEND = 2,    // count ARGB4444, each mixed at 2a + 1
    WORD_RUN_CUTOUT = 3,   // count ARGB4444, a = 0 skipped, a = 15 copied
    WORD_RUN_FILL = 4,     // one ARGB4444 for the whole run
    WORD_RUN_END_FIRST = 5 // this kind and above end the drawing
};

// Whether a word run of this kind holds a word for each of its pixels.
constexpr bool WordRunHasWords(unsigned kind) {
    return kind >= WORD_RUN_LITERAL && kind <= WORD_RUN_CUTOUT;
}

void BltRle16(const GraphicRecord* rec, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w,
              int h, uint8_t alpha, uint8_t flags);
void BltRle8(const GraphicRecord* rec, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w, int h,
             uint8_t alpha, uint8_t flags);
void BltArgb4444Rle(const GraphicRecord* rec, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w,
                    int h, uint8_t alpha, uint8_t flags);

// The to555 walks: the key and the colours of classes 0x40, 0x80 (colour word only) and
// 0xC0; for the word stream the literal runs only. Both stop once w*h pixels are covered.
void ConvertRle16To555(GraphicRecord* rec);
void ConvertArgb4444RleTo555(GraphicRecord* rec);

// Whether a stream of len bytes covers pixels pixels with every run's data inside it.
// wide: 16-bit pixels (GF_PIC16_RLE), else 8-bit indices.
bool ByteRunStreamCovers(const uint8_t* stream, size_t len, bool wide, uint64_t pixels);
bool WordRunStreamCovers(const uint8_t* stream, size_t len, uint64_t pixels);

// The 16-bit runs of a GF_PIC8_RLE record (PictureCache.h); false for any other record.
bool BuildWideRuns(const GraphicRecord* rec, WideRuns& out);
