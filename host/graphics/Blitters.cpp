#include "Blitters.h"

#include <type_traits>

#include "BlitCommon.h"
#include "BlitKernels.h"
#include "RecordBytes.h"

using namespace blit;

namespace {

template <class F> inline void WithStep(bool mirror, F&& f) {
    if (mirror)
        f(Back{});
    else
        f(Fwd{});
}

struct Header {
    int W, H;
    bool mirror, flip;
    unsigned level;
    // Pixels from one row of the pixels read to the next: W, but for premixed forms
    // (PremixedPicture::stride), which are never read through reversed rows.
    size_t stride;
};

inline Header ReadHeader(const uint8_t* b, uint8_t alpha, uint8_t flags) {
    const int W = rd16(b + rec::Width);
    return {
        W, rd16(b + rec::Height), (flags & 1) != 0, (flags & 2) != 0, LevelOf(alpha), static_cast<size_t>(W)};
}

// Per-pixel alpha plane rule shared by the 16-bit and palette alpha formats: pix(i)
// gives the colour of the i-th pixel read, pix8(i) the eight from the i-th in reading
// order, plane the alpha bytes of the row, and full(i, n) draws n pixels from the i-th
// whose level is 31 (at the global level).
template <int Step, bool Opaque, class Pix, class Pix8, class Pix16, class Full>
inline void AlphaPlaneRow(const AlphaTables& t, uint16_t* d, const uint8_t* plane, int w, unsigned level,
                          Pix&& pix, [[maybe_unused]] Pix8&& pix8, [[maybe_unused]] Pix16&& pix16,
                          Full&& full) {
    auto one = [&](int i) TILEHALL_BLOCK {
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
#if defined(TILEHALL_BLIT_AVX2_BUILD)
    // Sixteen levels at a time; the last block, overlapping, is computed from the row as
    // it was and stored last, as every pixel depends only on its source, level and the
    // destination before the row.
    if (LaneMixExact() && w >= 16) {
        const __m256i zero = _mm256_setzero_si256(), top = _mm256_set1_epi16(31);
        const __m256i lv = _mm256_set1_epi16(static_cast<short>(level));
        auto raw16 = [&](int at) TILEHALL_BLOCK {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(plane + at));
        };
        auto all16 = [](__m128i raw, __m128i v) {
            return _mm_movemask_epi8(_mm_cmpeq_epi8(raw, v)) == 0xFFFF;
        };
        auto mixed = [&](int at) TILEHALL_BLOCK {
            __m128i raw = raw16(at);
            if constexpr (Step == -1)
                raw = _mm_shuffle_epi8(raw,
                                       _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0));
            __m256i a = _mm256_min_epi16(_mm256_cvtepu8_epi16(raw), top);
            if constexpr (!Opaque)
                a = ScaleLanes(a, lv);
            const __m256i src = InDestOrder16<Step>(pix16(at));
            const __m256i old = LoadDest(Dest16<Step>(d, at));
            const __m256i none = _mm256_cmpeq_epi16(a, zero), whole = _mm256_cmpeq_epi16(a, top);
            __m256i out =
                _mm256_movemask_epi8(_mm256_or_si256(none, whole)) == -1 ? src : MixLanes(src, old, a);
            return Select(none, old, Select(whole, src, out));
        };
        const __m128i none8 = _mm_setzero_si128(), opaque8 = _mm_set1_epi8(31);
        const __m256i last = mixed(w - 16);
        while (i + 16 < w) {
            const __m128i raw = raw16(i);
            if (all16(raw, none8)) {
                i += 16;
                continue;
            }
            if (all16(raw, opaque8)) {
                int e = i + 16;
                while (w - e >= 16 && all16(raw16(e), opaque8))
                    e += 16;
                full(i, e - i);
                i = e;
                continue;
            }
            StoreDest(Dest16<Step>(d, i), mixed(i));
            i += 16;
        }
        StoreDest(Dest16<Step>(d, w - 16), last);
        return;
    }
#endif
#if defined(__SSE2__)
    if (LaneMixExact()) {
        const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi16(31);
        const __m128i lv = _mm_set1_epi16(static_cast<short>(level)), opaque = _mm_set1_epi8(31);
        auto eight = [&](int at) TILEHALL_BLOCK {
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(plane + at));
        };
        auto all = [](__m128i raw, __m128i v) {
            return (_mm_movemask_epi8(_mm_cmpeq_epi8(raw, v)) & 0xFF) == 0xFF;
        };
        while (w - i >= 8) {
            const __m128i raw = eight(i);
            if (all(raw, zero)) {
                i += 8;
                continue;
            }
            if (all(raw, opaque)) {
                // Bodies of sprites are long opaque spans: draw them as one.
                int e = i + 8;
                while (w - e >= 8 && all(eight(e), opaque))
                    e += 8;
                full(i, e - i);
                i = e;
                continue;
            }
            __m128i a = _mm_min_epi16(_mm_unpacklo_epi8(raw, zero), top);
            if constexpr (!Opaque)
                a = ScaleLanes(a, lv);
            a = InDestOrder<Step>(a);
            const __m128i src = InDestOrder<Step>(pix8(i));
            uint16_t* at = Dest8<Step>(d, i);
            const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i none = _mm_cmpeq_epi16(a, zero), whole = _mm_cmpeq_epi16(a, top);
            // Edges of sprites: levels 0 and 31 only need no mixing.
            __m128i out =
                _mm_movemask_epi8(_mm_or_si128(none, whole)) == 0xFFFF ? src : MixLanes(src, old, a);
            out = _mm_or_si128(_mm_and_si128(whole, src), _mm_andnot_si128(whole, out));
            out = _mm_or_si128(_mm_and_si128(none, old), _mm_andnot_si128(none, out));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at), out);
            i += 8;
        }
    }
