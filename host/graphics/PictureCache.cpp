/*
 * Keeps, beside each tracked record, forms derived from its bytes that are quicker to draw: row
 * indexes, spans, looked-up colours, widened runs, premixed pixels and mirrored copies.
 * TrackPicture makes an empty entry, and the lookup functions build a part on first request, or on
 * a later one for the mirrored and premixed forms. One mutex guards the map and its parts, while a
 * change counter lets PremixedOf answer from per-thread notes without it. Returned pointers belong
 * to the cache and end when their record is tracked again, refreshed or forgotten.
 */
#include "PictureCache.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

#include "AlphaTables.h"
#include "RecordBytes.h"
#include "RunLength.h"

namespace {

// What a tracked record has; each part null until built.
struct Kept {
    std::unique_ptr<RunRowIndex> rows;
    std::unique_ptr<SpanIndex> spans;
    std::unique_ptr<PictureColours> colours;
    std::unique_ptr<WideRuns> wide;
    std::unique_ptr<RunPicture> runs;
    std::unique_ptr<PictureColours> mirroredColours;
    // Set by the first mirrored request, which gets null; the next one builds the colours.
    bool mirroredColoursAsked = false;
    std::unique_ptr<PremixedPicture> premixed, mirroredPremixed;
    // The premixed form waits for the second blit, its mirrored form for the second
    // mirrored one; None: the record has none.
    enum class Premix : uint8_t { NotAsked, Asked, None } premix = Premix::NotAsked;
    bool mirrorAsked = false;
};

struct Cache {
    // Guards entries, recent and all kept parts. The counter below is atomic because PremixedOf
    // reads it without the lock.
    std::mutex lock;
    std::unordered_map<const GraphicRecord*, Kept> entries;
    // Counts the changes that can free a kept part (tracking, forgetting, refreshing), so
    // a thread's own note of a part it was given holds while the count is what it was then.
    std::atomic<uint64_t> changes{0};

    // The entries last found, by the record's address, so a blit finds its record without
    // hashing it; a slot goes with its entry, and the map's entries never move.
    struct Recent {
        const GraphicRecord* rec = nullptr;
        Kept* kept = nullptr;
    };
    // Must stay a power of two, since SlotOf masks with kRecent - 1.
    static constexpr size_t kRecent = 1024;
    std::array<Recent, kRecent> recent{};

