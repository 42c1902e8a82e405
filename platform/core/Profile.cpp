/*
 * Reads and writes INI files in the manner of the Windows profile functions, after translating the
 * file name to a native path. A call loads the file afresh and splits it into lines that keep
 * their exact text and ending, so a write can change a few lines and put the others back as they
 * were. Writers in this process take turns on a mutex; readers take no lock. A write puts a
 * finished temporary file in place by renaming, so a reader gets the old content or the new, and a
 * commit hook can refuse the rename.
 */
#include "plat/Profile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "plat/Paths.h"
#include "plat/Text.h"
#include "plat/WriteAll.h"

namespace plat {

namespace {

struct Line {
    // Kept exactly as read and written back unchanged; name and value are trimmed copies used for
    // searching.
    std::string text;
    std::string ending; // "\r\n", "\n" or "" for a last line without one
    enum class Kind { Other, Section, Key } kind = Kind::Other;
    std::string name;  // section or key name, trimmed
    std::string value; // key value, trimmed
};

void classify(Line& l) {
    std::string_view t = trimBlanks(l.text);
    if (t.empty() || t[0] == ';')
        return;
    if (t[0] == '[') {
        // The last bracket closes the header, so [a]b] names the section a]b, and text after it is
        // ignored.
        size_t close = t.rfind(']');
        if (close == std::string_view::npos)
            return; // not a header; Windows skips such a line
        l.kind = Line::Kind::Section;
        l.name = trimBlanks(t.substr(1, close - 1));
        return;
    }
    // Only the first '=' divides: "a = b = c" has the name a and the value "b = c". A line without
    // one is a key with an empty value.
    size_t eq = t.find('=');
    l.kind = Line::Kind::Key;
    l.name = trimBlanks(t.substr(0, eq));
    l.value = eq == std::string_view::npos ? std::string() : std::string(trimBlanks(t.substr(eq + 1)));
    // A line such as "=5" has no name to find it by, so it is only carried along.
    if (l.name.empty())
        l.kind = Line::Kind::Other;
}

struct Ini {
    std::vector<Line> lines;
    std::string newline = "\r\n"; // what new lines end with: the file's own style

    // [begin, end) of the first section with this name, begin being its header.
    std::optional<std::pair<size_t, size_t>> section(std::string_view name) const {
        // Only the first of several sections with one name is searched; keys in later ones are not
        // found.
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].kind != Line::Kind::Section || !equalNoCase(lines[i].name, name))
                continue;
            size_t end = i + 1;
            while (end < lines.size() && lines[end].kind != Line::Kind::Section)
                ++end;
            return std::make_pair(i, end);
        }
        return std::nullopt;
    }

    // Takes the range that section() returned; range and result hold only until lines are inserted
    // or erased.
    std::optional<size_t> key(std::pair<size_t, size_t> sec, std::string_view name) const {
        for (size_t i = sec.first + 1; i < sec.second; ++i)
            if (lines[i].kind == Line::Kind::Key && equalNoCase(lines[i].name, name))
                return i;
        return std::nullopt;
    }

    // For an unchanged Ini this gives back exactly the bytes that were parsed, which lets a writer
    // detect that nothing changed.
    std::string bytes() const {
        std::string out;
        for (const auto& l : lines)
            out += l.text + l.ending;
        return out;
    }
};

Ini parseIni(std::string_view data) {
    Ini ini;
    bool styleSeen = false;
    size_t pos = 0;
    while (pos < data.size()) {
        size_t nl = data.find('\n', pos);
        Line l;
        if (nl == std::string_view::npos) {
            l.text = data.substr(pos);
            pos = data.size();
        } else {
            size_t end = nl;
            l.ending = "\n";
            // end > pos protects an empty first line, which has no byte before its line feed. A
            // lone CR elsewhere stays in the text.
            if (end > pos && data[end - 1] == '\r') {
                --end;
                l.ending = "\r\n";
            }
            l.text = data.substr(pos, end - pos);
            pos = nl + 1;
            // The first line break decides the style for new lines; in a mixed file the existing
            // lines keep their own.
            if (!styleSeen) {
                ini.newline = l.ending;
                styleSeen = true;
            }
        }
        classify(l);
        ini.lines.push_back(std::move(l));
    }
    return ini;
}

// A file that cannot be opened gives nullopt, an empty one an empty string; the writer relies on
// the difference to avoid creating files for deletions.
std::optional<std::string> readAll(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string data;
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return data;
}

