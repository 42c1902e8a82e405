/*
 * Declares the functions that supply medal, guild, character, cloth and user-head pictures, names
 * and lists, and that read pictures and text out of resource libraries. The host looks each one up
 * by its unmangled name and calls it through the matching Fn alias further down. A lookup by name
 * checks no types, so a declaration and its alias must change together, or arguments are passed
 * wrongly without any compile error.
 */
#pragma once
// The resource broker's C exports, bound by name by the host. Every bitmap they
// return belongs to the caller, who deletes it (plat::deleteBitmap). Icons and
// cursors are pictures too. List results need room for 10,000 ints.
#include <cstdint>

#include "TilehallExport.h"
#include "plat/Bitmap.h"

namespace plat {
// Declaring the tag here avoids including plat/Window.h; C++ allows the same alias to be repeated
// in a namespace, so both headers can be included together.
struct WindowTag;
using WindowHandle = WindowTag*; // as plat/Window.h declares it
} // namespace plat

extern "C" {
// Returns nothing, unlike resSetResPath, so a caller gets no result to test.
TILEHALL_EXPORT void resInitResPath(const char* folder);
TILEHALL_EXPORT int resSetResPath(const char* folder);
TILEHALL_EXPORT int resSetResName(int kind, const char* name);
// No capacity is passed with ids, so the broker cannot detect a short array. The required 10,000
// entries take 40,000 bytes with a 4-byte int.
TILEHALL_EXPORT int resGetRawResList(const char* libraryPath, int* ids);
TILEHALL_EXPORT plat::Bitmap* resGetMedalBmp(int index, const char* gameId);
// Here the room does travel with the buffer as size, unlike in the list calls.
TILEHALL_EXPORT int resGetMedalName(int index, char* buffer, int size, const char* gameId);
TILEHALL_EXPORT int resGetMedalDesc(int index, char* buffer, int size, const char* gameId);
TILEHALL_EXPORT int resGetMedalList(int* indexes, const char* gameId);
TILEHALL_EXPORT plat::Bitmap* resGetGuildBmp(int index, const char* gameId);
TILEHALL_EXPORT plat::Bitmap* resGetBigGuildBmp(int index, const char* gameId);
TILEHALL_EXPORT int resGetGuildName(int index, char* buffer, int size, const char* gameId);
// The answer is an int and no bitmap is handed over, so there is nothing to delete after a check.
TILEHALL_EXPORT int resCheckGuildBmp(int index, const char* gameId);
TILEHALL_EXPORT int resCheckBigGuildBmp(int index, const char* gameId);
TILEHALL_EXPORT plat::Bitmap* resLoadCharBmp(int index, int variant, int bCharM);
TILEHALL_EXPORT int resGetCharList(int* indexes, int bCharM);
TILEHALL_EXPORT plat::Bitmap* resGetCharBmp(int index, int variant, int bCharM);
TILEHALL_EXPORT int resCheckCharBmp(int index, int variant, int bCharM);
TILEHALL_EXPORT plat::Bitmap* resGetClothBmp(int index, int variant);
TILEHALL_EXPORT int resCheckClothBmp(int index, int variant);
TILEHALL_EXPORT int resGetClothName(int index, int variant, char* buffer, int size);
TILEHALL_EXPORT plat::Bitmap* resLoadFileBmp(const char* library, const char* resourceName);
// Takes a numeric id where resLoadFileBmp takes a name. It needs its own name because functions
// with C linkage cannot be overloaded.
TILEHALL_EXPORT plat::Bitmap* resLoadFileBmpN(const char* library, int id);
TILEHALL_EXPORT int resGetFileText(const char* library, int id, char* buffer, int size);
// The result is a plat::Bitmap like the others and is released the same way, not with an icon
// call.
TILEHALL_EXPORT plat::Bitmap* resLoadFileIcon(const char* library, const char* resourceName);
TILEHALL_EXPORT plat::Bitmap* resLoadFileCursor(const char* library, const char* resourceName);
// User heads: the picture comes later as `message` posted to `window`.
TILEHALL_EXPORT plat::Bitmap* resGetBigHead(unsigned int userId, int* result, plat::WindowHandle window,
                                            uint32_t message);
// The picture may come after the call has returned, so window has to live until then and message
// should be a number that this window does not use for anything else. *result is reported beside
// the returned pointer, so pass a valid address and examine both.
TILEHALL_EXPORT plat::Bitmap* resGetCurHead(unsigned int userId, int* result, plat::WindowHandle window,
                                            uint32_t message);
}

using resInitResPathFn = void (*)(const char*);
using resSetResPathFn = int (*)(const char*);
using resSetResNameFn = int (*)(int, const char*);
using resGetRawResListFn = int (*)(const char*, int*);
using resGetMedalBmpFn = plat::Bitmap* (*)(int, const char*);
using resGetMedalNameFn = int (*)(int, char*, int, const char*);
using resGetMedalDescFn = int (*)(int, char*, int, const char*);
using resGetMedalListFn = int (*)(int*, const char*);
using resGetGuildBmpFn = plat::Bitmap* (*)(int, const char*);
using resGetBigGuildBmpFn = plat::Bitmap* (*)(int, const char*);
using resGetGuildNameFn = int (*)(int, char*, int, const char*);
using resCheckGuildBmpFn = int (*)(int, const char*);
using resCheckBigGuildBmpFn = int (*)(int, const char*);
using resLoadCharBmpFn = plat::Bitmap* (*)(int, int, int);
using resGetCharListFn = int (*)(int*, int);
using resGetCharBmpFn = plat::Bitmap* (*)(int, int, int);
using resCheckCharBmpFn = int (*)(int, int, int);
using resGetClothBmpFn = plat::Bitmap* (*)(int, int);
using resCheckClothBmpFn = int (*)(int, int);
using resGetClothNameFn = int (*)(int, int, char*, int);
using resLoadFileBmpFn = plat::Bitmap* (*)(const char*, const char*);
using resLoadFileBmpNFn = plat::Bitmap* (*)(const char*, int);
using resGetFileTextFn = int (*)(const char*, int, char*, int);
using resLoadFileIconFn = plat::Bitmap* (*)(const char*, const char*);
using resLoadFileCursorFn = plat::Bitmap* (*)(const char*, const char*);
using resGetBigHeadFn = plat::Bitmap* (*)(unsigned int, int*, plat::WindowHandle, uint32_t);
using resGetCurHeadFn = plat::Bitmap* (*)(unsigned int, int*, plat::WindowHandle, uint32_t);
