#include "PictureCache.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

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
};

struct Cache {
    std::mutex lock;
    std::unordered_map<const GraphicRecord*, Kept> entries;
};

template <class Classify> void BuildSpans(int W, int H, Classify&& kindAt, SpanIndex& out) {
    out.rowFirst.assign(1, 0);
    out.spans.clear();
    for (int y = 0; y < H; ++y) {
        const size_t first = out.spans.size();
        auto add = [&](int start, int length, SpanKind kind) {
            if (kind != SPAN_MIXED && length < SpanIndex::kMinSpan)
                kind = SPAN_MIXED;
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
    }
}

SpanKind LevelKind(uint8_t a) {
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
    try {
        c.entries[rec] = Kept{};
    } catch (const std::bad_alloc&) {
        // Untracked, the record is drawn from its own bytes alone.
        c.entries.erase(rec);
    }
}

void ForgetPicture(const GraphicRecord* rec) {
    if (!rec)
        return;
    Cache& c = TheCache();
    std::lock_guard<std::mutex> hold(c.lock);
    c.entries.erase(rec);
}

void RefreshPicture(const GraphicRecord* rec) {
    Cache& c = TheCache();
    std::lock_guard<std::mutex> hold(c.lock);
    const auto it = c.entries.find(rec);
    if (it != c.entries.end())
        it->second = Kept{};
}

namespace {

// The part of a tracked record's entry, made by build on first use; null for records not
// tracked or when build fails.
template <class T, class Build>
const T* PartOf(const GraphicRecord* rec, std::unique_ptr<T> Kept::*part, Build&& build) {
    Cache& c = TheCache();
    std::lock_guard<std::mutex> hold(c.lock);
    const auto it = c.entries.find(rec);
    if (it == c.entries.end())
        return nullptr;
    std::unique_ptr<T>& slot = it->second.*part;
    if (!slot) {
        try {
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

} // namespace

const RunRowIndex* RowIndexOf(const GraphicRecord* rec, RunRowIndexBuilder build) {
    return PartOf(rec, &Kept::rows, [&](RunRowIndex& index) {
        // Sized here, so the builders, built once per kernel set, only fill it in.
        const uint8_t* b = RecordBytes(rec);
        const int W = rd16(b + rec::Width), H = rd16(b + rec::Height);
        constexpr int step = RunRowIndex::kColumnStep;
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

const WideRuns* WideRunsOf(const GraphicRecord* rec) {
    return PartOf(rec, &Kept::wide, [&](WideRuns& wide) { return BuildWideRuns(rec, wide); });
}

const RunPicture* RunPictureOf(const GraphicRecord* rec) {
    return PartOf(rec, &Kept::runs, [&](RunPicture& pic) {
        if (!BuildRunPicture(rec, pic))
            return false;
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
    const size_t n = size_t{rd16(b + rec::Width)} * rd16(b + rec::Height);
    const uint8_t* pal = b + palette;
    const uint8_t* idx = b + indices;
    out.bytes.resize(2 * n);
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
        const uint8_t key = b[rec::Pic8KeyIndex];
        const uint8_t* idx = b + rec::Pic8KeyIndices;
        BuildSpans(
            W, H, [&](int y, int x) { return idx[at(y, x)] == key ? SPAN_SKIP : SPAN_COPY; }, out);
        return true;
    }
    case GF_PIC16_ALPHA:
    case GF_PIC8_ALPHA: {
        const uint8_t* plane = b + rd32(b + rec::AlphaOffset);
        BuildSpans(
            W, H, [&](int y, int x) { return LevelKind(plane[at(y, x)]); }, out);
        return true;
    }
    default:
        return false;
    }
}
