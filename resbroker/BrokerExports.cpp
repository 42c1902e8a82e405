// The broker's C exports: each works on the one global broker and lets nothing
// thrown cross into the caller.
#include "QorResExports.h"

#include <exception>
#include <string>

#include "CQorRes.h"
#include "HeadWorkers.h"
#include "IdPicClothMap.h"
#include "ModuleLog.h"

namespace {

// The singletons the workers share live until the library unloads; they are freed
// here, after the global broker (constructed later, destroyed earlier) stopped its workers.
struct SingletonReclaim {
    // C++ destroys the globals of one source file in the reverse of their declaration order, so
    // this object has to stay declared above the broker. The broker's destructor still calls
    // HeadWorkers::Instance() and takes the lock in the shared state; released any earlier, both
    // would be gone when it runs. The shared state goes last.
    ~SingletonReclaim() {
        HeadWorkers::Release();
        CIdPicClothMap::Release();
        CQorRes::ReleaseShared();
    }
} g_reclaim;

// Constructing the broker already takes the shared lock and works out the resource folder, so the
// folder search runs while the library is loading, before any export is called.
CQorRes g_QorRes;

// Runs the body and turns anything it throws into one log line and the failure value. Result is
// deduced from that value, which is why the bitmap exports name the type themselves: a bare
// nullptr would deduce nullptr_t. If GetMedalName throws, the log gets "QorRes: resGetMedalName: "
// with the reason and the caller gets 0.
template <class Result, class Body> Result guarded(const char* where, Result failed, Body body) {
    try {
        return body();
    } catch (const std::exception& e) {
        ModuleLog((std::string("QorRes: ") + where + ": " + e.what()).c_str());
    } catch (...) {
        ModuleLog((std::string("QorRes: ") + where + ": unknown exception").c_str());
    }
    return failed;
}

} // namespace