    static size_t SlotOf(const GraphicRecord* rec) {
        // The low four bits are dropped because they vary little between aligned blocks. Records
        // 16 KiB apart share a slot, such as 0x10000 and 0x14000, and then simply replace each
        // other there.
        return (reinterpret_cast<uintptr_t>(rec) >> 4) & (kRecent - 1);
    }
    Kept* Find(const GraphicRecord* rec) {
        // The caller holds the lock. A record that is not in the map leaves the slot alone, and a
        // null record gives null, since an empty slot has a null kept and null is never tracked.
        Recent& slot = recent[SlotOf(rec)];
        if (slot.rec != rec) {
            const auto it = entries.find(rec);
            if (it == entries.end())
                return nullptr;
            slot = {rec, &it->second};
        }
        return slot.kept;
    }
    void Erase(const GraphicRecord* rec) {
        // The slot is cleared first, as it would otherwise point at a Kept that the map has freed.
        if (recent[SlotOf(rec)].rec == rec)
            recent[SlotOf(rec)] = {};
        entries.erase(rec);
    }
};

// Works in two passes: the first cuts each row into spans of one kind, the second sums up whole
// rows and bands of like rows. W must be at least 1 when there are rows, because the longest span
// of a row is taken without a check for an empty row.
template <class Classify> void BuildSpans(int W, int H, Classify&& kindAt, SpanIndex& out) {
    // Row y owns the spans from rowFirst[y] up to, but not including, rowFirst[y + 1], so the list
    // has H + 1 entries.
    out.rowFirst.assign(1, 0);
    out.spans.clear();
    out.longest.clear();
    for (int y = 0; y < H; ++y) {
        const size_t first = out.spans.size();
        auto add = [&](int start, int length, SpanKind kind) {
            // Short copy and skip runs are demoted to mixed and join a mixed neighbour. Runs of 2,
            // 1 and 3 pixels, if all are below kMinSpan, end as one mixed span of 6.
            if (kind != SPAN_MIXED && length < SpanIndex::kMinSpan)
                kind = SPAN_MIXED;
            // Comparing with first keeps a span from joining one of the row above. Spans of the
            // other kinds need no joining, since a run ends only where its kind changes.
            if (out.spans.size() > first && out.spans.back().kind == kind && kind == SPAN_MIXED) {
                out.spans.back().length = static_cast<uint16_t>(out.spans.back().length + length);
                return;
            }
            out.spans.push_back({static_cast<uint16_t>(start), static_cast<uint16_t>(length), kind});
        };
        int x = 0;
        while (x < W) {
            const SpanKind k = kindAt(y, x);
            int e = x + 1;
            while (e < W && kindAt(y, e) == k)
                ++e;
            add(x, e - x, k);
            x = e;
        }
        out.rowFirst.push_back(static_cast<uint32_t>(out.spans.size()));
        out.longest.push_back(*std::max_element(
            out.spans.begin() + static_cast<ptrdiff_t>(first), out.spans.end(),
            [](const PictureSpan& a, const PictureSpan& b) { return a.length < b.length; }));
    }
    const size_t rows = static_cast<size_t>(H);
    out.rowKind.resize(rows);
    out.bandDown.resize(rows);
    out.bandUp.resize(rows);
    // A row has a single kind only when its longest span fills it. bandUp counts the like rows
    // that end at y, itself included: kinds copy, copy, skip, copy give 1, 2, 1, 1. Split rows
    // form bands among themselves too.
    for (size_t y = 0; y < rows; ++y) {
        const PictureSpan& s = out.longest[y];
        out.rowKind[y] = s.length == W ? static_cast<uint8_t>(s.kind) : ROW_SPLIT;
        out.bandUp[y] = y > 0 && out.rowKind[y] == out.rowKind[y - 1] && out.bandUp[y - 1] < 0xFFFF
                            ? static_cast<uint16_t>(out.bandUp[y - 1] + 1)
                            : uint16_t{1};
    }
    // Runs from the bottom because each count builds on the row below. The same four rows give 2,
    // 1, 1, 1.
    for (size_t y = rows; y-- > 0;)
        out.bandDown[y] = y + 1 < rows && out.rowKind[y] == out.rowKind[y + 1] && out.bandDown[y + 1] < 0xFFFF
                              ? static_cast<uint16_t>(out.bandDown[y + 1] + 1)
                              : uint16_t{1};
    // A picture without rows also counts as all copy.
    out.allCopy = std::all_of(out.longest.begin(), out.longest.end(),
                              [W](const PictureSpan& s) { return s.kind == SPAN_COPY && s.length == W; });
}

SpanKind LevelKind(uint8_t a) {
    // Levels run from 0, which leaves the pixel beneath, to 31, which covers it; larger values are
    // taken as 31.
    return a == 0 ? SPAN_SKIP : a >= 31 ? SPAN_COPY : SPAN_MIXED;
}

Cache& TheCache() {
    static Cache c;
    return c;
}

} // namespace

void TrackPicture(const GraphicRecord* rec) {
    if (!rec)
        return;
    Cache& c = TheCache();
    std::lock_guard<std::mutex> hold(c.lock);
    // Raised for a new record too: its address may have belonged to an earlier one that other
    // threads still have in their notes.
    c.changes.fetch_add(1, std::memory_order_release);
    try {
        // Tracking an address again drops all that was kept for it. The entry is assigned in
        // place, so a recent slot that points at it stays good.
        c.entries[rec] = Kept{};
    } catch (const std::bad_alloc&) {
        // Untracked, the record is drawn from its own bytes alone.
        c.Erase(rec);
    }
}

void ForgetPicture(const GraphicRecord* rec) {
    if (!rec)
        return;
    Cache& c = TheCache();
    std::lock_guard<std::mutex> hold(c.lock);
    c.changes.fetch_add(1, std::memory_order_release);
    c.Erase(rec);
}

