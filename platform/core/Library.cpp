/*
 * Loads shared libraries by their Windows-style names and resolves symbols in them. libraryPath
 * turns a name into a native path below a base folder, loadLibraryFrom opens it and counts the
 * reference, and freeLibrary undoes one load. The count exists so that a module's detach function
 * runs just before its last counted reference is closed. Failures to load or resolve leave a text
 * for lastLibraryError.
 */
#include "plat/Library.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include "plat/Paths.h"
#include "plat/Text.h"

namespace plat {

namespace {

// Kept per thread, so one thread's failure does not replace another's text. Success does not clear
// it, so it means something only after a failed call.
thread_local std::string t_error;

// References taken through loadLibrary, per module: the last free runs the detach.
std::mutex& loadCountLock() {
    static std::mutex lock;
    return lock;
}
std::map<void*, int>& loadCounts() {
    static std::map<void*, int> counts;
    return counts;
}

bool isAbsoluteOrDrive(std::string_view n) {
    if (!n.empty() && (n[0] == '\\' || n[0] == '/'))
        return true;
    return n.size() >= 2 && n[1] == ':' && ((n[0] >= 'A' && n[0] <= 'Z') || (n[0] >= 'a' && n[0] <= 'z'));
}

// A relative folder is taken from the current directory, or from "/" when that cannot be
// determined.
std::string absoluteDir(std::string_view dir) {
    if (!dir.empty() && dir[0] == '/')
        return std::string(dir);
    char cwd[4096];
    std::string base = ::getcwd(cwd, sizeof cwd) ? cwd : "/";
    return dir.empty() ? base : base + "/" + std::string(dir);
}

} // namespace

// "game.dll" becomes "libgame.so", and so does "game"; a name with another extension is kept.
// Absolute names, drive names and names ending in a separator give an empty string.
std::string libraryPath(std::string_view baseDir, std::string_view systemName) {
    if (systemName.empty() || isAbsoluteOrDrive(systemName))
        return {};
    size_t start = fileNameStart(systemName);
    std::string_view folder = systemName.substr(0, start);
    std::string_view file = systemName.substr(start);
    if (file.empty())
        return {};
    size_t dot = file.rfind('.');
    std::string native;
    if (dot == std::string_view::npos)
        native = "lib" + std::string(file) + ".so";
    else if (equalNoCase(file.substr(dot), ".dll"))
        native = "lib" + std::string(file.substr(0, dot)) + ".so";
    else
        native = file;
    return nativePathUnder(absoluteDir(baseDir), std::string(folder) + native);
}

HMODULE_ loadLibrary(std::string_view systemName) {
    return loadLibraryFrom(executableDir(), systemName);
}

HMODULE_ loadLibraryFrom(std::string_view baseDir, std::string_view systemName) {
    std::string path = libraryPath(baseDir, systemName);
    if (path.empty()) {
        t_error = "not a library name: " + std::string(systemName);
        return nullptr;
    }
    struct stat st;
    // Checked first so that a missing file, or a folder of that name, gets a plain message instead
    // of the loader's.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        t_error = path + ": no such library";
        return nullptr;
    }
    // path is absolute, so dlopen never searches.
    void* h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* e = ::dlerror();
        t_error = e ? e : path + ": cannot be loaded";
        return nullptr;
    }
    std::lock_guard<std::mutex> hold(loadCountLock());
    // dlopen returns the same handle for a library that is already loaded, so repeated loads add
    // up under one key.
    ++loadCounts()[h];
    return static_cast<HMODULE_>(h);
}

void* getProcAddress(HMODULE_ module, const char* name) {
    if (!module || !name) {
        t_error = "no module or name";
        return nullptr;
    }
    ::dlerror();
    void* p = ::dlsym(module, name);
    // A symbol whose value is null counts as missing too; dlerror then has no text, and one is
    // made up here.
    if (!p) {
        const char* e = ::dlerror();
        t_error = e ? e : std::string(name) + ": no such symbol";
    }
    return p;
}

bool freeLibrary(HMODULE_ module) {
    if (!module)
        return false;
    bool last = false;
    {
        // The lock covers only the counting. The detach function runs after it is dropped, so it
        // can load or free libraries itself without deadlocking.
        std::lock_guard<std::mutex> hold(loadCountLock());
        auto it = loadCounts().find(module);
        if (it != loadCounts().end() && --it->second == 0) {
            loadCounts().erase(it);
            last = true;
        }
    }
    if (last) {
        ::dlerror();
        // Must come before dlclose, which may unmap the code about to be called. A library without
        // this symbol is just closed.
        if (auto detach = reinterpret_cast<void (*)()>(::dlsym(module, kLibraryDetachSymbol)))
            detach();
    }
    return ::dlclose(module) == 0;
}

std::string lastLibraryError() {
    return t_error;
}

} // namespace plat
