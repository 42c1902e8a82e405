#include "BmpFixture.h"

namespace {

void put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& s, uint32_t v) {
    put16(s, static_cast<uint16_t>(v));
    put16(s, static_cast<uint16_t>(v >> 16));
}

} // namespace

std::string MakeBmp(const BmpLayout& layout) {
    const int bytesPerPixel = layout.bitCount / 8 ? layout.bitCount / 8 : 1;
    const int absH = layout.height < 0 ? -layout.height : layout.height;
    const int w = layout.width > 0 && layout.width < 100000 ? layout.width : 1;
    const int stride = (w * bytesPerPixel + 3) & ~3;
    const int gap =
        layout.paletteGapBytes >= 0 ? layout.paletteGapBytes : static_cast<int>(layout.palette.size()) * 4;
    const uint32_t offBits = 54 + static_cast<uint32_t>(gap);
    std::string s;
    put16(s, layout.magic);
    put32(s, offBits + static_cast<uint32_t>(stride * absH));
    put16(s, 0);
    put16(s, 0);
    put32(s, offBits);
    put32(s, 40);
    put32(s, static_cast<uint32_t>(layout.width));
    put32(s, static_cast<uint32_t>(layout.height));
    put16(s, layout.planes);
    put16(s, layout.bitCount);
    put32(s, layout.compression);
    put32(s, 0);
    put32(s, 2834);
    put32(s, 2834);
    put32(s, 0);
    put32(s, 0);
    std::string gapBytes(static_cast<size_t>(gap), '\0');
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
