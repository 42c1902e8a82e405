#pragma once
// What the blitters keep per picture: the row index of a run-length stream, the spans of
// a keyed picture or an alpha plane, the colours of a palette picture and the 16-bit and
// plane forms of run-length streams, each built at the first blit that needs it and freed
// with the picture. Only records the engine handed out
// (its allocators and package loads) are indexed, since only their end is seen: a record
// held elsewhere is always drawn from its stream's top. An index changes no pixel: it
// holds the reader's state where each picture row starts, found by the same reader.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Graphic.h"

// The stream reader's state at one pixel of the picture.
struct RunRowStart {
    uint32_t offset; // bytes from the stream's first run
    uint16_t left;   // pixels left in the current run; 0: the next header comes first
    uint8_t kind;    // class of a byte run, kind of a word run
    uint16_t fill;   // colour of a word fill run
};

// The states at the start of every row and every kColumnStep pixels into it, so a
// rectangle's row is reached by skipping fewer than kColumnStep pixels.
struct RunRowIndex {
    static constexpr int kColumnStep = 64;
    int perRow = 1; // states per row
    std::vector<RunRowStart> rows;
};

// Fills in out, which comes sized: perRow states for each of the picture's rows.
using RunRowIndexBuilder = bool (*)(const GraphicRecord* rec, RunRowIndex& out);

// Stretches of a picture row: SPAN_SKIP draws nothing (key, level 0), SPAN_COPY draws its
// pixels whole (no key, level 31), SPAN_MIXED goes pixel by pixel. Stretches of skip or
// copy shorter than kMinSpan are folded into mixed ones.
enum SpanKind : uint8_t { SPAN_SKIP, SPAN_COPY, SPAN_MIXED };

struct PictureSpan {
    uint16_t start, length;
    SpanKind kind;
};

// What a row's columns c0 to c0 + w are when one span holds them all, else ROW_SPLIT.
constexpr uint8_t ROW_SPLIT = 3;

struct SpanIndex {
    static constexpr int kMinSpan = 16;
    std::vector<uint32_t> rowFirst; // spans of row r: [rowFirst[r], rowFirst[r + 1])
    std::vector<PictureSpan> spans;
    std::vector<PictureSpan> longest; // per row: its longest span, which most blits lie in
    bool allCopy = false;             // every row one copy: no key, every level 31
    // Whole rows: row r's kind where one span holds it all, else ROW_SPLIT, and how many rows
    // from r down (bandDown) and up (bandUp) share that kind, so a blit of whole rows takes
    // a band of them at once.
    std::vector<uint8_t> rowKind;
    std::vector<uint16_t> bandDown, bandUp;

    uint8_t KindAcross(size_t row, int c0, int w) const {
        const PictureSpan& s = longest[row];
        return s.start <= c0 && s.start + s.length >= c0 + w ? static_cast<uint8_t>(s.kind) : ROW_SPLIT;
    }
};

// The colours of a palette picture's pixels, each its palette entry's two bytes as a 16-bit
// picture stores them, so its rows are copied and mixed as 16-bit rows are.
struct PictureColours {
    std::vector<uint8_t> bytes; // two per pixel, rows top first
};

// A palette run-length stream (GF_PIC8_RLE) as a 16-bit one that draws every pixel alike:
// indexes replaced by their colours, keyed runs split into transparent and opaque ones; with
// the row index of the new stream.
struct WideRuns {
    std::vector<uint8_t> stream;
    RunRowIndex rows;
};

// The spans of the keyed and alpha-plane formats (GF_PIC16_KEY, GF_PIC8_KEY,
// GF_PIC16_ALPHA, GF_PIC8_ALPHA); false for any other record.
bool BuildPictureSpans(const GraphicRecord* rec, SpanIndex& out);

// The colours of the palette formats (GF_PIC8, GF_PIC8_KEY, GF_PIC8_ALPHA); false for any
// other record.
bool BuildPictureColours(const GraphicRecord* rec, PictureColours& out);

