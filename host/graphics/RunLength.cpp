/*
 * Draws run-length pictures from their streams onto 16-bit rows, and converts, unpacks and checks
 * those streams. A blit first offers the job to DrewAsPlane or DrewPremixed; if they decline,
 * Geometry turns the rectangle into skips and steps, and DrawBytes or DrawWords draws it row by
 * row. The reader carries its state from one row to the next, often in the middle of a run, so
 * rows are read downwards even when they are drawn upwards. Long jumps restore a state that
 * BuildRowStarts saved with the same reader. The readers know no end of stream, so the stream must
 * cover the pixels asked for.
 */
#include "RunLength.h"

#include <bit>
#include <cstring>
#include <vector>

#include "BlitCommon.h"
#include "PictureCache.h"
#include "RecordBytes.h"

using namespace blit;

namespace {

// Reads runs lazily: the next control byte is read only when a pixel is needed, so a
// stream that exactly covers the picture is never read past its last run.
template <bool Wide> struct ByteRunReader {
    // Bytes of a stored pixel without its alpha: a 16-bit colour or a palette index.
    static constexpr unsigned PB = Wide ? 2 : 1;
    // With left above 0 this points at the data of the run's next pixel, with left 0 at the next
    // control byte. The three fields belong together: whoever moves p must set cls and left to
    // match.
    const uint8_t* p;
    unsigned cls = 0;
    uint32_t left = 0;

    // The top two bits are the class, the low six the length less one, so a run has 1 to 64 pixels
    // and left is never 0 after a load. A byte with low bits 5 starts a run of 6.
    void Load() {
        const uint8_t c = *p++;
        cls = c & 0xC0u;
        left = (c & 0x3Fu) + 1;
    }
    // Keyed runs store their keyed pixels too, so they take as many bytes as opaque ones.
    static unsigned DataBytes(unsigned cls) {
        return cls == RUN_TRANSPARENT ? 0 : cls == RUN_TRANSLUCENT ? PB + 1 : PB;
    }
    // Steps over n pixels run by run without looking at their data. With 10 pixels left and a run
    // of 64 next, Skip(25) uses up the 10, loads, takes 15 and leaves 49. When n ends exactly at a
    // run's end, left stays 0 and the next control byte is not read.
    void Skip(uint64_t n) {
        while (n) {
            if (!left)
                Load();
            const uint32_t k = left < n ? left : static_cast<uint32_t>(n);
            p += static_cast<size_t>(k) * DataBytes(cls);
            left -= k;
            n -= k;
        }
    }
};

// Raw gives the stored value, which is what the key is compared with; Color gives what is drawn.
// Here they are the same number.
struct Rle16Pixels {
    uint16_t key;
    static uint16_t Raw(const uint8_t* p) { return rd16(p); }
    uint16_t Color(uint16_t raw) const { return raw; }
};

// The key is an index, not a colour: another index whose palette entry has the same colour is
// still drawn.
struct Rle8Pixels {
    uint8_t key;
    const uint8_t* pal;
    static uint8_t Raw(const uint8_t* p) { return *p; }
    uint16_t Color(uint8_t raw) const { return rd16(pal + 2 * raw); }
};

// What a blit mixes with: the tables, its global level, the vector row mixer of that
// level, and whether the lane mixer may stand in for the tables.
struct Mixing {
    // A reference, so the tables must outlive the blit's Mixing.
    const AlphaTables& t;
    unsigned level;
    GlobalMixer mix;
    bool lanes;
    Mixing(const AlphaTables& tables, unsigned l)
        : t(tables), level(l), mix(tables, l),
#if defined(__SSE2__)
          lanes(LaneMixExact())
#else
          lanes(false)
#endif
    {
    }
};

#if defined(TILEHALL_BLIT_AVX2_BUILD)
// Eight 3-byte (colour, alpha) records from q as colour and alpha lanes, in reading order;
// reads exactly the 24 bytes.
inline void Records8(const uint8_t* q, __m128i& col, __m128i& a) {
    // The two 16-byte loads overlap: lo holds bytes 0 to 15, hi bytes 8 to 23. Records 0 to 4 lie
    // whole in lo; record 5 starts at byte 15, which is byte 7 of hi.
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 8));
    col = _mm_or_si128(
        _mm_shuffle_epi8(lo, _mm_setr_epi8(0, 1, 3, 4, 6, 7, 9, 10, 12, 13, -1, -1, -1, -1, -1, -1)),
        _mm_shuffle_epi8(hi, _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 7, 8, 10, 11, 13, 14)));
    // Each alpha byte goes to the low half of its lane and -1 clears the high half, giving 16-bit
    // levels.
    a = _mm_or_si128(
        _mm_shuffle_epi8(lo, _mm_setr_epi8(2, -1, 5, -1, 8, -1, 11, -1, 14, -1, -1, -1, -1, -1, -1, -1)),
        _mm_shuffle_epi8(hi, _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 9, -1, 12, -1, 15, -1)));
}
#endif

