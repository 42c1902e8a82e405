/*
 * Turns Windows-style CP950 paths into native UTF-8 ones and chooses the folders for runtime,
 * state and program files. A path is split into a root and parts; the root picks a native base
 * folder, and the parts are joined below it, as written if that exists, otherwise one by one with
 * a case-insensitive search. That search uses folder listings cached for the whole process behind
 * a mutex. Drive letters stand for folders below the state folder that are made on use, so
 * converting a path can write to the disk.
 */
#include "plat/Paths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <map>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "plat/Text.h"

namespace plat {

namespace {

// Drive covers both C:\a and C:a: the separator after the colon adds no part, so the two parse
// alike.
struct SystemPath {
    enum class Root { Relative, Absolute, Drive } root = Root::Relative;
    char drive = 0;
    std::vector<std::string> parts; // CP950, without separators
    bool trailingSeparator = false;
};

// Splits at '\' and '/', except where the byte is the trail of a Big5 pair
// (許 is B3 5C: its 0x5C is part of the character, not a separator).
SystemPath parse(std::string_view p) {
    SystemPath out;
    size_t i = 0;
    if (p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'))) {
        out.root = SystemPath::Root::Drive;
        // Setting bit 0x20 lowers an ASCII letter, 'C' (0x43) to 'c' (0x63), so both spellings
        // lead to one drive folder.
        out.drive = static_cast<char>(p[0] | 0x20);
        i = 2;
    } else if (!p.empty() && (p[0] == '\\' || p[0] == '/')) {
        out.root = SystemPath::Root::Absolute;
    }
    std::string part;
    bool lastWasSeparator = false;
    while (i < p.size()) {
        uint8_t c = static_cast<uint8_t>(p[i]);
        if (isBig5Lead(c) && i + 1 < p.size() && isBig5Trail(static_cast<uint8_t>(p[i + 1]))) {
            part.append(p.substr(i, 2));
            i += 2;
            lastWasSeparator = false;
            continue;
        }
        if (c == '\\' || c == '/') {
            // Empty parts are dropped, so a\\b and a\b give the same two parts.
            if (!part.empty())
                out.parts.push_back(std::move(part));
            // A moved-from string has no defined content, so it is cleared before it is filled
            // again.
            part.clear();
            lastWasSeparator = true;
        } else {
            part += static_cast<char>(c);
            lastWasSeparator = false;
        }
        ++i;
    }
    if (!part.empty())
        out.parts.push_back(std::move(part));
    out.trailingSeparator = lastWasSeparator && !out.parts.empty();
    return out;
}

// An empty dir keeps the name relative, and a dir ending in a slash gets no second one: "/" and
// "a" give "/a".
std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty())
        return name;
    if (dir.back() == '/')
        return dir + name;
    return dir + "/" + name;
}

