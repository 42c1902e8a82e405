#pragma once
// Pieces every blit entry shares: the mixing rule, the walk over the rows of the blit
// rectangle with mirror and flip, and the row and group kernels the formats share.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "AlphaTables.h"
#include "Graphic.h"
#include "PictureCache.h"
#include "RecordBytes.h"

#if defined(TILEHALL_BLIT_AVX2_BUILD)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

// The blitters are built once for SSE2 and once for AVX2 (BlitKernels.h); each build keeps
// its helpers in its own namespace so the linker never mixes the two.
#if defined(TILEHALL_BLIT_AVX2_BUILD)
#define TILEHALL_BLIT_SET avx2
#else
#define TILEHALL_BLIT_SET sse2
#endif

#define TILEHALL_BLIT_PARAMS                                                                                 \
    const GraphicRecord *rec, uint16_t *dst, int pitch, int dx, int dy, int sx, int sy, int w, int h,        \
        uint8_t alpha, uint8_t flags

// Row kernels run once per run of a stream: inlined, they cost no call and no register
// spill around it.
#if defined(__GNUC__)
#define TILEHALL_ROW_KERNEL [[gnu::always_inline]] inline
#define TILEHALL_BLOCK __attribute__((always_inline))
#else
#define TILEHALL_ROW_KERNEL inline
#define TILEHALL_BLOCK
#endif

namespace blit::TILEHALL_BLIT_SET {

// The blit entries of this build; the unqualified ones of Blitters.h and RunLength.h
// forward to the build in use.
void BltPlain16(TILEHALL_BLIT_PARAMS);
void BltKeyed16(TILEHALL_BLIT_PARAMS);
void BltPlain8(TILEHALL_BLIT_PARAMS);
void BltKeyed8(TILEHALL_BLIT_PARAMS);
void BltPic16Alpha(TILEHALL_BLIT_PARAMS);
void BltPic8Alpha(TILEHALL_BLIT_PARAMS);
void BltArgb4444(TILEHALL_BLIT_PARAMS);
void BltRle16(TILEHALL_BLIT_PARAMS);
void BltRle8(TILEHALL_BLIT_PARAMS);
void BltArgb4444Rle(TILEHALL_BLIT_PARAMS);
// Draws a tracked run-length picture opaquely through its premixed form, or at a global
// level through its plane form (RunPicture) where it has a usable one and the blit's rows
// are kSpanRows or more; false, and nothing drawn, where not.
bool DrewAsPlane(TILEHALL_BLIT_PARAMS);
// Draws a tracked picture opaquely (alpha not read) through its premixed form
// (PremixedPicture) where it has one; false, and nothing drawn, where not.
bool DrewPremixed(TILEHALL_BLIT_PARAMS);

// The two reading directions as types, so the row loops are made once for each.
using Fwd = std::integral_constant<int, 1>;
using Back = std::integral_constant<int, -1>;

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

// Calls row(r, first, d) for every row of the rectangle: r is the picture row read, first
// the storage index of its first pixel read (rows top first), d the destination pixel it
// lands on. Pixels are read left to right from column FirstColumn; Step is +1, or -1 when
// mirrored.
inline int FirstColumn(int W, int sx, int w, bool mirror) {
    return mirror ? W - sx - w : sx;
}

template <class RowFn>
inline void ForEachPictureRow(uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w, int h, int W,
                              int H, bool mirror, bool flip, RowFn&& row) {
    const int c0 = FirstColumn(W, sx, w, mirror);
    const int dcol = dx + (mirror ? w - 1 : 0);
    for (int j = 0; j < h; ++j) {
        const int r = flip ? H - 1 - sy - j : sy + j;
        row(static_cast<size_t>(r), static_cast<size_t>(r) * static_cast<size_t>(W) + static_cast<size_t>(c0),
            DestRow(dst, pitch, dy + j) + dcol);
    }
}

// The same, calling row(first, d).
template <class RowFn>
inline void ForEachRow(uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w, int h, int W, int H,
                       bool mirror, bool flip, RowFn&& row) {
    ForEachPictureRow(dst, pitch, dx, dy, sx, sy, w, h, W, H, mirror, flip,
                      [&](size_t, size_t k, uint16_t* d) TILEHALL_BLOCK { row(k, d); });
}

#if defined(__SSE2__)
inline __m128i Reverse8(__m128i v) {
    v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
    v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
    return _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2));
}

// Eight words in reading order put in destination order: mirrored rows run left.
template <int Step> inline __m128i InDestOrder(__m128i v) {
    if constexpr (Step == 1)
        return v;
    else
        return Reverse8(v);
}

