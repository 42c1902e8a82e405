#pragma once
// The avatar library's C exports, bound by name by the host, all thirteen required.
// Every bitmap they return belongs to the caller, who deletes it (plat::deleteBitmap).
// Arguments the host passes as 0 are plain ints ("reserved").
#include <cstdint>

#include "TilehallExport.h"
#include "plat/Bitmap.h"

namespace plat {
struct WindowTag;
using WindowHandle = WindowTag*; // as plat/Window.h declares it
} // namespace plat

// Posted by the library when a requested avatar list has arrived:
// wParam non-zero, lParam the player id.
inline constexpr uint32_t LM_AVATAR_ARRIVAL = 0x0404;

extern "C" {
TILEHALL_EXPORT int SetPath(const char* folder);
TILEHALL_EXPORT int SetAvatarServAddr(const char* address, int port);
TILEHALL_EXPORT int IsAvatarEnabled();
// The layer's number (1 to 99) for a layer id; 0 for an unknown id.
TILEHALL_EXPORT int GetAvatarLayer(int layerId);
// Above 0 when buffer holds the avatar list: the avatar id, then one layer id each.
TILEHALL_EXPORT int GetAvatarList(const char* idText, char* buffer, int size, int reserved);
// Above 0: ready now. 0 or less: under way, `message` is posted to `window` later
// (or never, for an avatar that cannot be had).
TILEHALL_EXPORT int GetAvatarListPost(const char* idText, int reserved1, int reserved2,
                                      plat::WindowHandle window, int message, int reserved3);
TILEHALL_EXPORT int GetAvatarCount(const char* idText);
// Above 0 when buffer holds the frame script: frame, interval, frame, ... by commas.
TILEHALL_EXPORT int GetAvatarScript(int layerId, char* buffer, int size, int reserved);
TILEHALL_EXPORT int GetAvatarScript0(int layerId, char* buffer, int size, int reserved);
// which: 0 colour, 1 alpha (its blue byte). One frame only.
TILEHALL_EXPORT plat::Bitmap* GetAvatarOrigBmp(int layerId, int which, int reserved);
// The whole strip of frames side by side; position gets x and y, frames the count.
TILEHALL_EXPORT plat::Bitmap* GetAvatarOrigBmpSet(int layerId, int which, int* position, int* frames,
                                                  int reserved);
TILEHALL_EXPORT plat::Bitmap* GetAvatarBmp(int layerId, int which, int reserved);
TILEHALL_EXPORT plat::Bitmap* GetAvatarBmpSet(int layerId, int which, int* position, int* frames,
                                              int reserved);
}

using SetPathFn = int (*)(const char*);
using SetAvatarServAddrFn = int (*)(const char*, int);
using IsAvatarEnabledFn = int (*)();
using GetAvatarLayerFn = int (*)(int);
using GetAvatarListFn = int (*)(const char*, char*, int, int);
using GetAvatarListPostFn = int (*)(const char*, int, int, plat::WindowHandle, int, int);
using GetAvatarCountFn = int (*)(const char*);
using GetAvatarScriptFn = int (*)(int, char*, int, int);
using GetAvatarScript0Fn = int (*)(int, char*, int, int);
using GetAvatarOrigBmpFn = plat::Bitmap* (*)(int, int, int);
using GetAvatarOrigBmpSetFn = plat::Bitmap* (*)(int, int, int*, int*, int);
using GetAvatarBmpFn = plat::Bitmap* (*)(int, int, int);
using GetAvatarBmpSetFn = plat::Bitmap* (*)(int, int, int*, int*, int);

// The export names in binding order.
inline constexpr int kMurresExportCount = 13;
inline constexpr const char* kMurresExportNames[kMurresExportCount] = {
    "SetPath",          "SetAvatarServAddr", "IsAvatarEnabled",     "GetAvatarLayer",
    "GetAvatarList",    "GetAvatarListPost", "GetAvatarCount",      "GetAvatarScript",
    "GetAvatarScript0", "GetAvatarOrigBmp",  "GetAvatarOrigBmpSet", "GetAvatarBmp",
    "GetAvatarBmpSet",
};