void TrackPicture(const GraphicRecord* rec);
// Drops what is kept for the record; it is tracked no more.
void ForgetPicture(const GraphicRecord* rec);
// Drops what is kept, as the record's bytes changed; it stays tracked.
void RefreshPicture(const GraphicRecord* rec);
// The record's index, built by build on first use; null for records not tracked or when
// build fails. Valid until the record is forgotten or refreshed.
const RunRowIndex* RowIndexOf(const GraphicRecord* rec, RunRowIndexBuilder build);
// The record's spans, built on first use; null as above.
const SpanIndex* SpansOf(const GraphicRecord* rec);
// The record's colours, built on first use; null as above.
const PictureColours* ColoursOf(const GraphicRecord* rec);
// The colours of a plain or keyed picture (GF_PIC16, GF_PIC8, GF_PIC16_KEY, GF_PIC8_KEY)
// with every row reversed, which a mirrored blit copies forwards from the same source column
// (keyed pictures their spans of copies only); built on the second mirrored blit, null
// before and as above.
const PictureColours* MirroredColoursOf(const GraphicRecord* rec);
// What an opaque blit of a keyed picture (GF_PIC16_KEY, GF_PIC8_KEY) draws through, found
// under one lock: its spans, its colours (GF_PIC8_KEY; without them no spans either) and,
// for a mirrored blit, its reversed rows (MirroredColoursOf); each null as above.
struct KeyedForms {
    const SpanIndex* spans = nullptr;
    const PictureColours* colours = nullptr;
    const PictureColours* reversed = nullptr;
};
KeyedForms KeyedFormsOf(const GraphicRecord* rec, bool mirrored);
// The record's 16-bit runs, built on first use; null as above.
const WideRuns* WideRunsOf(const GraphicRecord* rec);

// A run-length picture without translucent runs (GF_PIC16_RLE, GF_PIC8_RLE) drawn as a
// picture with an alpha plane: colours, levels 0 (transparent or key) and 31, and the
// spans of the levels. Streams with translucent runs are not usable so (a level of 0 or
// 31 in them still mixes); they keep usable false.
struct RunPicture {
    bool usable = false;
    std::vector<uint8_t> colours; // two bytes a pixel, rows top first
    std::vector<uint8_t> plane;   // one level a pixel
    SpanIndex spans;
};

// Fills in colours and plane for the byte-run formats; false for any other record.
bool BuildRunPicture(const GraphicRecord* rec, RunPicture& out);
// The record's plane form, built on first use; null as above.
const RunPicture* RunPictureOf(const GraphicRecord* rec);

// Bytes placed at a chosen offset in a 4 KiB page. A memcpy of a row whose source lies up to
// a few hundred bytes below its destination in the page runs about a third slower: its loads
// look to the processor as if they read the stores just before them (the engine's own copy
// loop does not mind). Forms that blits copy whole rows from are placed half a page from
// where the blit that builds them draws; forms under 16 KiB are not placed.
class PagePlacedBytes {
public:
    // n bytes of v, the first at an address congruent to along + 2048 modulo 4096.
    void assign(size_t n, uint8_t v, uintptr_t along);
    uint8_t* data() { return at_; }
    const uint8_t* data() const { return at_; }
    size_t size() const { return size_; }

private:
    std::unique_ptr<uint8_t[]> block_;
    uint8_t* at_ = nullptr;
    size_t size_ = 0;
};

// A picture with per-pixel levels drawn at full opacity, each pixel's own part of the mix
// worked out once: term holds AlphaColorTable[a][colour] for a pixel mixed at level a (its
// colour for a pixel drawn whole) and keep the level of the destination's part, 31 - a (0
// for a pixel drawn whole), or kKeep for a pixel left as it is; every other pixel becomes
// term + AlphaColorTable[keep][destination], as the blitters mix it. Built for the alpha
// planes, ARGB4444 and the run-length streams (word streams only without an end run), on a
// picture's second opaque blit, so a picture drawn once is not worked over; its spans:
// keep 0 copies, kKeep skips.
// Rows whose bytes are a multiple of 1 KiB are stored stride pixels apart, 32 more than the
// picture is wide: a piece of such a picture read rows that all fell in one or two sets of
// the first cache level, which holds eight lines a set, and every blit of it missed there.
struct PremixedPicture {
    static constexpr uint8_t kKeep = 0xFF;
    static constexpr size_t kRowPad = 32;
    // Pixels from one stored row to the next, for term and keep alike.
    static size_t StrideFor(size_t W) { return W >= 512 && (2 * W) % 1024 == 0 ? W + kRowPad : W; }
    size_t stride = 0;
    PagePlacedBytes term;      // two bytes a pixel, rows top first
    std::vector<uint8_t> keep; // one a pixel
    SpanIndex spans;
};

// Fills in term and keep, term placed by along (PagePlacedBytes); false for records it does
// not cover.
bool BuildPremixedPicture(const GraphicRecord* rec, PremixedPicture& out, uintptr_t along);
// The record's premixed form, built on its second use; null before, and as above. For a
// mirrored blit, from the second one on, the form with every row reversed (reversed set),
// which a mirrored blit draws forwards from the same source column. along: where the form
// would start if the blit's first pixel read lay where it is drawn; a form built now is
// placed by it.
const PremixedPicture* PremixedOf(const GraphicRecord* rec, bool mirrored, bool& reversed,
                                  uintptr_t along = 0);
