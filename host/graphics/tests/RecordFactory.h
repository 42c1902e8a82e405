#pragma once
// Random and hand-made graphic records for the tests, written byte by byte here so a
// misunderstanding shared with the engine's own writers would show.
#include <cstdint>
#include <random>
#include <vector>

#include "Graphic.h"
#include "plat/LittleEndian.h"

struct RecordBytesBuf {
    std::vector<uint8_t> bytes;
    GraphicRecord* rec() { return reinterpret_cast<GraphicRecord*>(bytes.data()); }
    const GraphicRecord* rec() const { return reinterpret_cast<const GraphicRecord*>(bytes.data()); }
    void u8(uint8_t v) { bytes.push_back(v); }
    void u16(uint16_t v) { plat::appendLe16(bytes, v); }
    void u32(uint32_t v) { plat::appendLe32(bytes, v); }
};

// A record of format id with w x h random pixels in RGB555 (ready to draw, not to convert).
// Keys, key indices, fully transparent and fully opaque stretches appear often, and the
// streams mix every run class (but translucent ones where noTranslucentRuns), with runs
// crossing row ends.
RecordBytesBuf MakeRandomRecord(uint16_t id, int w, int h, std::mt19937& rng, bool withTerminators = false,
                                bool noTranslucentRuns = false);

// Formats with pixels, which the differential tests draw.
extern const uint16_t kPictureFormats[];
extern const int kPictureFormatCount;
