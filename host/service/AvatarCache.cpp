/*
 * Keeps a queue of avatar requests and builds the layers of each once its list text is in
 * szHandle. A request enters through QueryAvatarGraphic, is offered by GetPendingAvatar while its
 * queued flag is 1, and is built by AvatarReceived. The client then takes the layers with
 * GetAvatarData and ends with FreeAvatarData. The handedOver flag of a layer decides who frees its
 * picture: the cache until it is set, the client afterwards.
 */
#include "AvatarCache.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "CatchLog.h"
#include "ErrorLog.h"
#include "FontService.h"
#include "HostGlobals.h"
#include "NextToken.h"
#include "TraceClient.h"

namespace {

using plat::BitmapPtr;

BitmapPtr Own(plat::Bitmap* bitmap) {
    return BitmapPtr(bitmap);
}

// A strip of several frames becomes a column; false ends the building.
bool Restack(BitmapPtr& bitmap, int frames) {
    // With 0 or 1 frames the bitmap stays as it is, even a null one; a null bitmap with more
    // frames fails below.
    if (frames <= 1)
        return true;
    BitmapPtr column = Own(Row2Column(bitmap.get(), frames));
    bitmap = std::move(column);
    if (!bitmap) {
        WriteErrorLog("Row2Column fail!");
        return false;
    }
    return true;
}

} // namespace

// The caller owns the result. A strip of 90 by 40 with n = 3 becomes 30 by 120, and row 5 of frame
// 2 lands in row 2 * 40 + 5 = 85.
plat::Bitmap* Row2Column(const plat::Bitmap* bitmap, int n) {
    // Frames are cut at byte offsets, so depths that share a byte between pixels, such as 1 or 4
    // bits, are refused.
    if (!bitmap || !bitmap->bits || n <= 0 || bitmap->bitsPerPixel % 8 != 0)
        return nullptr;
    const int w = bitmap->width / n;
    const int h = bitmap->height;
    // Multiplied in 64 bits, so that a product too large for int is caught by the check below
    // instead of overflowing.
    const int64_t total = static_cast<int64_t>(n) * h;
    if (w <= 0 || h <= 0 || total > INT_MAX)
        return nullptr;
    plat::Bitmap* column =
        plat::createBitmap(w, static_cast<int>(total), bitmap->bitsPerPixel, bitmap->topDown);
    if (!column)
        return nullptr;
    // Pixels are copied as raw values, so they keep their colours only with the same palette and
    // channel masks.
    column->paletteCount = bitmap->paletteCount;
    std::memcpy(column->palette, bitmap->palette, sizeof column->palette);
    column->redMask = bitmap->redMask;
    column->greenMask = bitmap->greenMask;
    column->blueMask = bitmap->blueMask;
    const size_t pixel = static_cast<size_t>(bitmap->bitsPerPixel / 8);
    const size_t frameBytes = pixel * static_cast<size_t>(w);
    for (int i = 0; i < n; ++i)
        for (int y = 0; y < h; ++y)
            std::memcpy(column->row(i * h + y), bitmap->row(y) + frameBytes * static_cast<size_t>(i),
                        frameBytes);
    return column;
}

// AvatarLayer doesn't free its picture when destroyed, so this must happen before the list goes.
AvatarCache::~AvatarCache() {
    for (AVATAR_CACHE& entry : m_entries)
        FreeLayers(entry);
}

const MurresBinding& AvatarCache::Murres() const {
    return m_pMurres ? m_pMurres() : Host().murres;
}

// Gives the first match in queue order. Ids may occur twice, and the later entry is out of reach
// until the earlier one is freed or moved behind it.
std::list<AVATAR_CACHE>::iterator AvatarCache::Find(int id) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (it->nQORID == id)
            return it;
    return m_entries.end();
}

// Pictures already given out are skipped, since the client may still be using them. Clearing the
// list makes a second call do nothing.
void AvatarCache::FreeLayers(AVATAR_CACHE& entry) {
    for (AvatarLayer& layer : entry.layers)
        if (!layer.handedOver && layer.graphic && m_pFreeGraphic)
            m_pFreeGraphic(layer.graphic);
    entry.layers.clear();
}

// An id of 0 or less also returns 1, but adds no entry. Nothing checks for an id already queued,
// so asking twice makes two entries.
int AvatarCache::QueryAvatarGraphic(int id) {
    return CatchLog(
        ErrorLogSink,
        [&] {
            if (id <= 0)
                return 1;
            AVATAR_CACHE& entry = m_entries.emplace_back();
            entry.nQORID = id;
            TracePrintf("kzt50931:CServiceClientW32::QueryAvatarGraphic(%d) AVATAR_CACHE::szHandle=%p", id,
                        static_cast<void*>(entry.szHandle));
            return 1;
        },
        "CServiceClientW32::QueryAvatarGraphic(%d)", id);
}

