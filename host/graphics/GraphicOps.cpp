/*
 * Dispatches the generic picture operations by the format id at the start of a record. Each public
 * operation first checks the id with Known and then calls the function found at that index in
 * kOps, so the four rows of the table must keep the order of the ids. The allocators write the id,
 * and the size where it is given, and register the record with the picture cache; FreeGraphic
 * takes it out again before the memory goes. Records come from malloc and must be released through
 * FreeGraphic, not with delete.
 */
#include "GraphicOps.h"

#include <cassert>
#include <cstdlib>

#include "Blitters.h"
#include "PictureCache.h"
#include "RecordBytes.h"
#include "RunLength.h"
#include "Shapes.h"

namespace {

// n counts 16-bit words, not bytes.
void ConvertWords(uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i, p += 2)
        wr16(p, Rgb565To555(rd16(p)));
}

size_t Pixels(const uint8_t* b) {
    // One factor is widened first: two uint16_t values would multiply as int, and 65535 x 65535
    // does not fit there.
    return static_cast<size_t>(rd16(b + rec::Width)) * rd16(b + rec::Height);
}

void NoConvert(GraphicRecord*) {}
void ConvertPic16(GraphicRecord* r) {
    uint8_t* b = RecordBytes(r);
    ConvertWords(b + rec::Pic16Pixels, Pixels(b));
}
void ConvertPic16Key(GraphicRecord* r) {
    uint8_t* b = RecordBytes(r);
    // The key is a colour in the same format as the pixels and has to change with them, or it
    // would no longer match the pixels it marks.
    ConvertWords(b + rec::Pic16KeyKey, 1);
    ConvertWords(b + rec::Pic16KeyPixels, Pixels(b));
}
void ConvertColorList(GraphicRecord* r) {
    uint8_t* b = RecordBytes(r);
    ConvertWords(b + rec::ColorListColors, rd16(b + rec::ColorListCount));
}
void ConvertPic8(GraphicRecord* r) {
    ConvertWords(RecordBytes(r) + rec::Pic8Palette, rec::PaletteEntries);
}
// Also serves the run-length 8-bit format, whose palette lies at the same place. Only the palette
// holds colours; the indices stay as they are.
void ConvertPic8Key(GraphicRecord* r) {
    ConvertWords(RecordBytes(r) + rec::Pic8KeyPalette, rec::PaletteEntries);
}
void ConvertFill(GraphicRecord* r) {
    ConvertWords(RecordBytes(r) + rec::FillColor, 1);
}
// Lines and frames share this record layout, so the table uses this function and the two line size
// functions for both.
void ConvertLine(GraphicRecord* r) {
    ConvertWords(RecordBytes(r) + rec::LineColor, 1);
}
void ConvertPic16Alpha(GraphicRecord* r) {
    // Only the colour words change; the alpha plane is left alone.
    uint8_t* b = RecordBytes(r);
    ConvertWords(b + rec::Pic16AlphaPixels, Pixels(b));
}
void ConvertPic8Alpha(GraphicRecord* r) {
    ConvertWords(RecordBytes(r) + rec::Pic8AlphaPalette, rec::PaletteEntries);
}

void NoBlit(const GraphicRecord*, uint16_t*, int, int, int, int, int, int, int, uint8_t, uint8_t) {}

uint16_t ZeroSize(const GraphicRecord*) {
    return 0;
}
uint16_t HeaderWidth(const GraphicRecord* r) {
    return rd16(RecordBytes(r) + rec::Width);
}
uint16_t HeaderHeight(const GraphicRecord* r) {
    return rd16(RecordBytes(r) + rec::Height);
}
uint16_t LineWidth(const GraphicRecord* r) {
    const uint8_t* b = RecordBytes(r);
    // Both end points count, in either direction: x from 10 to 4 gives |4 - 10| + 1 = 7.
    return static_cast<uint16_t>(std::abs(rdS16(b + rec::LineX2) - rdS16(b + rec::LineX1)) + 1);
}
uint16_t LineHeight(const GraphicRecord* r) {
    const uint8_t* b = RecordBytes(r);
    return static_cast<uint16_t>(std::abs(rdS16(b + rec::LineY2) - rdS16(b + rec::LineY1)) + 1);
}

// Function addresses are constants, so the table is filled before any code runs.
constexpr GraphicOps kOps = {
    {NoConvert, ConvertPic16, ConvertPic16Key, ConvertRle16To555, ConvertColorList, ConvertPic8,
     ConvertPic8Key, ConvertPic8Key, ConvertFill, ConvertLine, ConvertLine, ConvertPic16Alpha,
     ConvertPic8Alpha, ConvertArgb4444RleTo555, NoConvert},
    {NoBlit, BltPlain16, BltKeyed16, BltRle16, NoBlit, BltPlain8, BltKeyed8, BltRle8, BltFill, BltLine,
     BltFrame, BltPic16Alpha, BltPic8Alpha, BltArgb4444Rle, BltArgb4444},
    {ZeroSize, HeaderWidth, HeaderWidth, HeaderWidth, ZeroSize, HeaderWidth, HeaderWidth, HeaderWidth,
     HeaderWidth, LineWidth, LineWidth, HeaderWidth, HeaderWidth, HeaderWidth, HeaderWidth},
    {ZeroSize, HeaderHeight, HeaderHeight, HeaderHeight, ZeroSize, HeaderHeight, HeaderHeight, HeaderHeight,
     HeaderHeight, LineHeight, LineHeight, HeaderHeight, HeaderHeight, HeaderHeight, HeaderHeight},
};