#endif
    while (w - i >= 4) {
        const uint32_t four = rd32(plane + i);
        if (four == 0) {
            i += 4;
        } else if (four == 0x1F1F1F1Fu) {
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

// The rows of a 16-bit picture whose pixels are px, copied or mixed at the global level.
void Plain16Rows(const Header& g, const uint8_t* px, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy,
                 int w, int h) {
    if (g.level == 31) {
        // Copies set up no mixer.
        const size_t W = g.stride;
        const size_t r0 = static_cast<size_t>(g.flip ? g.H - 1 - sy : sy);
        const uint8_t* s = px + 2 * (r0 * W + static_cast<size_t>(FirstColumn(g.W, sx, w, g.mirror)));
        uint16_t* d = DestRow(dst, pitch, dy) + dx + (g.mirror ? w - 1 : 0);
        const ptrdiff_t stride = (g.flip ? -2 : 2) * static_cast<ptrdiff_t>(W);
        return WithStep(g.mirror,
                        [&](auto step) { CopyRows16<decltype(step)::value>(d, pitch, s, stride, w, h); });
    }
    const GlobalMixer mix(GetAlphaTables(), g.level);
    WithStep(g.mirror, [&](auto step) {
        ForEachRow(dst, pitch, dx, dy, sx, sy, w, h, g.W, g.H, g.mirror, g.flip, [&](size_t k, uint16_t* d) {
            mix.Row<decltype(step)::value, false>(d, px + 2 * k, w, 0);
        });
    });
}

// Mirrored keyed copies from the picture's reversed rows: reversing in registers (three
// shuffles a block of eight, two a block of sixteen) measured dearer than reading the second
// copy of the picture, in both sets once tile rows were copied by their own loop.
constexpr bool kReversedKeyedCopies = true;

// n pixels of row y read from storage index k on, landing on d, d + S, ...: mirrored rows
// with the picture's reversed rows (MirroredColoursOf) are copied forwards from them, from
// the last pixel read, which lands leftmost; a reversing copy costs shuffles that a plain
// copy does not.
template <int S, bool Inline = false>
TILEHALL_ROW_KERNEL void CopyRead(uint16_t* d, const uint8_t* colours, const uint8_t* reversed, size_t W,
                                  size_t y, size_t k, int n) {
    if constexpr (S == -1 && kReversedKeyedCopies) {
        if (reversed)
            return CopyRow16<1, Inline>(d - (n - 1),
                                        reversed + 2 * (2 * y * W + W - k - static_cast<size_t>(n)), n);
    }
    CopyRow16<S, Inline>(d, colours + 2 * k, n);
}

// Clipped copies go a run of rows at a time, but for rows that share their cache sets
// (RowsShareCacheSets), which measured faster one by one (pieces of 1,024 and 2,048 pixel
// pictures, rows unpadded, 2.7 to 4.4 times the piece alone in runs, 2.3 row by row; padded,
// 1.8 to 1.9 in runs).

// The rows of a blit through a picture's spans: a blit of whole rows goes band by band
// (ForEachRowBand), a band of copies of colours in one loop and one of skips not at all;
// a clipped blit row by row, a row whose piece is one copy or one skip in place. Every
// other row goes through row(y, k, d), as ForEachPictureRow calls it.
// Clipped blits out of line: inlined with the bands, a change to either moved the other's
// figures (mirrored keyed tiles 1.06 to 1.14 of the unmirrored blit, SSE2).
template <int S, class Row>
[[gnu::noinline]] void ClippedSpanRows(const Header& g, const SpanIndex& spans, const uint8_t* colours,
                                       const uint8_t* reversed, uint16_t* dst, int pitch, int dx, int dy,
                                       int sx, int sy, int w, int h, Row& row) {
    const int dcol = dx + (g.mirror ? w - 1 : 0);
    const size_t W = g.stride;
    {
        // Held in locals: the vector stores may alias anything reached through a reference,
        // which would have every row load them again.
        const PictureSpan* longest = spans.longest.data();
        const int c0 = FirstColumn(g.W, sx, w, g.mirror);
        // Split rows out of line, so the loop keeps its own values in registers.
        auto split = [&row](size_t y, size_t k, uint16_t * d) __attribute__((noinline)) {
            row(y, k, d);
        };
        const size_t first = static_cast<size_t>(c0);
        const ptrdiff_t stride = (g.flip ? -2 : 2) * static_cast<ptrdiff_t>(W);
        auto rowAt = [&](int j) { return static_cast<size_t>(g.flip ? g.H - 1 - sy - j : sy + j); };
        const ptrdiff_t up = g.flip ? -1 : 1;
        auto across = [&](const PictureSpan& span) {
            return span.start <= c0 && span.start + span.length >= c0 + w;
        };
        uint16_t* d = DestRow(dst, pitch, dy) + dcol;
        for (int j = 0; j < h; ++j, d = DestRow(d, pitch, 1)) {
            const size_t y = rowAt(j);
            const PictureSpan span = longest[y];
            if (across(span)) {
                if (span.kind == SPAN_COPY) {
                    // With the rows after it whose pieces are copies too, by one loop of
                    // row copies, as the bands of whole rows go.
                    int n = 1;
                    if (!RowsShareCacheSets(stride))
                        for (ptrdiff_t at = static_cast<ptrdiff_t>(y) + up;
                             j + n < h && longest[at].kind == SPAN_COPY && across(longest[at]); at += up)
                            ++n;
                    if (n == 1) {
                        CopyRead<S>(d, colours, reversed, W, y, y * W + first, w);
                        continue;
                    }
                    if constexpr (S == -1 && kReversedKeyedCopies) {
                        if (reversed)
                            CopyRows16<1>(d - (w - 1), pitch,
                                          reversed + 2 * (y * W + W - first - static_cast<size_t>(w)), stride,
                                          w, n);
                        else
                            CopyRows16<S>(d, pitch, colours + 2 * (y * W + first), stride, w, n);
                    } else {
                        CopyRows16<S>(d, pitch, colours + 2 * (y * W + first), stride, w, n);
                    }
                    j += n - 1;
                    d = DestRow(d, pitch, n - 1);
                } else if (span.kind == SPAN_MIXED) {
                    split(y, y * W + first, d);
                }
                continue;
            }
            split(y, y * W + first, d);
        }
    }
}

template <int S, class Row>
inline void SpanRows(const Header& g, const SpanIndex& spans, const uint8_t* colours, const uint8_t* reversed,
                     uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w, int h, Row&& row) {
    if (w != g.W)
        return ClippedSpanRows<S>(g, spans, colours, reversed, dst, pitch, dx, dy, sx, sy, w, h, row);
    const int dcol = dx + (g.mirror ? w - 1 : 0);
    const size_t W = g.stride;
    const ptrdiff_t stride = (g.flip ? -2 : 2) * static_cast<ptrdiff_t>(W);
    ForEachRowBand(spans, sy, h, g.H, g.flip, [&](uint8_t kind, int j, int n) TILEHALL_BLOCK {
        if (kind == SPAN_SKIP)
            return;
        size_t y = static_cast<size_t>(g.flip ? g.H - 1 - sy - j : sy + j);
        uint16_t* d = DestRow(dst, pitch, dy + j) + dcol;
        if (kind == SPAN_COPY) {
            if constexpr (S == -1 && kReversedKeyedCopies) {
                if (reversed)
                    return CopyRows16<1>(d - (w - 1), pitch, reversed + 2 * y * W, stride, w, n);
            }
            return CopyRows16<S>(d, pitch, colours + 2 * y * W, stride, w, n);
        }
        for (; n > 0; --n, d = DestRow(d, pitch, 1), y = g.flip ? y - 1 : y + 1)
            row(y, y * W, d);
    });
}

// Opaque rows of a picture whose pixels are drawn whole or left (colour keys, run-length
// cut-outs), through its spans at every width: a row that is one copy or one skip costs a
// copy or nothing, and only rows with both go through masked(d, k, n), k the storage index
// of the first of the n pixels read, which keys them itself. reversed: the colours with
// every row reversed, which mirrored copies read forwards, or null.
template <class Masked>
void CutoutRows(const Header& g, const uint8_t* colours, const uint8_t* reversed, const SpanIndex& spans,
                uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w, int h, Masked&& masked) {
    if (spans.allCopy) {
        if (kReversedKeyedCopies && g.mirror && reversed) {
            Header forwards = g;
            forwards.mirror = false;
            return Plain16Rows(forwards, reversed, dst, pitch, dx, dy, sx, sy, w, h);
        }
        return Plain16Rows(g, colours, dst, pitch, dx, dy, sx, sy, w, h);
    }
    const size_t W = static_cast<size_t>(g.W);
    WithStep(g.mirror, [&](auto step) {
        constexpr int S = decltype(step)::value;
        const int c0 = FirstColumn(g.W, sx, w, g.mirror);
        SpanRows<S>(g, spans, colours, reversed, dst, pitch, dx, dy, sx, sy, w, h,
                    [&](size_t y, size_t k, uint16_t* d) TILEHALL_BLOCK {
                        if (const uint8_t kind = spans.KindAcross(y, c0, w); kind != ROW_SPLIT) {
                            if (kind == SPAN_COPY)
                                CopyRead<S>(d, colours, reversed, W, y, k, w);
                            else if (kind == SPAN_MIXED)
                                masked(step, d, k, w);
                            return;
                        }
                        if (w < kSpanRows)
                            return masked(step, d, k, w);
                        ForEachSpan(spans, y, c0, w, [&](SpanKind kind, int i, int n) TILEHALL_BLOCK {
                            if (kind == SPAN_COPY)
                                CopyRead<S, true>(d + S * i, colours, reversed, W, y,
                                                  k + static_cast<size_t>(i), n);
                            else if (kind == SPAN_MIXED)
                                masked(step, d + S * i, k + static_cast<size_t>(i), n);
                        });
                    });
    });
}

// n pixels of a premixed picture's row (PremixedPicture): terms t, destination levels kp.
// Every block is computed from the destination as it was before the row. Faint spans (their
// first level 30, the faintest ARGB4444 pixels) try each block as all level 30 first, which
// mixes cheaply.
template <int Step, bool Faint = false>
TILEHALL_ROW_KERNEL void PremixedRow(const AlphaTables& tb, uint16_t* d, const uint8_t* t, const uint8_t* kp,
                                     int n) {
    constexpr uint8_t kKeep = PremixedPicture::kKeep;
#if defined(TILEHALL_BLIT_AVX2_BUILD)
    if (LaneMixExact() && n >= 16) {
        const __m128i none8 = _mm_setzero_si128(), keep8 = _mm_set1_epi8(static_cast<char>(kKeep));
        const __m128i l30 = _mm_set1_epi8(30);
        const __m256i keep16 = _mm256_set1_epi16(kKeep);
        OverlappedBlocks<16>(
            n,
            [&](int i) TILEHALL_BLOCK {
                __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kp + i));
                if constexpr (Step == -1)
                    raw = _mm_shuffle_epi8(
                        raw, _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0));
                const __m256i src = Load16<Step>(t, i);
                const __m256i old = LoadDest(Dest16<Step>(d, i));
                const __m256i lv = _mm256_cvtepu8_epi16(raw);
                const __m256i skip = _mm256_cmpeq_epi16(lv, keep16);
                // Blocks of copies and skips only: no mixing.
                if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(raw, none8), _mm_cmpeq_epi8(raw, keep8))) ==
                    0xFFFF)
                    return Select(skip, old, src);
                if (Faint && _mm_movemask_epi8(_mm_cmpeq_epi8(raw, l30)) == 0xFFFF)
                    return _mm256_add_epi16(src, ScaleColor30(old));
                return Select(skip, old, _mm256_add_epi16(src, ScaleColorLanes(old, lv)));
            },
            [&](int i, __m256i v) TILEHALL_BLOCK { StoreDest(Dest16<Step>(d, i), v); });
        return;
    }
