/*
 * Ties host pictures to the handle table. guiHoldPicture wraps a picture in a handle, guiPictureOf
 * resolves it for drawing and guiReleasePicture gives the handle up; the free function learned
 * while holding is what FreePicture later calls.
 */
#include "GuiPictures.h"

#include <algorithm>

#include "GuiService.h"
#include "HandleTable.h"
#include "IServiceClient.h"

namespace {

// The handle table's callbacks take the object alone; the host frees every
// picture with the same function, so it is kept once here.
GraphicFreeFn g_pfnFree = nullptr;

void FreePicture(void* picture) {
    if (g_pfnFree)
        g_pfnFree(static_cast<tGraphic>(picture));
}

} // namespace

IServiceClient* guiService() {
    IServiceClient* service = nullptr;
    if (!guiQueryService(&service))
        return nullptr;
    return service;
}

Handle__ guiHoldPicture(IServiceClient* service, tGraphic picture) {
    if (!service || !picture)
        return NULL_HANDLE;
    GraphicFreeFn freeFn = service->GraphicFreeCallback();
    // A null callback does not overwrite one stored earlier, which pictures already held still
    // need.
    if (freeFn)
        g_pfnFree = freeFn;
    Handle__ h = CreateHandle();
    if (SetHandleData(h, picture, &FreePicture) & HANDLE_ERROR) {
        ReleaseHandle(h);
        // The handle did not take the picture, so releasing it frees nothing and the picture is
        // freed directly.
        if (freeFn)
            freeFn(picture);
        return NULL_HANDLE;
    }
    return h;
}

tGraphic guiPictureOf(Handle__ h) {
    void* data = nullptr;
    if (GetHandleData(h, &data) & HANDLE_ERROR)
        return nullptr;
    return static_cast<tGraphic>(data);
}

void guiReleasePicture(Handle__* h) {
    if (!h)
        return;
    // An invalid handle is not released but still reset, so a second call does no harm.
    if (IsValidHandle(*h))
        ReleaseHandle(*h);
    *h = NULL_HANDLE;
}

int guiBltClipped(IServiceClient* service, tGraphic picture, ScreenBuffer* surface, int dstX, int dstY,
                  int srcX, int srcY, int width, int height, uint8_t alpha, uint8_t flags) {
    int w = std::min(width, service->GraphicWidth(picture));
    int h = std::min(height, service->GraphicHeight(picture));
    service->Blt(picture, surface, dstX, dstY, srcX, srcY, w, h, alpha, flags);
    return 1;
}