// 0 stands both for an unknown id and for an entry whose layers aren't built yet.
int AvatarCache::GetAvatarLayerCount(int id) {
    return CatchLog(
        ErrorLogSink,
        [&] {
            auto it = Find(id);
            return it == m_entries.end() ? 0 : static_cast<int>(it->layers.size());
        },
        "CServiceClientW32::GetAvatarLayerCount(%d)", id);
}

// Each output pointer may be null to skip that value. On a return of 0 no output has been touched.
int AvatarCache::GetAvatarData(int id, int index, int* layer, int* x, int* y, tGraphic* graphic,
                               int* frameCount, IntList* frameOrder) {
    return CatchLog(
        ErrorLogSink,
        [&] {
            auto it = Find(id);
            if (it == m_entries.end() || index < 0 || index >= static_cast<int>(it->layers.size()))
                return 0;
            AvatarLayer& found = *std::next(it->layers.begin(), index);
            if (layer)
                *layer = found.layer;
            if (x)
                *x = found.x;
            if (y)
                *y = found.y;
            // Only a call that asks for the picture moves its ownership; with graphic null the
            // cache goes on to free it.
            if (graphic) {
                *graphic = found.graphic;
                found.handedOver = true;
            }
            if (frameCount)
                *frameCount = found.frameCount;
            // Values are added behind what the caller's list already holds. A layer without a
            // usable script adds none.
            if (frameOrder && found.frameCount > 1)
                for (int frame : found.frameOrder)
                    frameOrder->push_back(frame);
            return 1;
        },
        "CServiceClientW32::GetAvatarData(%d, %d, %p, %p, %p, %p, %p, %p)", id, index,
        static_cast<void*>(layer), static_cast<void*>(x), static_cast<void*>(y), static_cast<void*>(graphic),
        static_cast<void*>(frameCount), static_cast<void*>(frameOrder));
}

// Writes a fixed number through each pointer that isn't null; the result is 0 only when all four
// are null.
int AvatarCache::GetAvatarFrame(int* a, int* b, int* c, int* d) {
    int given = 0;
    for (auto [out, value] : {std::pair{a, 88}, std::pair{b, 49}, std::pair{c, 69}, std::pair{d, 78}}) {
        if (out) {
            *out = value;
            ++given;
        }
    }
    return given > 0 ? 1 : 0;
}

void AvatarCache::FreeAvatarData(int id) {
    CatchLog(
        ErrorLogSink,
        [&] {
            auto it = Find(id);
            TracePrintf("kzt50931:CServiceClientW32::FreeAvatarData(%d) AVATAR_CACHE::szHandle=%p", id,
                        it == m_entries.end() ? nullptr : static_cast<void*>(it->szHandle));
            if (it == m_entries.end())
                return;
            // Must come before erase, which drops the layers without freeing their pictures.
            // Pointers from FindAvatarCache to this entry are invalid afterwards.
            FreeLayers(*it);
            m_entries.erase(it);
        },
        "CServiceClientW32::FreeAvatarData(%d)", id);
}

int AvatarCache::GetAvatarCacheCount() {
    return static_cast<int>(m_entries.size());
}

// Changes nothing in the queue, so repeated calls give the same id until that entry is built,
// freed or moved back. When none is waiting, *id keeps its value.
int AvatarCache::GetPendingAvatar(int* id) {
    if (!id)
        return 0;
    for (const AVATAR_CACHE& entry : m_entries) {
        if (entry.queued == 1) {
            *id = entry.nQORID;
            return 1;
        }
    }
    return 0;
}

// The pointer stays good while other entries come and go, as list nodes don't move; it ends with
// its own entry.
AVATAR_CACHE* AvatarCache::FindAvatarCache(int id) {
    auto it = Find(id);
    return it == m_entries.end() ? nullptr : &*it;
}

int AvatarCache::RelineAvatar(int id) {
    return CatchLog(
        ErrorLogSink,
        [&] {
            auto it = Find(id);
            // Relinks the node without copying it, so pointers to the entry stay valid. With 5, 7,
            // 9 all waiting, moving 5 gives 7, 9, 5 and GetPendingAvatar offers 7 next.
            if (it != m_entries.end())
                m_entries.splice(m_entries.end(), m_entries, it);
            return 0;
        },
        "CServiceClientW32::RelineAvatar(%d)", id);
}

