/*
 * Loads the two resource libraries and fills their tables of export pointers in the host globals.
 * Both loaders go through LoadCandidates, which takes the first path whose exports bind; each
 * gives it a bind function and a lambda that wipes the table. The module handle sits in the same
 * struct as the pointers, so the bind function reads the handle LoadCandidates has just stored.
 */
#include "LibraryBinding.h"

#include "HostGlobals.h"
#include "HostSeam.h"

#include <string_view>
#include <utility>

namespace {

template <class Fn> Fn Bind(plat::HMODULE_ module, const char* name) {
    return reinterpret_cast<Fn>(HostPlatform().GetProcAddress(module, name));
}

// Tries the two candidates in the order index gives; bind answers 1 when every
// required export was found.
template <class Bind, class Clear>
int LoadCandidates(plat::HMODULE_& module, const char* parentName, const char* localName, int index,
                   Bind bind, Clear clear) {
    // A library already loaded is kept: a second call answers 1 without binding again.
    if (module)
        return 1;
    const char* candidates[2] = {parentName, localName};
    if (index == 1)
        std::swap(candidates[0], candidates[1]);
    for (const char* name : candidates) {
        module = HostPlatform().LoadLibrary(name);
        if (!module)
            continue;
        if (bind())
            return 1;
        // The handle is nulled before clear runs, because clear carries over the handle it finds.
        // Without the wipe, pointers bound so far would lead into an unloaded library.
        HostPlatform().FreeLibrary(module);
        module = nullptr;
        clear();
    }
    return 0;
}

} // namespace

int BindQorResExports() {
    QorResBinding& b = Host().qorRes;
    int ok = 1;
// A missing export does not stop the walk. resSetResName alone may be absent, so its pointer can
// be null even after success.
#define TILEHALL_QORRES_BIND(name)                                                                           \
    b.name = Bind<name##Fn>(b.module, #name);                                                                \
    if (!b.name && std::string_view(#name) != "resSetResName")                                               \
        ok = 0;
    TILEHALL_QORRES_EXPORTS(TILEHALL_QORRES_BIND)
#undef TILEHALL_QORRES_BIND
    return ok;
}

int BindMurresExports() {
    MurresBinding& b = Host().murres;
    int ok = 1;
    for (int i = 0; i < kMurresExportCount; ++i) {
        // Order matters here: the accessors of MurresBinding read fixed slots, such as 5 for
        // GetAvatarListPost.
        b.exports[i] = HostPlatform().GetProcAddress(b.module, kMurresExportNames[i]);
        if (!b.exports[i])
            ok = 0;
    }
    return ok;
}

int LoadQorRes(int index) {
    QorResBinding& b = Host().qorRes;
    return LoadCandidates(b.module, "..\\QorRes.dll", "QorRes.dll", index, BindQorResExports, [&] {
        plat::HMODULE_ module = b.module;
        b = QorResBinding{};
        b.module = module;
    });
}

int LoadMurres(int index) {
    MurresBinding& b = Host().murres;
    return LoadCandidates(b.module, "..\\Murres.dll", "Murres.dll", index, BindMurresExports, [&] {
        plat::HMODULE_ module = b.module;
        b = MurresBinding{};
        b.module = module;
    });
}

void FreeQorResModule() {
    QorResBinding& b = Host().qorRes;
    if (!b.module)
        return;
    // The broker stops and joins its head workers in its detach, which the free runs.
    HostPlatform().FreeLibrary(b.module);
    b = QorResBinding{};
}
