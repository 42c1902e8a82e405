#include "FilePaths.h"

#include <sys/stat.h>

#include <cstring>
#include <string_view>

#include "ModuleLog.h"
#include "plat/FileFind.h"
#include "plat/Paths.h"
#include "plat/Text.h"

namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// Offsets of the last separator and of the last dot after it, stepping over Big5 pairs.
struct Marks {
    size_t lastSeparator = std::string_view::npos;
    size_t lastDot = std::string_view::npos;
};

Marks findMarks(std::string_view s, size_t from) {
    Marks m;
    for (size_t i = from; i < s.size();) {
        auto c = static_cast<uint8_t>(s[i]);
        if (plat::isBig5Lead(c) && i + 1 < s.size() && plat::isBig5Trail(static_cast<uint8_t>(s[i + 1]))) {
            i += 2;
            continue;
        }
        if (isSeparator(s[i])) {
            m.lastSeparator = i;
            m.lastDot = std::string_view::npos;
        } else if (s[i] == '.') {
            m.lastDot = i;
        }
        ++i;
    }
    return m;
}

// True when the text ends in a separator that is not the trail byte of a Big5 pair.
bool endsInSeparator(std::string_view s) {
    if (s.empty() || !isSeparator(s.back()))
        return false;
    Marks m = findMarks(s, 0);
    return m.lastSeparator == s.size() - 1;
}

void put(char* out, size_t capacity, std::string_view text) {
    if (out)
        plat::copyCp950(out, capacity, text);
}

} // namespace

void SplitPath(const char* path, char* drive, char* dir, char* fname, char* ext) {
    // Outputs may share storage with path, so work on a copy.
    std::string p = path ? path : "";
    std::string_view s = p;
    size_t start = 0;
    if (s.size() >= 2 && s[1] == ':')
        start = 2;
    Marks m = findMarks(s, start);
    size_t nameStart = m.lastSeparator == std::string_view::npos ? start : m.lastSeparator + 1;
    size_t extStart = m.lastDot == std::string_view::npos ? s.size() : m.lastDot;
    put(drive, kMaxDrive, s.substr(0, start));
    put(dir, kMaxDir, s.substr(start, nameStart - start));
    put(fname, kMaxFName, s.substr(nameStart, extStart - nameStart));
    put(ext, kMaxExt, s.substr(extStart));
}

std::string JoinPath(const char* drive, const char* dir, const char* fname, const char* ext) {
    std::string out;
    if (drive && *drive) {
        out += drive;
        if (out.back() != ':')
            out += ':';
    }
    if (dir && *dir) {
        out += dir;
        if (!endsInSeparator(dir))
            out += '\\';
    }
    if (fname)
        out += fname;
    if (ext && *ext) {
        if (*ext != '.')
            out += '.';
        out += ext;
    }
    return out;
}

void MakePath(char* path, const char* drive, const char* dir, const char* fname, const char* ext) {
    if (!path)
        return;
    std::string joined = JoinPath(drive, dir, fname, ext);
    if (joined.size() >= static_cast<size_t>(kMaxPath)) {
        std::string line = "MakePath: path of " + std::to_string(joined.size()) + " bytes refused: " + joined;
        ModuleLog(line.c_str());
        path[0] = '\0';
        return;
    }
    std::memcpy(path, joined.c_str(), joined.size() + 1);
}

int MaxPath() {
    return kMaxPath;
}
int MaxDrive() {
    return kMaxDrive;
}
int MaxDir() {
    return kMaxDir;
}
int MaxFName() {
    return kMaxFName;
}
int MaxExt() {
    return kMaxExt;
}

const char* LocalDataFolder() {
    return ".\\Data\\ChineseTrad";
}
const char* DataFolder() {
    return ".\\Data\\Regular";
}
const char* LocalSoundFolder() {
    return ".\\Sound\\ChineseTrad";
}
const char* SoundFolder() {
    return ".\\Sound\\Regular";
}

int FileExists(const char* path) {
    if (!path || !*path)
        return 0;
    // A name without wildcards is looked up, not searched for: the folders' case-blind
    // listings are cached, where a search reads the whole folder on every call (once
    // for each picture and its alpha file as the table loads).
    const std::string_view text(path);
    if (text.find_first_of("*?") == std::string_view::npos) {
        if (plat::fileNameStart(text) >= text.size())
            return 0;
        struct stat st {};
        return ::lstat(plat::nativePath(text).c_str(), &st) == 0 ? 1 : 0;
    }
    plat::FileFind search(path);
    plat::FoundFile found;
    return search.next(found) ? 1 : 0;
}