extern "C" {

// The host frees the broker: no head worker may outlive that, whether or not the
// loader really unmaps the library.
TILEHALL_EXPORT void platLibraryDetach() {
    // The broker itself stays constructed here; its destructor and the reclaim above still run
    // when the globals are destroyed. The 0 only gives guarded a result type.
    guarded("platLibraryDetach", 0, [] {
        HeadWorkers::Instance().StopAll();
        return 0;
    });
}

void resInitResPath(const char* folder) {
    // InitResPath returns nothing, so the body hands back a dummy 0 and the caller is not told
    // whether the folder was taken; resSetResPath reports that.
    guarded("resInitResPath", 0, [&] {
        g_QorRes.InitResPath(folder);
        return 0;
    });
}
int resSetResPath(const char* folder) {
    // Success is the length of the folder string plus one, so 0 is free to mean a null or overlong
    // folder or an exception.
    return guarded("resSetResPath", 0, [&] { return g_QorRes.SetResPath(folder); });
}
int resSetResName(int kind, const char* name) {
    // Here 0 means success, so the failure value has to be -1.
    return guarded("resSetResName", -1, [&] { return g_QorRes.SetResName(kind, name); });
}
int resGetRawResList(const char* libraryPath, int* ids) {
    // No array size is passed: ids must have room for resnames::kMaxListIds entries.
    return guarded("resGetRawResList", 0, [&] { return g_QorRes.GetRawResList(libraryPath, ids); });
}
plat::Bitmap* resGetMedalBmp(int index, const char* gameId) {
    return guarded<plat::Bitmap*>("resGetMedalBmp", nullptr,
                                  [&] { return g_QorRes.GetMedalBmp(index, gameId); });
}
int resGetMedalName(int index, char* buffer, int size, const char* gameId) {
    return guarded("resGetMedalName", 0, [&] { return g_QorRes.GetMedalName(index, buffer, size, gameId); });
}
int resGetMedalDesc(int index, char* buffer, int size, const char* gameId) {
    return guarded("resGetMedalDesc", 0, [&] { return g_QorRes.GetMedalDesc(index, buffer, size, gameId); });
}
int resGetMedalList(int* indexes, const char* gameId) {
    return guarded("resGetMedalList", 0, [&] { return g_QorRes.GetMedalList(indexes, gameId); });
}
plat::Bitmap* resGetGuildBmp(int index, const char* gameId) {
    return guarded<plat::Bitmap*>("resGetGuildBmp", nullptr,
                                  [&] { return g_QorRes.GetGuildBmp(index, gameId); });
}
plat::Bitmap* resGetBigGuildBmp(int index, const char* gameId) {
    // Large emblems come from the same libraries as the small ones; the broker adds 10000 to the
    // index.
    return guarded<plat::Bitmap*>("resGetBigGuildBmp", nullptr,
                                  [&] { return g_QorRes.GetBigGuildBmp(index, gameId); });
}
int resGetGuildName(int index, char* buffer, int size, const char* gameId) {
    return guarded("resGetGuildName", 0, [&] { return g_QorRes.GetGuildName(index, buffer, size, gameId); });
}
int resCheckGuildBmp(int index, const char* gameId) {
    return guarded("resCheckGuildBmp", 0, [&] { return g_QorRes.CheckGuildBmp(index, gameId); });
}
int resCheckBigGuildBmp(int index, const char* gameId) {
    return guarded("resCheckBigGuildBmp", 0, [&] { return g_QorRes.CheckBigGuildBmp(index, gameId); });
}
plat::Bitmap* resLoadCharBmp(int index, int variant, int bCharM) {
    // Differs from resGetCharBmp in one point: when the variant has no picture, variant 0 of the
    // same character is tried.
    return guarded<plat::Bitmap*>("resLoadCharBmp", nullptr,
                                  [&] { return g_QorRes.LoadCharBmp(index, variant, bCharM); });
}
int resGetCharList(int* indexes, int bCharM) {
    return guarded("resGetCharList", 0, [&] { return g_QorRes.GetCharList(indexes, bCharM); });
}
plat::Bitmap* resGetCharBmp(int index, int variant, int bCharM) {
    return guarded<plat::Bitmap*>("resGetCharBmp", nullptr,
                                  [&] { return g_QorRes.GetCharBmp(index, variant, bCharM); });
}
int resCheckCharBmp(int index, int variant, int bCharM) {
    return guarded("resCheckCharBmp", 0, [&] { return g_QorRes.CheckCharBmp(index, variant, bCharM); });
}
plat::Bitmap* resGetClothBmp(int index, int variant) {
    return guarded<plat::Bitmap*>("resGetClothBmp", nullptr,
                                  [&] { return g_QorRes.GetClothBmp(index, variant); });
}
int resCheckClothBmp(int index, int variant) {
    return guarded("resCheckClothBmp", 0, [&] { return g_QorRes.CheckClothBmp(index, variant); });
}
int resGetClothName(int index, int variant, char* buffer, int size) {
    return guarded("resGetClothName", 0, [&] { return g_QorRes.GetClothName(index, variant, buffer, size); });
}
plat::Bitmap* resLoadFileBmp(const char* library, const char* resourceName) {
    return guarded<plat::Bitmap*>("resLoadFileBmp", nullptr,
                                  [&] { return g_QorRes.LoadFileBmp(library, resourceName); });
}
plat::Bitmap* resLoadFileBmpN(const char* library, int id) {
    // Functions with C linkage cannot be overloaded, so the lookup by number needs its own name,
    // although both end in CQorRes::LoadFileBmp.
    return guarded<plat::Bitmap*>("resLoadFileBmpN", nullptr,
                                  [&] { return g_QorRes.LoadFileBmp(library, id); });
}
int resGetFileText(const char* library, int id, char* buffer, int size) {
    return guarded("resGetFileText", 0, [&] { return g_QorRes.GetFileText(library, id, buffer, size); });
}
plat::Bitmap* resLoadFileIcon(const char* library, const char* resourceName) {
    return guarded<plat::Bitmap*>("resLoadFileIcon", nullptr,
                                  [&] { return g_QorRes.LoadFileIcon(library, resourceName); });
}
plat::Bitmap* resLoadFileCursor(const char* library, const char* resourceName) {
    return guarded<plat::Bitmap*>("resLoadFileCursor", nullptr,
                                  [&] { return g_QorRes.LoadFileCursor(library, resourceName); });
}
plat::Bitmap* resGetBigHead(unsigned int userId, int* result, plat::WindowHandle window, uint32_t message) {
    // A null return has to be read together with result: 0 means no head will come from this call,
    // -1 that a worker has taken the request. An exception leaves 0 there, because -1 is stored
    // only as the last step.
    return guarded<plat::Bitmap*>("resGetBigHead", nullptr,
                                  [&] { return g_QorRes.GetBigHead(userId, result, window, message); });
}
plat::Bitmap* resGetCurHead(unsigned int userId, int* result, plat::WindowHandle window, uint32_t message) {
    return guarded<plat::Bitmap*>("resGetCurHead", nullptr,
                                  [&] { return g_QorRes.GetCurHead(userId, result, window, message); });
}
}