void RefreshPicture(const GraphicRecord* rec) {
    Cache& c = TheCache();
    std::lock_guard<std::mutex> hold(c.lock);
    c.changes.fetch_add(1, std::memory_order_release);
    // The entry stays but is emptied, asked flags included, so the mirrored and premixed forms
    // wait for a repeated request again.
    if (Kept* kept = c.Find(rec))
        *kept = Kept{};
}

namespace {

// The part of a tracked record's entry, made by build on first use; null when build fails.
// The cache's lock is held.
template <class T, class Build> const T* PartIn(Kept& kept, std::unique_ptr<T> Kept::*part, Build&& build) {
    std::unique_ptr<T>& slot = kept.*part;
    if (!slot) {
        try {
            // Built aside and moved in only when complete, so a failed build leaves the slot null
            // and the next request tries again.
            auto made = std::make_unique<T>();
            if (!build(*made))
                return nullptr;
            slot = std::move(made);
        } catch (const std::bad_alloc&) {
            // Without the part the blit walks the record itself.
            return nullptr;
        }
    }
    return slot.get();
}

// The same for a record looked up under the lock; null for records not tracked.
template <class T, class Build>
const T* PartOf(const GraphicRecord* rec, std::unique_ptr<T> Kept::*part, Build&& build) {
    Cache& c = TheCache();
    // Held during the build, so two threads cannot build the same part. The build callback must
    // not call a function that takes this lock, as the mutex is not recursive.
    std::lock_guard<std::mutex> hold(c.lock);
    Kept* kept = c.Find(rec);
    return kept ? PartIn(*kept, part, std::forward<Build>(build)) : nullptr;
}

} // namespace

const RunRowIndex* RowIndexOf(const GraphicRecord* rec, RunRowIndexBuilder build) {
    return PartOf(rec, &Kept::rows, [&](RunRowIndex& index) {
        // Sized here, so the builders, built once per kernel set, only fill it in.
        const uint8_t* b = RecordBytes(rec);
        const int W = rd16(b + rec::Width), H = rd16(b + rec::Height);
        constexpr int step = RunRowIndex::kColumnStep;
        // Rounded up, so W = step + 1 gives 2 columns, and never below 1. The builder relies on
        // rows holding H x perRow items.
        index.perRow = W > step ? (W + step - 1) / step : 1;
        index.rows.resize(static_cast<size_t>(H) * static_cast<size_t>(index.perRow));
        return build(rec, index);
    });
}

const SpanIndex* SpansOf(const GraphicRecord* rec) {
    return PartOf(rec, &Kept::spans, [&](SpanIndex& spans) { return BuildPictureSpans(rec, spans); });
}

const PictureColours* ColoursOf(const GraphicRecord* rec) {
    return PartOf(rec, &Kept::colours,
                  [&](PictureColours& colours) { return BuildPictureColours(rec, colours); });
}

namespace {

// MirroredColoursOf under the cache's lock.
const PictureColours* MirroredIn(const GraphicRecord* rec, Kept& kept) {
    // Other formats return before the asked flag is touched.
    if (rec->id != GF_PIC16 && rec->id != GF_PIC8 && rec->id != GF_PIC16_KEY && rec->id != GF_PIC8_KEY)
        return nullptr;
    // A picture drawn mirrored just once never pays for the reversed copy. The flag stays set if
    // the build then fails for lack of memory, so later requests try again.
    if (!kept.mirroredColours && !kept.mirroredColoursAsked) {
        kept.mirroredColoursAsked = true;
        return nullptr;
    }
    return PartIn(kept, &Kept::mirroredColours, [&](PictureColours& out) {
        const uint8_t* b = RecordBytes(rec);
        const size_t W = rd16(b + rec::Width), H = rd16(b + rec::Height);
        out.bytes.resize(2 * W * H);
        for (size_t y = 0; y < H; ++y)
            for (size_t x = 0; x < W; ++x) {
                // The source pixel, counted from the right end of the same row: with W = 5, column
                // 0 of row 1 comes from pixel 5 + 4 = 9.
                const size_t at = y * W + (W - 1 - x);
                // A key's colour is never read: only copies take reversed rows.
                const uint8_t* c = rec->id == GF_PIC16       ? b + rec::Pic16Pixels + 2 * at
                                   : rec->id == GF_PIC16_KEY ? b + rec::Pic16KeyPixels + 2 * at
                                   : rec->id == GF_PIC8
                                       ? b + rec::Pic8Palette + 2 * size_t{b[rec::Pic8Indices + at]}
                                       : b + rec::Pic8KeyPalette + 2 * size_t{b[rec::Pic8KeyIndices + at]};
                std::memcpy(out.bytes.data() + 2 * (y * W + x), c, 2);
            }
        return true;
    });
}

} // namespace

