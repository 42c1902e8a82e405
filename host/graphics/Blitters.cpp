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

// Mixing at one global level without the table lookups, for whole rows: for each level
// 1..30 constants that give AlphaScaleTable[l][v] for every field v, red and green scaled
// in place as ((field + bias) * scale) >> 16, blue as (v * mul + bias) >> 11. They are
// found once and checked against the table; a level they miss stays on the table.
struct LevelConstants {
    bool exact = false;
    uint16_t scale = 0, redBias = 0, greenBias = 0, blueMul = 0, blueBias = 0;
};

bool InPlaceFits(const uint8_t* want, unsigned shift, uint32_t scale, uint32_t bias) {
    for (uint32_t v = 0; v < 32; ++v)
        if (((((v << shift) + bias) * scale) >> 16) >> shift != want[v])
            return false;
    return true;
}

bool FindInPlaceBias(const uint8_t* want, unsigned shift, uint32_t scale, uint16_t& bias) {
    const uint32_t limit = 0x10000u - (31u << shift);
    for (uint32_t c = 0; c < limit; ++c)
        if (InPlaceFits(want, shift, scale, c)) {
            bias = static_cast<uint16_t>(c);
            return true;
        }
    return false;
}

bool FindBlue(const uint8_t* want, unsigned level, uint16_t& mul, uint16_t& bias) {
    const uint32_t k0 = (2048u * level + 15) / 31;
    for (uint32_t k = k0 > 2 ? k0 - 2 : 0; k <= k0 + 2; ++k)
        for (uint32_t c = 0; c < 2048 && 31 * k + c < 0x10000u; ++c) {
            bool fits = true;
            for (uint32_t v = 0; v < 32 && fits; ++v)
                fits = ((v * k + c) >> 11) == want[v];
            if (fits) {
                mul = static_cast<uint16_t>(k);
                bias = static_cast<uint16_t>(c);
                return true;
            }
        }
    return false;
}

const LevelConstants& ConstantsOf(unsigned level) {
    static const auto all = [] {
        struct Levels {
            LevelConstants at[32];
        } out;
        const AlphaTables& t = GetAlphaTables();
        for (unsigned l = 1; l < 31; ++l) {
            LevelConstants& k = out.at[l];
            const uint8_t* want = t.AlphaScaleTable[l];
            k.scale = static_cast<uint16_t>(65536u * l / 31);
            k.exact = FindInPlaceBias(want, 10, k.scale, k.redBias) &&
                      FindInPlaceBias(want, 5, k.scale, k.greenBias) &&
                      FindBlue(want, l, k.blueMul, k.blueBias);
        }
        return out;
    }();
    return all.at[level];
}

#if defined(__SSE2__)
struct VectorLevel {
    __m128i scale, redBias, greenBias, blueMul, blueBias;
    explicit VectorLevel(const LevelConstants& k)
        : scale(_mm_set1_epi16(static_cast<short>(k.scale))),
          redBias(_mm_set1_epi16(static_cast<short>(k.redBias))),
          greenBias(_mm_set1_epi16(static_cast<short>(k.greenBias))),
          blueMul(_mm_set1_epi16(static_cast<short>(k.blueMul))),
          blueBias(_mm_set1_epi16(static_cast<short>(k.blueBias))) {}
};

// AlphaColorTable[l][c] for eight pixels; words with bit 15 set give 0, as in the table.
inline __m128i ScaleFields(__m128i px, const VectorLevel& k) {
    const __m128i red = _mm_set1_epi16(0x7C00), green = _mm_set1_epi16(0x03E0), blue = _mm_set1_epi16(0x001F);
    const __m128i r =
        _mm_and_si128(_mm_mulhi_epu16(_mm_add_epi16(_mm_and_si128(px, red), k.redBias), k.scale), red);
    const __m128i g =
        _mm_and_si128(_mm_mulhi_epu16(_mm_add_epi16(_mm_and_si128(px, green), k.greenBias), k.scale), green);
    const __m128i b =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(px, blue), k.blueMul), k.blueBias), 11);
    return _mm_andnot_si128(_mm_srai_epi16(px, 15), _mm_or_si128(_mm_or_si128(r, g), b));
}

inline __m128i Reverse8(__m128i v) {
    v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
    v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
    return _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2));
}

// Eight source pixels in destination order, and where they land: mirrored rows run left.
template <int Step> inline __m128i Load8(const uint8_t* s, int i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * i));
    if constexpr (Step == 1)
        return v;
    else
        return Reverse8(v);
}
template <int Step> inline uint16_t* Dest8(uint16_t* d, int i) {
    return Step == 1 ? d + i : d - i - 7;
}
#endif

// Global-alpha rows: the i-th pixel read lands on d[Step * i]; pixels equal to key are
// left when keyed.
class GlobalMixer {
public:
    GlobalMixer(const AlphaTables& t, unsigned level)
        : src_(t.AlphaColorTable[level]), dst_(t.AlphaColorTable[31 - level])
#if defined(__SSE2__)
          ,
          vector_(ConstantsOf(level).exact && ConstantsOf(31 - level).exact), vs_(ConstantsOf(level)),
          vd_(ConstantsOf(31 - level))
#endif
    {
    }