// k translucent pixels from p, each its colour then its alpha byte; every level is mixed,
// 0 and 31 included.
template <bool Wide, int Step, bool Opaque, class Px>
inline void TranslucentRun(uint16_t* d, const uint8_t* p, int k, const Px& px, const Mixing& m) {
    constexpr unsigned PB = ByteRunReader<Wide>::PB;
    // From one pixel to the next: 3 bytes for 16-bit colours, 2 for palette indexes.
    constexpr unsigned S = PB + 1;
#if defined(TILEHALL_BLIT_AVX2_BUILD)
    if constexpr (Wide) {
        // Sixteen pixels are 48 bytes, read as two groups of 24, so a block reads nothing past its
        // own pixels.
        if (m.lanes && k >= 16) {
            const __m256i top = _mm256_set1_epi16(31), lv = _mm256_set1_epi16(static_cast<short>(m.level));
            // The blocks have to cover all k pixels, also when k is no multiple of 16, since the
            // function returns right after them without a loop for the rest.
            OverlappedBlocks<16>(
                k,
                [&](int i) TILEHALL_BLOCK {
                    __m128i c0, a0, c1, a1;
                    Records8(p + S * i, c0, a0);
                    Records8(p + S * (i + 8), c1, a1);
                    // Mirrored: each half reversed by one shuffle, the halves swapped.
                    const __m256i col = Step == 1
                                            ? _mm256_set_m128i(c1, c0)
                                            : _mm256_set_m128i(Reverse8Shuffle(c0), Reverse8Shuffle(c1));
                    __m256i a = Step == 1 ? _mm256_set_m128i(a1, a0)
                                          : _mm256_set_m128i(Reverse8Shuffle(a0), Reverse8Shuffle(a1));
                    // Stored levels above 31 count as 31, as ClampLevel has it in the loop for
                    // single pixels; both ways must give the same pixels.
                    a = _mm256_min_epi16(a, top);
                    if constexpr (!Opaque)
                        a = ScaleLanes(a, lv);
                    return MixLanes(col, LoadDest(Dest16<Step>(d, i)), a);
                },
                [&](int i, __m256i v) TILEHALL_BLOCK { StoreDest(Dest16<Step>(d, i), v); });
            return;
        }
    }
#endif
#if defined(__SSE2__)
    // Takes the palette runs, whose colours are looked up one by one, and the 16-bit runs that the
    // wider blocks above did not take.
    if (m.lanes && k >= 8) {
        auto c = [&](const uint8_t* q) { return static_cast<short>(px.Color(Px::Raw(q))); };
        const __m128i top = _mm_set1_epi16(31), lv = _mm_set1_epi16(static_cast<short>(m.level));
        OverlappedBlocks<8>(
            k,
            [&](int i) TILEHALL_BLOCK {
                const uint8_t* q = p + S * i;
                __m128i col, a;
#if defined(TILEHALL_BLIT_AVX2_BUILD)
                if constexpr (Wide) {
                    Records8(q, col, a);
                } else
#endif
                {
                    // Colours and levels are gathered in reading order, whatever the direction of
                    // drawing.
                    col = _mm_setr_epi16(c(q), c(q + S), c(q + 2 * S), c(q + 3 * S), c(q + 4 * S),
                                         c(q + 5 * S), c(q + 6 * S), c(q + 7 * S));
                    a = _mm_setr_epi16(q[PB], q[S + PB], q[2 * S + PB], q[3 * S + PB], q[4 * S + PB],
                                       q[5 * S + PB], q[6 * S + PB], q[7 * S + PB]);
                }
                a = _mm_min_epi16(a, top);
                if constexpr (!Opaque)
                    a = ScaleLanes(a, lv);
                const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Dest8<Step>(d, i)));
                // The old pixels were loaded in memory order. For a mirrored row the colours and
                // levels must be turned round to match them before the mix, and the result is then
                // stored as it is.
                return MixLanes(InDestOrder<Step>(col), old, InDestOrder<Step>(a));
            },
            [&](int i, __m128i v)
                TILEHALL_BLOCK { _mm_storeu_si128(reinterpret_cast<__m128i*>(Dest8<Step>(d, i)), v); });
        return;
    }
#endif
    // Short runs, and runs for which the lane mixer may not be used, go through the tables a pixel
    // at a time.
    for (int i = 0; i < k; ++i, p += S) {
        unsigned a = ClampLevel(p[PB]);
        // The pixel's own level is scaled by the blit's level; at full opacity the scaling is left
        // out.
        if constexpr (!Opaque)
            a = m.t.AlphaScaleTable[m.level][a];
        uint16_t* q = d + Step * i;
        *q = Mix(m.t, a, px.Color(Px::Raw(p)), *q);
    }
}

// Palette runs: k indices from p.
template <int Step, bool Opaque>
inline void PaletteRun(uint16_t* d, const uint8_t* p, int k, const Rle8Pixels& px, const Mixing& m) {
    if constexpr (Opaque)
        PaletteRow<Step>(d, p, px.pal, k);
    else
        MixedPaletteRow<Step>(m.mix, d, p, px.pal, k);
}