const PictureColours* MirroredColoursOf(const GraphicRecord* rec) {
    // One lock a blit: the unmirrored blit of a plain picture takes none, and each lock
    // measured a tenth of a tile's blit.
    Cache& c = TheCache();
    std::lock_guard<std::mutex> hold(c.lock);
    Kept* kept = c.Find(rec);
    return kept ? MirroredIn(rec, *kept) : nullptr;
}

KeyedForms KeyedFormsOf(const GraphicRecord* rec, bool mirrored) {
    Cache& c = TheCache();
    // One hold of the lock covers the colours, spans and reversed rows, so all three come from the
    // same state of the entry. The calls below therefore use PartIn and MirroredIn, which expect
    // the lock to be held.
    std::lock_guard<std::mutex> hold(c.lock);
    Kept* kept = c.Find(rec);
    if (!kept)
        return {};
    KeyedForms f;
    // An 8-bit record needs its looked-up colours, and without them no form is given. For a 16-bit
    // record colours stays null, as its pixels are colours already.
    if (rec->id == GF_PIC8_KEY) {
        f.colours = PartIn(*kept, &Kept::colours,
                           [&](PictureColours& colours) { return BuildPictureColours(rec, colours); });
        if (!f.colours)
            return {};
    }
    f.spans = PartIn(*kept, &Kept::spans, [&](SpanIndex& spans) { return BuildPictureSpans(rec, spans); });
    // Reversed rows serve copy spans, so they are not asked for when the spans are missing. A null
    // here is normal on the first mirrored request.
    if (f.spans && mirrored)
        f.reversed = MirroredIn(rec, *kept);
    return f;
}

const WideRuns* WideRunsOf(const GraphicRecord* rec) {
    return PartOf(rec, &Kept::wide, [&](WideRuns& wide) { return BuildWideRuns(rec, wide); });
}

const RunPicture* RunPictureOf(const GraphicRecord* rec) {
    return PartOf(rec, &Kept::runs, [&](RunPicture& pic) {
        if (!BuildRunPicture(rec, pic))
            return false;
        // An unusable picture gets no spans but is still kept, so the finding is not worked out
        // again at each blit.
        if (pic.usable) {
            const uint8_t* b = RecordBytes(rec);
            const int W = rd16(b + rec::Width), H = rd16(b + rec::Height);
            const size_t w = static_cast<size_t>(W);
            BuildSpans(
                W, H,
                [&](int y, int x) {
                    return LevelKind(pic.plane[static_cast<size_t>(y) * w + static_cast<size_t>(x)]);
                },
                pic.spans);
        }
        return true;
    });
}

void PagePlacedBytes::assign(size_t n, uint8_t v, uintptr_t along) {
    constexpr size_t kPage = 4096;
    // Small forms stay in the cache while drawn and are not worth a page's slack.
    const size_t slack = n < 4 * kPage ? 0 : kPage;
    // May throw bad_alloc; PremixedLocked catches it and goes on without the form.
    block_.reset(new uint8_t[n + slack]);
    const uintptr_t base = reinterpret_cast<uintptr_t>(block_.get());
    // Places the bytes half a page from along, counted within a page. If along ends in 0x100 and
    // the block in 0xF00, the shift is 0xA00 and the data starts at an address ending in 0x900.
    // The shift is at most 4095, so one page of slack is enough.
    at_ = block_.get() + (slack ? (along + kPage / 2 - base) & (kPage - 1) : 0);
    size_ = n;
    std::memset(at_, v, n);
}

