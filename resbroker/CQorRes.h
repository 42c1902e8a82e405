#pragma once
// The resource broker: pictures and texts of guild marks, medals, characters,
// clothing and named file libraries from per-kind resource libraries (data
// containers, never code), found by kind, part and game id; users' heads through
// the lobby. One lock guards all broker state; the head workers share it.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "ResLibrary.h"
#include "ResNames.h"
#include "TilehallExport.h"
#include "plat/Bitmap.h"
#include "plat/Window.h"

// The environment variable that names the lobby's install folder (absolute).
inline constexpr char kInstallPathVariable[] = "QORRES_INSTALL_PATH";
// The file that marks the lobby's folder.
inline constexpr char kInstallMarker[] = "QorLobby.mark";

class TILEHALL_EXPORT CQorRes {
public:
    using Library = std::shared_ptr<const ResLibrary>;

    CQorRes();
    ~CQorRes();
    CQorRes(const CQorRes&) = delete;
    CQorRes& operator=(const CQorRes& other);

    // Both copy a folder of at most 255 bytes; a longer one is refused (0).
    int SetResPath(const char* folder);
    void InitResPath(const char* folder);
    // Mode 1: kind's library is the data file `name` inside the resource folder.
    // -1 for a kind outside 0..5 or a name that is too long or leaves the folder.
    int SetResName(int kind, const char* name);
    void FreeRes(int kind);

    int GetCharList(int* indexes, int bCharM);
    plat::Bitmap* GetCharBmp(int index, int variant, int bCharM);
    int CheckCharBmp(int index, int variant, int bCharM);
    plat::Bitmap* LoadCharBmp(int index, int variant, int bCharM);
    plat::Bitmap* GetClothBmp(int index, int variant, int ignored = 0);
    int CheckClothBmp(int index, int variant, int ignored = 0);
    int GetClothName(int index, int variant, char* buffer, int size);
    int GetMedalList(int* indexes, const char* gameId);
    plat::Bitmap* GetMedalBmp(int index, const char* gameId);
    int GetMedalName(int index, char* buffer, int size, const char* gameId);
    int GetMedalDesc(int index, char* buffer, int size, const char* gameId);
    plat::Bitmap* GetGuildBmp(int index, const char* gameId);
    plat::Bitmap* GetBigGuildBmp(int index, const char* gameId);
    int CheckGuildBmp(int index, const char* gameId);
    int CheckBigGuildBmp(int index, const char* gameId);
    int GetGuildName(int index, char* buffer, int size, const char* gameId);
    // libraryPath must name a data file inside the resource folder.
    int GetRawResList(const char* libraryPath, int* ids);
    int GetFileText(const char* library, int id, char* buffer, int size);
    plat::Bitmap* LoadFileBmp(const char* library, const char* resourceName);
    plat::Bitmap* LoadFileBmp(const char* library, int id);
    plat::Bitmap* LoadFileIcon(const char* library, const char* resourceName);
    plat::Bitmap* LoadFileCursor(const char* library, const char* resourceName);
    // type 0 bitmap, 1 icon, 2 cursor.
    plat::Bitmap* LoadFileRes(const char* library, const char* resourceName, int type);

    plat::Bitmap* GetBigHead(unsigned int userId, int* result, plat::WindowHandle window, uint32_t message);
    plat::Bitmap* GetCurHead(unsigned int userId, int* result, plat::WindowHandle window, uint32_t message);
    plat::Bitmap* GetUserHead(unsigned int userId, int* result, plat::WindowHandle window, uint32_t message,
                              int bCurHead);

    // The resource folder as a native path (the working folder when it is empty),
    // root of the photo cache.
    static std::string PhotoRoot();
    static std::string ResPath();
    // Tests: forget the default folder and every shared library.
    static void ResetShared();

private:
    static std::string GetLauncherPath(int selector);
    // The native path of name (found ignoring case) in dir when it is a regular file.
    static std::string IsFileInDir(const std::string& dir, const std::string& name);
    static std::string IsDllInDir(const std::string& dir, const std::string& name);
    static Library OpenLibrary(const std::string& nativePath);

    Library LoadResDll(int kind, int part, const char* gameId);
    void FreeAll(int guildAndMedalOnly);
    void FreeResDll(int kind);
    plat::Bitmap* GetResBmp(int kind, int index, int variant, const char* gameId, int firstPart);
    int CheckResBmp(int kind, int index, int variant, const char* gameId, int firstPart);
    int GetResName(int kind, int index, int variant, char* buffer, int size, const char* gameId);
    int GetResDesc(int kind, int index, int variant, char* buffer, int size, const char* gameId);
    int GetResList(int kind, int* ids, const char* gameId);
    Library LoadFileLibrary(const char* library);

    int m_bCustomNames = 0;
    Library m_hDll[resnames::kKinds][resnames::kParts];
    std::string m_szDllName[resnames::kKinds];

    // The class-wide state: hResDll, m_DllPath, nRefCount, bInit, strCurGameID, the
    // file library's name slot of mode 0 and the lock. Never destroyed, so a broker
    // destroyed late at exit still finds it.
    struct Shared;
    static Shared& S();

public:
    // Frees the shared state when the library unloads, after the global broker is gone.
    static void ReleaseShared();

private:
};

// LoadString's rules: at most size - 1 bytes and a NUL, never ending inside a
// Big5 pair; answers the bytes copied, 0 when missing.
int LoadResString(const ResLibrary& library, int id, char* buffer, int size);