#endif
#if defined(__SSE2__)
    if (LaneMixExact() && n >= 8) {
        const __m128i zero = _mm_setzero_si128(), keep16 = _mm_set1_epi16(kKeep);
        OverlappedBlocks<8>(
            n,
            [&](int i) TILEHALL_BLOCK {
                // The eight levels as one word: blocks of copies are told and drawn without
                // the destination, blocks of copies and skips (every byte 0 or kKeep) by a
                // mask widened from the levels themselves.
                uint64_t k8;
                std::memcpy(&k8, kp + i, 8);
                const __m128i src = Load8<Step>(t, i);
                if (k8 == 0)
                    return src;
                const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Dest8<Step>(d, i)));
                const __m128i raw = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kp + i));
                constexpr uint64_t ones = 0x0101010101010101u;
                if (k8 == (k8 & ones) * kKeep)
                    return Select(InDestOrder<Step>(_mm_unpacklo_epi8(raw, raw)), old, src);
                if (Faint && k8 == ones * 30)
                    return _mm_add_epi16(src, ScaleColor30(old));
                const __m128i lv = InDestOrder<Step>(_mm_unpacklo_epi8(raw, zero));
                return Select(_mm_cmpeq_epi16(lv, keep16), old, _mm_add_epi16(src, ScaleColorLanes(old, lv)));
            },
            [&](int i, __m128i v)
                TILEHALL_BLOCK { _mm_storeu_si128(reinterpret_cast<__m128i*>(Dest8<Step>(d, i)), v); });
        return;
    }
