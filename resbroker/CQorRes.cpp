/*
 * Finds resource libraries by kind and part and reads pictures, names, descriptions and id lists
 * out of them. The public lookups take the one shared lock and go through helpers that do not lock
 * to LoadResDll, which opens a library on first use and keeps it in a slot. Slots belong to the
 * whole process until an object is given a library name of its own; from then on that object uses
 * only its own slots. A change of game id empties the guild and medal slots, kinds 0 and 1. User
 * heads take another path: a cached photo if there is one, otherwise a message to the lobby window
 * and a worker that waits for the answer.
 */
#include "CQorRes.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "BigHeadInfo.h"
#include "HeadWorkers.h"
#include "ModuleLog.h"
#include "TempHeadBitmap.h"
#include "UserHeadTable.h"
#include "plat/MessageQueue.h"
#include "plat/Paths.h"
#include "plat/Text.h"
#include "plat/WindowLink.h"

using Guard = std::lock_guard<std::recursive_mutex>;

// State common to all CQorRes objects, guarded by its lock. LoadResDll, FreeAll, GetLauncherPath
// and the GetRes helpers read and write it without locking, so whoever calls them must hold the
// lock already.
struct CQorRes::Shared {
    std::recursive_mutex lock;
    // Indexed by kind, then part. The game id is not part of the key, so LoadResDll has to empty
    // kinds 0 and 1 when the game changes.
    Library hResDll[resnames::kKinds][resnames::kParts];
    std::string m_DllPath;
    int nRefCount = 0;
    // Set by the first constructor and not cleared again, so later objects keep the folder and the
    // libraries already in use.
    int bInit = 0;
    std::string strCurGameID;
    // The file library that objects without custom names share; LoadFileLibrary changes it along
    // with the slot.
    std::string fileLibName = resnames::kBaseNames[resnames::kFileKind];
    std::string launcherPath; // GetLauncherPath's cache
};

// Built on first use, so a global broker can be constructed before anything else here has been set
// up. It is held by pointer, so it has no destructor run at exit and lives until ReleaseShared
// deletes it.
CQorRes::Shared& CQorRes::S() {
    static Shared* shared = new Shared;
    return *shared;
}

// The static pointer in S() keeps its old value after this, so it must be the last use: every
// CQorRes has to be destroyed first, since the destructor locks the shared state.
void CQorRes::ReleaseShared() {
    delete &S();
}

