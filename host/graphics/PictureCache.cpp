#include "PictureCache.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

struct Cache {
    std::mutex lock;
    // A tracked record maps to its index, null until one is built.
    std::unordered_map<const GraphicRecord*, std::unique_ptr<RunRowIndex>> entries;
};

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
    c.entries[rec].reset();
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
        it->second.reset();
}

const RunRowIndex* RowIndexOf(const GraphicRecord* rec, RunRowIndexBuilder build) {
    Cache& c = TheCache();
    std::lock_guard<std::mutex> hold(c.lock);
    const auto it = c.entries.find(rec);
    if (it == c.entries.end())
        return nullptr;
    if (!it->second) {
        auto index = std::make_unique<RunRowIndex>();
        if (!build(rec, *index))
            return nullptr;
        it->second = std::move(index);
    }
    return it->second.get();
}
