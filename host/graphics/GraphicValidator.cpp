/*
 * Decides whether a block of bytes is long enough for the format it claims, before other code
 * reads it as a record. The checks go from the front to the back: id, header, fixed pixel data,
 * alpha plane, run stream. Each one proves the bytes that the next one reads, so their order must
 * stay. The first failure ends the check with a reason; extra bytes at the end are accepted.
 */
#include "GraphicValidator.h"

#include "Graphic.h"
#include "RecordBytes.h"
#include "RunLength.h"

namespace {

// The reason is a string literal and must not be freed. On success *why is not written, so a
// caller should look at it only after false.
bool Refuse(const char** why, const char* text) {
    if (why)
        *why = text;
    return false;
}

// Whether [0, need) fits in size; need is computed in 64 bits so w*h*k cannot wrap.
bool Covers(size_t size, uint64_t need) {
    return need <= static_cast<uint64_t>(size);
}

} // namespace

bool ValidateGraphicRecord(const void* bytes, size_t size, const char** why) {
    const auto* b = static_cast<const uint8_t*>(bytes);
    if (!b || size < 2)
        return Refuse(why, "record shorter than its format id");
    const uint16_t id = rd16(b + rec::Id);
    if (id >= GF_COUNT)
        return Refuse(why, "unknown format id");
    if (id == GF_NONE)
        return true;
    if (id == GF_COLOR_LIST) {
        if (size < 4)
            return Refuse(why, "record shorter than its header");
        // A list of 3 colours needs 4 + 2 x 3 = 10 bytes.
        if (!Covers(size, 4 + 2 * static_cast<uint64_t>(rd16(b + rec::ColorListCount))))
            return Refuse(why, "colour list longer than the record");
        return true;
    }
    // These two hold end points instead of a width and height, so they leave before those fields
    // are read.
    if (id == GF_LINE || id == GF_FRAME)
        return size >= rec::LineSize ? true : Refuse(why, "record shorter than its header");
    // Width and height end at byte 6 and are read next.
    if (size < 6)
        return Refuse(why, "record shorter than its header");
    const uint64_t wh = static_cast<uint64_t>(rd16(b + rec::Width)) * rd16(b + rec::Height);

    uint64_t head = 0;  // bytes of the header (and palette)
    // Stays 0 for the run-length formats, whose length depends on their content, and for fills,
    // which have a size but no pixels.
    uint64_t fixed = 0; // pixel data that follows the header
    switch (id) {
    case GF_PIC16:
        // A 10 x 4 picture needs 6 + 2 x 40 = 86 bytes.
        head = 6, fixed = 2 * wh;
        break;
    case GF_PIC16_KEY:
        head = 8, fixed = 2 * wh;
        break;
    case GF_PIC16_RLE:
        head = rec::Rle16Stream;
        break;
    case GF_PIC8:
        head = rec::Pic8Indices, fixed = wh;
        break;
    case GF_PIC8_KEY:
        head = rec::Pic8KeyIndices, fixed = wh;
        break;
    case GF_PIC8_RLE:
        head = rec::Rle8Stream;
        break;
    case GF_FILL:
        head = rec::FillSize;
        break;
    case GF_PIC16_ALPHA:
        head = rec::Pic16AlphaPixels, fixed = 2 * wh;
        break;
    case GF_PIC8_ALPHA:
        head = rec::Pic8AlphaIndices, fixed = wh;
        break;
    case GF_ARGB4444_RLE:
        head = rec::ArgbData;
        break;
    case GF_ARGB4444:
        head = rec::ArgbData, fixed = 2 * wh;
        break;
    default:
        break;
    }
    if (!Covers(size, head))
        return Refuse(why, "record shorter than its header");
    if (!Covers(size, head + fixed))
        return Refuse(why, "pixel data shorter than width x height");

    if (id == GF_PIC16_ALPHA || id == GF_PIC8_ALPHA) {
        // The offset counts from the start of the record, and the plane has one byte per pixel.
        // The sum is made in 64 bits, so a large offset cannot wrap past the test.
        const uint64_t off = rd32(b + rec::AlphaOffset);
        if (off < head)
            return Refuse(why, "alpha plane inside the header");
        if (!Covers(size, off + wh))
            return Refuse(why, "alpha plane past the end of the record");
    }
    // Cannot go below zero, because head was already found to fit in size.
    const size_t streamLen = size - static_cast<size_t>(head);
    // Run streams have to be walked to learn whether they yield wh pixels. The flag tells the
    // 16-bit stream from the 8-bit one.
    if (id == GF_PIC16_RLE && !ByteRunStreamCovers(b + head, streamLen, true, wh))
        return Refuse(why, "run stream shorter than width x height");
    if (id == GF_PIC8_RLE && !ByteRunStreamCovers(b + head, streamLen, false, wh))
        return Refuse(why, "run stream shorter than width x height");
    if (id == GF_ARGB4444_RLE && !WordRunStreamCovers(b + head, streamLen, wh))
        return Refuse(why, "run stream shorter than width x height");
    return true;
}