namespace {

void logLine(const std::string& line) {
    ModuleLog(("QorRes: " + line).c_str());
}

// Does not throw: when the working folder cannot be read the result is empty. A trailing slash is
// cut except for the root, where it is the whole path.
std::string currentDir() {
    std::error_code ec;
    std::string cwd = std::filesystem::current_path(ec).string();
    if (cwd.size() > 1 && cwd.back() == '/')
        cwd.pop_back();
    return cwd;
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The native form of a folder the caller gave (CP950, maybe with backslashes).
std::string nativeFolder(const std::string& folder) {
    // Empty means that no folder was set, and callers test for that, so it is passed through
    // unconverted.
    return folder.empty() ? folder : plat::nativePath(folder);
}

// Both paths are resolved first, links and ".." included, so the comparison is between real
// locations. The folder itself does not count as being within it, and a path that cannot be
// resolved counts as outside.
bool withinFolder(const std::string& folder, const std::string& path) {
    std::error_code ec;
    auto base = std::filesystem::weakly_canonical(folder, ec);
    if (ec)
        return false;
    auto full = std::filesystem::weakly_canonical(path, ec);
    if (ec)
        return false;
    std::string b = base.string(), f = full.string();
    // Without the closing slash, "/data/res" would also match "/data/resold/a"; with it the prefix
    // is "/data/res/", which does not.
    if (!b.empty() && b.back() != '/')
        b += '/';
    return f.size() > b.size() && f.compare(0, b.size(), b) == 0;
}

} // namespace

// Returns 0 for a missing text or an unusable buffer, and the callers take 0 as "look further".
// When the text is missing the buffer is left as it was.
int LoadResString(const ResLibrary& library, int id, char* buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    // Ids are 16 bits wide, so only the low half counts: 65537 asks for text 1.
    std::optional<std::string> text = library.text(static_cast<uint16_t>(id & 0xFFFF));
    if (!text)
        return 0;
    return static_cast<int>(plat::copyCp950(buffer, static_cast<size_t>(size), *text));
}

CQorRes::CQorRes() {
    Guard hold(S().lock);
    ++S().nRefCount;
    if (!S().bInit) {
        // Only the first object gets here; for a later one this would throw away libraries that
        // others are using.
        for (auto& row : S().hResDll)
            for (auto& slot : row)
                slot.reset();
        S().m_DllPath = GetLauncherPath(0);
    }
    S().bInit = 1;
}

CQorRes::~CQorRes() {
    // Workers use this object; they end before it does.
    HeadWorkers::Instance().StopOwnedBy(this);
    // Taken only after the workers have stopped: a worker waiting for this lock could not finish
    // while the destructor held it and waited for the worker.
    Guard hold(S().lock);
    // Has to come before FreeAll, which releases the shared slots only when the count has reached
    // 0.
    --S().nRefCount;
    FreeAll(0);
}

// Copies the custom names and the library references, so both objects use the same open libraries.
// The object count stays as it is, because both sides were counted when they were constructed.
CQorRes& CQorRes::operator=(const CQorRes& other) {
    if (this == &other)
        return *this;
    Guard hold(S().lock);
    m_bCustomNames = other.m_bCustomNames;
    for (int k = 0; k < resnames::kKinds; ++k) {
        m_szDllName[k] = other.m_szDllName[k];
        for (int p = 0; p < resnames::kParts; ++p)
            m_hDll[k][p] = other.m_hDll[k][p];
    }
    return *this;
}

// Returns a copy, since another thread may replace the string as soon as the lock is released.
std::string CQorRes::ResPath() {
    Guard hold(S().lock);
    return S().m_DllPath;
}

// The folder is stored as the caller wrote it and converted only here and where libraries are
// looked up.
std::string CQorRes::PhotoRoot() {
    std::string path = ResPath();
    return path.empty() ? currentDir() : nativeFolder(path);
}

// Brings the shared state back to what the first constructor sets up. The slots and custom names
// of the objects themselves are not touched.
void CQorRes::ResetShared() {
    Guard hold(S().lock);
    for (auto& row : S().hResDll)
        for (auto& slot : row)
            slot.reset();
    // Must be emptied before the next line, or GetLauncherPath would return the cached folder
    // without searching.
    S().launcherPath.clear();
    S().m_DllPath = GetLauncherPath(0);
    S().strCurGameID.clear();
    S().fileLibName = resnames::kBaseNames[resnames::kFileKind];
}

// Tries in turn the working folder and its parent, each only if it holds the install marker, then
// the environment setting, then the plain working folder. With the marker in /opt/game and the
// process started in /opt/game/bin, the first test fails and the second gives /opt/game. The
// result is cached, so a later change of working folder has no effect until ResetShared.
std::string CQorRes::GetLauncherPath(int selector) {
    (void)selector; // one install setting serves every selector
    if (!S().launcherPath.empty())
        return S().launcherPath;
    std::string cwd = currentDir();
    std::string parent = std::filesystem::path(cwd).parent_path().string();
    if (!IsFileInDir(cwd, kInstallMarker).empty()) {
        S().launcherPath = cwd;
    } else if (!parent.empty() && !IsFileInDir(parent, kInstallMarker).empty()) {
        S().launcherPath = parent;
    } else if (const char* setting = std::getenv(kInstallPathVariable)) {
        // An unusable setting must not leave the folder empty: that would put the
        // photo cache at the root.
        if (setting[0] == '/' && std::strlen(setting) <= resnames::kMaxPath && isDirectory(setting)) {
            S().launcherPath = setting;
        } else {
            logLine(std::string(kInstallPathVariable) + " is not a folder; using the working folder");
            S().launcherPath = cwd;
        }
    } else {
        S().launcherPath = cwd;
    }
    // Keeps the result within the limit SetResPath applies. If the working folder is too long as
    // well, the result is empty; an empty cache does not count as one, so the next call searches
    // again.
    if (S().launcherPath.size() > resnames::kMaxPath)
        S().launcherPath = cwd.size() <= resnames::kMaxPath ? cwd : std::string();
    return S().launcherPath;
}

// Returns the full path so that callers open exactly what was checked; empty means no. A folder or
// device of that name does not count as a file.
std::string CQorRes::IsFileInDir(const std::string& dir, const std::string& name) {
    if (dir.empty() || name.empty())
        return {};
    std::string path = plat::nativePathUnder(dir, name);
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    return path;
}

std::string CQorRes::IsDllInDir(const std::string& dir, const std::string& name) {
    return IsFileInDir(dir, name + resnames::kExtension);
}

// A refused library gives null and a log line. The failure is not remembered: the slot stays empty
// and the next lookup tries the file again.
CQorRes::Library CQorRes::OpenLibrary(const std::string& nativePath) {
    std::string error;
    std::unique_ptr<ResLibrary> library = ResLibrary::open(nativePath, &error);
    if (!library) {
        logLine("resource library " + nativePath + " refused: " + error);
        return nullptr;
    }
    return Library(std::move(library));
}

// Returns the length with its terminator, so "/res" gives 5 and even an empty folder gives 1,
// apart from the 0 of a refusal. Libraries already open stay in their slots; the new folder counts
// for those opened later.
int CQorRes::SetResPath(const char* folder) {
    if (!folder)
        return 0;
    size_t length = std::strlen(folder);
    if (length > resnames::kMaxPath) {
        logLine("resource folder of " + std::to_string(length) + " bytes refused");
        return 0;
    }
    Guard hold(S().lock);
    S().m_DllPath = folder;
    return static_cast<int>(length + 1);
}

void CQorRes::InitResPath(const char* folder) {
    if (!folder || std::strlen(folder) > resnames::kMaxPath)
        return;
    Guard hold(S().lock);
    if (S().m_DllPath != folder)
        S().m_DllPath = folder;
}

// One custom name switches the whole object over: LoadResDll then ignores the standard names for
// every kind, and a kind without a name of its own finds nothing. The name must stay inside the
// resource folder, or nothing is changed.
int CQorRes::SetResName(int kind, const char* name) {
    if (kind < 0 || kind >= resnames::kKinds || !name || std::strlen(name) > resnames::kMaxPath)
        return -1;
    Guard hold(S().lock);
    if (!plat::confinedPath(nativeFolder(S().m_DllPath.empty() ? currentDir() : S().m_DllPath), name))
        return -1;
    m_bCustomNames = 1;
    // The old library has to leave the slots, since LoadResDll returns a filled slot without
    // looking at the name.
    for (auto& slot : m_hDll[kind])
        slot.reset();
    m_szDllName[kind] = name;
    return 0;
}

// Works on this object's own slots only. The name is forgotten only if one of its libraries was
// loaded, so a name that has been set but not yet used survives.
void CQorRes::FreeRes(int kind) {
    if (kind < 0 || kind >= resnames::kKinds)
        return;
    Guard hold(S().lock);
    bool loaded = false;
    for (auto& slot : m_hDll[kind]) {
        loaded = loaded || slot;
        slot.reset();
    }
    if (loaded)
        m_szDllName[kind].clear();
}

// Nonzero limits it to kinds 0 and 1, the ones looked up by game id. The shared slots are emptied
// only when no object is left, which is why the destructor counts down first.
void CQorRes::FreeAll(int guildAndMedalOnly) {
    int kinds = guildAndMedalOnly ? 2 : resnames::kKinds;
    for (int k = 0; k < kinds; ++k) {
        for (int p = 0; p < resnames::kParts; ++p) {
            m_hDll[k][p].reset();
            if (S().nRefCount == 0)
                S().hResDll[k][p].reset();
        }
    }
}

// Empties the slots that LoadResDll would use for this object, its own or the shared ones. The
// kind is not checked here, so the caller must pass a valid one.
void CQorRes::FreeResDll(int kind) {
    for (int p = 0; p < resnames::kParts; ++p) {
        if (m_bCustomNames)
            m_hDll[kind][p].reset();
        else
            S().hResDll[kind][p].reset();
    }
}

// Returns the library of one part, opening it if its slot is empty. Null means that there is no
// such part, which is how the searches below find their end. The caller must hold the shared lock.
CQorRes::Library CQorRes::LoadResDll(int kind, int part, const char* gameId) {
    if (kind < 0 || kind >= resnames::kKinds)
        return nullptr;
    if (gameId) {
        if (!resnames::IsValidGameId(gameId))
            return nullptr;
        // The first game id counts as a change too. Case is ignored, so "abc" followed by "ABC"
        // keeps the open libraries.
        if (S().strCurGameID.empty() || !plat::equalNoCase(gameId, S().strCurGameID)) {
            FreeAll(1);
            // The shared slots are keyed by kind and part only: libraries of the old
            // game must not answer for the new one.
            for (int k = 0; k < 2; ++k)
                for (auto& slot : S().hResDll[k])
                    slot.reset();
        }
        S().strCurGameID = gameId;
    } else if (!S().strCurGameID.empty()) {
        FreeAll(1);
    }
    // The part loops in GetResBmp, CheckResBmp, GetResName and GetResDesc have no bound of their
    // own; this null ends them when every part is present.
    if (part < 0 || part >= resnames::kParts)
        return nullptr;
    // A reference, so that the assignments below fill the slot itself and the next call finds the
    // library open.
    Library& slot = m_bCustomNames ? m_hDll[kind][part] : S().hResDll[kind][part];
    if (slot)
        return slot;

    std::string folder = nativeFolder(S().m_DllPath);
    if (m_bCustomNames) {
        const std::string& name = m_szDllName[kind];
        if (name.empty())
            return nullptr;
        std::string base = folder.empty() ? currentDir() : folder;
        // Checked again although SetResName did so, because the resource folder may have changed
        // since. The name is tried as given and then with the library extension added.
        auto path = plat::confinedPath(base, name);
        std::string found;
        if (path) {
            struct stat info {};
            if (stat(path->c_str(), &info) == 0 && S_ISREG(info.st_mode))
                found = *path;
            else if (auto withExt = plat::confinedPath(base, name + resnames::kExtension))
                if (stat(withExt->c_str(), &info) == 0 && S_ISREG(info.st_mode))
                    found = *withExt;
        }
        if (!found.empty())
            slot = OpenLibrary(found);
        return slot;
    }

    std::optional<std::string> name = resnames::LibraryFileName(kind, part, gameId, 0, {}, S().fileLibName);
    if (!name)
        return nullptr;
    std::string path = IsDllInDir(currentDir(), *name);
    if (!path.empty())
        slot = OpenLibrary(path);
    // The working folder comes before the resource folder. Testing the slot, not the path, means
    // that a file refused in the first place still leaves the second to be tried.
    if (!slot && !folder.empty()) {
        path = IsDllInDir(folder, *name);
        if (!path.empty())
            slot = OpenLibrary(path);
    }
    return slot;
}

plat::Bitmap* CQorRes::GetResBmp(int kind, int index, int variant, const char* gameId, int firstPart) {
    for (int part = firstPart;; ++part) {
        Library library = LoadResDll(kind, part, gameId);
        if (!library)
            return nullptr;
        uint16_t id = static_cast<uint16_t>(resnames::ResourceId(kind, index, variant));
        if (plat::Bitmap* bitmap = library->loadPicture(ResLibrary::Bitmap, id))
            return bitmap;
        // For guilds the first library without the picture settles the answer with its default.
        // Large emblems arrive with 10000 added, so index 10005 falls back to 11000 and index 5 to
        // 1000.
        if (kind == 0)
            return library->loadPicture(ResLibrary::Bitmap,
                                        static_cast<uint16_t>(index > 9999 ? 11000 : 1000));
        // Clothes fall back to index 0 of the same variant in this part, and only then does the
        // search move on.
        if (kind == 4) {
            uint16_t fallback = static_cast<uint16_t>(resnames::ResourceId(4, 0, variant));
            if (plat::Bitmap* bitmap = library->loadPicture(ResLibrary::Bitmap, fallback))
                return bitmap;
        }
    }
}

int CQorRes::CheckResBmp(int kind, int index, int variant, const char* gameId, int firstPart) {
    for (int part = firstPart;; ++part) {
        Library library = LoadResDll(kind, part, gameId);
        if (!library)
            return 0;
        if (library->has(ResLibrary::Bitmap,
                         static_cast<uint16_t>(resnames::ResourceId(kind, index, variant))))
            return 1;
        if (kind == 4 &&
            library->has(ResLibrary::Bitmap, static_cast<uint16_t>(resnames::ResourceId(4, 0, variant))))
            return 1;
    }
}

int CQorRes::GetResName(int kind, int index, int variant, char* buffer, int size, const char* gameId) {
    for (int part = 0;; ++part) {
        Library library = LoadResDll(kind, part, gameId);
        if (!library)
            return 0;
        if (int length = LoadResString(*library, resnames::ResourceId(kind, index, variant), buffer, size))
            return length;
        // As with the pictures, a guild without a name gets text 1000 of the same library, and
        // later parts are not asked.
        if (kind == 0)
            return LoadResString(*library, 1000, buffer, size);
        if (kind == 4)
            if (int length = LoadResString(*library, resnames::ResourceId(4, 0, variant), buffer, size))
                return length;
    }
}

// Descriptions are stored 20000 above the resource id: for resource 1005 the text is 21005. Guilds
// have no default here, so their search goes on through the parts.
int CQorRes::GetResDesc(int kind, int index, int variant, char* buffer, int size, const char* gameId) {
    for (int part = 0;; ++part) {
        Library library = LoadResDll(kind, part, gameId);
        if (!library)
            return 0;
        // Clears what the caller had in the buffer, so that a failed search leaves an empty
        // string. If not even the first library opens, the buffer is untouched.
        if (buffer && size > 0)
            buffer[0] = '\0';
        if (int length =
                LoadResString(*library, resnames::ResourceId(kind, index, variant) + 20000, buffer, size))
            return length;
        if (kind == 4)
            if (int length =
                    LoadResString(*library, resnames::ResourceId(4, 0, variant) + 20000, buffer, size))
                return length;
    }
}

// The array must hold resnames::kMaxListIds entries, as no size is passed. Part 0 has to exist or
// the list is empty. An index found in two parts is listed twice.
int CQorRes::GetResList(int kind, int* ids, const char* gameId) {
    if (!ids)
        return 0;
    Library first = LoadResDll(kind, 0, gameId);
    if (!first)
        return 0;
    std::vector<int> collected;
    // The limit covers all parts together, because every call appends to the same vector. Ids for
    // which ListIndex gives no index of this kind are skipped.
    auto collect = [&](const ResLibrary& library) {
        for (int id : library.bitmapIds()) {
            if (collected.size() >= static_cast<size_t>(resnames::kMaxListIds))
                return;
            if (auto index = resnames::ListIndex(kind, id))
                collected.push_back(*index);
        }
    };
    collect(*first);
    // Unlike the single lookups, a missing part does not end the loop: with parts 0 and 2 present,
    // both are listed.
    for (int part = 1; part < resnames::kParts; ++part)
        if (Library library = LoadResDll(kind, part, gameId))
            collect(*library);
    std::copy(collected.begin(), collected.end(), ids);
    return static_cast<int>(collected.size());
}

// Lists the bitmap ids as they stand in the file, without turning them into indexes. The library
// is opened for this call and not kept in a slot. The array needs room for resnames::kMaxListIds
// entries.
int CQorRes::GetRawResList(const char* libraryPath, int* ids) {
    if (!libraryPath || !ids)
        return 0;
    Guard hold(S().lock);
    std::string folder = nativeFolder(S().m_DllPath.empty() ? currentDir() : S().m_DllPath);
    std::string path;
    // An absolute path is accepted only if it resolves to somewhere below the resource folder; a
    // relative one is taken from that folder by confinedPath.
    if (libraryPath[0] == '/') {
        if (withinFolder(folder, libraryPath))
            path = libraryPath;
    } else if (auto confined = plat::confinedPath(folder, libraryPath)) {
        path = *confined;
    }
    if (path.empty()) {
        logLine(std::string("library ") + libraryPath + " is outside the resource folder; refused");
        return 0;
    }
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    Library library = OpenLibrary(path);
    if (!library)
        return 0;
    int count = 0;
    for (int id : library->bitmapIds()) {
        if (count >= resnames::kMaxListIds)
            break;
        ids[count++] = id;
    }
    return count;
}

int CQorRes::GetCharList(int* indexes, int bCharM) {
    Guard hold(S().lock);
    // Kind 3 is used when bCharM is nonzero, kind 2 otherwise, here and in the other character
    // lookups.
    return GetResList(bCharM ? 3 : 2, indexes, nullptr);
}

plat::Bitmap* CQorRes::GetCharBmp(int index, int variant, int bCharM) {
    Guard hold(S().lock);
    return GetResBmp(bCharM ? 3 : 2, index, variant, nullptr, 0);
}

int CQorRes::CheckCharBmp(int index, int variant, int bCharM) {
    Guard hold(S().lock);
    return CheckResBmp(bCharM ? 3 : 2, index, variant, nullptr, 0);
}

plat::Bitmap* CQorRes::LoadCharBmp(int index, int variant, int bCharM) {
    Guard hold(S().lock);
    plat::Bitmap* bitmap = GetResBmp(bCharM ? 3 : 2, index, variant, nullptr, 0);
    // Asking for character 12 in variant 3 ends with variant 0 of character 12. Variant 0 itself
    // is not searched a second time.
    if (!bitmap && variant != 0)
        bitmap = GetResBmp(bCharM ? 3 : 2, index, 0, nullptr, 0);
    return bitmap;
}

// The last argument is ignored. A non-null result may be the picture of index 0, see GetResBmp.
plat::Bitmap* CQorRes::GetClothBmp(int index, int variant, int) {
    Guard hold(S().lock);
    return GetResBmp(4, index, variant, nullptr, 0);
}

int CQorRes::CheckClothBmp(int index, int variant, int) {
    Guard hold(S().lock);
    return CheckResBmp(4, index, variant, nullptr, 0);
}

int CQorRes::GetClothName(int index, int variant, char* buffer, int size) {
    Guard hold(S().lock);
    return GetResName(4, index, variant, buffer, size, nullptr);
}

int CQorRes::GetMedalList(int* indexes, const char* gameId) {
    Guard hold(S().lock);
    return GetResList(1, indexes, gameId);
}

plat::Bitmap* CQorRes::GetMedalBmp(int index, const char* gameId) {
    Guard hold(S().lock);
    return GetResBmp(1, index, 0, gameId, 0);
}

int CQorRes::GetMedalName(int index, char* buffer, int size, const char* gameId) {
    Guard hold(S().lock);
    return GetResName(1, index, 0, buffer, size, gameId);
}

int CQorRes::GetMedalDesc(int index, char* buffer, int size, const char* gameId) {
    Guard hold(S().lock);
    return GetResDesc(1, index, 0, buffer, size, gameId);
}

plat::Bitmap* CQorRes::GetGuildBmp(int index, const char* gameId) {
    Guard hold(S().lock);
    return GetResBmp(0, index, 0, gameId, 0);
}

plat::Bitmap* CQorRes::GetBigGuildBmp(int index, const char* gameId) {
    Guard hold(S().lock);
    // The offset keeps large emblems apart from small ones in the same libraries: emblem 5 is
    // looked up as 10005. It also makes GetResBmp choose the large default.
    return GetResBmp(0, index + 10000, 0, gameId, 0);
}

int CQorRes::CheckGuildBmp(int index, const char* gameId) {
    Guard hold(S().lock);
    return CheckResBmp(0, index, 0, gameId, 0);
}

int CQorRes::CheckBigGuildBmp(int index, const char* gameId) {
    Guard hold(S().lock);
    return CheckResBmp(0, index + 10000, 0, gameId, 0);
}

int CQorRes::GetGuildName(int index, char* buffer, int size, const char* gameId) {
    Guard hold(S().lock);
    return GetResName(0, index, 0, buffer, size, gameId);
}

// Only one file library is open at a time for each set of slots. Asking for another name closes
// the current one, so alternating between two names reopens a file on every call. The caller must
// hold the lock.
CQorRes::Library CQorRes::LoadFileLibrary(const char* library) {
    if (!library)
        return nullptr;
    size_t limit = m_bCustomNames ? resnames::kMaxPath : resnames::kMaxFileLibName;
    if (!resnames::IsPlainName(library, limit)) {
        logLine(std::string("file library name ") + library + " refused");
        return nullptr;
    }
    std::string& slotName = m_bCustomNames ? m_szDllName[resnames::kFileKind] : S().fileLibName;
    if (!plat::equalNoCase(library, slotName)) {
        // Has to happen along with the change of name: LoadResDll returns a filled slot unseen and
        // would answer from the old library.
        FreeResDll(resnames::kFileKind);
        slotName = library;
    }
    return LoadResDll(resnames::kFileKind, 0, nullptr);
}

int CQorRes::GetFileText(const char* library, int id, char* buffer, int size) {
    Guard hold(S().lock);
    Library lib = LoadFileLibrary(library);
    return lib ? LoadResString(*lib, id, buffer, size) : 0;
}

// The type is 0 for a bitmap, 1 for an icon and 2 for a cursor, and must match the order of the
// table below.
plat::Bitmap* CQorRes::LoadFileRes(const char* library, const char* resourceName, int type) {
    Guard hold(S().lock);
    if (!resourceName || type < 0 || type > 2)
        return nullptr;
    Library lib = LoadFileLibrary(library);
    if (!lib)
        return nullptr;
    static const ResLibrary::Type types[] = {ResLibrary::Bitmap, ResLibrary::Icon, ResLibrary::Cursor};
    return lib->loadPicture(types[type], std::string_view(resourceName));
}

plat::Bitmap* CQorRes::LoadFileBmp(const char* library, const char* resourceName) {
    return LoadFileRes(library, resourceName, 0);
}

plat::Bitmap* CQorRes::LoadFileBmp(const char* library, int id) {
    Guard hold(S().lock);
    Library lib = LoadFileLibrary(library);
    // The number is cut to 16 bits, as in LoadResString.
    return lib ? lib->loadPicture(ResLibrary::Bitmap, static_cast<uint16_t>(id & 0xFFFF)) : nullptr;
}

plat::Bitmap* CQorRes::LoadFileIcon(const char* library, const char* resourceName) {
    return LoadFileRes(library, resourceName, 1);
}

plat::Bitmap* CQorRes::LoadFileCursor(const char* library, const char* resourceName) {
    return LoadFileRes(library, resourceName, 2);
}

plat::Bitmap* CQorRes::GetBigHead(unsigned int userId, int* result, plat::WindowHandle window,
                                  uint32_t message) {
    return GetUserHead(userId, result, window, message, 0);
}

plat::Bitmap* CQorRes::GetCurHead(unsigned int userId, int* result, plat::WindowHandle window,
                                  uint32_t message) {
    return GetUserHead(userId, result, window, message, 1);
}

// Leaves 1 in result with a photo, 0 when there is nothing to wait for and -1 when a worker has
// been started; in the last two cases the return is null. The shared lock is not held across the
// message or the wait, so other lookups can go on meanwhile.
plat::Bitmap* CQorRes::GetUserHead(unsigned int userId, int* result, plat::WindowHandle window,
                                   uint32_t message, int bCurHead) {
    // The caller may pass no result pointer; the answer then goes to a local.
    int ignored = 0;
    int& answer = result ? *result : ignored;
    answer = 0;
    if (userId == 0)
        return nullptr;
    if (!bCurHead) {
        // Only big heads are looked for in the photo cache; a current head is requested from the
        // lobby each time.
        if (plat::Bitmap* photo = LoadTempHeadBitmap(PhotoRoot(), userId)) {
            answer = 1;
            return photo;
        }
    }
    // A hook that is set replaces the real window search or message post; one that is empty leaves
    // the platform call in use.
    HeadHooks hooks = HeadWorkers::Instance().Hooks();
    plat::WindowHandle lobby = hooks.findLobby ? hooks.findLobby() : plat::findWindow("VEDIZudu", "QORZone");
    if (!lobby)
        return nullptr;
    uintptr_t kind = bCurHead ? userhead::kCurrentHead : userhead::kBigHead;
    bool posted = hooks.postToLobby ? hooks.postToLobby(lobby, userhead::kHeadRequestMessage, kind, userId)
                                    : plat::postMessage(lobby, userhead::kHeadRequestMessage, kind, userId);
    // A failed post is only logged: the worker is still started, and the caller still gets -1.
    if (!posted)
        logLine("user-head request could not be posted to the lobby");
    BigHeadInfo request(userId, window, message, bCurHead);
    // Copied before the request is moved into Start, which may leave the request without its
    // event. The shared pointer keeps the event alive here whatever the worker does with its own
    // reference.
    std::shared_ptr<plat::NamedEvent> handover = request.hEvent;
    if (!HeadWorkers::Instance().Start(this, std::move(request))) {
        logLine("no worker thread for a user-head request");
        return nullptr;
    }
    // Waits at most handoverWaitMs and does not look at the outcome, so a timeout also ends in -1.
    // If the event could not be created there is no wait at all.
    if (handover)
        handover->wait(hooks.handoverWaitMs);
    answer = -1;
    return nullptr;
}