    template <int Step, bool Keyed> void Row(uint16_t* d, const uint8_t* s, int w, uint16_t key) const {
        int i = 0;
#if defined(__SSE2__)
        if (vector_) {
            const __m128i k = _mm_set1_epi16(static_cast<short>(key));
            for (; w - i >= 8; i += 8) {
                const __m128i src = Load8<Step>(s, i);
                uint16_t* at = Dest8<Step>(d, i);
                const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
                __m128i out = _mm_add_epi16(ScaleFields(src, vs_), ScaleFields(old, vd_));
                if constexpr (Keyed) {
                    const __m128i keep = _mm_cmpeq_epi16(src, k);
                    out = _mm_or_si128(_mm_and_si128(keep, old), _mm_andnot_si128(keep, out));
                }
                _mm_storeu_si128(reinterpret_cast<__m128i*>(at), out);
            }
        }
#endif
        for (; i < w; ++i) {
            const uint16_t v = rd16(s + 2 * i);
            uint16_t* p = d + Step * i;
            if (!Keyed || v != key)
                *p = static_cast<uint16_t>(src_[v] + dst_[*p]);
        }
    }

private:
    const uint16_t* src_;
    const uint16_t* dst_;
#if defined(__SSE2__)
    bool vector_;
    VectorLevel vs_, vd_;
#endif
};

// Opaque keyed row: eight pixels at a time where the CPU allows.
template <int Step> inline void KeyedRow16(uint16_t* d, const uint8_t* s, int w, uint16_t key) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i k = _mm_set1_epi16(static_cast<short>(key));
    for (; w - i >= 8; i += 8) {
        const __m128i src = Load8<Step>(s, i);
        const __m128i keep = _mm_cmpeq_epi16(src, k);
        if (_mm_movemask_epi8(keep) == 0xFFFF)
            continue;
        uint16_t* at = Dest8<Step>(d, i);
        const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at),
                         _mm_or_si128(_mm_and_si128(keep, old), _mm_andnot_si128(keep, src)));
    }
#endif
    for (; i < w; ++i) {
        const uint16_t v = rd16(s + 2 * i);
        if (v != key)
            d[Step * i] = v;
    }
}

template <int Step> inline void CopyRow16(uint16_t* d, const uint8_t* s, int w) {
    if constexpr (Step == 1 && std::endian::native == std::endian::little) {
        std::memcpy(d, s, static_cast<size_t>(w) * 2);
    } else {
        int i = 0;
#if defined(__SSE2__)
        for (; w - i >= 8; i += 8)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(Dest8<Step>(d, i)), Load8<Step>(s, i));
#endif
        for (; i < w; ++i)
            d[Step * i] = rd16(s + 2 * i);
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
// gives the colour of the i-th pixel read, plane the alpha bytes of the row, and
// full(i, n) draws n pixels from the i-th whose level is 31 (at the global level).
template <int Step, bool Opaque, class Pix, class Full>
inline void AlphaPlaneRow(const AlphaTables& t, uint16_t* d, const uint8_t* plane, int w, unsigned level,
                          Pix&& pix, Full&& full) {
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
            // Bodies of sprites are long opaque spans: draw them as one.
            int e = i + 4;
            while (w - e >= 4 && rd32(plane + e) == 0x1F1F1F1Fu)
                e += 4;
            full(i, e - i);
            i = e;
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
    const GlobalMixer mix(GetAlphaTables(), g.level);
    WithStep(g.mirror, [&](auto step) {
        constexpr int S = decltype(step)::value;
        ForEachRow(dst, pitch, dx, dy, sx, sy, w, h, g.W, g.H, g.mirror, g.flip, [&](size_t k, uint16_t* d) {
            const uint8_t* s = px + 2 * k;
            if (g.level == 31)
                CopyRow16<S>(d, s, w);
            else
                mix.Row<S, false>(d, s, w, 0);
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
    const GlobalMixer mix(GetAlphaTables(), g.level);
    WithStep(g.mirror, [&](auto step) {
        constexpr int S = decltype(step)::value;
        ForEachRow(dst, pitch, dx, dy, sx, sy, w, h, g.W, g.H, g.mirror, g.flip, [&](size_t k, uint16_t* d) {
            const uint8_t* s = px + 2 * k;
            if (g.level == 31)
                KeyedRow16<S>(d, s, w, key);
            else
                mix.Row<S, true>(d, s, w, key);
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
    const GlobalMixer mix(t, g.level);
    WithStep(g.mirror, [&](auto step) {
        constexpr int S = decltype(step)::value;
        ForEachRow(dst, pitch, dx, dy, sx, sy, w, h, g.W, g.H, g.mirror, g.flip, [&](size_t k, uint16_t* d) {
            const uint8_t* s = px + 2 * k;
            auto pix = [s](int i) { return rd16(s + 2 * i); };
            auto full = [&](int i, int n) {
                if (g.level == 31)
                    CopyRow16<S>(d + S * i, s + 2 * i, n);
                else
                    mix.Row<S, false>(d + S * i, s + 2 * i, n, 0);
            };
            if (g.level == 31)
                AlphaPlaneRow<S, true>(t, d, plane + k, w, 31, pix, full);
            else
                AlphaPlaneRow<S, false>(t, d, plane + k, w, g.level, pix, full);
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
            auto full = [&](int i, int n) {
                const uint16_t* src = t.AlphaColorTable[g.level];
                const uint16_t* dd = t.AlphaColorTable[31 - g.level];
                for (int q = i; q < i + n; ++q) {
                    uint16_t* p = d + S * q;
                    *p = g.level == 31 ? pix(q) : static_cast<uint16_t>(src[pix(q)] + dd[*p]);
                }
            };
            if (g.level == 31)
                AlphaPlaneRow<S, true>(t, d, plane + k, w, 31, pix, full);
            else
                AlphaPlaneRow<S, false>(t, d, plane + k, w, g.level, pix, full);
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