// Windows folds only the ASCII letters here; in UTF-8 no ASCII byte is ever part
// of a multi-byte character, so folding the UTF-8 name is safe.
std::string foldUtf8(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Uses lstat, so a link counts as existing even when its target is gone.
bool exists(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

// Folder listings keyed by absolute folder, refreshed when the folder changes.
class ListingCache {
public:
    std::optional<std::string> find(const std::string& dir, const std::string& name) {
        std::string key = absolute(dir);
        struct stat st;
        if (::stat(key.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return std::nullopt;
        std::lock_guard lock(mutex_);
        // Adding, removing or renaming an entry changes the folder's mtime; the inode tells when
        // another folder has taken the same path.
        auto it = listings_.find(key);
        if (it == listings_.end() || it->second.mtime.tv_sec != st.st_mtim.tv_sec ||
            it->second.mtime.tv_nsec != st.st_mtim.tv_nsec || it->second.inode != st.st_ino) {
            // A full cache is emptied as a whole rather than by age; the listings are simply read
            // again when next needed.
            if (listings_.size() >= kMaxFolders)
                listings_.clear();
            Listing l;
            l.mtime = st.st_mtim;
            l.inode = st.st_ino;
            read(key, l);
            it = listings_.insert_or_assign(key, std::move(l)).first;
        }
        auto hit = it->second.names.find(foldUtf8(name));
        if (hit == it->second.names.end())
            return std::nullopt;
        return hit->second;
    }

    void flush() {
        std::lock_guard lock(mutex_);
        listings_.clear();
    }

private:
    static constexpr size_t kMaxFolders = 4096;

    struct Listing {
        timespec mtime{};
        ino_t inode = 0;
        std::map<std::string, std::string> names; // folded -> as on disk
    };

    // Keys must be absolute, or after a change of working directory a relative folder would find
    // the listing of another one.
    static std::string absolute(const std::string& dir) {
        if (!dir.empty() && dir[0] == '/')
            return dir;
        char cwd[4096];
        if (!::getcwd(cwd, sizeof cwd))
            return dir;
        return dir.empty() ? std::string(cwd) : join(cwd, dir);
    }

    static void read(const std::string& dir, Listing& l) {
        DIR* d = ::opendir(dir.c_str());
        if (!d)
            return;
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n == "." || n == "..")
                continue;
            // Several names may fold alike; the smallest wins so the answer is stable.
            auto [it, inserted] = l.names.try_emplace(foldUtf8(n), n);
            // readdir gives no fixed order. Of Readme and README the latter is kept, since 'E'
            // sorts before 'e'.
            if (!inserted && n < it->second)
                it->second = n;
        }
        ::closedir(d);
    }

    std::mutex mutex_;
    std::unordered_map<std::string, Listing> listings_;
};

// The cache is not destroyed at exit, so destructors of static objects can still convert paths.
ListingCache& cache() {
    static auto* c = new ListingCache();
    return *c;
}

// Joins CP950 parts below a native folder, each part found case-insensitively
// once it does not exist as written.
std::string resolve(std::string base, const SystemPath& sp) {
    std::vector<std::string> parts;
    parts.reserve(sp.parts.size());
    for (const auto& p : sp.parts)
        parts.push_back(cp950ToUtf8(p));

    std::string asWritten = base;
    for (const auto& p : parts)
        asWritten = join(asWritten, p);
    if (sp.trailingSeparator)
        asWritten += '/';
    // The common case ends here after a single lstat, without touching the listings. No parts
    // means the base folder itself.
    if (parts.empty() || exists(asWritten))
        return asWritten;

    std::string cur = base;
    bool missing = false;
    for (const auto& p : parts) {
        std::string next = join(cur, p);
        // "." and ".." are left out of the listings, so searching for them would wrongly mark the
        // rest as missing.
        if (!missing && p != "." && p != ".." && !exists(next)) {
            if (auto found = cache().find(cur.empty() ? "." : cur, p))
                next = join(cur, *found);
            else
                missing = true; // nothing below a missing folder can exist
        }
        // Parts from the first missing one on keep their spelling, so a file can be created below
        // existing folders: with data/save on disk, Data\Save\New.dat gives data/save/New.dat.
        cur = std::move(next);
    }
    if (sp.trailingSeparator)
        cur += '/';
    return cur;
}

bool makeDirs(const std::string& path, mode_t mode) {
    if (path.empty())
        return false;
    struct stat st;
    // An existing path succeeds only if it is a folder; a link to a folder counts, since stat
    // follows it.
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    size_t slash = path.find_last_of('/');
    // slash > 0 ends the recursion below the root. The parent's result can be ignored, because
    // without the parent the mkdir below fails too.
    if (slash != std::string::npos && slash > 0)
        makeDirs(path.substr(0, slash), mode);
    // EEXIST counts as success, since another process may have made the folder after the stat
    // above.
    return ::mkdir(path.c_str(), mode) == 0 || errno == EEXIST;
}

std::string homeDir() {
    const char* h = std::getenv("HOME");
    // A relative HOME is passed over, as its meaning would shift with the working directory.
    if (h && h[0] == '/')
        return h;
    if (passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/tmp";
}

std::string driveDir(char drive) {
    // C:\x therefore lands in drive_c/x below the state folder.
    std::string d = stateDir() + "/drive_" + drive;
    makeDirs(d, 0700);
    return d;
}

std::string baseOf(const SystemPath& sp) {
    switch (sp.root) {
    case SystemPath::Root::Drive:
        return driveDir(sp.drive);
    case SystemPath::Root::Absolute:
        return "/";
    case SystemPath::Root::Relative:
        break;
    }
    // An empty base leaves a relative path relative to the working directory.
    return {};
}

// The folder is ours only when it is a real folder owned by us; fix a loose mode.
bool isPrivateDir(const std::string& dir) {
    struct stat st;
    // lstat keeps a link from being taken for the folder it points to, and the owner is checked
    // before the mode is changed.
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0)
        return false;
    return true;
}

} // namespace

size_t fileNameStart(std::string_view s) {
    // The result is an offset in bytes: 2 for a\b.txt, 0 without a separator, and the full length
    // when the path ends in one. Big5 pairs are stepped over whole because their second byte may
    // equal a backslash.
    size_t start = 0;
    for (size_t i = 0; i < s.size();) {
        if (isBig5Lead(static_cast<uint8_t>(s[i])) && i + 1 < s.size() &&
            isBig5Trail(static_cast<uint8_t>(s[i + 1]))) {
            i += 2;
            continue;
        }
        if (s[i] == '\\' || s[i] == '/')
            start = i + 1;
        ++i;
    }
    return start;
}

std::string nativePath(std::string_view systemPath) {
    SystemPath sp = parse(systemPath);
    return resolve(baseOf(sp), sp);
}

std::string nativePathUnder(std::string_view nativeBaseDir, std::string_view systemRelative) {
    SystemPath sp = parse(systemRelative);
    // A path with a root of its own ignores the given base folder.
    if (sp.root != SystemPath::Root::Relative)
        return resolve(baseOf(sp), sp);
    return resolve(std::string(nativeBaseDir), sp);
}

std::optional<std::string> confinedPath(std::string_view baseDir, std::string_view untrusted) {
    // Native calls stop at a NUL, so the name checked here and the name opened would differ.
    if (untrusted.empty() || untrusted.find('\0') != std::string_view::npos)
        return std::nullopt;
    SystemPath sp = parse(untrusted);
    if (sp.root != SystemPath::Root::Relative || sp.parts.empty())
        return std::nullopt;
    for (const auto& p : sp.parts)
        if (p == ".." || p.find(':') != std::string::npos)
            return std::nullopt;
    return resolve(std::string(baseDir), sp);
}

std::string runtimeDir() {
    const char* x = std::getenv("XDG_RUNTIME_DIR");
    if (x && x[0] == '/') {
        makeDirs(x, 0700);
        return x;
    }
    std::string dir = "/tmp/tilehall-" + std::to_string(::getuid());
    // mkdir is tried first: success means the folder is new and ours, and only an existing one
    // needs the ownership check.
    if (::mkdir(dir.c_str(), 0700) == 0 || isPrivateDir(dir))
        return dir;
    // Someone else holds the name: use a folder of our own for this process.
    static const std::string fallback = [&dir] {
        std::string templ = dir + "-XXXXXX";
        if (!::mkdtemp(templ.data()))
            templ.clear();
        std::fprintf(stderr, "runtimeDir: %s is not a private folder; using %s\n", dir.c_str(),
                     templ.c_str());
        return templ;
    }();
    return fallback;
}

std::string stateDir() {
    const char* x = std::getenv("XDG_STATE_HOME");
    std::string dir = x && x[0] == '/' ? std::string(x) + "/tilehall" : homeDir() + "/.local/state/tilehall";
    makeDirs(dir, 0700);
    return dir;
}

std::string executableDir() {
    static const std::string dir = [] {
        std::string buf(4096, '\0');
        // readlink adds no NUL, so the buffer is cut to the returned length. /opt/app/bin/run
        // gives /opt/app/bin.
        ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
        if (n <= 0)
            return std::string(".");
        buf.resize(static_cast<size_t>(n));
        size_t slash = buf.find_last_of('/');
        return slash == 0 ? std::string("/") : buf.substr(0, slash);
    }();
    return dir;
}

void flushPathCache() {
    // The next search in each folder reads it again even if its mtime looks unchanged.
    cache().flush();
}

} // namespace plat