// Eight source pixels in destination order, and where they land.
template <int Step> inline __m128i Load8(const uint8_t* s, int i) {
    return InDestOrder<Step>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * i)));
}
template <int Step> inline uint16_t* Dest8(uint16_t* d, int i) {
    return Step == 1 ? d + i : d - i - 7;
}

// AlphaScaleTable[l][v] for lanes l, v of 0..31: l*v/31 rounded half up, as (l*v + 15) / 31
// by a multiply. LaneMixExact checks it against the table once.
TILEHALL_ROW_KERNEL __m128i ScaleLanes(__m128i v, __m128i l) {
    return _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(v, l), _mm_set1_epi16(15)), _mm_set1_epi16(2115));
}

// AlphaColorTable[l][c] with each lane's own level; words with bit 15 set give 0.
TILEHALL_ROW_KERNEL __m128i ScaleColorLanes(__m128i px, __m128i l) {
    const __m128i five = _mm_set1_epi16(31);
    const __m128i r = ScaleLanes(_mm_and_si128(_mm_srli_epi16(px, 10), five), l);
    const __m128i g = ScaleLanes(_mm_and_si128(_mm_srli_epi16(px, 5), five), l);
    const __m128i b = ScaleLanes(_mm_and_si128(px, five), l);
    const __m128i out = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 10), _mm_slli_epi16(g, 5)), b);
    return _mm_andnot_si128(_mm_srai_epi16(px, 15), out);
}

// AlphaColorTable[30][c] for every lane: 30v/31 rounded is v less its bit 4, field by field
// (the bit set means v >= 16, so no field borrows from the next).
TILEHALL_ROW_KERNEL __m128i ScaleColor30(__m128i px) {
    const __m128i out = _mm_sub_epi16(px, _mm_and_si128(_mm_srli_epi16(px, 4), _mm_set1_epi16(0x0421)));
    return _mm_andnot_si128(_mm_srai_epi16(px, 15), out);
}

// Mix(t, l, s, d) lane by lane, for every level 0..31.
TILEHALL_ROW_KERNEL __m128i MixLanes(__m128i s, __m128i d, __m128i l) {
    return _mm_add_epi16(ScaleColorLanes(s, l), ScaleColorLanes(d, _mm_sub_epi16(_mm_set1_epi16(31), l)));
}

inline bool LaneMixExact() {
    static const bool exact = [] {
        const AlphaTables& t = GetAlphaTables();
        for (int l = 0; l < 32; ++l)
            for (int v = 0; v < 32; v += 8) {
                alignas(16) uint16_t got[8];
                _mm_store_si128(
                    reinterpret_cast<__m128i*>(got),
                    ScaleLanes(_mm_setr_epi16(short(v), short(v + 1), short(v + 2), short(v + 3),
                                              short(v + 4), short(v + 5), short(v + 6), short(v + 7)),
                               _mm_set1_epi16(short(l))));
                for (int k = 0; k < 8; ++k)
                    if (got[k] != t.AlphaScaleTable[l][v + k])
                        return false;
            }
        return true;
    }();
    return exact;
}
#endif

