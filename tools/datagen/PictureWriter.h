#pragma once
// Pictures and packages as the host reads them: 8-bit BMP files with their alpha
// twins, graphic records made by the engine's own encoders, Vov packages and their
// name tables.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

using Palette = std::array<uint32_t, 256>; // 0x00RRGGBB

// The pure green of keyed pictures; keep near-greens out of a keyed palette.
constexpr uint32_t kKeyGreen = 0x00FF00;

// An 8-bit bottom-up BMP: 40-byte header, 256 palette entries, pixels from offset 1078.
// indices: w x h, top row first.
std::string bmp8(int w, int h, const Palette& palette, const std::vector<uint8_t>& indices);
// The alpha twin ("<name>a.bmp"): a grey-ramp palette with each alpha 0..255 as the index.
std::string alphaTwin(int w, int h, const std::vector<uint8_t>& alpha);

// A GF_PIC8_RLE record in stored colours (RGB565) with the runs EncodeRle8Alpha makes.
std::string pic8RleRecord(int w, int h, const Palette& palette, const std::vector<uint8_t>& indices,
                          const std::vector<uint8_t>& alpha);

// A package of records: the offset table, then the entries in order.
std::string vovPackage(const std::vector<std::string>& records);
// The name table of a package: one `i "name"` line per entry, then -1 "END". Names are
// the client's paths, CP950.
std::string vovNameTable(const std::vector<std::string>& names);

} // namespace datagen
