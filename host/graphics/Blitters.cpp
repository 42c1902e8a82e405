#include "Blitters.h"

#include <bit>
#include <cstring>
#include <type_traits>

#include "BlitCommon.h"
#include "RecordBytes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace blit;

namespace {

using Fwd = std::integral_constant<int, 1>;
using Back = std::integral_constant<int, -1>;

template <class F> inline void WithStep(bool mirror, F&& f) {
    if (mirror)
        f(Back{});
    else
        f(Fwd{});
}

#if defined(__SSE2__)
// AlphaColorTable[l][c] for eight pixels, computed: each 5-bit field v becomes
// (2lv / 31 + 1) / 2, with 2lv / 31 as (2lv * 2115) >> 16, exact for 2lv <= 1922.
// Pixels with bit 15 set give 0, as in the table.
inline __m128i ScaleFields(__m128i px, __m128i twoLevel) {
    const __m128i m = _mm_set1_epi16(31), mul = _mm_set1_epi16(2115), one = _mm_set1_epi16(1);
    auto scale = [&](__m128i v) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(v, twoLevel), mul), one), 1);
    };
    const __m128i b = scale(_mm_and_si128(px, m));
    const __m128i g = scale(_mm_and_si128(_mm_srli_epi16(px, 5), m));
    const __m128i r = scale(_mm_and_si128(_mm_srli_epi16(px, 10), m));
    const __m128i all = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 10), _mm_slli_epi16(g, 5)), b);
    return _mm_andnot_si128(_mm_srai_epi16(px, 15), all);
}
#endif

// Global-alpha row, left to right; pixels equal to key are left when keyed.
template <bool Keyed>
inline void MixRow16(const AlphaTables& t, uint16_t* d, const uint8_t* s, int w, unsigned level,
                     uint16_t key) {
    int i = 0;
#if defined(__SSE2__)
    if constexpr (std::endian::native == std::endian::little) {
        const __m128i ls = _mm_set1_epi16(static_cast<short>(2 * level));
        const __m128i ld = _mm_set1_epi16(static_cast<short>(2 * (31 - level)));
        const __m128i k = _mm_set1_epi16(static_cast<short>(key));
        for (; w - i >= 8; i += 8) {
            const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * i));
            const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            __m128i out = _mm_add_epi16(ScaleFields(src, ls), ScaleFields(old, ld));
            if constexpr (Keyed) {
                const __m128i keep = _mm_cmpeq_epi16(src, k);
                out = _mm_or_si128(_mm_and_si128(keep, old), _mm_andnot_si128(keep, out));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
        }
    }
#endif
    const uint16_t* src = t.AlphaColorTable[level];
    const uint16_t* dd = t.AlphaColorTable[31 - level];
    for (; i < w; ++i) {
        const uint16_t v = rd16(s + 2 * i);
        if (!Keyed || v != key)
            d[i] = static_cast<uint16_t>(src[v] + dd[d[i]]);
    }
}

// Opaque keyed row, left to right: eight pixels at a time where the CPU allows.
inline void KeyedRow16(uint16_t* d, const uint8_t* s, int w, uint16_t key) {
    int i = 0;
#if defined(__SSE2__)
    if constexpr (std::endian::native == std::endian::little) {
        const __m128i k = _mm_set1_epi16(static_cast<short>(key));
        for (; w - i >= 8; i += 8) {
            const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * i));
            const __m128i keep = _mm_cmpeq_epi16(src, k);
            if (_mm_movemask_epi8(keep) == 0xFFFF)
                continue;
            const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                             _mm_or_si128(_mm_and_si128(keep, old), _mm_andnot_si128(keep, src)));
        }
    }
#endif
    for (; i < w; ++i) {
        const uint16_t v = rd16(s + 2 * i);
        if (v != key)
            d[i] = v;
    }
}

inline void CopyRow16(uint16_t* d, const uint8_t* s, int w) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(d, s, static_cast<size_t>(w) * 2);
    } else {
        for (int i = 0; i < w; ++i)
            d[i] = rd16(s + 2 * i);
    }
}

struct Header {
    int W, H;
    bool mirror, flip;
    unsigned level;
};

inline Header ReadHeader(const uint8_t* b, uint8_t alpha, uint8_t flags) {
    return {rd16(b + rec::Width), rd16(b + rec::Height), (flags & 1) != 0, (flags & 2) != 0, LevelOf(alpha)};
}

// Per-pixel alpha plane rule shared by the 16-bit and palette alpha formats: pix(i)
// gives the colour of the i-th pixel read, plane the alpha bytes of the row.
template <int Step, bool Opaque, class Pix>
inline void AlphaPlaneRow(const AlphaTables& t, uint16_t* d, const uint8_t* plane, int w, unsigned level,
                          Pix&& pix) {
    auto one = [&](int i) {
        unsigned a = ClampLevel(plane[i]);
        if constexpr (!Opaque)
            a = t.AlphaScaleTable[level][a];
        uint16_t* p = d + Step * i;
        if (a == 0)
            return;
        if (a == 31)
            *p = pix(i);
        else
            *p = Mix(t, a, pix(i), *p);
    };
    int i = 0;
    while (w - i >= 4) {
        const uint32_t four = rd32(plane + i);
        if (four == 0) {
            i += 4;
        } else if (four == 0x1F1F1F1Fu) {
            for (int k = 0; k < 4; ++k, ++i) {
                uint16_t* p = d + Step * i;
                if constexpr (Opaque)
                    *p = pix(i);
                else
                    *p = Mix(t, t.AlphaScaleTable[level][31], pix(i), *p);
            }
        } else {
            one(i++);
        }
    }
    for (; i < w; ++i)
        one(i);
}

} // namespace