// Draws the next n pixels of the stream, moving right or left from d by Step, and leaves the
// reader at the pixel after them. With runs of 64 and 64 and n = 100 it draws 64, then 36, and the
// reader keeps 28 pixels for the next skip or row.
template <bool Wide, int Step, bool Opaque, class Px>
inline void DrawBytes(ByteRunReader<Wide>& reader, uint16_t* d, int n, const Px& px, const Mixing& m) {
    constexpr unsigned PB = ByteRunReader<Wide>::PB;
    // A local copy stays in registers across the runs.
    ByteRunReader<Wide> rd = reader;
    while (n > 0) {
        if (!rd.left)
            rd.Load();
        // The part of the run that still falls in this row; the rest stays in left.
        const int k = rd.left < static_cast<uint32_t>(n) ? static_cast<int>(rd.left) : n;
        const uint8_t* p = rd.p;
        switch (rd.cls) {
        // No data to step over: only d, left and n move on, below the switch.
        case RUN_TRANSPARENT:
            break;
        case RUN_OPAQUE:
            if constexpr (Wide) {
                if constexpr (Opaque)
                    CopyRun16<Step>(d, p, k);
                else
                    m.mix.Row<Step, false>(d, p, k, 0);
            } else {
                PaletteRun<Step, Opaque>(d, p, k, px, m);
            }
            p += PB * k;
            break;
        // Each pixel is followed by its level, so the step through the data is one byte longer
        // than for the other classes.
        case RUN_TRANSLUCENT:
            TranslucentRun<Wide, Step, Opaque>(d, p, k, px, m);
            p += (PB + 1) * k;
            break;
        // Pixels equal to the key leave the destination as it was, yet their data is in the stream
        // and p passes over all k of them.
        default: // RUN_KEYED
            if constexpr (Wide) {
                if constexpr (Opaque)
                    KeyedRow16<Step>(d, p, k, px.key);
                else
                    m.mix.Row<Step, true>(d, p, k, px.key);
            } else if constexpr (Opaque) {
                KeyedPaletteRow<Step>(d, p, px.pal, k, px.key);
            } else {
                // Reached only by palette pictures drawn below full level; the other three cases
                // have row routines.
                for (int i = 0; i < k; ++i) {
                    const auto raw = Px::Raw(p + PB * i);
                    if (raw == px.key)
                        continue;
                    uint16_t* q = d + Step * i;
                    *q = Opaque ? px.Color(raw) : Mix(m.t, m.level, px.Color(raw), *q);
                }
            }
            p += PB * k;
            break;
        }
        rd.p = p;
        rd.left -= static_cast<uint32_t>(k);
        d += Step * k;
        n -= k;
    }
    // Without this the next row would start again from where this one began.
    reader = rd;
}

// The rectangle's walk over a stream: skip to its first pixel, then for each row draw w
// and skip the columns outside it. draw returns false when the stream ends the record.
struct RunGeometry {
    uint64_t first;   // pixels before the first drawn one
    uint64_t between; // pixels from the end of one drawn row to the start of the next
    int r0, s0;       // first picture row read, and the pixels skipped at the start of each
    uint16_t* row0;   // destination of the first pixel read
    ptrdiff_t rowStep;
};

// Turns the blit's rectangle into a forward walk over the stream. sx and sy count in the picture
// as it is shown, after mirroring and flipping. The rectangle must lie inside the picture, since a
// negative r0 or s0 would become a huge unsigned skip.
inline RunGeometry Geometry(uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w, int h, int W,
                            int H, bool mirror, bool flip) {
    // With W = 100, sx = 10, w = 30 and mirror, s0 is 60 and s1 is 10: columns 60 to 89 are read
    // forwards and drawn from the right edge to the left.
    const int s0 = mirror ? W - sx - w : sx;
    const int s1 = W - s0 - w;
    // With H = 50, sy = 5, h = 20 and flip, rows 25 to 44 are read downwards and drawn from the
    // bottom up.
    const int r0 = flip ? H - sy - h : sy;
    RunGeometry g;
    g.first = static_cast<uint64_t>(r0) * static_cast<uint64_t>(W) + static_cast<uint64_t>(s0);
    // The columns right of the drawn ones plus those left of them in the next row, 70 in the
    // example above. A blit of whole rows has 0 here and reads straight on.
    g.between = static_cast<uint64_t>(s0) + static_cast<uint64_t>(s1);
    g.r0 = r0;
    g.s0 = s0;
    // The first pixel read lands in the last row when flipped and in the last column when
    // mirrored.
    g.row0 = DestRow(dst, pitch, flip ? dy + h - 1 : dy) + dx + (mirror ? w - 1 : 0);
    g.rowStep = flip ? -static_cast<ptrdiff_t>(pitch) : pitch;
    return g;
}

// The pitch counts bytes, not pixels, and is negative for a flipped blit, so the step is made on a
// byte pointer.
inline uint16_t* NextRow(uint16_t* row, ptrdiff_t step) {
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(row) + step);
}

// Skips longer than this go through the picture's row index, where it has one.
constexpr uint64_t kRowJump = 64;

// With r0 = 0 the first skip is s0, which is never more than between. If between is at most 64
// too, no skip of the blit is long enough to be worth the index.
inline bool WantsRowIndex(const RunGeometry& g) {
    return g.r0 > 0 || g.between > kRowJump;
}

// The reader's states of the row index, found by walking the stream once with Skip. Only
// fills the index in: containers grow in the one build of PictureCache, never here.
template <class Reader, class Save>
bool BuildRowStarts(const uint8_t* stream, int W, int H, Reader rd, RunRowIndex& out, Save&& save) {
    // out.rows must already hold H times perRow states, and rd must stand at the start of stream.
    constexpr int step = RunRowIndex::kColumnStep;
    size_t k = 0;
    for (int row = 0; row < H; ++row)
        for (int c = 0; c < out.perRow; ++c) {
            // The first state is the untouched reader. Within a row the states lie 64 pixels
            // apart, and the step to the next row is what remains: with W = 150 and three states a
            // row, at columns 0, 64 and 128, it is 22.
            if (row || c)
                rd.Skip(static_cast<uint64_t>(c ? step : W - (out.perRow - 1) * step));
            const auto offset = static_cast<uint64_t>(rd.p - stream);
            // Offsets are kept in 32 bits. A stream too long for them gets no index rather than a
            // wrong one.
            if (offset > UINT32_MAX)
                return false;
            out.rows[k++] = save(rd, static_cast<uint32_t>(offset));
        }
    return true;
}