// Guards the table lookups: an id of GF_COUNT or more would index past the end of a row.
bool Known(const GraphicRecord* r) {
    return r && r->id < GF_COUNT;
}

bool SizeInRange(int w, int h) {
    return w >= 0 && h >= 0 && w <= 0xFFFF && h <= 0xFFFF;
}

GraphicRecord* Allocate(size_t bytes, uint16_t id) {
    auto* b = static_cast<uint8_t*>(std::malloc(bytes));
    if (!b)
        return nullptr;
    // The id is written before the record is registered, so the cache never receives one without a
    // format. The rest of the memory is uninitialised.
    wr16(b + rec::Id, id);
    TrackPicture(reinterpret_cast<GraphicRecord*>(b));
    return reinterpret_cast<GraphicRecord*>(b);
}

GraphicRecord* AllocateSized(int w, int h, size_t head, size_t perPixel, uint16_t id) {
    if (!SizeInRange(w, h))
        return nullptr;
    // head is the bytes before the pixel data, perPixel the most that one pixel may take. A 10 x 4
    // picture with head 8 and perPixel 4 gets 8 + 160 = 168 bytes. A zero side is allowed and
    // leaves just the head.
    GraphicRecord* r = Allocate(head + perPixel * static_cast<size_t>(w) * static_cast<size_t>(h), id);
    if (r) {
        wr16(RecordBytes(r) + rec::Width, static_cast<uint16_t>(w));
        wr16(RecordBytes(r) + rec::Height, static_cast<uint16_t>(h));
    }
    return r;
}

} // namespace

const GraphicOps& GetGraphicOps() {
    return kOps;
}

void FreeGraphic(GraphicRecord* rec) {
    // The cache entry goes first, while the address still belongs to this record; after free,
    // malloc may give the same address to a new one.
    ForgetPicture(rec);
    std::free(rec);
}

void ReleaseGraphic(GraphicRecord*& rec) {
    FreeGraphic(rec);
    rec = nullptr;
}

uint16_t GetGraphicWidth(const GraphicRecord* rec) {
    return Known(rec) ? kOps.width[rec->id](rec) : 0;
}

uint16_t GetGraphicHeight(const GraphicRecord* rec) {
    return Known(rec) ? kOps.height[rec->id](rec) : 0;
}

void ConvertGraphicTo555(GraphicRecord* rec) {
    if (Known(rec)) {
        kOps.to555[rec->id](rec);
        // The colours were changed in place, so the cache is told after the conversion, not before
        // it.
        RefreshPicture(rec);
    }
}

void BltGraphic(const GraphicRecord* rec, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w,
                int h, uint8_t alpha, uint8_t flags) {
    if (!Known(rec) || !dst || w <= 0 || h <= 0)
        return;
    // Shapes have no source rectangle; colour lists and empty records draw nothing.
    assert((rec->id >= GF_FILL && rec->id <= GF_FRAME) || rec->id == GF_COLOR_LIST || rec->id == GF_NONE ||
           (sx >= 0 && sy >= 0 && sx + w <= GetGraphicWidth(rec) && sy + h <= GetGraphicHeight(rec)));
    // Only the mirror and flip bits reach the blitters; higher bits are dropped.
    kOps.blit[rec->id](rec, dst, pitch, dx, dy, sx, sy, w, h, alpha, flags & 3);
}

GraphicRecord* NewGraphicPic16(int w, int h) {
    return AllocateSized(w, h, 6, 2, GF_PIC16);
}
GraphicRecord* NewGraphicPic16Key(int w, int h) {
    return AllocateSized(w, h, 8, 2, GF_PIC16_KEY);
}
GraphicRecord* NewGraphicPic16Rle(int w, int h) {
    return AllocateSized(w, h, 8, 4, GF_PIC16_RLE);
}
GraphicRecord* NewGraphicPic16RleExact(size_t stream) {
    // Without this test the sum could wrap round to a tiny allocation. Width and height are not
    // set here, so the caller must write them before anything asks for the size.
    return stream > SIZE_MAX - 8 ? nullptr : Allocate(stream + 8, GF_PIC16_RLE);
}
GraphicRecord* NewGraphicPic8(int w, int h) {
    return AllocateSized(w, h, 518, 1, GF_PIC8);
}
GraphicRecord* NewGraphicPic8Rle(int w, int h) {
    return AllocateSized(w, h, 520, 3, GF_PIC8_RLE);
}
GraphicRecord* NewGraphicPic8RleExact(size_t stream) {
    return stream > SIZE_MAX - 520 ? nullptr : Allocate(stream + 520, GF_PIC8_RLE);
}