void BltPlain16(const GraphicRecord* r, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w,
                int h, uint8_t alpha, uint8_t flags) {
    if (w <= 0 || h <= 0 || alpha < 8)
        return;
    const uint8_t* b = RecordBytes(r);
    const Header g = ReadHeader(b, alpha, flags);
    const uint8_t* px = b + rec::Pic16Pixels;
    const AlphaTables& t = GetAlphaTables();
    WithStep(g.mirror, [&](auto step) {
        constexpr int S = decltype(step)::value;
        ForEachRow(dst, pitch, dx, dy, sx, sy, w, h, g.W, g.H, g.mirror, g.flip, [&](size_t k, uint16_t* d) {
            const uint8_t* s = px + 2 * k;
            if (g.level == 31) {
                if constexpr (S == 1)
                    CopyRow16(d, s, w);
                else
                    for (int i = 0; i < w; ++i)
                        d[-i] = rd16(s + 2 * i);
            } else if constexpr (S == 1) {
                MixRow16<false>(t, d, s, w, g.level, 0);
            } else {
                const uint16_t* src = t.AlphaColorTable[g.level];
                const uint16_t* dd = t.AlphaColorTable[31 - g.level];
                for (int i = 0; i < w; ++i)
                    d[S * i] = static_cast<uint16_t>(src[rd16(s + 2 * i)] + dd[d[S * i]]);
            }
        });
    });
}

void BltKeyed16(const GraphicRecord* r, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w,
                int h, uint8_t alpha, uint8_t flags) {
    if (w <= 0 || h <= 0 || alpha < 8)
        return;
    const uint8_t* b = RecordBytes(r);
    const Header g = ReadHeader(b, alpha, flags);
    const uint16_t key = rd16(b + rec::Pic16KeyKey);
    const uint8_t* px = b + rec::Pic16KeyPixels;
    const AlphaTables& t = GetAlphaTables();
    WithStep(g.mirror, [&](auto step) {
        constexpr int S = decltype(step)::value;
        ForEachRow(dst, pitch, dx, dy, sx, sy, w, h, g.W, g.H, g.mirror, g.flip, [&](size_t k, uint16_t* d) {
            const uint8_t* s = px + 2 * k;
            if (g.level == 31) {
                if constexpr (S == 1) {
                    KeyedRow16(d, s, w, key);
                } else {
                    for (int i = 0; i < w; ++i) {
                        const uint16_t v = rd16(s + 2 * i);
                        if (v != key)
                            d[-i] = v;
                    }
                }
            } else if constexpr (S == 1) {
                MixRow16<true>(t, d, s, w, g.level, key);
            } else {
                const uint16_t* src = t.AlphaColorTable[g.level];
                const uint16_t* dd = t.AlphaColorTable[31 - g.level];
                for (int i = 0; i < w; ++i) {
                    const uint16_t v = rd16(s + 2 * i);
                    if (v != key)
                        d[S * i] = static_cast<uint16_t>(src[v] + dd[d[S * i]]);
                }
            }
        });
    });
}

void BltPlain8(const GraphicRecord* r, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w, int h,
               uint8_t alpha, uint8_t flags) {
    if (w <= 0 || h <= 0 || alpha < 8)
        return;
    const uint8_t* b = RecordBytes(r);
    const Header g = ReadHeader(b, alpha, flags);
    const uint8_t* pal = b + rec::Pic8Palette;
    const uint8_t* idx = b + rec::Pic8Indices;
    const AlphaTables& t = GetAlphaTables();
    WithStep(g.mirror, [&](auto step) {
        constexpr int S = decltype(step)::value;
        ForEachRow(dst, pitch, dx, dy, sx, sy, w, h, g.W, g.H, g.mirror, g.flip, [&](size_t k, uint16_t* d) {
            const uint8_t* s = idx + k;
            if (g.level == 31) {
                for (int i = 0; i < w; ++i)
                    d[S * i] = rd16(pal + 2 * s[i]);
            } else {
                const uint16_t* src = t.AlphaColorTable[g.level];
                const uint16_t* dd = t.AlphaColorTable[31 - g.level];
                for (int i = 0; i < w; ++i)
                    d[S * i] = static_cast<uint16_t>(src[rd16(pal + 2 * s[i])] + dd[d[S * i]]);
            }
        });
    });
}