// The state nearest before pixel s0 of picture row r, and what is left to skip.
inline const RunRowStart& NearestState(const RunRowIndex& index, int r, int s0, uint64_t& rest) {
    // For s0 = 100 and three states a row this picks the state at column 64 and leaves 36 pixels
    // to skip. The limit to perRow - 1 keeps the lookup inside row r.
    const int c =
        s0 / RunRowIndex::kColumnStep < index.perRow ? s0 / RunRowIndex::kColumnStep : index.perRow - 1;
    rest = static_cast<uint64_t>(s0 - c * RunRowIndex::kColumnStep);
    return index.rows[static_cast<size_t>(r) * static_cast<size_t>(index.perRow) + static_cast<size_t>(c)];
}

template <bool Wide> bool BuildByteRowStarts(const GraphicRecord* r, RunRowIndex& out) {
    const uint8_t* b = RecordBytes(r);
    const uint8_t* stream = b + (Wide ? rec::Rle16Stream : rec::Rle8Stream);
    return BuildRowStarts(
        stream, rd16(b + rec::Width), rd16(b + rec::Height), ByteRunReader<Wide>{stream}, out,
        [](const ByteRunReader<Wide>& rd, uint32_t at) {
            // A byte run has no fill colour, and its at most 64 pixels fit the 16-bit left.
            return RunRowStart{at, static_cast<uint16_t>(rd.left), static_cast<uint8_t>(rd.cls), 0};
        });
}

// Moves the reader to the first pixel read of picture row r: the row's start, then s0.
template <bool Wide>
void Seek(ByteRunReader<Wide>& rd, const uint8_t* stream, const RunRowIndex& index, int r, int s0) {
    // Replaces the reader's whole state. If the saved state lies inside a run, left and kind stand
    // in for its control byte, which lies before offset and is not read again.
    uint64_t rest = 0;
    const RunRowStart& at = NearestState(index, r, s0, rest);
    rd.p = stream + at.offset;
    rd.left = at.left;
    rd.cls = at.kind;
    rd.Skip(rest);
}

// ownIndex: the row index of stream when it is not the record's own.
template <bool Wide, class Px>
void BltByteRuns(const uint8_t* b, const uint8_t* stream, const Px& px, uint16_t* dst, int pitch, int dx,
                 int dy, int sx, int sy, int w, int h, uint8_t alpha, uint8_t flags,
                 const RunRowIndex* ownIndex = nullptr) {
    // Below alpha 8 nothing is drawn; the encoders use the same limit for their transparent class.
    if (w <= 0 || h <= 0 || alpha < 8)
        return;
    const int W = rd16(b + rec::Width), H = rd16(b + rec::Height);
    // Bit 0 mirrors and bit 1 flips; other bits play no part here.
    const bool mirror = flags & 1, flip = flags & 2;
    const Mixing m(GetAlphaTables(), LevelOf(alpha));
    const RunGeometry g = Geometry(dst, pitch, dx, dy, sx, sy, w, h, W, H, mirror, flip);
    ByteRunReader<Wide> rd{stream};
    // Offsets hold only for the stream they were made from. A caller that passes another stream
    // than the record's must therefore pass its index too, or the record's own would be used on
    // it.
    const RunRowIndex* index =
        !WantsRowIndex(g) ? nullptr
        : ownIndex        ? ownIndex
                          : RowIndexOf(reinterpret_cast<const GraphicRecord*>(b), BuildByteRowStarts<Wide>);
    // Direction and opacity come in as types, so each of the four combinations gets its own row
    // loop without tests inside it.
    auto rows = [&](auto step, auto opaque) {
        constexpr int S = decltype(step)::value;
        constexpr bool O = decltype(opaque)::value;
        uint16_t* row = g.row0;
        for (int j = 0; j < h; ++j) {
            // The first row uses the index whenever there is one; later rows use it only if the
            // gap is longer than 64 pixels, as a short skip is cheaper than a new start. Without
            // an index the skips alone lead to the same pixels.
            if (index && (j == 0 || g.between > kRowJump))
                Seek(rd, stream, *index, g.r0 + j, g.s0);
            else
                rd.Skip(j ? g.between : g.first);
            DrawBytes<Wide, S, O>(rd, row, w, px, m);
            row = NextRow(row, g.rowStep);
        }
    };
    using Op = std::true_type;
    using Gl = std::false_type;
    // At level 31 opaque runs are copied and the levels of single pixels need no scaling.
    if (m.level == 31)
        mirror ? rows(Back{}, Op{}) : rows(Fwd{}, Op{});
    else
        mirror ? rows(Back{}, Gl{}) : rows(Fwd{}, Gl{});
}

struct WordRunReader {
    const uint8_t* p;
    unsigned kind = 0;
    uint32_t left = 0;
    uint16_t fill = 0;

    void Load() {
        // The top four bits are the kind, the low twelve the length less one, so a run has 1 to
        // 4096 pixels. The header 0x2005 means kind 2 and 6 pixels.
        const uint16_t h = rd16(p);
        p += 2;
        kind = h >> 12;
        left = (h & 0x0FFFu) + 1;
        // A fill run has one colour word for all its pixels. It is read here, so p already stands
        // at the next header and no later step may pass over it again.
        if (kind == WORD_RUN_FILL) {
            fill = rd16(p);
            p += 2;
        }
    }
    static bool HasWords(unsigned kind) { return WordRunHasWords(kind); }
    void Skip(uint64_t n) {
        while (n) {
            if (!left)
                Load();
            const uint32_t k = left < n ? left : static_cast<uint32_t>(n);
            // Only kinds with a word for each pixel move p; the others just count down left.
            if (HasWords(kind))
                p += 2 * static_cast<size_t>(k);
            left -= k;
            n -= k;
        }
    }
};