Ini loadIni(const char* file) {
    auto data = readAll(nativePath(file));
    return data ? parseIni(*data) : Ini{};
}

std::string unquote(std::string v) {
    // Removes one pair of equal quotes. The length check keeps a single quote character from
    // serving as both ends.
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0])
        return v.substr(1, v.size() - 2);
    return v;
}

// nullopt means section or key is absent. A key with an empty value gives an empty string, so
// getPrivateProfileString does not fall back to its default for it.
std::optional<std::string> lookup(const Ini& ini, std::string_view section, std::string_view key) {
    auto sec = ini.section(section);
    if (!sec)
        return std::nullopt;
    auto k = ini.key(*sec, key);
    if (!k)
        return std::nullopt;
    return unquote(ini.lines[*k].value);
}

// A list of names, each ended by NUL, the whole by a second NUL; when it does not
// fit it is cut and still ends in two NULs, and the result is size - 2.
uint32_t copyList(const std::vector<std::string>& names, char* buffer, uint32_t size) {
    std::string list;
    for (const auto& n : names) {
        list += n;
        list += '\0';
    }
    // The names a and bc make 5 bytes with their NULs. A buffer of 6 holds them and the closing
    // NUL, result 5; a buffer of 5 gets a, NUL, b and two NULs, result 3.
    if (list.size() + 1 <= size) {
        list.copy(buffer, list.size());
        buffer[list.size()] = '\0';
        return static_cast<uint32_t>(list.size());
    }
    // One byte has no room for two NULs. Size 0 must be ruled out by the caller, since buffer[0]
    // is written regardless.
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    list.copy(buffer, size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

std::atomic<ProfileCommitHook> g_hook{nullptr};
// Covers the whole read, change and replace. Without it two threads could start from the same old
// file and the later rename would drop the earlier change.
std::mutex g_writeLock;

// A temporary file beside the target, renamed over it: a crash at any point
// leaves either the old file or the new one, never a half-written one.
bool replaceFile(std::string target, const std::string& data) {
    struct stat st {};
    bool existed = ::lstat(target.c_str(), &st) == 0;
    // Renaming onto a link would replace the link itself, so its target is replaced instead. A
    // link without a target fails in realpath, and nothing is written.
    if (existed && S_ISLNK(st.st_mode)) {
        char real[PATH_MAX];
        if (!::realpath(target.c_str(), real))
            return false;
        target = real;
        existed = ::stat(target.c_str(), &st) == 0;
    }
    size_t slash = target.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : target.substr(0, slash);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    // The temporary sits in the target's folder because rename cannot cross file systems. For
    // /x.ini dir is empty and the name becomes /.x.ini.XXXXXX.
    std::string temp = (dir.empty() ? "" : dir) + "/." + base + ".XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // The data is flushed before the rename; otherwise a power loss could leave the new name on a
    // file whose content never reached the disk.
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    // mkostemp creates the file with mode 0600, so an existing target's mode is copied over; a new
    // file keeps 0600.
    if (ok && existed)
        ok = ::fchmod(fd, st.st_mode & 07777) == 0;
    // close comes first in the expression so that it runs even after an earlier failure; its own
    // error counts too.
    ok = ::close(fd) == 0 && ok;
    // The hook runs when the temporary is complete and closed; if it returns false, the target
    // stays as it was.
    if (ok)
        if (ProfileCommitHook hook = g_hook.load())
            ok = hook(temp.c_str(), target.c_str());
    if (ok)
        ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

// A line break inside a name or value would be read back as further lines of the file. Null counts
// as having none.
bool hasLineBreak(const char* s) {
    for (; s && *s; ++s)
        if (*s == '\r' || *s == '\n')
            return true;
    return false;
}

} // namespace

uint32_t getPrivateProfileString(const char* section, const char* key, const char* def, char* buffer,
                                 uint32_t size, const char* file) {
    if (!buffer || size == 0)
        return 0;
    // Without a file name the lookup runs on an empty Ini, so the default or an empty list
    // results.
    Ini ini = file ? loadIni(file) : Ini{};
    if (!section) {
        std::vector<std::string> names;
        for (const auto& l : ini.lines)
            if (l.kind == Line::Kind::Section)
                names.push_back(l.name);
        return copyList(names, buffer, size);
    }
    if (!key) {
        std::vector<std::string> names;
        if (auto sec = ini.section(section))
            for (size_t i = sec->first + 1; i < sec->second; ++i)
                if (ini.lines[i].kind == Line::Kind::Key)
                    names.push_back(ini.lines[i].name);
        return copyList(names, buffer, size);
    }
    std::string value;
    if (auto v = lookup(ini, section, key))
        value = std::move(*v);
    else if (def)
        value = trimBlanks(def); // Windows drops the default's trailing blanks
    return static_cast<uint32_t>(copyCp950(buffer, size, value));
}

int getPrivateProfileInt(const char* section, const char* key, int def, const char* file) {
    if (!section || !key || !file)
        return def;
    auto v = lookup(loadIni(file), section, key);
    // An empty value gives the default, but text without leading digits gives 0; "12abc" gives 12.
    if (!v || v->empty())
        return def;
    const char* p = v->c_str();
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // Wraps as the platform's 32-bit conversion does.
    uint32_t n = 0;
    // Unsigned arithmetic keeps the overflow defined: 4294967295 comes out as -1.
    while (*p >= '0' && *p <= '9')
        n = n * 10 + static_cast<uint32_t>(*p++ - '0');
    return static_cast<int>(negative ? 0u - n : n);
}

std::string profileString(std::string_view section, std::string_view key, std::string_view def,
                          std::string_view file) {
    auto data = readAll(nativePath(file));
    if (!data)
        return std::string(def);
    auto v = lookup(parseIni(*data), section, key);
    return v ? *v : std::string(def);
}

bool writePrivateProfileString(const char* section, const char* key, const char* value, const char* file) {
    if (!section && !key && !value)
        return true; // a flush request; nothing is cached
    if (!section || !file || !*file || hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
        return false;
    std::lock_guard lock(g_writeLock);
    std::string path = nativePath(file);
    auto data = readAll(path);
    Ini ini = data ? parseIni(*data) : Ini{};
    std::string before = ini.bytes();
    auto sec = ini.section(section);

    if (!key) {
        // Takes everything from the header up to the next one, comments and blank lines included.
        if (sec)
            ini.lines.erase(ini.lines.begin() + static_cast<long>(sec->first),
                            ini.lines.begin() + static_cast<long>(sec->second));
    } else if (!value) {
        if (sec)
            if (auto k = ini.key(*sec, key))
                ini.lines.erase(ini.lines.begin() + static_cast<long>(*k));
    } else if (sec) {
        if (auto k = ini.key(*sec, key)) {
            Line& l = ini.lines[*k];
            // Keeps the key's spelling from the file and the line's ending, but not the spacing:
            // "Key = 1" becomes "Key=2". Name and value are not updated, since bytes() uses only
            // text and ending.
            l.text = l.name + "=" + value;
        } else {
            // After the section's last non-blank line, so blank lines before the next header stay there.
            size_t at = sec->second;
            while (at > sec->first + 1 && trimBlanks(ini.lines[at - 1].text).empty())
                --at;
            Line l;
            l.text = std::string(key) + "=" + value;
            l.ending = ini.newline;
            // A last line without a break gets one first, or the new key would be joined onto it.
            if (at == ini.lines.size() && at > 0 && ini.lines[at - 1].ending.empty())
                ini.lines[at - 1].ending = ini.newline;
            ini.lines.insert(ini.lines.begin() + static_cast<long>(at), std::move(l));
        }
    } else {
        if (!ini.lines.empty() && ini.lines.back().ending.empty())
            ini.lines.back().ending = ini.newline;
        Line header;
        header.text = "[" + std::string(section) + "]";
        header.ending = ini.newline;
        Line l;
        l.text = std::string(key) + "=" + value;
        l.ending = ini.newline;
        ini.lines.push_back(std::move(header));
        ini.lines.push_back(std::move(l));
    }

    std::string after = ini.bytes();
    // An unchanged file is not rewritten, which also spares its timestamp and a call of the hook.
    if (data && after == before)
        return true;
    if (!data && !key)
        return true; // deleting from a missing file
    if (!data && !value)
        return true;
    return replaceFile(path, after);
}

void setProfileCommitHook(ProfileCommitHook hook) {
    // Applies to replacements that have not yet loaded the hook; null turns it off. No lock is
    // needed, as the pointer is atomic.
    g_hook.store(hook);
}

} // namespace plat