#endif
    for (int i = 0; i < n; ++i) {
        if (kp[i] == kKeep)
            continue;
        uint16_t* q = d + Step * i;
        *q = static_cast<uint16_t>(rd16(t + 2 * i) + tb.AlphaColorTable[kp[i]][*q]);
    }
}

// The widest block PremixedRow draws at once.
#if defined(TILEHALL_BLIT_AVX2_BUILD)
constexpr int kPremixBlock = 16;
#else
constexpr int kPremixBlock = 8;
#endif
static_assert(SpanIndex::kMinSpan >= kPremixBlock, "a widened block must reach no other mixed span");

// An opaque blit of a premixed picture: rows of one copy cost a copy, rows of one skip
// nothing; rows of kSpanRows or more go by their spans, a short mixed span widened to one
// block inside the row, which only rewrites the copies and skips around it as they are.
// Inlined in its one caller: when the compiler left it out of line, tiles with a shadow
// measured 1.19 to 1.22 x SDL2 (AVX2), against 1.16 to 1.19.
TILEHALL_ROW_KERNEL void PremixedRows(const Header& g, const PremixedPicture& pic, uint16_t* dst, int pitch,
                                      int dx, int dy, int sx, int sy, int w, int h) {
    const uint8_t* term = pic.term.data();
    const uint8_t* keep = pic.keep.data();
    if (pic.spans.allCopy)
        return Plain16Rows(g, term, dst, pitch, dx, dy, sx, sy, w, h);
    const AlphaTables& t = GetAlphaTables();
    WithStep(g.mirror, [&](auto step) {
        constexpr int S = decltype(step)::value;
        const int c0 = FirstColumn(g.W, sx, w, g.mirror);
        SpanRows<S>(g, pic.spans, term, nullptr, dst, pitch, dx, dy, sx, sy, w, h,
                    [&](size_t y, size_t k, uint16_t* d) TILEHALL_BLOCK {
                        const uint8_t kind = pic.spans.KindAcross(y, c0, w);
                        if (kind == SPAN_COPY)
                            return CopyRow16<S>(d, term + 2 * k, w);
                        if (kind == SPAN_SKIP)
                            return;
                        if (kind == SPAN_MIXED || w < kSpanRows)
                            return PremixedRow<S>(t, d, term + 2 * k, keep + k, w);
                        // A copy is held back until the next span is known: a mixed block
                        // widened back into it reads the destination the copy just wrote,
                        // which waits for the copy's stores; the copy stops where the block
                        // starts, as the block draws those pixels too.
                        int copyAt = 0, copyEnd = 0;
                        auto flush = [&](int end) TILEHALL_BLOCK {
                            if (end > copyAt)
                                CopyRow16<S, true>(d + S * copyAt,
                                                   term + 2 * (k + static_cast<size_t>(copyAt)),
                                                   end - copyAt);
                            copyEnd = copyAt = 0;
                        };
                        ForEachSpan(pic.spans, y, c0, w, [&](SpanKind part, int i, int n) TILEHALL_BLOCK {
                            if (part == SPAN_COPY) {
                                flush(copyEnd);
                                copyAt = i, copyEnd = i + n;
                                return;
                            }
                            if (part == SPAN_SKIP)
                                return flush(copyEnd);
                            if (n < kPremixBlock)
                                i = i < w - kPremixBlock ? i : w - kPremixBlock, n = kPremixBlock;
                            flush(i < copyEnd ? i : copyEnd);
                            const size_t at = k + static_cast<size_t>(i);
                            if (keep[at] == 30)
                                return PremixedRow<S, true>(t, d + S * i, term + 2 * at, keep + at, n);
                            PremixedRow<S>(t, d + S * i, term + 2 * at, keep + at, n);
                        });
                        flush(copyEnd);
                    });
    });
}