bool BuildWordRowStarts(const GraphicRecord* r, RunRowIndex& out) {
    const uint8_t* b = RecordBytes(r);
    const uint8_t* stream = b + rec::ArgbData;
    return BuildRowStarts(
        stream, rd16(b + rec::Width), rd16(b + rec::Height), WordRunReader{stream}, out,
        [](const WordRunReader& rd, uint32_t at) {
            // The fill colour is saved as well: a state inside a fill run lies past its colour
            // word and could not find it again.
            return RunRowStart{at, static_cast<uint16_t>(rd.left), static_cast<uint8_t>(rd.kind), rd.fill};
        });
}

// Level of an ARGB4444 pixel's nibble a, combined with the global level when not opaque.
template <bool Opaque> inline unsigned NibbleLevel(const AlphaTables& t, unsigned a, unsigned level) {
    // Nibbles 0 to 15 become the odd levels 1 to 31: 0 gives 1, 8 gives 17 and 15 gives 31. A
    // nibble of 0 therefore still mixes a little; callers that want it to draw nothing must test
    // for it first.
    return Opaque ? 2 * a + 1 : t.AlphaScaleTable[level][2 * a + 1];
}

// k ARGB4444 words from p, each mixed at its nibble's level.
template <int Step, bool Opaque> inline void BlendRun(uint16_t* d, const uint8_t* p, int k, const Mixing& m) {
#if defined(TILEHALL_BLIT_AVX2_BUILD)
    // The words are loaded by Step, already in the order of the destination, so colours and levels
    // need no turning round before the mix.
    if (m.lanes && k >= 16) {
        const __m256i lv = _mm256_set1_epi16(static_cast<short>(m.level));
        OverlappedBlocks<16>(
            k,
            [&](int i) TILEHALL_BLOCK {
                const __m256i v = Load16<Step>(p, i);
                __m256i a = NibbleLevelLanes(v);
                if constexpr (!Opaque)
                    a = ScaleLanes(a, lv);
                return MixLanes(Color4444Lanes(v), LoadDest(Dest16<Step>(d, i)), a);
            },
            [&](int i, __m256i v) TILEHALL_BLOCK { StoreDest(Dest16<Step>(d, i), v); });
        return;
    }
#endif
#if defined(__SSE2__)
    if (m.lanes && k >= 8) {
        const __m128i lv = _mm_set1_epi16(static_cast<short>(m.level));
        OverlappedBlocks<8>(
            k,
            [&](int i) TILEHALL_BLOCK {
                const __m128i v = Load8<Step>(p, i);
                __m128i a = NibbleLevelLanes(v);
                if constexpr (!Opaque)
                    a = ScaleLanes(a, lv);
                const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Dest8<Step>(d, i)));
                return MixLanes(Color4444Lanes(v), old, a);
            },
            [&](int i, __m128i v)
                TILEHALL_BLOCK { _mm_storeu_si128(reinterpret_cast<__m128i*>(Dest8<Step>(d, i)), v); });
        return;
    }
#endif
    for (int i = 0; i < k; ++i) {
        uint16_t* q = d + Step * i;
        // The high nibble gives the level, the low twelve bits the place in the colour table.
        const uint16_t v = rd16(p + 2 * i);
        *q = Mix(m.t, NibbleLevel<Opaque>(m.t, v >> 12, m.level), m.t.Color4444Table[v & 0x0FFF], *q);
    }
}

// k pixels of one colour at one level.
template <int Step> inline void FillRun(uint16_t* d, int k, uint16_t col, unsigned c, const Mixing& m) {
    // Level 31 replaces the pixels, so the destination is not read.
    if (c == 31) {
        for (int i = 0; i < k; ++i)
            d[Step * i] = col;
        return;
    }
    // A fill mixes the same colour into every pixel: the direction does not matter.
    uint16_t* first = Step == 1 ? d : d - (k - 1);
#if defined(TILEHALL_BLIT_AVX2_BUILD)
    if (m.lanes && k >= 16) {
        const __m256i l = _mm256_set1_epi16(static_cast<short>(c)),
                      s = _mm256_set1_epi16(static_cast<short>(col));
        OverlappedBlocks<16>(
            k, [&](int i) TILEHALL_BLOCK { return MixLanes(s, LoadDest(first + i), l); },
            [&](int i, __m256i v) TILEHALL_BLOCK { StoreDest(first + i, v); });
        return;
    }
#endif
#if defined(__SSE2__)
    if (m.lanes && k >= 8) {
        const __m128i l = _mm_set1_epi16(static_cast<short>(c)), s = _mm_set1_epi16(static_cast<short>(col));
        OverlappedBlocks<8>(
            k,
            [&](int i) TILEHALL_BLOCK {
                return MixLanes(s, _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + i)), l);
            },
            [&](int i, __m128i v)
                TILEHALL_BLOCK { _mm_storeu_si128(reinterpret_cast<__m128i*>(first + i), v); });
        return;
    }
#endif
    // first is the lowest address of the run in both directions, so this loop goes upwards for
    // mirrored rows too.
    for (int i = 0; i < k; ++i)
        first[i] = Mix(m.t, c, col, first[i]);
}