void BltKeyed8(const GraphicRecord* r, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w, int h,
               uint8_t alpha, uint8_t flags) {
    if (w <= 0 || h <= 0 || alpha < 8)
        return;
    const uint8_t* b = RecordBytes(r);
    const Header g = ReadHeader(b, alpha, flags);
    const uint8_t key = b[rec::Pic8KeyIndex];
    const uint32_t key4 = key * 0x01010101u;
    const uint8_t* pal = b + rec::Pic8KeyPalette;
    const uint8_t* idx = b + rec::Pic8KeyIndices;
    const AlphaTables& t = GetAlphaTables();
    WithStep(g.mirror, [&](auto step) {
        constexpr int S = decltype(step)::value;
        ForEachRow(dst, pitch, dx, dy, sx, sy, w, h, g.W, g.H, g.mirror, g.flip, [&](size_t k, uint16_t* d) {
            const uint8_t* s = idx + k;
            if (g.level == 31) {
                int i = 0;
                // Keyed areas are usually wide: test four indices at once.
                for (; w - i >= 4; i += 4) {
                    if (rd32(s + i) == key4)
                        continue;
                    for (int q = i; q < i + 4; ++q)
                        if (s[q] != key)
                            d[S * q] = rd16(pal + 2 * s[q]);
                }
                for (; i < w; ++i)
                    if (s[i] != key)
                        d[S * i] = rd16(pal + 2 * s[i]);
            } else {
                const uint16_t* src = t.AlphaColorTable[g.level];
                const uint16_t* dd = t.AlphaColorTable[31 - g.level];
                for (int i = 0; i < w; ++i)
                    if (s[i] != key)
                        d[S * i] = static_cast<uint16_t>(src[rd16(pal + 2 * s[i])] + dd[d[S * i]]);
            }
        });
    });
}

void BltPic16Alpha(const GraphicRecord* r, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w,
                   int h, uint8_t alpha, uint8_t flags) {
    if (w <= 0 || h <= 0 || alpha < 8)
        return;
    const uint8_t* b = RecordBytes(r);
    const Header g = ReadHeader(b, alpha, flags);
    const uint8_t* px = b + rec::Pic16AlphaPixels;
    const uint8_t* plane = b + rd32(b + rec::AlphaOffset);
    const AlphaTables& t = GetAlphaTables();
    WithStep(g.mirror, [&](auto step) {
        constexpr int S = decltype(step)::value;
        ForEachRow(dst, pitch, dx, dy, sx, sy, w, h, g.W, g.H, g.mirror, g.flip, [&](size_t k, uint16_t* d) {
            const uint8_t* s = px + 2 * k;
            auto pix = [s](int i) { return rd16(s + 2 * i); };
            if (g.level == 31)
                AlphaPlaneRow<S, true>(t, d, plane + k, w, 31, pix);
            else
                AlphaPlaneRow<S, false>(t, d, plane + k, w, g.level, pix);
        });
    });
}

void BltPic8Alpha(const GraphicRecord* r, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w,
                  int h, uint8_t alpha, uint8_t flags) {
    if (w <= 0 || h <= 0 || alpha < 8)
        return;
    const uint8_t* b = RecordBytes(r);
    const Header g = ReadHeader(b, alpha, flags);
    const uint8_t* pal = b + rec::Pic8AlphaPalette;
    const uint8_t* idx = b + rec::Pic8AlphaIndices;
    const uint8_t* plane = b + rd32(b + rec::AlphaOffset);
    const AlphaTables& t = GetAlphaTables();
    WithStep(g.mirror, [&](auto step) {
        constexpr int S = decltype(step)::value;
        ForEachRow(dst, pitch, dx, dy, sx, sy, w, h, g.W, g.H, g.mirror, g.flip, [&](size_t k, uint16_t* d) {
            const uint8_t* s = idx + k;
            auto pix = [s, pal](int i) { return rd16(pal + 2 * s[i]); };
            if (g.level == 31)
                AlphaPlaneRow<S, true>(t, d, plane + k, w, 31, pix);
            else
                AlphaPlaneRow<S, false>(t, d, plane + k, w, g.level, pix);
        });
    });
}

void BltArgb4444(const GraphicRecord* r, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w,
                 int h, uint8_t alpha, uint8_t flags) {
    if (w <= 0 || h <= 0)
        return;
    const uint8_t* b = RecordBytes(r);
    const Header g = ReadHeader(b, alpha, flags);
    const uint8_t* px = b + rec::ArgbData;
    const AlphaTables& t = GetAlphaTables();
    WithStep(g.mirror, [&](auto step) {
        constexpr int S = decltype(step)::value;
        ForEachRow(dst, pitch, dx, dy, sx, sy, w, h, g.W, g.H, g.mirror, g.flip, [&](size_t k, uint16_t* d) {
            const uint8_t* s = px + 2 * k;
            for (int i = 0; i < w; ++i) {
                const uint16_t v = rd16(s + 2 * i);
                const unsigned a = v >> 12;
                d[S * i] = static_cast<uint16_t>(t.AlphaColorTable[2 * a + 1][t.Color4444Table[v & 0x0FFF]] +
                                                 t.AlphaColorTable[30 - 2 * a][d[S * i]]);
            }
        });
    });
}
