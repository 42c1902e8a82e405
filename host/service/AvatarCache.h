#pragma once
// The service object's avatar cache: a queue of avatar requests, oldest first. The
// main loop and the window procedure fetch the entries one at a time from the
// avatar library; AvatarReceived builds an entry's layers (colour and alpha strips
// become one picture each, frames stacked vertically) for the client to take.
#include <list>

#include "AvatarCacheEntry.h"
#include "Graphic.h"
#include "LibraryBinding.h"
#include "plat/Bitmap.h"

// The frames of a horizontal strip (n side by side) stacked vertically, in a new
// bitmap of the same depth; W mod n columns are dropped. Null for a null bitmap,
// n <= 0 or a strip narrower than n.
plat::Bitmap* Row2Column(const plat::Bitmap* bitmap, int n);

class AvatarCache {
public:
    using MurresFn = const MurresBinding& (*)();

    // Pictures the client never took are freed through freeGraphic.
    explicit AvatarCache(GraphicFreeFn freeGraphic) : m_pFreeGraphic(freeGraphic) {}
    ~AvatarCache();
    AvatarCache(const AvatarCache&) = delete;
    AvatarCache& operator=(const AvatarCache&) = delete;
    // Null restores the avatar library bound at start-up.
    void SetMurres(MurresFn murres) { m_pMurres = murres; }

    int QueryAvatarGraphic(int id);
    int GetAvatarLayerCount(int id);
    // Gives out the layer's own picture, which is the caller's from then on: ask
    // once per layer.
    int GetAvatarData(int id, int index, int* layer, int* x, int* y, tGraphic* graphic, int* frameCount,
                      IntList* frameOrder);
    int GetAvatarFrame(int* a, int* b, int* c, int* d);
    // Frees the first entry of the id with the pictures it never gave out.
    void FreeAvatarData(int id);

    int GetAvatarCacheCount();
    int GetPendingAvatar(int* id);
    AVATAR_CACHE* FindAvatarCache(int id);
    int RelineAvatar(int id);
    int AvatarReceived(int id);

    const std::list<AVATAR_CACHE>& Entries() const { return m_entries; }

private:
    const MurresBinding& Murres() const;
    std::list<AVATAR_CACHE>::iterator Find(int id);
    bool BuildLayers(AVATAR_CACHE& entry);
    void FreeLayers(AVATAR_CACHE& entry);

    GraphicFreeFn m_pFreeGraphic;
    MurresFn m_pMurres = nullptr;
    std::list<AVATAR_CACHE> m_entries;
};
