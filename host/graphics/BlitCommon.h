#pragma once
// Pieces every blit entry shares: the mixing rule and the walk over the rows of the
// blit rectangle with mirror and flip.
#include <cstddef>
#include <cstdint>

#include "AlphaTables.h"

namespace blit {

// Global opacity: alpha byte >> 3; below level 1 nothing is drawn, level 31 is opaque.
constexpr unsigned LevelOf(uint8_t alpha) {
    return alpha >> 3u;
}

// Alpha levels stored in records are 0..31; larger bytes from a careless file count as opaque
// instead of indexing past the tables.
inline unsigned ClampLevel(unsigned a) {
    return a > 31 ? 31 : a;
}

inline uint16_t Mix(const AlphaTables& t, unsigned level, uint16_t s, uint16_t d) {
    return static_cast<uint16_t>(t.AlphaColorTable[level][s] + t.AlphaColorTable[31 - level][d]);
}

inline uint16_t* DestRow(uint16_t* dst, int pitch, int y) {
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(dst) + static_cast<ptrdiff_t>(y) * pitch);
}

// Calls row(first, d) for every row of the rectangle: first is the storage index of the
// first picture pixel read for that row (rows top first), d the destination pixel it
// lands on. Pixels are read left to right; Step is +1, or -1 when mirrored.
template <class RowFn>
inline void ForEachRow(uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w, int h, int W, int H,
                       bool mirror, bool flip, RowFn&& row) {
    const int c0 = mirror ? W - sx - w : sx;
    const int dcol = dx + (mirror ? w - 1 : 0);
    for (int j = 0; j < h; ++j) {
        const int r = flip ? H - 1 - sy - j : sy + j;
        row(static_cast<size_t>(r) * static_cast<size_t>(W) + static_cast<size_t>(c0),
            DestRow(dst, pitch, dy + j) + dcol);
    }
}

} // namespace blit