#if defined(TILEHALL_BLIT_AVX2_BUILD)
inline __m256i Reverse16(__m256i v) {
    const __m256i words = _mm256_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1, 14, 15, 12,
                                           13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1);
    return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, words), _MM_SHUFFLE(1, 0, 3, 2));
}
template <int Step> inline __m256i InDestOrder16(__m256i v) {
    if constexpr (Step == 1)
        return v;
    else
        return Reverse16(v);
}
inline __m128i Reverse8Shuffle(__m128i v) {
    return _mm_shuffle_epi8(v, _mm_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1));
}
// Mirrored loads reverse the words in each half by one shuffle and swap the halves by one
// permute (two 16-byte loads joined by an insert measured slower for 16-bit keyed rows).
template <int Step> inline __m256i Load16(const uint8_t* s, int i) {
    if constexpr (Step == 1) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 2 * i));
    } else {
        return Reverse16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 2 * i)));
    }
}
// The same from two 16-byte loads, the halves swapped by the insert: no cross-half permute,
// for rows whose key mask already takes the shuffle unit (palette keys widened to words).
template <int Step> inline __m256i Load16Halves(const uint8_t* s, int i) {
    if constexpr (Step == 1) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 2 * i));
    } else {
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * i + 16));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * i));
        const __m256i words = _mm256_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1, 14, 15,
                                               12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1);
        return _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1), words);
    }
}
template <int Step> inline uint16_t* Dest16(uint16_t* d, int i) {
    return Step == 1 ? d + i : d - i - 15;
}
inline __m256i LoadDest(const uint16_t* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}
inline void StoreDest(uint16_t* at, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), v);
}
TILEHALL_ROW_KERNEL __m256i ScaleLanes(__m256i v, __m256i l) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(v, l), _mm256_set1_epi16(15)),
                              _mm256_set1_epi16(2115));
}
TILEHALL_ROW_KERNEL __m256i ScaleColorLanes(__m256i px, __m256i l) {
    const __m256i five = _mm256_set1_epi16(31);
    const __m256i r = ScaleLanes(_mm256_and_si256(_mm256_srli_epi16(px, 10), five), l);
    const __m256i g = ScaleLanes(_mm256_and_si256(_mm256_srli_epi16(px, 5), five), l);
    const __m256i b = ScaleLanes(_mm256_and_si256(px, five), l);
    const __m256i out =
        _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(r, 10), _mm256_slli_epi16(g, 5)), b);
    return _mm256_andnot_si256(_mm256_srai_epi16(px, 15), out);
}
TILEHALL_ROW_KERNEL __m256i ScaleColor30(__m256i px) {
    const __m256i out =
        _mm256_sub_epi16(px, _mm256_and_si256(_mm256_srli_epi16(px, 4), _mm256_set1_epi16(0x0421)));
    return _mm256_andnot_si256(_mm256_srai_epi16(px, 15), out);
}
TILEHALL_ROW_KERNEL __m256i MixLanes(__m256i s, __m256i d, __m256i l) {
    return _mm256_add_epi16(ScaleColorLanes(s, l),
                            ScaleColorLanes(d, _mm256_sub_epi16(_mm256_set1_epi16(31), l)));
}
inline __m256i Select(__m256i mask, __m256i yes, __m256i no) {
    return _mm256_blendv_epi8(no, yes, mask);
}
#endif

#if defined(__SSE2__)
inline __m128i Select(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// Row kernels over blocks of N pixels for rows of N or more: every block reads the
// destination as it was before the row, and the last block, which overlaps the one
// before it, is computed first and stored last, so no pixel is mixed twice and no scalar
// tail remains. at(i) computes block i, put(i, v) stores it.
template <int N, class At, class Put> TILEHALL_ROW_KERNEL void OverlappedBlocks(int w, At&& at, Put&& put) {
    const auto last = at(w - N);
    for (int i = 0; i + N < w; i += N)
        put(i, at(i));
    put(w - N, last);
}

// Keyed rows over blocks of N for rows of N or more: at(i, keysOnly) computes block i and
// says whether it holds keys only, which put(i, v) then does not store. The last block is
// computed first, so it reads the destination before the others store over it; keying is
// idempotent, so the overlap is harmless.
template <int N, class At, class Put> TILEHALL_ROW_KERNEL void KeyedBlocks(int w, At&& at, Put&& put) {
    bool lastKeysOnly;
    const auto last = at(w - N, lastKeysOnly);
    for (int i = 0; i + N < w; i += N) {
        bool keysOnly;
        const auto v = at(i, keysOnly);
        if (!keysOnly)
            put(i, v);
    }
    if (!lastKeysOnly)
        put(w - N, last);
}
#endif

#if defined(__SSE2__)
// The 12 colour bits of ARGB4444 words as RGB555, as Color4444Table holds them.
inline __m128i Color4444Lanes(__m128i v) {
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(_mm_and_si128(v, _mm_set1_epi16(0x0F00)), 3),
                                     _mm_slli_epi16(_mm_and_si128(v, _mm_set1_epi16(0x00F0)), 2)),
                        _mm_slli_epi16(_mm_and_si128(v, _mm_set1_epi16(0x000F)), 1));
}
// Level 2a + 1 of each word's alpha nibble.
inline __m128i NibbleLevelLanes(__m128i v) {
    return _mm_or_si128(_mm_slli_epi16(_mm_srli_epi16(v, 12), 1), _mm_set1_epi16(1));
}
#endif
#if defined(TILEHALL_BLIT_AVX2_BUILD)
inline __m256i Color4444Lanes(__m256i v) {
    return _mm256_or_si256(
        _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(v, _mm256_set1_epi16(0x0F00)), 3),
                        _mm256_slli_epi16(_mm256_and_si256(v, _mm256_set1_epi16(0x00F0)), 2)),
        _mm256_slli_epi16(_mm256_and_si256(v, _mm256_set1_epi16(0x000F)), 1));
}
inline __m256i NibbleLevelLanes(__m256i v) {
    return _mm256_or_si256(_mm256_slli_epi16(_mm256_srli_epi16(v, 12), 1), _mm256_set1_epi16(1));
}
#endif

