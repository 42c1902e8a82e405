#pragma once
// Binding of the resource broker and the avatar library: two candidate paths each
// ("..\QorRes.dll", the parent folder, then "QorRes.dll" beside the program), every
// export bound by name. A candidate lacking a required export is freed and the next
// one tried.
#include "MurresExports.h"
#include "QorResExports.h"
#include "plat/Library.h"

// The formatter indents this list further at every pass.
// clang-format off
#define TILEHALL_QORRES_EXPORTS(X)                                                                           \
    X(resInitResPath) X(resSetResPath) X(resGetRawResList) X(resSetResName) X(resLoadCharBmp)                 \
    X(resGetCharList) X(resGetCharBmp) X(resCheckCharBmp) X(resGetMedalBmp) X(resGetMedalName)                \
    X(resGetMedalDesc) X(resGetMedalList) X(resGetGuildBmp) X(resGetBigGuildBmp) X(resGetGuildName)          \
    X(resCheckGuildBmp) X(resCheckBigGuildBmp) X(resGetClothBmp) X(resCheckClothBmp) X(resGetClothName)      \
    X(resLoadFileBmp) X(resLoadFileBmpN) X(resGetFileText) X(resLoadFileIcon) X(resLoadFileCursor)           \
    X(resGetBigHead) X(resGetCurHead)
// clang-format on

struct QorResBinding {
    plat::HMODULE_ module = nullptr;
#define TILEHALL_QORRES_MEMBER(name) name##Fn name = nullptr;
    TILEHALL_QORRES_EXPORTS(TILEHALL_QORRES_MEMBER)
#undef TILEHALL_QORRES_MEMBER
};

struct MurresBinding {
    plat::HMODULE_ module = nullptr;
    void* exports[kMurresExportCount] = {};

    GetAvatarListPostFn GetAvatarListPost() const {
        return reinterpret_cast<GetAvatarListPostFn>(exports[5]);
    }
    GetAvatarListFn GetAvatarList() const { return reinterpret_cast<GetAvatarListFn>(exports[4]); }
    GetAvatarLayerFn GetAvatarLayer() const { return reinterpret_cast<GetAvatarLayerFn>(exports[3]); }
    GetAvatarScriptFn GetAvatarScript() const { return reinterpret_cast<GetAvatarScriptFn>(exports[7]); }
    GetAvatarOrigBmpSetFn GetAvatarOrigBmpSet() const {
        return reinterpret_cast<GetAvatarOrigBmpSetFn>(exports[10]);
    }
};

// 1 when the library is (or already was) loaded with every required export bound.
// index 0: parent folder first; 1: beside the program first.
int LoadQorRes(int index);
int LoadMurres(int index);
int BindQorResExports();
int BindMurresExports();
void FreeQorResModule();