namespace {

void PremixedSpans(int W, int H, PremixedPicture& pic) {
    BuildSpans(
        W, H,
        [&](int y, int x) {
            const uint8_t k = pic.keep[static_cast<size_t>(y) * pic.stride + static_cast<size_t>(x)];
            // keep is the share left to what lies beneath: 0 means the picture covers it, and
            // kKeep means the pixel is untouched.
            return k == 0 ? SPAN_COPY : k == PremixedPicture::kKeep ? SPAN_SKIP : SPAN_MIXED;
        },
        pic.spans);
}

// The form with every row reversed.
void MirrorPremixed(int W, int H, const PremixedPicture& from, PremixedPicture& out, uintptr_t along) {
    const size_t w = static_cast<size_t>(W), stride = from.stride;
    out.stride = stride;
    // The cells past W are not written below, so they keep a zero term and kKeep.
    out.term.assign(from.term.size(), 0, along);
    out.keep.assign(from.keep.size(), PremixedPicture::kKeep);
    for (size_t y = 0; y < static_cast<size_t>(H); ++y)
        for (size_t x = 0; x < w; ++x) {
            // Reversed within the w pixels of the picture, not within the stride, so the padding
            // stays at the right end of each row.
            const size_t to = y * stride + x, at = y * stride + (w - 1 - x);
            std::memcpy(out.term.data() + 2 * to, from.term.data() + 2 * at, 2);
            out.keep[to] = from.keep[at];
        }
    // Found anew from the reversed cells, since span starts and row order differ from the source
    // form.
    PremixedSpans(W, H, out);
}

} // namespace

namespace {

// The premixed forms this thread was last given, by record: a blit of a form already built
// takes no lock (uncontended, the lock cost a tenth of a tile's blit, taken 150 times a frame).
struct NotedPremixed {
    // The pointers are owned by the cache and may be followed only while changes equals the
    // cache's count.
    const GraphicRecord* rec = nullptr;
    uint64_t changes = 0;
    const PremixedPicture* premixed = nullptr;
    const PremixedPicture* mirrored = nullptr;
};
// A power of two, as NoteOf masks with kNoted - 1.
constexpr size_t kNoted = 256;
thread_local std::array<NotedPremixed, kNoted> noted;

NotedPremixed& NoteOf(const GraphicRecord* rec) {
    return noted[(reinterpret_cast<uintptr_t>(rec) >> 4) & (kNoted - 1)];
}

const PremixedPicture* PremixedLocked(Cache& c, const GraphicRecord* rec, bool mirrored, bool& reversed,
                                      uintptr_t along);

} // namespace

const PremixedPicture* PremixedOf(const GraphicRecord* rec, bool mirrored, bool& reversed, uintptr_t along) {
    // Tells the caller whether the returned form is already mirrored. It can stay false for a
    // mirrored request, and the caller must then reverse the rows itself.
    reversed = false;
    Cache& c = TheCache();
    NotedPremixed& note = NoteOf(rec);
    // Any change to the cache, even for another record, makes the count differ and sends the next
    // request for each noted form through the lock. The acquire load pairs with the release
    // increments of the functions that change entries.
    if (note.rec == rec && note.changes == c.changes.load(std::memory_order_acquire)) {
        if (!mirrored)
            return note.premixed;
        // A mirrored form missing from the note goes on to the lock, because this request may be
        // the one that builds it.
        if (note.mirrored) {
            reversed = true;
            return note.mirrored;
        }
    }
    std::lock_guard<std::mutex> hold(c.lock);
    const PremixedPicture* pic = PremixedLocked(c, rec, mirrored, reversed, along);
    // Only built forms are noted: the steps before them (asked, refused) take the lock.
    if (pic) {
        // Not null: pic came from this entry and the lock has been held since. The relaxed load is
        // enough for the same reason, as the count rises only under the lock.
        Kept* kept = c.Find(rec);
        note = {rec, c.changes.load(std::memory_order_relaxed), kept->premixed.get(),
                kept->mirroredPremixed.get()};
    }
    return pic;
}