// Like DrawBytes, but returns false when it meets an end run. The pixels drawn before it stay, and
// the caller must draw no more rows.
template <int Step, bool Opaque>
inline bool DrawWords(WordRunReader& rd, uint16_t* d, int n, const Mixing& m) {
    const AlphaTables& t = m.t;
    const unsigned level = m.level;
    while (n > 0) {
        if (!rd.left)
            rd.Load();
        // Tested before the run's length is used, because an end run has no pixels to draw.
        if (rd.kind >= WORD_RUN_END_FIRST)
            return false;
        const int k = rd.left < static_cast<uint32_t>(n) ? static_cast<int>(rd.left) : n;
        const uint8_t* p = rd.p;
        switch (rd.kind) {
        case WORD_RUN_SKIP:
            break;
        // Literal words are already in the destination's colour format and bypass the 4444 table.
        case WORD_RUN_LITERAL:
            if constexpr (Opaque)
                CopyRow16<Step>(d, p, k);
            else
                m.mix.Row<Step, false>(d, p, k, 0);
            break;
        // Goes through the mix for each word, also for nibbles 0 and 15, which a cutout run treats
        // apart.
        case WORD_RUN_BLEND:
            BlendRun<Step, Opaque>(d, p, k, m);
            break;
        // Nibble 0 leaves the destination alone, 15 draws the colour at the blit's level alone,
        // and those between mix as in a blend run. At full opacity 15 is a plain store.
        case WORD_RUN_CUTOUT:
            for (int i = 0; i < k; ++i) {
                uint16_t* q = d + Step * i;
                const uint16_t v = rd16(p + 2 * i);
                const unsigned a = v >> 12;
                if (a == 0)
                    continue;
                const uint16_t c = t.Color4444Table[v & 0x0FFF];
                if (a == 15)
                    *q = Opaque ? c : Mix(t, level, c, *q);
                else
                    *q = Mix(t, NibbleLevel<Opaque>(t, a, level), c, *q);
            }
            break;
        // Colour and level are the same for the whole run, so they are looked up once.
        default: // WORD_RUN_FILL
            FillRun<Step>(d, k, t.Color4444Table[rd.fill & 0x0FFF],
                          NibbleLevel<Opaque>(t, rd.fill >> 12, level), m);
            break;
        }
        // Skip runs have no words, and a fill run's colour was already passed in Load.
        if (WordRunReader::HasWords(rd.kind))
            rd.p += 2 * static_cast<size_t>(k);
        rd.left -= static_cast<uint32_t>(k);
        d += Step * k;
        n -= k;
    }
    return true;
}

} // namespace

namespace blit::TILEHALL_BLIT_SET {

void BltRle16(const GraphicRecord* r, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w, int h,
              uint8_t alpha, uint8_t flags) {
    // True means that the picture has been drawn and the stream is not needed.
    if (DrewAsPlane(r, dst, pitch, dx, dy, sx, sy, w, h, alpha, flags))
        return;
    const uint8_t* b = RecordBytes(r);
    BltByteRuns<true>(b, b + rec::Rle16Stream, Rle16Pixels{rd16(b + rec::Rle16Key)}, dst, pitch, dx, dy, sx,
                      sy, w, h, alpha, flags);
}

void BltRle8(const GraphicRecord* r, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w, int h,
             uint8_t alpha, uint8_t flags) {
    if (DrewAsPlane(r, dst, pitch, dx, dy, sx, sy, w, h, alpha, flags))
        return;
    const uint8_t* b = RecordBytes(r);
    // The wide stream has colours in place of indexes and no keyed runs, so the key of 0 is never
    // compared. b still supplies the width and height, and the index must be the wide stream's own
    // because its offsets differ from the record's.
    if (const WideRuns* wide = WideRunsOf(r))
        return BltByteRuns<true>(b, wide->stream.data(), Rle16Pixels{0}, dst, pitch, dx, dy, sx, sy, w, h,
                                 alpha, flags, &wide->rows);
    // Used when there is no wide form, as for a record that is not tracked: the palette is then
    // read at each pixel.
    BltByteRuns<false>(b, b + rec::Rle8Stream, Rle8Pixels{b[rec::Rle8KeyIndex], b + rec::Rle8Palette}, dst,
                       pitch, dx, dy, sx, sy, w, h, alpha, flags);
}

void BltArgb4444Rle(const GraphicRecord* r, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w,
                    int h, uint8_t alpha, uint8_t flags) {
    if (w <= 0 || h <= 0 || alpha < 8)
        return;
    // The premixed form is worked out for full opacity, so lower levels have to go through the
    // stream.
    if (LevelOf(alpha) == 31 && DrewPremixed(r, dst, pitch, dx, dy, sx, sy, w, h, alpha, flags))
        return;
    const uint8_t* b = RecordBytes(r);
    const int W = rd16(b + rec::Width), H = rd16(b + rec::Height);
    const bool mirror = flags & 1, flip = flags & 2;
    const Mixing m(GetAlphaTables(), LevelOf(alpha));
    const RunGeometry g = Geometry(dst, pitch, dx, dy, sx, sy, w, h, W, H, mirror, flip);
    const uint8_t* stream = b + rec::ArgbData;
    WordRunReader rd{stream};
    // Follows the same rule as the byte runs: a blit with only short skips does not cause an index
    // to be built.
    const RunRowIndex* index = WantsRowIndex(g) ? RowIndexOf(r, BuildWordRowStarts) : nullptr;
    auto rows = [&](auto step, auto opaque) {
        constexpr int S = decltype(step)::value;
        constexpr bool O = decltype(opaque)::value;
        uint16_t* row = g.row0;
        for (int j = 0; j < h; ++j) {
            if (index && (j == 0 || g.between > kRowJump)) {
                uint64_t rest = 0;
                const RunRowStart& at = NearestState(*index, g.r0 + j, g.s0, rest);
                rd.p = stream + at.offset;
                rd.left = at.left;
                rd.kind = at.kind;
                // Needed when the state lies inside a fill run; without it the run would go on in
                // the colour of an earlier one.
                rd.fill = at.fill;
                rd.Skip(rest);
            } else {
                rd.Skip(j ? g.between : g.first);
            }
            // An end run stops the whole blit, not just this row: the remaining rows keep their
            // old pixels.
            if (!DrawWords<S, O>(rd, row, w, m))
                return;
            row = NextRow(row, g.rowStep);
        }
    };
    if (m.level == 31)
        mirror ? rows(Back{}, std::true_type{}) : rows(Fwd{}, std::true_type{});
    else
        mirror ? rows(Back{}, std::false_type{}) : rows(Fwd{}, std::false_type{});
}

} // namespace blit::TILEHALL_BLIT_SET