// Mixing at one global level without the table lookups, for whole rows: for each level
// 1..30 constants that give AlphaScaleTable[l][v] for every field v, red and green scaled
// in place as ((field + bias) * scale) >> 16, blue as (v * mul + bias) >> 11. They are
// found once and checked against the table; a level they miss stays on the table.
struct LevelConstants {
    bool exact = false;
    uint16_t scale = 0, redBias = 0, greenBias = 0, blueMul = 0, blueBias = 0;
};

inline bool InPlaceFits(const uint8_t* want, unsigned shift, uint32_t scale, uint32_t bias) {
    for (uint32_t v = 0; v < 32; ++v)
        if (((((v << shift) + bias) * scale) >> 16) >> shift != want[v])
            return false;
    return true;
}

inline bool FindInPlaceBias(const uint8_t* want, unsigned shift, uint32_t scale, uint16_t& bias) {
    const uint32_t limit = 0x10000u - (31u << shift);
    for (uint32_t c = 0; c < limit; ++c)
        if (InPlaceFits(want, shift, scale, c)) {
            bias = static_cast<uint16_t>(c);
            return true;
        }
    return false;
}

inline bool FindBlue(const uint8_t* want, unsigned level, uint16_t& mul, uint16_t& bias) {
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

inline const LevelConstants& ConstantsOf(unsigned level) {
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
TILEHALL_ROW_KERNEL __m128i ScaleFields(__m128i px, const VectorLevel& k) {
    const __m128i red = _mm_set1_epi16(0x7C00), green = _mm_set1_epi16(0x03E0), blue = _mm_set1_epi16(0x001F);
    const __m128i r =
        _mm_and_si128(_mm_mulhi_epu16(_mm_add_epi16(_mm_and_si128(px, red), k.redBias), k.scale), red);
    const __m128i g =
        _mm_and_si128(_mm_mulhi_epu16(_mm_add_epi16(_mm_and_si128(px, green), k.greenBias), k.scale), green);
    const __m128i b =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(px, blue), k.blueMul), k.blueBias), 11);
    return _mm_andnot_si128(_mm_srai_epi16(px, 15), _mm_or_si128(_mm_or_si128(r, g), b));
}
#endif

#if defined(TILEHALL_BLIT_AVX2_BUILD)
struct VectorLevel16 {
    __m256i scale, redBias, greenBias, blueMul, blueBias;
    explicit VectorLevel16(const LevelConstants& k)
        : scale(_mm256_set1_epi16(static_cast<short>(k.scale))),
          redBias(_mm256_set1_epi16(static_cast<short>(k.redBias))),
          greenBias(_mm256_set1_epi16(static_cast<short>(k.greenBias))),
          blueMul(_mm256_set1_epi16(static_cast<short>(k.blueMul))),
          blueBias(_mm256_set1_epi16(static_cast<short>(k.blueBias))) {}
};

TILEHALL_ROW_KERNEL __m256i ScaleFields(__m256i px, const VectorLevel16& k) {
    const __m256i red = _mm256_set1_epi16(0x7C00), green = _mm256_set1_epi16(0x03E0),
                  blue = _mm256_set1_epi16(0x001F);
    const __m256i r = _mm256_and_si256(
        _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_and_si256(px, red), k.redBias), k.scale), red);
    const __m256i g = _mm256_and_si256(
        _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_and_si256(px, green), k.greenBias), k.scale), green);
    const __m256i b = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(px, blue), k.blueMul), k.blueBias), 11);
    return _mm256_andnot_si256(_mm256_srai_epi16(px, 15), _mm256_or_si256(_mm256_or_si256(r, g), b));
}
#endif

// Global-alpha rows: the i-th pixel read (16-bit words at s) lands on d[Step * i]; pixels
// equal to key are left when keyed.
class GlobalMixer {
public:
    // Opaque blits never mix: at level 31 nothing is looked up or set up.
    GlobalMixer(const AlphaTables& t, unsigned level)
        : src_(t.AlphaColorTable[level]), dst_(t.AlphaColorTable[31 - level])
#if defined(__SSE2__)
          ,
          vector_(level < 31 && ConstantsOf(level).exact && ConstantsOf(31 - level).exact), vs_(Of(level)),
          vd_(Of(31 - level))
#endif
#if defined(TILEHALL_BLIT_AVX2_BUILD)
          ,
          ws_(Of(level)), wd_(Of(31 - level))
#endif
    {
    }