namespace {

const PremixedPicture* PremixedLocked(Cache& c, const GraphicRecord* rec, bool mirrored, bool& reversed,
                                      uintptr_t along) {
    Kept* found = c.Find(rec);
    if (!found)
        return nullptr;
    Kept& kept = *found;
    const uint8_t* b = RecordBytes(rec);
    const int W = rd16(b + rec::Width), H = rd16(b + rec::Height);
    try {
        // The first request is merely remembered and the second builds. A record that is mirrored
        // from the start gets null, then the unmirrored form, then the mirrored one on its third
        // request.
        if (!kept.premixed) {
            if (kept.premix == Kept::Premix::None)
                return nullptr;
            if (kept.premix == Kept::Premix::NotAsked) {
                kept.premix = Kept::Premix::Asked;
                return nullptr;
            }
            auto pic = std::make_unique<PremixedPicture>();
            if (!BuildPremixedPicture(rec, *pic, along)) {
                // Not this record's form: it is not tried again until its bytes change.
                kept.premix = Kept::Premix::None;
                return nullptr;
            }
            // The spans are made before the form is stored, so a form found in the entry is always
            // complete.
            PremixedSpans(W, H, *pic);
            kept.premixed = std::move(pic);
        }
        if (mirrored && !kept.mirroredPremixed) {
            if (!kept.mirrorAsked) {
                kept.mirrorAsked = true;
                return kept.premixed.get();
            }
            auto pic = std::make_unique<PremixedPicture>();
            MirrorPremixed(W, H, *kept.premixed, *pic, along);
            kept.mirroredPremixed = std::move(pic);
        }
    } catch (const std::bad_alloc&) {
        // Null if the plain form could not be built, or the plain form if only its mirror failed;
        // reversed is still false in both cases.
        return kept.premixed.get();
    }
    reversed = mirrored;
    return mirrored ? kept.mirroredPremixed.get() : kept.premixed.get();
}

} // namespace

bool BuildPictureColours(const GraphicRecord* r, PictureColours& out) {
    size_t palette, indices;
    switch (r->id) {
    case GF_PIC8:
        palette = rec::Pic8Palette, indices = rec::Pic8Indices;
        break;
    case GF_PIC8_KEY:
        palette = rec::Pic8KeyPalette, indices = rec::Pic8KeyIndices;
        break;
    case GF_PIC8_ALPHA:
        palette = rec::Pic8AlphaPalette, indices = rec::Pic8AlphaIndices;
        break;
    default:
        return false;
    }
    const uint8_t* b = RecordBytes(r);
    // Widened before multiplying, since 65535 x 65535 does not fit an int.
    const size_t n = size_t{rd16(b + rec::Width)} * rd16(b + rec::Height);
    const uint8_t* pal = b + palette;
    const uint8_t* idx = b + indices;
    out.bytes.resize(2 * n);
    // Copies the two stored bytes of each palette entry as they are, so the order of the bytes and
    // the alignment do not matter.
    for (size_t i = 0; i < n; ++i)
        std::memcpy(out.bytes.data() + 2 * i, pal + 2 * size_t{idx[i]}, 2);
    return true;
}

