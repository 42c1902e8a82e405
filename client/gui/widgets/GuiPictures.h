#pragma once
// Pictures the widgets own through the client's handle table: the host renders
// or loads a picture, a handle holds it and frees it through the host's free
// function when its last reference goes.
#include "Graphic.h"
#include "Handle.h"

class IServiceClient;

// The service the toolkit was given, or null.
IServiceClient* guiService();

// A new handle holding the picture; the null handle for a null picture. When the
// attach fails the handle is released and the picture freed.
Handle__ guiHoldPicture(IServiceClient* service, tGraphic picture);
// The picture behind a handle, null when the handle does not resolve.
tGraphic guiPictureOf(Handle__ h);
// Releases a valid handle and leaves the null handle behind.
void guiReleasePicture(Handle__* h);
