/*
 * Lists the files of one folder that match a Windows-style wildcard pattern. The constructor
 * splits the pattern into folder and name part and opens the folder; each next() then reads on to
 * the following match, until the folder is closed at the end. Names are converted to CP950 before
 * matching, while the file system is asked with the original bytes. A pattern without a name part
 * or a folder that cannot be opened simply yields no files.
 */
#include "plat/FileFind.h"

#include <dirent.h>
#include <sys/stat.h>

#include "plat/Paths.h"
#include "plat/Text.h"

namespace plat {

namespace {

// CP950 text cut into characters: one byte, or two for a Big5 pair.
std::vector<std::string_view> characters(std::string_view s) {
    // The views point into s, so the text must outlive the result. A lead byte without a valid
    // trail byte counts as a character of its own.
    std::vector<std::string_view> out;
    for (size_t i = 0; i < s.size();) {
        size_t n = isBig5Lead(static_cast<uint8_t>(s[i])) && i + 1 < s.size() &&
                           isBig5Trail(static_cast<uint8_t>(s[i + 1]))
                       ? 2
                       : 1;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

bool sameChar(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // Two-byte characters are compared exactly: a Big5 trail byte can have the value of an ASCII
    // letter, and folding its case would turn it into another character.
    if (a.size() == 2)
        return a == b;
    char x = a[0], y = b[0];
    if (x >= 'A' && x <= 'Z')
        x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z')
        y = static_cast<char>(y - 'A' + 'a');
    return x == y;
}

// Matches without recursion by remembering the last star and how much of the name it has
// swallowed. With "*.bmp" and "a.b.bmp", the first dot matches but ".b." does not continue as
// ".bm", so the star takes one more character and the match is tried again until the final ".bmp"
// fits.
bool globMatch(const std::vector<std::string_view>& p, const std::vector<std::string_view>& n) {
    size_t pi = 0, ni = 0;
    size_t starP = std::string_view::npos, starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && p[pi] == "*") {
            starP = pi++;
            starN = ni;
        } else if (pi < p.size() && (p[pi] == "?" || sameChar(p[pi], n[ni]))) {
            ++pi;
            ++ni;
        } else if (starP != std::string_view::npos) {
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up; stars left in the pattern can still match nothing.
    while (pi < p.size() && p[pi] == "*")
        ++pi;
    return pi == p.size();
}

} // namespace

// The fallback makes "*.*" find "readme": the name has no dot, so ".*" is dropped and "*" is
// matched instead.
bool matchWildcard(std::string_view pattern, std::string_view name) {
    if (globMatch(characters(pattern), characters(name)))
        return true;
    // "x.*" also finds "x", as on Windows.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos)
        return globMatch(characters(pattern.substr(0, pattern.size() - 2)), characters(name));
    return false;
}

struct FileFind::State {
    DIR* dir = nullptr;
    std::string folder;  // native
    std::string pattern; // CP950
};

FileFind::FileFind(std::string_view systemPattern) : state_(std::make_unique<State>()) {
    size_t start = fileNameStart(systemPattern);
    std::string_view folder, pattern = systemPattern;
    if (start > 0) {
        folder = systemPattern.substr(0, start);
        pattern = systemPattern.substr(start);
    } else if (systemPattern.size() >= 2 && systemPattern[1] == ':') {
        folder = systemPattern.substr(0, 2);
        pattern = systemPattern.substr(2);
    }
    // Leaves dir null, which next() reports as no files.
    if (pattern.empty())
        return;
    state_->folder = folder.empty() ? std::string(".") : nativePath(folder);
    if (state_->folder.empty())
        state_->folder = ".";
    state_->pattern = pattern;
    state_->dir = ::opendir(state_->folder.c_str());
}

FileFind::~FileFind() {
    if (state_->dir)
        ::closedir(state_->dir);
}

bool FileFind::next(FoundFile& out) {
    if (!state_->dir)
        return false;
    while (dirent* e = ::readdir(state_->dir)) {
        std::string_view n = e->d_name;
        if (n == "." || n == "..")
            continue;
        std::string name = utf8ToCp950(n);
        if (!matchWildcard(state_->pattern, name))
            continue;
        out.name = std::move(name);
        std::string full = state_->folder;
        if (full.back() != '/')
            full += '/';
        full += e->d_name;
        // Zeroed so that an entry neither call can examine comes out as a non-directory of size 0.
        // lstat is the fallback for a link whose target is missing.
        struct stat st {};
        if (::stat(full.c_str(), &st) != 0)
            ::lstat(full.c_str(), &st);
        out.isDirectory = S_ISDIR(st.st_mode);
        out.size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
        return true;
    }
    ::closedir(state_->dir);
    // Keeps further calls returning false and the destructor from closing the folder twice.
    state_->dir = nullptr;
    return false;
}

// Collects all matches at once, directories included, in the order the folder delivers them, which
// is not sorted.
std::vector<FoundFile> findFiles(std::string_view systemPattern) {
    std::vector<FoundFile> out;
    FileFind find(systemPattern);
    FoundFile f;
    while (find.next(f))
        out.push_back(f);
    return out;
}

} // namespace plat