bool BuildPictureSpans(const GraphicRecord* r, SpanIndex& out) {
    const uint8_t* b = RecordBytes(r);
    const int W = rd16(b + rec::Width), H = rd16(b + rec::Height);
    const size_t w = static_cast<size_t>(W);
    auto at = [w](int y, int x) { return static_cast<size_t>(y) * w + static_cast<size_t>(x); };
    switch (r->id) {
    case GF_PIC16_KEY: {
        const uint16_t key = rd16(b + rec::Pic16KeyKey);
        const uint8_t* px = b + rec::Pic16KeyPixels;
        BuildSpans(
            W, H, [&](int y, int x) { return rd16(px + 2 * at(y, x)) == key ? SPAN_SKIP : SPAN_COPY; }, out);
        return true;
    }
    case GF_PIC8_KEY: {
        // Compared by index, not by colour: another index with the same palette colour is still
        // drawn.
        const uint8_t key = b[rec::Pic8KeyIndex];
        const uint8_t* idx = b + rec::Pic8KeyIndices;
        BuildSpans(
            W, H, [&](int y, int x) { return idx[at(y, x)] == key ? SPAN_SKIP : SPAN_COPY; }, out);
        return true;
    }
    case GF_PIC16_ALPHA:
    case GF_PIC8_ALPHA: {
        // The plane holds one level byte per pixel, row after row without padding, and its offset
        // counts from the start of the record bytes.
        const uint8_t* plane = b + rd32(b + rec::AlphaOffset);
        BuildSpans(
            W, H, [&](int y, int x) { return LevelKind(plane[at(y, x)]); }, out);
        return true;
    }
    default:
        return false;
    }
}

