/*
 * Builds a whole BMP file in memory from a layout, plus a grey palette to put in it. Width, height
 * and format fields go into the headers as given, even impossible ones, while separate usable
 * values size the pixel data, so a malformed file still gets a body. Headers, palette gap and rows
 * are appended in file order, and the cut at the end comes last.
 */
#include "BmpFixture.h"

#include "plat/LittleEndian.h"

using plat::appendLe16;
using plat::appendLe32;

std::string MakeBmp(const BmpLayout& layout) {
    const int bytesPerPixel = layout.bitCount / 8 ? layout.bitCount / 8 : 1;
    const int absH = layout.height < 0 ? -layout.height : layout.height;
    const int w = layout.width > 0 && layout.width < 100000 ? layout.width : 1;
    // Rows are padded to a multiple of four bytes: 5 pixels at 8 bits give (5 + 3) & ~3 = 8.
    const int stride = (w * bytesPerPixel + 3) & ~3;
    const int gap =
        layout.paletteGapBytes >= 0 ? layout.paletteGapBytes : static_cast<int>(layout.palette.size()) * 4;
    const uint32_t infoSize = layout.infoSize < 40 ? 40 : layout.infoSize;
    const uint32_t offBits = 14 + infoSize + static_cast<uint32_t>(gap);
    std::string s;
    appendLe16(s, layout.magic);
    appendLe32(s, offBits + static_cast<uint32_t>(stride * absH));
    appendLe16(s, 0);
    appendLe16(s, 0);
    appendLe32(s, offBits);
    appendLe32(s, infoSize);
    appendLe32(s, static_cast<uint32_t>(layout.width));
    appendLe32(s, static_cast<uint32_t>(layout.height));
    appendLe16(s, layout.planes);
    appendLe16(s, layout.bitCount);
    appendLe32(s, layout.compression);
    appendLe32(s, 0);
    appendLe32(s, 2834);
    appendLe32(s, 2834);
    appendLe32(s, 0);
    appendLe32(s, 0);
    s.append(infoSize - 40, '\0');
    std::string gapBytes(static_cast<size_t>(gap), '\0');
    // The gap decides how many entries fit: 64 bytes take 16 and drop the rest, and a longer gap
    // stays zero behind the palette.
    for (size_t i = 0; i < layout.palette.size() && 4 * i + 3 < gapBytes.size(); ++i) {
        const uint32_t c = layout.palette[i];
        gapBytes[4 * i] = static_cast<char>(c & 0xFF);
        gapBytes[4 * i + 1] = static_cast<char>((c >> 8) & 0xFF);
        gapBytes[4 * i + 2] = static_cast<char>((c >> 16) & 0xFF);
    }
    s += gapBytes;
    // Bottom row first; the padding is 0xEE so a reader that keeps it shows.
    for (int y = absH - 1; y >= 0; --y) {
        std::string row(static_cast<size_t>(stride), '\xEE');
        for (int x = 0; x < w * bytesPerPixel; ++x) {
            const size_t i = static_cast<size_t>(y) * w * bytesPerPixel + x;
            row[static_cast<size_t>(x)] = i < layout.rows.size() ? static_cast<char>(layout.rows[i]) : 0;
        }
        s += row;
    }
    // A cut longer than the file is ignored, not clamped.
    if (layout.truncateBy > 0 && static_cast<size_t>(layout.truncateBy) <= s.size())
        s.resize(s.size() - static_cast<size_t>(layout.truncateBy));
    return s;
}

std::vector<uint32_t> GreyRamp() {
    std::vector<uint32_t> p(256);
    for (uint32_t i = 0; i < 256; ++i)
        p[i] = (i << 16) | (i << 8) | i;
    return p;
}
