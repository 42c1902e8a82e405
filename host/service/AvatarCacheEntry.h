#pragma once
// One avatar request of the service's avatar cache, and the layers built for it.
#include <cstdint>
#include <list>

#include "Graphic.h"
#include "IntList.h"

struct AvatarLayer {
    int layer = 0;
    int x = 0;
    int y = 0;
    tGraphic graphic = nullptr; // handed to the client, which owns it from then on
    int frameCount = 0;
    IntList frameOrder;
    bool handedOver = false; // graphic given out; the cache no longer frees it
};

struct AVATAR_CACHE {
    int nQORID = 0;
    char szHandle[256] = {}; // the avatar list text from the avatar library
    int queued = 1;          // 1 while the avatar is still to be fetched
    uint32_t requestTime = 0;
    int retryCount = 0;
    std::list<AvatarLayer> layers;
};