// The rows of a 16-bit picture with pixels px and alpha plane plane, through the spans
// where there are any.
void Alpha16Rows(const Header& g, const uint8_t* px, const uint8_t* plane, const SpanIndex* spans,
                 uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w, int h) {
    const AlphaTables& t = GetAlphaTables();
    const GlobalMixer mix(t, g.level);
    WithStep(g.mirror, [&](auto step) {
        constexpr int S = decltype(step)::value;
        auto part = [&](uint16_t* d, const uint8_t* s, const uint8_t* a, int len) {
            auto pix = [s](int i) { return rd16(s + 2 * i); };
#if defined(__SSE2__)
            auto pix8 = [s](int i) { return Load8<1>(s, i); };
#else
            const int pix8 = 0;
#endif
#if defined(TILEHALL_BLIT_AVX2_BUILD)
            auto pix16 = [s](int i) { return Load16<1>(s, i); };
#else
            const int pix16 = 0;
#endif
            auto full = [&](int i, int n) {
                if (g.level == 31)
                    CopyRow16<S>(d + S * i, s + 2 * i, n);
                else
                    mix.Row<S, false>(d + S * i, s + 2 * i, n, 0);
            };
            if (a == nullptr)
                full(0, len);
            else if (g.level == 31)
                AlphaPlaneRow<S, true>(t, d, a, len, 31, pix, pix8, pix16, full);
            else
                AlphaPlaneRow<S, false>(t, d, a, len, g.level, pix, pix8, pix16, full);
        };
        const int c0 = FirstColumn(g.W, sx, w, g.mirror);
        ForEachPictureRow(dst, pitch, dx, dy, sx, sy, w, h, g.W, g.H, g.mirror, g.flip,
                          [&](size_t y, size_t k, uint16_t* d) {
                              const uint8_t* s = px + 2 * k;
                              if (!spans)
                                  return part(d, s, plane + k, w);
                              ForEachSpan(*spans, y, c0, w, [&](SpanKind kind, int i, int n) {
                                  if (kind != SPAN_SKIP)
                                      part(d + S * i, s + 2 * i, kind == SPAN_MIXED ? plane + k + i : nullptr,
                                           n);
                              });
                          });
    });
}

} // namespace