    template <int Step, bool Keyed>
    TILEHALL_ROW_KERNEL void Row(uint16_t* d, const uint8_t* s, int w, uint16_t key) const {
#if defined(TILEHALL_BLIT_AVX2_BUILD)
        if (vector_ && w >= 16) {
            const __m256i k = _mm256_set1_epi16(static_cast<short>(key));
            OverlappedBlocks<16>(
                w,
                [&](int i) TILEHALL_BLOCK {
                    const __m256i src = Load16<Step>(s, i);
                    const __m256i old = LoadDest(Dest16<Step>(d, i));
                    const __m256i out = _mm256_add_epi16(ScaleFields(src, ws_), ScaleFields(old, wd_));
                    if constexpr (Keyed)
                        return Select(_mm256_cmpeq_epi16(src, k), old, out);
                    else
                        return out;
                },
                [&](int i, __m256i v) TILEHALL_BLOCK { StoreDest(Dest16<Step>(d, i), v); });
            return;
        }
#endif
#if defined(__SSE2__)
        if (vector_ && w >= 8) {
            const __m128i k = _mm_set1_epi16(static_cast<short>(key));
            OverlappedBlocks<8>(
                w,
                [&](int i) TILEHALL_BLOCK {
                    const __m128i src = Load8<Step>(s, i);
                    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Dest8<Step>(d, i)));
                    const __m128i out = _mm_add_epi16(ScaleFields(src, vs_), ScaleFields(old, vd_));
                    if constexpr (Keyed)
                        return Select(_mm_cmpeq_epi16(src, k), old, out);
                    else
                        return out;
                },
                [&](int i, __m128i v)
                    TILEHALL_BLOCK { _mm_storeu_si128(reinterpret_cast<__m128i*>(Dest8<Step>(d, i)), v); });
            return;
        }
#endif
        for (int i = 0; i < w; ++i) {
            const uint16_t v = rd16(s + 2 * i);
            uint16_t* p = d + Step * i;
            if (!Keyed || v != key)
                *p = static_cast<uint16_t>(src_[v] + dst_[*p]);
        }
    }

private:
    static const LevelConstants& Of(unsigned level) {
        static constexpr LevelConstants none{};
        return level > 0 && level < 31 ? ConstantsOf(level) : none;
    }

    const uint16_t* src_;
    const uint16_t* dst_;
#if defined(__SSE2__)
    bool vector_;
    VectorLevel vs_, vd_;
#endif
#if defined(TILEHALL_BLIT_AVX2_BUILD)
    VectorLevel16 ws_, wd_;
#endif
};

// Opaque keyed row. Keying is idempotent, so the last block may simply overlap.
template <int Step> TILEHALL_ROW_KERNEL void KeyedRow16(uint16_t* d, const uint8_t* s, int w, uint16_t key) {
#if defined(TILEHALL_BLIT_AVX2_BUILD)
    if (w >= 16) {
        const __m256i k = _mm256_set1_epi16(static_cast<short>(key));
        KeyedBlocks<16>(
            w,
            [&](int i, bool& keysOnly) TILEHALL_BLOCK {
                const __m256i src = Load16<Step>(s, i);
                const __m256i keep = _mm256_cmpeq_epi16(src, k);
                const int m = _mm256_movemask_epi8(keep);
                keysOnly = m == -1;
                return m == 0 || keysOnly ? src : Select(keep, LoadDest(Dest16<Step>(d, i)), src);
            },
            [&](int i, __m256i v) TILEHALL_BLOCK { StoreDest(Dest16<Step>(d, i), v); });
        return;
    }
#endif
#if defined(__SSE2__)
    if (w >= 8) {
        const __m128i k = _mm_set1_epi16(static_cast<short>(key));
        KeyedBlocks<8>(
            w,
            [&](int i, bool& keysOnly) TILEHALL_BLOCK {
                const __m128i src = Load8<Step>(s, i);
                const __m128i keep = _mm_cmpeq_epi16(src, k);
                const int m = _mm_movemask_epi8(keep);
                keysOnly = m == 0xFFFF;
                return m == 0 || keysOnly
                           ? src
                           : Select(keep,
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(Dest8<Step>(d, i))),
                                    src);
            },
            [&](int i, __m128i v)
                TILEHALL_BLOCK { _mm_storeu_si128(reinterpret_cast<__m128i*>(Dest8<Step>(d, i)), v); });
        return;
    }