int AvatarCache::AvatarReceived(int id) {
    return CatchLog(
        ErrorLogSink,
        [&] {
            auto it = Find(id);
            if (it == m_entries.end())
                return 0;
            // Ends the text inside the buffer before anything reads it as a string.
            it->szHandle[sizeof it->szHandle - 1] = '\0';
            // Empty text means there is nothing to build from; the entry stays queued and keeps
            // any layers it had.
            if (!it->szHandle[0])
                return 0;
            TracePrintf("kzt50931:CServiceClientW32::AvatarReceived(%d) AVATAR_CACHE::szHandle=%p", id,
                        static_cast<void*>(it->szHandle));
            // A failed building leaves nothing behind, so the next attempt starts afresh.
            FreeLayers(*it);
            if (!BuildLayers(*it)) {
                FreeLayers(*it);
                return 0;
            }
            // Cleared only on success, so GetPendingAvatar goes on offering an entry whose
            // building failed.
            it->queued = 0;
            return 1;
        },
        "CServiceClientW32::AvatarReceived(%d)", id);
}

// For the text "900 12 15" it skips 900 and builds layers 12 and 15, in that order. On false, the
// layers built so far are still in the entry, and AvatarReceived frees them.
bool AvatarCache::BuildLayers(AVATAR_CACHE& entry) {
    const MurresBinding& murres = Murres();
    GetAvatarLayerFn layerOf = murres.GetAvatarLayer();
    GetAvatarOrigBmpSetFn bitmapOf = murres.GetAvatarOrigBmpSet();
    GetAvatarScriptFn scriptOf = murres.GetAvatarScript();
    char list[256];
    // Tokens are taken from a copy, so szHandle keeps its whole text for a later attempt.
    std::memcpy(list, entry.szHandle, sizeof list);
    list[sizeof list - 1] = '\0';
    char* save = nullptr;
    char* token = NextToken(list, " \t", &save);
    if (!token) {
        WriteErrorLog("Avatar list QOR ID missing!");
        return false;
    }
    if (!layerOf || !bitmapOf || !scriptOf)
        return false;
    // The first token is the avatar's own id.
    while ((token = NextToken(nullptr, " \t", &save)) != nullptr) {
        const int layerId = static_cast<int>(std::strtol(token, nullptr, 10));
        AvatarLayer layer;
        layer.layer = layerOf(layerId);
        int position[2] = {0, 0};
        int frames = 0;
        BitmapPtr color = Own(bitmapOf(layerId, 0, position, &frames, 0));
        // Taken before the alpha call, which writes to the same position array; the layer sits
        // where its colour strip says.
        layer.x = position[0];
        layer.y = position[1];
        if (!Restack(color, frames))
            return false;
        // Reset so that the colour strip's count can't pass for the alpha strip's. The frame count
        // kept below, and the range check of the script, rest on the alpha strip.
        frames = 0;
        BitmapPtr alpha = Own(bitmapOf(layerId, 1, position, &frames, 0));
        if (!Restack(alpha, frames))
            return false;
        layer.frameCount = frames;
        layer.graphic = FontService().BitmapAlphaToPic16M2(color.get(), alpha.get());
        color.reset();
        alpha.reset();
        // Appended now, so a failure below frees its picture with the others.
        AvatarLayer& built = entry.layers.emplace_back(std::move(layer));
        char script[256] = "";
        // A single frame needs no order. A result of 0 or less isn't a failure: the layer just
        // keeps an empty frameOrder.
        if (frames > 1 && scriptOf(layerId, script, sizeof script, 0) > 0) {
            script[sizeof script - 1] = '\0';
            char* pieceSave = nullptr;
            char* piece = NextToken(script, ",", &pieceSave);
            // A script with no pieces at all fails the whole avatar, while a frame out of range
            // further down costs only this layer its order.
            if (!piece) {
                WriteErrorLog("GetAvatarScript fail!");
                return false;
            }
            IntList order;
            // One bad frame rejects the whole order: with 3 frames, "0,100,3,100" fails at its
            // third value, as 3 >= 3. Intervals aren't checked.
            bool valid = true;
            for (int i = 0; piece; ++i, piece = NextToken(nullptr, ",", &pieceSave)) {
                const int value = static_cast<int>(std::strtol(piece, nullptr, 10));
                // frame, interval, frame, ...: the client picks frames of the picture by these.
                if (i % 2 == 0 && (value < 0 || value >= frames))
                    valid = false;
                order.push_back(value);
            }
            if (valid)
                built.frameOrder = order;
            else
                WriteErrorLog("GetAvatarScript(%d) frame out of range!", layerId);
        }
    }
    return true;
}