namespace blit::TILEHALL_BLIT_SET {

void BltPlain16(const GraphicRecord* r, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w,
                int h, uint8_t alpha, uint8_t flags) {
    if (w <= 0 || h <= 0 || alpha < 8)
        return;
    const uint8_t* b = RecordBytes(r);
    if (flags & 1) {
        if (const PictureColours* m = MirroredColoursOf(r))
            return Plain16Rows(ReadHeader(b, alpha, flags & 2), m->bytes.data(), dst, pitch, dx, dy, sx, sy,
                               w, h);
    }
    Plain16Rows(ReadHeader(b, alpha, flags), b + rec::Pic16Pixels, dst, pitch, dx, dy, sx, sy, w, h);
}

void BltKeyed16(const GraphicRecord* r, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w,
                int h, uint8_t alpha, uint8_t flags) {
    if (w <= 0 || h <= 0 || alpha < 8)
        return;
    const uint8_t* b = RecordBytes(r);
    const Header g = ReadHeader(b, alpha, flags);
    const uint16_t key = rd16(b + rec::Pic16KeyKey);
    const uint8_t* px = b + rec::Pic16KeyPixels;
    if (g.level == 31) {
        if (const KeyedForms f = KeyedFormsOf(r, g.mirror && kReversedKeyedCopies); f.spans) {
            return CutoutRows(g, px, f.reversed ? f.reversed->bytes.data() : nullptr, *f.spans, dst, pitch,
                              dx, dy, sx, sy, w, h, [&](auto step, uint16_t* d, size_t k, int n) {
                                  KeyedRow16<decltype(step)::value>(d, px + 2 * k, n, key);
                              });
        }
    }
    const GlobalMixer mix(GetAlphaTables(), g.level);
    const SpanIndex* spans = w >= kSpanRows ? SpansOf(r) : nullptr;
    WithStep(g.mirror, [&](auto step) {
        constexpr int S = decltype(step)::value;
        auto part = [&](uint16_t* d, const uint8_t* s, int n, bool keyed) {
            if (g.level == 31)
                keyed ? KeyedRow16<S>(d, s, n, key) : CopyRow16<S>(d, s, n);
            else
                keyed ? mix.Row<S, true>(d, s, n, key) : mix.Row<S, false>(d, s, n, 0);
        };
        const int c0 = FirstColumn(g.W, sx, w, g.mirror);
        ForEachPictureRow(dst, pitch, dx, dy, sx, sy, w, h, g.W, g.H, g.mirror, g.flip,
                          [&](size_t y, size_t k, uint16_t* d) {
                              const uint8_t* s = px + 2 * k;
                              if (!spans)
                                  return part(d, s, w, true);
                              ForEachSpan(*spans, y, c0, w, [&](SpanKind kind, int i, int n) {
                                  if (kind != SPAN_SKIP)
                                      part(d + S * i, s + 2 * i, n, kind == SPAN_MIXED);
                              });
                          });
    });
}

void BltPlain8(const GraphicRecord* r, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w, int h,
               uint8_t alpha, uint8_t flags) {
    if (w <= 0 || h <= 0 || alpha < 8)
        return;
    const uint8_t* b = RecordBytes(r);
    if (flags & 1) {
        if (const PictureColours* m = MirroredColoursOf(r))
            return Plain16Rows(ReadHeader(b, alpha, flags & 2), m->bytes.data(), dst, pitch, dx, dy, sx, sy,
                               w, h);
    }
    const Header g = ReadHeader(b, alpha, flags);
    if (const PictureColours* colours = ColoursOf(r))
        return Plain16Rows(g, colours->bytes.data(), dst, pitch, dx, dy, sx, sy, w, h);
    const uint8_t* pal = b + rec::Pic8Palette;
    const uint8_t* idx = b + rec::Pic8Indices;
    const GlobalMixer mix(GetAlphaTables(), g.level);
    WithStep(g.mirror, [&](auto step) {
        constexpr int S = decltype(step)::value;
        ForEachRow(dst, pitch, dx, dy, sx, sy, w, h, g.W, g.H, g.mirror, g.flip, [&](size_t k, uint16_t* d) {
            if (g.level == 31)
                PaletteRow<S>(d, idx + k, pal, w);
            else
                MixedPaletteRow<S>(mix, d, idx + k, pal, w);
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
    const uint8_t* pal = b + rec::Pic8KeyPalette;
    const uint8_t* idx = b + rec::Pic8KeyIndices;
    if (g.level == 31) {
        if (const KeyedForms f = KeyedFormsOf(r, g.mirror && kReversedKeyedCopies); f.spans) {
            const uint8_t* c = f.colours->bytes.data();
            return CutoutRows(g, c, f.reversed ? f.reversed->bytes.data() : nullptr, *f.spans, dst, pitch, dx,
                              dy, sx, sy, w, h, [&](auto step, uint16_t* d, size_t k, int n) {
                                  KeyedIndexRow<decltype(step)::value>(d, c + 2 * k, idx + k, n, key);
                              });
        }
    }
    const PictureColours* colours = ColoursOf(r);
    const AlphaTables& t = GetAlphaTables();
    const GlobalMixer mix(t, g.level);
    const SpanIndex* spans = w >= kSpanRows ? SpansOf(r) : nullptr;
    WithStep(g.mirror, [&](auto step) {
        constexpr int S = decltype(step)::value;
        auto part = [&](uint16_t* d, const uint8_t* s, int n, bool keyed) {
            const uint8_t* c = colours ? colours->bytes.data() + 2 * static_cast<size_t>(s - idx) : nullptr;
            if (c && g.level == 31) {
                keyed ? KeyedIndexRow<S>(d, c, s, n, key) : CopyRow16<S>(d, c, n);
            } else if (c && !keyed) {
                mix.Row<S, false>(d, c, n, 0);
            } else if (g.level == 31) {
                keyed ? KeyedPaletteRow<S>(d, s, pal, n, key) : PaletteRow<S>(d, s, pal, n);
            } else if (!keyed) {
                MixedPaletteRow<S>(mix, d, s, pal, n);
            } else {
                const uint16_t* src = t.AlphaColorTable[g.level];
                const uint16_t* dd = t.AlphaColorTable[31 - g.level];
                for (int i = 0; i < n; ++i)
                    if (s[i] != key)
                        d[S * i] = static_cast<uint16_t>(src[rd16(pal + 2 * s[i])] + dd[d[S * i]]);
            }
        };
        const int c0 = FirstColumn(g.W, sx, w, g.mirror);
        ForEachPictureRow(dst, pitch, dx, dy, sx, sy, w, h, g.W, g.H, g.mirror, g.flip,
                          [&](size_t y, size_t k, uint16_t* d) {
                              const uint8_t* s = idx + k;
                              if (!spans)
                                  return part(d, s, w, true);
                              ForEachSpan(*spans, y, c0, w, [&](SpanKind kind, int i, int n) {
                                  if (kind != SPAN_SKIP)
                                      part(d + S * i, s + i, n, kind == SPAN_MIXED);
                              });
                          });
    });
}

void BltPic16Alpha(const GraphicRecord* r, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w,
                   int h, uint8_t alpha, uint8_t flags) {
    if (w <= 0 || h <= 0 || alpha < 8)
        return;
    if (LevelOf(alpha) == 31 && DrewPremixed(r, dst, pitch, dx, dy, sx, sy, w, h, alpha, flags))
        return;
    const uint8_t* b = RecordBytes(r);
    const SpanIndex* spans = w >= kSpanRows ? SpansOf(r) : nullptr;
    Alpha16Rows(ReadHeader(b, alpha, flags), b + rec::Pic16AlphaPixels, b + rd32(b + rec::AlphaOffset), spans,
                dst, pitch, dx, dy, sx, sy, w, h);
}

void BltPic8Alpha(const GraphicRecord* r, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w,
                  int h, uint8_t alpha, uint8_t flags) {
    if (w <= 0 || h <= 0 || alpha < 8)
        return;
    if (LevelOf(alpha) == 31 && DrewPremixed(r, dst, pitch, dx, dy, sx, sy, w, h, alpha, flags))
        return;
    const uint8_t* b = RecordBytes(r);
    const Header g = ReadHeader(b, alpha, flags);
    const uint8_t* plane = b + rd32(b + rec::AlphaOffset);
    const SpanIndex* spans = w >= kSpanRows ? SpansOf(r) : nullptr;
    if (const PictureColours* colours = ColoursOf(r))
        return Alpha16Rows(g, colours->bytes.data(), plane, spans, dst, pitch, dx, dy, sx, sy, w, h);
    const uint8_t* pal = b + rec::Pic8AlphaPalette;
    const uint8_t* idx = b + rec::Pic8AlphaIndices;
    const AlphaTables& t = GetAlphaTables();
    const GlobalMixer mix(t, g.level);
    WithStep(g.mirror, [&](auto step) {
        constexpr int S = decltype(step)::value;
        auto part = [&](uint16_t* d, const uint8_t* s, const uint8_t* a, int len) {
            auto pix = [s, pal](int i) { return rd16(pal + 2 * s[i]); };
#if defined(__SSE2__)
            auto pix8 = [pix](int i) {
                return _mm_setr_epi16(short(pix(i)), short(pix(i + 1)), short(pix(i + 2)), short(pix(i + 3)),
                                      short(pix(i + 4)), short(pix(i + 5)), short(pix(i + 6)),
                                      short(pix(i + 7)));
            };
#else
            const int pix8 = 0;
#endif
#if defined(TILEHALL_BLIT_AVX2_BUILD)
            auto pix16 = [s, pal](int i) {
                alignas(32) uint16_t colors[16];
                PaletteRow<1>(colors, s + i, pal, 16);
                return _mm256_load_si256(reinterpret_cast<const __m256i*>(colors));
            };
#else
            const int pix16 = 0;
#endif
            auto full = [&](int i, int n) {
                if (g.level == 31)
                    PaletteRow<S>(d + S * i, s + i, pal, n);
                else
                    MixedPaletteRow<S>(mix, d + S * i, s + i, pal, n);
            };
            if (a == nullptr)
                full(0, len);
            else if (g.level == 31)
                AlphaPlaneRow<S, true>(t, d, a, len, 31, pix, pix8, pix16, full);
            else
                AlphaPlaneRow<S, false>(t, d, a, len, g.level, pix, pix8, pix16, full);
        };
        const int c0 = FirstColumn(g.W, sx, w, g.mirror);
        ForEachPictureRow(dst, pitch, dx, dy, sx, sy, w, h, g.W, g.H, g.mirror, g.flip,
                          [&](size_t y, size_t k, uint16_t* d) {
                              const uint8_t* s = idx + k;
                              if (!spans)
                                  return part(d, s, plane + k, w);
                              ForEachSpan(*spans, y, c0, w, [&](SpanKind kind, int i, int n) {
                                  if (kind != SPAN_SKIP)
                                      part(d + S * i, s + i, kind == SPAN_MIXED ? plane + k + i : nullptr, n);
                              });
                          });
    });
}

void BltArgb4444(const GraphicRecord* r, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w,
                 int h, uint8_t alpha, uint8_t flags) {
    if (w <= 0 || h <= 0 || DrewPremixed(r, dst, pitch, dx, dy, sx, sy, w, h, alpha, flags))
        return;
    const uint8_t* b = RecordBytes(r);
    const Header g = ReadHeader(b, alpha, flags);
    const uint8_t* px = b + rec::ArgbData;
    const AlphaTables& t = GetAlphaTables();
#if defined(__SSE2__)
    const bool lanes = LaneMixExact();
#endif
    WithStep(g.mirror, [&](auto step) {
        constexpr int S = decltype(step)::value;
        ForEachRow(dst, pitch, dx, dy, sx, sy, w, h, g.W, g.H, g.mirror, g.flip, [&](size_t k, uint16_t* d) {
            const uint8_t* s = px + 2 * k;
#if defined(TILEHALL_BLIT_AVX2_BUILD)
            if (lanes && w >= 16) {
                OverlappedBlocks<16>(
                    w,
                    [&](int i) TILEHALL_BLOCK {
                        const __m256i v = Load16<S>(s, i);
                        // Nibble 15 is level 31: a block of them is its colours.
                        if (_mm256_movemask_epi8(
                                _mm256_cmpeq_epi16(_mm256_srai_epi16(v, 12), _mm256_set1_epi16(-1))) == -1)
                            return Color4444Lanes(v);
                        return MixLanes(Color4444Lanes(v), LoadDest(Dest16<S>(d, i)), NibbleLevelLanes(v));
                    },
                    [&](int i, __m256i v) TILEHALL_BLOCK { StoreDest(Dest16<S>(d, i), v); });
                return;
            }
#endif
#if defined(__SSE2__)
            if (lanes && w >= 8) {
                OverlappedBlocks<8>(
                    w,
                    [&](int i) TILEHALL_BLOCK {
                        const __m128i v = Load8<S>(s, i);
                        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_srai_epi16(v, 12), _mm_set1_epi16(-1))) ==
                            0xFFFF)
                            return Color4444Lanes(v);
                        const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Dest8<S>(d, i)));
                        return MixLanes(Color4444Lanes(v), old, NibbleLevelLanes(v));
                    },
                    [&](int i, __m128i v)
                        TILEHALL_BLOCK { _mm_storeu_si128(reinterpret_cast<__m128i*>(Dest8<S>(d, i)), v); });
                return;
            }
#endif
            for (int i = 0; i < w; ++i) {
                const uint16_t v = rd16(s + 2 * i);
                const unsigned a = v >> 12;
                d[S * i] = static_cast<uint16_t>(t.AlphaColorTable[2 * a + 1][t.Color4444Table[v & 0x0FFF]] +
                                                 t.AlphaColorTable[30 - 2 * a][d[S * i]]);
            }
        });
    });
}

