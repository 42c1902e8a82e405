#pragma once
// Pictures the widgets own through the client's handle table: the host renders
// or loads a picture, a handle holds it and frees it through the host's free
// function when its last reference goes.
#include <cstdint>

#include "CatchLog.h"
#include "Graphic.h"
#include "Handle.h"

class IServiceClient;
struct ScreenBuffer;

// The service the toolkit was given, or null.
IServiceClient* guiService();

// A new handle holding the picture; the null handle for a null picture. When the
// attach fails the handle is released and the picture freed.
Handle__ guiHoldPicture(IServiceClient* service, tGraphic picture);
// The picture behind a handle, null when the handle does not resolve.
tGraphic guiPictureOf(Handle__ h);
// Releases a valid handle and leaves the null handle behind.
void guiReleasePicture(Handle__* h);

// The frame of a widget's Blt that draws its own picture: the catch-log line of
// where, the service and the picture behind the handle (0 without either), then
// draw(service, picture).
template <class Draw, class... Args>
int guiBltPicture(IClientLog* log, Handle__ graphic, Draw&& draw, const char* where, const Args&... args) {
    return CatchLog(
        log,
        [&]() -> int {
            IServiceClient* service = guiService();
            tGraphic picture = guiPictureOf(graphic);
            if (!service || !picture)
                return 0;
            return draw(service, picture);
        },
        where, args...);
}
// Draws at most width x height of the picture, never past its own size; answers 1.
int guiBltClipped(IServiceClient* service, tGraphic picture, ScreenBuffer* surface, int dstX, int dstY,
                  int srcX, int srcY, int width, int height, uint8_t alpha, uint8_t flags);