#endif
    for (int i = 0; i < w; ++i) {
        const uint16_t v = rd16(s + 2 * i);
        if (v != key)
            d[Step * i] = v;
    }
}

// Copies rows and runs; short ones with overlapping vector stores in place of the call
// and the scalar tail. Inline keeps long rows in the AVX2 loop too: a copy among a row's
// spans, which the caller's own work follows at once, measured faster without the call and
// what is saved around it.
template <int Step, bool Inline = false>
TILEHALL_ROW_KERNEL void CopyRow16(uint16_t* d, const uint8_t* s, int w) {
#if defined(TILEHALL_BLIT_AVX2_BUILD)
    constexpr bool byCall = !Inline;
#else
    constexpr bool byCall = true;
#endif
    if constexpr (byCall && Step == 1 && std::endian::native == std::endian::little) {
        if (w > 64) {
            std::memcpy(d, s, static_cast<size_t>(w) * 2);
            return;
        }
    }
#if defined(TILEHALL_BLIT_AVX2_BUILD)
    if (w >= 16) {
        int i = 0;
        for (; i + 16 < w; i += 16)
            StoreDest(Dest16<Step>(d, i), Load16<Step>(s, i));
        StoreDest(Dest16<Step>(d, w - 16), Load16<Step>(s, w - 16));
        return;
    }
#endif
#if defined(__SSE2__)
    if (w >= 8) {
        int i = 0;
        for (; i + 8 < w; i += 8)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(Dest8<Step>(d, i)), Load8<Step>(s, i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Dest8<Step>(d, w - 8)), Load8<Step>(s, w - 8));
        return;
    }
    if constexpr (Step == 1) {
        if (w >= 4) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d),
                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s)));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d + w - 4),
                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + 2 * (w - 4))));
            return;
        }
    }
#endif
    for (int i = 0; i < w; ++i)
        d[Step * i] = rd16(s + 2 * i);
}

// The colours c of a palette row (two bytes a pixel) whose index idx is not key.
template <int Step>
TILEHALL_ROW_KERNEL void KeyedIndexRow(uint16_t* d, const uint8_t* c, const uint8_t* idx, int w,
                                       uint8_t key) {
#if defined(TILEHALL_BLIT_AVX2_BUILD)
    if (w >= 16) {
        const __m128i k = _mm_set1_epi8(static_cast<char>(key));
        KeyedBlocks<16>(
            w,
            [&](int i, bool& keysOnly) TILEHALL_BLOCK {
                __m128i hit = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(idx + i)), k);
                const int m = _mm_movemask_epi8(hit);
                keysOnly = m == 0xFFFF;
                const __m256i src = Load16Halves<Step>(c, i);
                if (m == 0 || keysOnly)
                    return src;
                // Mirrored: the 16 key bytes reversed before widening, one shuffle in place
                // of reversing the 16 words across the halves.
                if constexpr (Step == -1)
                    hit = _mm_shuffle_epi8(
                        hit, _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0));
                return Select(_mm256_cvtepi8_epi16(hit), LoadDest(Dest16<Step>(d, i)), src);
            },
            [&](int i, __m256i v) TILEHALL_BLOCK { StoreDest(Dest16<Step>(d, i), v); });
        return;
    }
#endif
#if defined(__SSE2__)
    if (w >= 8) {
        const __m128i k = _mm_set1_epi8(static_cast<char>(key));
        KeyedBlocks<8>(
            w,
            [&](int i, bool& keysOnly) TILEHALL_BLOCK {
                __m128i hit = _mm_cmpeq_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(idx + i)), k);
                const int m = _mm_movemask_epi8(hit) & 0xFF;
                keysOnly = m == 0xFF;
                const __m128i src = Load8<Step>(c, i);
                hit = InDestOrder<Step>(_mm_unpacklo_epi8(hit, hit));
                return m == 0 || keysOnly
                           ? src
                           : Select(hit, _mm_loadu_si128(reinterpret_cast<const __m128i*>(Dest8<Step>(d, i))),
                                    src);
            },
            [&](int i, __m128i v)
                TILEHALL_BLOCK { _mm_storeu_si128(reinterpret_cast<__m128i*>(Dest8<Step>(d, i)), v); });
        return;
    }
#endif
    for (int i = 0; i < w; ++i)
        if (idx[i] != key)
            d[Step * i] = rd16(c + 2 * i);
}