bool BuildPremixedPicture(const GraphicRecord* r, PremixedPicture& out, uintptr_t along) {
    const uint8_t* b = RecordBytes(r);
    const size_t W = rd16(b + rec::Width), H = rd16(b + rec::Height);
    const size_t n = W * H;
    const AlphaTables& t = GetAlphaTables();
    // Rows lie stride cells apart, which may be more than W. With W = 6 and a stride of 8, pixel
    // 13 (row 2, column 1) is stored at 13 + 2 x 2 = 17.
    out.stride = PremixedPicture::StrideFor(W);
    out.term.assign(2 * H * out.stride, 0, along);
    // Pixels that no branch below writes, and the padding of each row, keep this value and so
    // leave the destination as it is.
    out.keep.assign(H * out.stride, PremixedPicture::kKeep);
    // Where pixel i of the picture is stored.
    auto stored = [&](size_t i) { return out.stride == W ? i : i + (i / W) * (out.stride - W); };
    // Pixel i mixed at level a, drawn whole, or (by default) left.
    auto mix = [&](size_t i, unsigned a, uint16_t colour) {
        // The colour's share is looked up now and the remainder is stored for the destination:
        // level 20 leaves a keep of 11.
        i = stored(i);
        wr16(out.term.data() + 2 * i, t.AlphaColorTable[a][colour]);
        out.keep[i] = static_cast<uint8_t>(31 - a);
    };
    auto copy = [&](size_t i, uint16_t colour) {
        i = stored(i);
        wr16(out.term.data() + 2 * i, colour);
        out.keep[i] = 0;
    };
    // Above 31 the remainder 31 - a would wrap to a large unsigned value.
    auto clamp = [](unsigned a) { return a > 31 ? 31u : a; };
    switch (r->id) {
    case GF_PIC16_ALPHA:
    case GF_PIC8_ALPHA: {
        const uint8_t* plane = b + rd32(b + rec::AlphaOffset);
        for (size_t i = 0; i < n; ++i) {
            const unsigned a = clamp(plane[i]);
            const uint16_t c =
                r->id == GF_PIC16_ALPHA
                    ? rd16(b + rec::Pic16AlphaPixels + 2 * i)
                    : rd16(b + rec::Pic8AlphaPalette + 2 * size_t{b[rec::Pic8AlphaIndices + i]});
            // Level 31 stores the colour itself instead of a table result, and level 0 writes
            // nothing.
            if (a == 31)
                copy(i, c);
            else if (a)
                mix(i, a, c);
        }
        return true;
    }
    case GF_ARGB4444:
        for (size_t i = 0; i < n; ++i) {
            const uint16_t v = rd16(b + rec::ArgbData + 2 * i);
            // Four bits of alpha become an odd level, 2a + 1: 0 gives 1, 8 gives 17 and 15 gives
            // 31. Even alpha 0 is therefore mixed rather than skipped.
            mix(i, 2 * (v >> 12) + 1, t.Color4444Table[v & 0x0FFF]);
        }
        return true;
    case GF_PIC16_RLE:
    case GF_PIC8_RLE: {
        // Read as the blitters read it: only the runs that cover the picture.
        const bool wide = r->id == GF_PIC16_RLE;
        const unsigned pb = wide ? 2 : 1;
        const uint8_t* pal = b + rec::Rle8Palette;
        const unsigned key = wide ? rd16(b + rec::Rle16Key) : b[rec::Rle8KeyIndex];
        const uint8_t* p = b + (wide ? rec::Rle16Stream : rec::Rle8Stream);
        // Runs are counted over the whole picture and may cross row ends; stored() puts each pixel
        // in its own row.
        for (size_t at = 0; at < n;) {
            const uint8_t c = *p++;
            const unsigned cls = c & 0xC0u;
            // The low six bits hold the length less one, so 000101 stands for 6 pixels, and the
            // top two bits give the class.
            const size_t count = (c & 0x3Fu) + 1u;
            // A run that reaches past the last pixel is cut to what is left, and the loop then
            // ends.
            const size_t k = count < n - at ? count : n - at;
            // A translucent pixel is followed by its own level byte, so it takes one byte more
            // than the others.
            const size_t stride = cls == RUN_TRANSLUCENT ? pb + 1 : pb;
            // A transparent run has no pixel bytes, so p stays where it is.
            if (cls != RUN_TRANSPARENT) {
                for (size_t i = 0; i < k; ++i) {
                    const uint8_t* q = p + stride * i;
                    const unsigned raw = wide ? rd16(q) : *q;
                    const uint16_t colour = wide ? static_cast<uint16_t>(raw) : rd16(pal + 2 * size_t{raw});
                    // An opaque run draws the key as well. In the remaining class a pixel equal to
                    // the key is left out, compared as a colour in 16-bit records and as an index
                    // in 8-bit ones.
                    if (cls == RUN_TRANSLUCENT)
                        mix(at + i, clamp(q[pb]), colour); // even at levels 0 and 31
                    else if (cls == RUN_OPAQUE || raw != key)
                        copy(at + i, colour);
                }
                p += stride * count;
            }
            at += k;
        }
        return true;
    }
    case GF_ARGB4444_RLE: {
        const uint8_t* p = b + rec::ArgbData;
        for (size_t at = 0; at < n;) {
            const uint16_t head = rd16(p);
            p += 2;
            const unsigned kind = head >> 12;
            // The low twelve bits hold the length less one, so a value of 4 stands for 5 pixels.
            const size_t count = (head & 0x0FFFu) + 1u;
            const size_t k = count < n - at ? count : n - at;
            // The half-filled form is dropped by PremixedLocked, which then marks the record as
            // having none.
            if (kind >= WORD_RUN_END_FIRST)
                return false; // where the drawing ends depends on the rectangle
            // A fill run stores a single word that serves all its pixels.
            const uint16_t fill = kind == WORD_RUN_FILL ? rd16(p) : 0;
            for (size_t i = 0; i < k && kind != WORD_RUN_SKIP; ++i) {
                const uint16_t v = kind == WORD_RUN_FILL ? fill : rd16(p + 2 * i);
                const unsigned a = v >> 12;
                const uint16_t colour = t.Color4444Table[v & 0x0FFF];
                // A literal word is the colour itself, top bits included. In a cutout run alpha 15
                // covers and alpha 0 leaves the pixel; other runs mix at 2a + 1 even at those two
                // ends.
                if (kind == WORD_RUN_LITERAL)
                    copy(at + i, v);
                else if (kind == WORD_RUN_CUTOUT && a == 15)
                    copy(at + i, colour);
                else if (kind != WORD_RUN_CUTOUT || a != 0)
                    mix(at + i, 2 * a + 1, colour);
            }
            // A fill moves past its one word, a run with words past two bytes per pixel, and other
            // kinds past nothing.
            p += kind == WORD_RUN_FILL ? 2 : WordRunHasWords(kind) ? 2 * count : 0;
            at += k;
        }
        return true;
    }
    default:
        return false;
    }
}