#if !defined(TILEHALL_BLIT_KERNELS_ONLY)

// Rewrites the stored colours in place; the lengths and places of the runs do not change. Red
// 0xF800 becomes 0x7C00. It must run once per record, since a second pass would shift the same
// colour to 0x3E00.
void ConvertRle16To555(GraphicRecord* r) {
    uint8_t* b = RecordBytes(r);
    // The key is converted like the pixels, otherwise the keyed runs would no longer match it.
    wr16(b + rec::Rle16Key, Rgb565To555(rd16(b + rec::Rle16Key)));
    uint64_t left = static_cast<uint64_t>(rd16(b + rec::Width)) * rd16(b + rec::Height);
    uint8_t* p = b + rec::Rle16Stream;
    while (left) {
        const uint8_t c = *p++;
        const unsigned cls = c & 0xC0u;
        uint32_t n = (c & 0x3Fu) + 1;
        // The last run may reach past the picture; only the pixels that belong to it are touched.
        if (n > left)
            n = static_cast<uint32_t>(left);
        left -= n;
        if (cls == RUN_TRANSPARENT)
            continue;
        // A translucent pixel has its level after the colour, and that third byte is stepped over
        // unchanged.
        const unsigned stride = cls == RUN_TRANSLUCENT ? 3 : 2;
        for (uint32_t i = 0; i < n; ++i, p += stride)
            wr16(p, Rgb565To555(rd16(p)));
    }
}

void ConvertArgb4444RleTo555(GraphicRecord* r) {
    uint8_t* b = RecordBytes(r);
    uint64_t left = static_cast<uint64_t>(rd16(b + rec::Width)) * rd16(b + rec::Height);
    uint8_t* p = b + rec::ArgbData;
    while (left) {
        const uint16_t h = rd16(p);
        p += 2;
        const unsigned kind = h >> 12;
        uint32_t n = (h & 0x0FFFu) + 1;
        if (n > left)
            n = static_cast<uint32_t>(left);
        left -= n;
        // Only literal words are RGB565. The words of the other kinds and the fill colour are
        // ARGB4444, turned into colours by the table at drawing time, so they are passed over
        // unchanged.
        if (kind == WORD_RUN_LITERAL)
            for (uint32_t i = 0; i < n; ++i, p += 2)
                wr16(p, Rgb565To555(rd16(p)));
        else if (WordRunReader::HasWords(kind))
            p += 2 * static_cast<size_t>(n);
        else if (kind == WORD_RUN_FILL)
            p += 2;
    }
}

bool BuildWideRuns(const GraphicRecord* r, WideRuns& out) {
    if (r->id != GF_PIC8_RLE)
        return false;
    const uint8_t* b = RecordBytes(r);
    const int W = rd16(b + rec::Width), H = rd16(b + rec::Height);
    const uint8_t key = b[rec::Rle8KeyIndex];
    const uint8_t* pal = b + rec::Rle8Palette;
    std::vector<uint8_t>& o = out.stream;
    o.clear();
    // Appends one run of n pixels, with p at its first index. n must be 1 to 64 to fit the control
    // byte; this holds because the runs read are no longer than that and are only cut shorter.
    auto run = [&](unsigned cls, const uint8_t* p, uint32_t n) {
        o.push_back(static_cast<uint8_t>(cls | (n - 1)));
        for (uint32_t i = 0; i < n && cls != RUN_TRANSPARENT; ++i) {
            // Translucent pixels are pairs of index and level, so their indexes lie two bytes
            // apart. The level is copied after the colour as it is.
            const uint8_t* c = pal + 2 * size_t{p[cls == RUN_TRANSLUCENT ? 2 * i : i]};
            o.insert(o.end(), c, c + 2);
            if (cls == RUN_TRANSLUCENT)
                o.push_back(p[2 * i + 1]);
        }
    };
    // Only the pixels of the picture are read, as a blit reads them.
    ByteRunReader<false> rd{b + rec::Rle8Stream};
    for (uint64_t left = static_cast<uint64_t>(W) * static_cast<uint64_t>(H); left;) {
        rd.Load();
        // A run that reaches past the picture is cut to the pixels still missing.
        const uint32_t n = rd.left < left ? rd.left : static_cast<uint32_t>(left);
        const uint8_t* p = rd.p;
        if (rd.cls != RUN_KEYED) {
            run(rd.cls, p, n);
        } else {
            // Splits a keyed run wherever it changes between key and other indexes. With key 0 the
            // indexes 0 0 5 7 0 become two transparent pixels, two opaque ones and one transparent
            // one.
            for (uint32_t i = 0; i < n;) {
                const bool skip = p[i] == key;
                uint32_t e = i + 1;
                while (e < n && (p[e] == key) == skip)
                    ++e;
                run(skip ? RUN_TRANSPARENT : RUN_OPAQUE, p + i, e - i);
                i = e;
            }
        }
        // Moves past the run's full data by hand, as run read it through p; left 0 makes the next
        // Load start at a control byte.
        rd.p += static_cast<size_t>(rd.left) * ByteRunReader<false>::DataBytes(rd.cls);
        rd.left = 0;
        left -= n;
    }
    constexpr int step = RunRowIndex::kColumnStep;
    // Rounds up, so the last stretch of a row has its state too: widths up to 64 get one, 65 gets
    // two and 150 gets three.
    out.rows.perRow = W > step ? (W + step - 1) / step : 1;
    out.rows.rows.resize(static_cast<size_t>(H) * static_cast<size_t>(out.rows.perRow));
    // Taken only now that the stream has its final size, since growing may move its bytes. The
    // index stores offsets, so it does not depend on this address.
    const uint8_t* stream = o.data();
    return BuildRowStarts(
        stream, W, H, ByteRunReader<true>{stream}, out.rows, [](const ByteRunReader<true>& w, uint32_t at) {
            return RunRowStart{at, static_cast<uint16_t>(w.left), static_cast<uint8_t>(w.cls), 0};
        });
}