// A run's pixels: mirrored runs of four to seven go as two overlapping blocks of four,
// reversed (kept out of CopyRow16, where it measured slower for whole rows).
template <int Step> TILEHALL_ROW_KERNEL void CopyRun16(uint16_t* d, const uint8_t* s, int w) {
#if defined(__SSE2__)
    if constexpr (Step == -1) {
        if (w >= 4 && w < 8) {
            auto four = [s](int i) TILEHALL_BLOCK {
                return _mm_shufflelo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + 2 * i)),
                                           _MM_SHUFFLE(0, 1, 2, 3));
            };
            const __m128i head = four(0), tail = four(w - 4);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d - 3), head);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d - w + 1), tail);
            return;
        }
    }
#endif
    CopyRow16<Step>(d, s, w);
}

// Palette colours of n indices, the i-th landing on d[Step * i]: four lookups go out as
// one 64-bit store.
TILEHALL_ROW_KERNEL uint64_t Packed4(const uint8_t* pal, uint32_t four, int step) {
    const uint64_t c0 = rd16(pal + 2 * size_t{four & 0xFFu}),
                   c1 = rd16(pal + 2 * size_t{(four >> 8) & 0xFFu}),
                   c2 = rd16(pal + 2 * size_t{(four >> 16) & 0xFFu}), c3 = rd16(pal + 2 * size_t{four >> 24});
    return step == 1 ? c0 | c1 << 16 | c2 << 32 | c3 << 48 : c3 | c2 << 16 | c1 << 32 | c0 << 48;
}

template <int Step> TILEHALL_ROW_KERNEL void Store4(uint16_t* d, int i, uint64_t packed) {
    std::memcpy(Step == 1 ? d + i : d - i - 3, &packed, 8);
}

template <int Step>
TILEHALL_ROW_KERNEL void PaletteRow(uint16_t* d, const uint8_t* idx, const uint8_t* pal, int n) {
    int i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; n - i >= 8; i += 8) {
            const uint64_t eight =
                static_cast<uint64_t>(rd32(idx + i)) | static_cast<uint64_t>(rd32(idx + i + 4)) << 32;
            Store4<Step>(d, i, Packed4(pal, static_cast<uint32_t>(eight), Step));
            Store4<Step>(d, i + 4, Packed4(pal, static_cast<uint32_t>(eight >> 32), Step));
        }
        for (; n - i >= 4; i += 4)
            Store4<Step>(d, i, Packed4(pal, rd32(idx + i), Step));
    }
    for (; i < n; ++i)
        d[Step * i] = rd16(pal + 2 * size_t{idx[i]});
}

// The same, leaving the pixels whose index is key.
template <int Step>
TILEHALL_ROW_KERNEL void KeyedPaletteRow(uint16_t* d, const uint8_t* idx, const uint8_t* pal, int n,
                                         uint8_t key) {
    const uint32_t key4 = key * 0x01010101u;
    int i = 0;
    for (; n - i >= 4; i += 4) {
        const uint32_t four = rd32(idx + i);
        const uint32_t x = four ^ key4;
        if (x == 0)
            continue;
        // No byte of x zero: no key among the four.
        if constexpr (std::endian::native == std::endian::little)
            if (((x - 0x01010101u) & ~x & 0x80808080u) == 0) {
                Store4<Step>(d, i, Packed4(pal, four, Step));
                continue;
            }
        for (int q = i; q < i + 4; ++q)
            if (idx[q] != key)
                d[Step * q] = rd16(pal + 2 * size_t{idx[q]});
    }
    for (; i < n; ++i)
        if (idx[i] != key)
            d[Step * i] = rd16(pal + 2 * size_t{idx[i]});
}

// Palette colours of n indices mixed at the mixer's level, through a buffer of 64.
template <int Step>
inline void MixedPaletteRow(const GlobalMixer& mix, uint16_t* d, const uint8_t* idx, const uint8_t* pal,
                            int n) {
    uint8_t colors[2 * 64];
    for (int i = 0; i < n; i += 64) {
        const int k = n - i < 64 ? n - i : 64;
        for (int q = 0; q < k; ++q)
            std::memcpy(colors + 2 * q, pal + 2 * size_t{idx[i + q]}, 2);
        mix.Row<Step, false>(d + Step * i, colors, k, 0);
    }
}

// Blits of rows this wide or wider take the picture's spans, where it has them; shorter
// ones scan their rows, which costs less than finding the spans.
constexpr int kSpanRows = 64;