bool DrewPremixed(const GraphicRecord* r, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w,
                  int h, uint8_t alpha, uint8_t flags) {
    if (w <= 0 || h <= 0)
        return false;
    bool reversed = false;
    const size_t W = PremixedPicture::StrideFor(rd16(RecordBytes(r) + rec::Width));
    const uintptr_t along = reinterpret_cast<uintptr_t>(DestRow(dst, pitch, dy) + dx) -
                            2 * (static_cast<uintptr_t>(sy) * W + static_cast<uintptr_t>(sx));
    const PremixedPicture* pic = PremixedOf(r, (flags & 1) != 0, reversed, along);
    if (!pic)
        return false;
    Header g = ReadHeader(RecordBytes(r), 255, reversed ? flags & 2 : flags);
    g.stride = pic->stride;
    PremixedRows(g, *pic, dst, pitch, dx, dy, sx, sy, w, h);
    return true;
}

bool DrewAsPlane(const GraphicRecord* r, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w,
                 int h, uint8_t alpha, uint8_t flags) {
    if (w <= 0 || h <= 0 || alpha < 8)
        return false;
    if (LevelOf(alpha) == 31)
        return DrewPremixed(r, dst, pitch, dx, dy, sx, sy, w, h, alpha, flags);
    // Short rows draw faster from the runs, and are spared the look-up.
    if (w < kSpanRows)
        return false;
    const RunPicture* pic = RunPictureOf(r);
    if (!pic || !pic->usable)
        return false;
    Alpha16Rows(ReadHeader(RecordBytes(r), alpha, flags), pic->colours.data(), pic->plane.data(), &pic->spans,
                dst, pitch, dx, dy, sx, sy, w, h);
    return true;
}

const BlitKernelTable kKernels = {BltPlain16, BltKeyed16,    BltRle16,     BltPlain8,      BltKeyed8,
                                  BltRle8,    BltPic16Alpha, BltPic8Alpha, BltArgb4444Rle, BltArgb4444};

} // namespace blit::TILEHALL_BLIT_SET