bool BuildRunPicture(const GraphicRecord* r, RunPicture& out) {
    if (r->id != GF_PIC16_RLE && r->id != GF_PIC8_RLE)
        return false;
    const bool wide = r->id == GF_PIC16_RLE;
    const uint8_t* b = RecordBytes(r);
    const size_t n = static_cast<size_t>(rd16(b + rec::Width)) * rd16(b + rec::Height);
    const uint8_t* pal = b + rec::Rle8Palette;
    // Both keys are read whatever the format; wide decides below which one is compared.
    const uint16_t key16 = rd16(b + rec::Rle16Key);
    const uint8_t key8 = b[rec::Rle8KeyIndex];
    out.usable = false;
    // Everything starts as level 0, so transparent runs need no writing.
    out.colours.assign(2 * n, 0);
    out.plane.assign(n, 0);
    const uint8_t* p = b + (wide ? rec::Rle16Stream : rec::Rle8Stream);
    const unsigned pb = wide ? 2 : 1;
    for (size_t at = 0; at < n;) {
        const uint8_t c = *p++;
        const unsigned cls = c & 0xC0u;
        // One translucent run rules out the plane form. The result is true with usable false and
        // empty buffers: the record was read, but has to be drawn from its stream.
        if (cls == RUN_TRANSLUCENT) {
            out.colours.clear();
            out.plane.clear();
            return true;
        }
        const size_t count = (c & 0x3Fu) + 1u;
        const size_t k = count < n - at ? count : n - at;
        if (cls != RUN_TRANSPARENT) {
            for (size_t i = 0; i < k; ++i) {
                const uint8_t* q = p + pb * i;
                const uint8_t* colour = wide ? q : pal + 2 * size_t{*q};
                // The two colour bytes are copied as stored, from the stream or from the palette
                // entry.
                std::memcpy(out.colours.data() + 2 * (at + i), colour, 2);
                // The colour of a keyed pixel is stored all the same; its level of 0 is what hides
                // it.
                const bool keyed = cls == RUN_KEYED && (wide ? rd16(q) == key16 : *q == key8);
                out.plane[at + i] = keyed ? 0 : 31;
            }
            // Passes the data of the whole run, while at moves only by the pixels inside the
            // picture.
            p += pb * count;
        }
        at += k;
    }
    out.usable = true;
    return true;
}

// Walks the control bytes and tells whether the first len bytes hold enough whole runs for the
// given pixels. For 100 opaque palette pixels, runs of 64 and 36 need 65 + 37 = 102 bytes. Bytes
// after the last needed run are ignored, and for 0 pixels the result is true without reading s.
bool ByteRunStreamCovers(const uint8_t* s, size_t len, bool wide, uint64_t pixels) {
    const unsigned pb = wide ? 2 : 1;
    size_t pos = 0;
    uint64_t covered = 0;
    while (covered < pixels) {
        if (pos >= len)
            return false;
        const uint8_t c = s[pos++];
        const unsigned cls = c & 0xC0u;
        const unsigned n = (c & 0x3Fu) + 1;
        const size_t data =
            cls == RUN_TRANSPARENT ? 0 : static_cast<size_t>(n) * (cls == RUN_TRANSLUCENT ? pb + 1 : pb);
        // pos is at most len here, so the subtraction cannot wrap, while a sum of pos and data
        // could. The last run must have all its data, even for pixels past the picture.
        if (data > len - pos)
            return false;
        pos += data;
        covered += n;
    }
    return true;
}

// The same walk over 16-bit headers. For 5000 pixels, a fill of 4096 takes 4 bytes and a literal
// run of 904 takes 2 + 1808, so 1814 bytes are enough.
bool WordRunStreamCovers(const uint8_t* s, size_t len, uint64_t pixels) {
    size_t pos = 0;
    uint64_t covered = 0;
    while (covered < pixels) {
        // A header needs two bytes; a single byte left over is not read.
        if (len - pos < 2)
            return false;
        const uint16_t h = rd16(s + pos);
        pos += 2;
        const unsigned kind = h >> 12;
        const unsigned n = (h & 0x0FFFu) + 1;
        // A fill run needs just its one colour word, however long it is.
        const size_t data = WordRunReader::HasWords(kind) ? 2 * static_cast<size_t>(n)
                            : kind == WORD_RUN_FILL       ? 2
                                                          : 0;
        if (data > len - pos)
            return false;
        pos += data;
        covered += n;
    }
    return true;
}

#endif