// Calls act(kind, i, n) for the stretches of picture row r between columns c0 and c0 + w:
// i is the reading index of the first of them (0 at c0), n how many.
template <class Act>
TILEHALL_ROW_KERNEL void ForEachSpan(const SpanIndex& sp, size_t r, int c0, int w, Act&& act) {
    const PictureSpan* s = sp.spans.data() + sp.rowFirst[r];
    const PictureSpan* e = sp.spans.data() + sp.rowFirst[r + 1];
    const int c1 = c0 + w;
    while (s != e && s->start + s->length <= c0)
        ++s;
    for (; s != e && s->start < c1; ++s) {
        const int a = s->start > c0 ? s->start : c0;
        const int b = s->start + s->length < c1 ? s->start + s->length : c1;
        act(s->kind, a - c0, b - a);
    }
}

// For a blit of whole picture rows (columns 0 to the picture's width): calls band(kind, j, n)
// for each n destination rows from row j whose picture rows share one whole-row kind
// (SpanIndex::rowKind), so rows of one copy or one skip cost no test each.
template <class Band>
TILEHALL_ROW_KERNEL void ForEachRowBand(const SpanIndex& sp, int sy, int h, int H, bool flip, Band&& band) {
    for (int j = 0; j < h;) {
        const size_t r = static_cast<size_t>(flip ? H - 1 - sy - j : sy + j);
        const int n = flip ? sp.bandUp[r] : sp.bandDown[r];
        const int k = n < h - j ? n : h - j;
        band(sp.rowKind[r], j, k);
        j += k;
    }
}

#if defined(__SSE2__)
// n rows of 8 to 32 pixels (tiles) copied, each by two or four blocks that overlap and no
// inner loop; out of line, so the loop keeps its pointers in registers (inlined among a
// blit's other paths, the row copy reloaded them from the stack every row).
template <int Step>
[[gnu::noinline]] inline void CopyNarrowRows16(uint16_t* d, int pitch, const uint8_t* s, ptrdiff_t stride,
                                               int w, int n) {
#if defined(TILEHALL_BLIT_AVX2_BUILD)
    if (w >= 16) {
        for (; n > 0; --n, d = DestRow(d, pitch, 1), s += stride) {
            const __m256i a = Load16<Step>(s, 0), b = Load16<Step>(s, w - 16);
            StoreDest(Dest16<Step>(d, 0), a);
            StoreDest(Dest16<Step>(d, w - 16), b);
        }
        return;
    }
#endif
    if (w > 16) {
        for (; n > 0; --n, d = DestRow(d, pitch, 1), s += stride) {
            const __m128i a = Load8<Step>(s, 0), b = Load8<Step>(s, 8), c = Load8<Step>(s, w - 16),
                          e = Load8<Step>(s, w - 8);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(Dest8<Step>(d, 0)), a);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(Dest8<Step>(d, 8)), b);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(Dest8<Step>(d, w - 16)), c);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(Dest8<Step>(d, w - 8)), e);
        }
        return;
    }
    for (; n > 0; --n, d = DestRow(d, pitch, 1), s += stride) {
        const __m128i a = Load8<Step>(s, 0), b = Load8<Step>(s, w - 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Dest8<Step>(d, 0)), a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Dest8<Step>(d, w - 8)), b);
    }
}
#endif

// Source rows stride bytes apart, 1 KiB or farther and a multiple of it, fall in at most
// four sets of the first cache level (64 sets of eight lines): a piece of a wide picture
// whose rows are not padded (PremixedPicture::stride).
constexpr bool RowsShareCacheSets(ptrdiff_t stride) {
    return (stride >= 1024 || stride <= -1024) && stride % 1024 == 0;
}

// n rows of w pixels copied, the source rows stride bytes apart. Rows that follow each other
// on both sides (a picture as wide as the surface) are one block.
template <int Step>
TILEHALL_ROW_KERNEL void CopyRows16(uint16_t* d, int pitch, const uint8_t* s, ptrdiff_t stride, int w,
                                    int n) {
    if constexpr (Step == 1 && std::endian::native == std::endian::little) {
        if (stride == 2 * static_cast<ptrdiff_t>(w) && pitch == stride) {
            std::memcpy(d, s, static_cast<size_t>(n) * static_cast<size_t>(stride));
            return;
        }
    }
#if defined(__SSE2__)
    // Rows in the same few sets of the first cache level measured slower through the loop,
    // which asks for them all at once, than row by row.
    if (w >= 8 && w <= 32 && !RowsShareCacheSets(stride))
        return CopyNarrowRows16<Step>(d, pitch, s, stride, w, n);
#endif
    for (; n > 0; --n, d = DestRow(d, pitch, 1), s += stride)
        CopyRow16<Step>(d, s, w);
}

} // namespace blit::TILEHALL_BLIT_SET

namespace blit {
using namespace TILEHALL_BLIT_SET;
}
