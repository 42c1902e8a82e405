#pragma once
// Little-endian field access for graphic records and streams. Records are byte blocks
// whose fields sit at odd or unaligned offsets, so every field goes through these.
#include <cstdint>
#include <cstring>

#include "Graphic.h"
#include "plat/LittleEndian.h"

// The engine's short names for the platform's little-endian fields.
inline uint16_t rd16(const uint8_t* p) {
    return plat::readLe16(p);
}
inline int16_t rdS16(const uint8_t* p) {
    return static_cast<int16_t>(rd16(p));
}
inline uint32_t rd32(const uint8_t* p) {
    return plat::readLe32(p);
}
inline void wr16(uint8_t* p, uint16_t v) {
    plat::writeLe16(p, v);
}
inline void wr32(uint8_t* p, uint32_t v) {
    plat::writeLe32(p, v);
}

inline uint8_t* RecordBytes(GraphicRecord* rec) {
    return reinterpret_cast<uint8_t*>(rec);
}
inline const uint8_t* RecordBytes(const GraphicRecord* rec) {
    return reinterpret_cast<const uint8_t*>(rec);
}

// Stored colours are RGB565; the engine works in RGB555 and drops green's lowest bit.
constexpr uint16_t Rgb565To555(uint16_t c) {
    return static_cast<uint16_t>(((c >> 1) & 0x7FE0) | (c & 0x001F));
}

// Where the parts of each record layout start.
namespace rec {
constexpr size_t Id = 0, Width = 2, Height = 4;
constexpr size_t Pic16Pixels = 6;
constexpr size_t Pic16KeyKey = 6, Pic16KeyPixels = 8;
constexpr size_t Rle16Key = 6, Rle16Stream = 8;
constexpr size_t ColorListCount = 2, ColorListColors = 4;
constexpr size_t Pic8Palette = 6, Pic8Indices = 518;
constexpr size_t Pic8KeyIndex = 6, Pic8KeyPalette = 8, Pic8KeyIndices = 520;
constexpr size_t Rle8KeyIndex = 6, Rle8Palette = 8, Rle8Stream = 520;
constexpr size_t FillColor = 6, FillAlpha = 8, FillSize = 9;
constexpr size_t LineX1 = 2, LineY1 = 4, LineX2 = 6, LineY2 = 8, LineColor = 10, LineSize = 12;
constexpr size_t AlphaOffset = 6;
constexpr size_t Pic16AlphaPixels = 10;
constexpr size_t Pic8AlphaPalette = 10, Pic8AlphaIndices = 522;
constexpr size_t ArgbData = 6;
constexpr size_t PaletteEntries = 256;
} // namespace rec
