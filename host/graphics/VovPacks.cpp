/*
 * Reads text tables that name the entries of package files, and finds pictures by those names.
 * Each table is checked line by line against its package, so that position i in names is entry i;
 * LoadVov8ByName depends on this when it turns a match into an entry number. A package joins
 * m_packs only when its whole table passes. Lookups find something only between InitVovPack and
 * ReleaseVovPack.
 */
#include "VovPacks.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <new>
#include <string_view>

#include "CatchLog.h"
#include "FileReader.h"
#include "IClientLog.h"
#include "SysError.h"
#include "plat/Text.h"

namespace {

// Name tables are a few kilobytes; anything near this is not one.
constexpr int64_t kMaxTableFile = 16 * 1024 * 1024;
// The original reading buffers hold 260 bytes with the terminator.
constexpr size_t kMaxToken = 259;

// A carriage return counts as blank, so lines ending in CR LF need no extra step: it ends the
// token and is dropped.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool ReadWholeFile(const char* path, std::string* text) {
    CFileReader file;
    int64_t size = 0;
    if (!file.Open(path) || !file.GetSize(&size) || size > kMaxTableFile)
        return false;
    text->resize(static_cast<size_t>(size));
    return file.Read(text->data(), size) == 1;
}

// One "%d %s" line: a decimal index, blanks, then the token up to the next blank.
bool ParseLine(std::string_view line, long* index, std::string_view* token) {
    size_t i = 0;
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    const size_t numberStart = i;
    if (i < line.size() && (line[i] == '-' || line[i] == '+'))
        ++i;
    const size_t digitsStart = i;
    long value = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
        // Digits stop counting at nine, so the value fits a 32-bit long: 12345678901 becomes
        // 123456789. Such a value can't pass the sequence check, since a table of at most 16 MiB
        // holds fewer names.
        if (value < 100000000)
            value = value * 10 + (line[i] - '0');
        ++i;
    }
    if (i == digitsStart)
        return false;
    if (line[numberStart] == '-')
        value = -value;
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    const size_t tokenStart = i;
    // A name holding a space is cut there: "a b" leaves "a without its closing quote, which
    // StringInQuotes refuses.
    while (i < line.size() && !IsBlank(line[i]))
        ++i;
    if (i == tokenStart)
        return false;
    *index = value;
    *token = line.substr(tokenStart, i - tokenStart);
    return true;
}

bool IsBlankLine(std::string_view line) {
    for (char c : line)
        if (!IsBlank(c))
            return false;
    return true;
}

} // namespace

int StringInQuotes(const char* text, std::string* out) {
    if (!text || !out)
        return 0;
    const std::string_view t(text);
    if (t.empty()) {
        out->clear();
        return 1;
    }
    // A lone quote is both first and last character and passes, giving an empty name; hence the
    // length test below. On refusal out keeps its old value.
    if (t.front() != '"' || t.back() != '"')
        return 0;
    *out = t.size() < 2 ? std::string() : std::string(t.substr(1, t.size() - 2));
    return 1;
}

void VovPackList::Log(const char* format, ...) {
    IClientLog* log = m_ppLog ? *m_ppLog : nullptr;
    if (!log)
        return;
    va_list args;
    va_start(args, format);
    char line[2048];
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // The finished line goes in as an argument, so a percent sign in a path or name is not read as
    // a format.
    log->LogPrintf("%s", line);
}

// Packages are added in kNames order, which is also the lookup order, and the first failure stops
// the loop. A second call adds to the list, so ReleaseVovPack must come before it to start afresh.
int VovPackList::InitVovPack(const char* dataFolder) {
    for (const char* name : kNames) {
        const std::string folder(dataFolder ? dataFolder : "");
        const std::string packagePath = folder + "\\" + name + ".vov";
        const std::string tablePath = folder + "\\" + name + "_vov.txt";
        std::unique_ptr<VovPack> pack = BuildVovPackTable(packagePath.c_str(), tablePath.c_str());
        if (!pack)
            return 0;
        m_packs.push_back(std::move(pack));
    }
    return 1;
}

std::unique_ptr<VovPack> VovPackList::BuildVovPackTable(const char* packagePath, const char* tablePath) {
    IClientLog* log = m_ppLog ? *m_ppLog : nullptr;
    return CatchLog(
        log, [&] { return BuildVovPackTable_(packagePath, tablePath); },
        "CServiceClientW32::BuildVovPackTable(%s, %s)", packagePath, tablePath);
}

std::unique_ptr<VovPack> VovPackList::BuildVovPackTable_(const char* packagePath, const char* tablePath) {
    if (!packagePath || !tablePath)
        return nullptr;
    std::string raw;
    if (!ReadWholeFile(tablePath, &raw))
        return nullptr;
    std::unique_ptr<VovPack> pack(new (std::nothrow) VovPack);
    // Thrown rather than returned as null, so the wrapper logs it with both paths.
    if (!pack)
        throw SysError("Memory allocate fail!");
    pack->path = packagePath;
    pack->pack.reset(OpenPackFile(packagePath));
    if (!pack->pack)
        return nullptr;
    const int count = PackFileEntryCount(packagePath);

    const bool utf16 = plat::hasUtf16leMark(raw);
    std::string_view rest(raw);
    if (utf16)
        rest.remove_prefix(2);
    int lineNumber = 0;
    while (!rest.empty()) {
        size_t end = 0;
        std::string line;
        ++lineNumber;
        // Steps of two bytes keep to whole units: in 41 0A 00 42 the bytes 0A 00 belong to two
        // different units and are no line feed. An odd last byte is dropped.
        if (utf16) {
            // Line feeds are the unit 0x000A; each line is converted on its own.
            while (end + 1 < rest.size() && !(rest[end] == '\n' && rest[end + 1] == '\0'))
                end += 2;
            line = plat::utf16leToCp950(rest.substr(0, std::min(end, rest.size())));
            end = std::min(rest.size(), end + 2);
        } else {
            end = rest.find('\n');
            line = std::string(rest.substr(0, end));
            end = end == std::string_view::npos ? rest.size() : end + 1;
        }
        rest.remove_prefix(end);
        if (IsBlankLine(line))
            continue;
        long index = 0;
        std::string_view tokenView;
        if (!ParseLine(line, &index, &tokenView)) {
            Log("CServiceClientW32::BuildVovPackTable(%s, %s): line %d \"%s\" in table file is not an index "
                "and a name!",
                packagePath, tablePath, lineNumber, line.c_str());
            return nullptr;
        }
        const std::string token(tokenView);
        if (token.size() > kMaxToken) {
            Log("CServiceClientW32::BuildVovPackTable(%s, %s): name of %zu bytes in table file line %d is "
                "too "
                "long!",
                packagePath, tablePath, token.size(), lineNumber);
            return nullptr;
        }
        std::string name;
        if (!StringInQuotes(token.c_str(), &name)) {
            Log("CServiceClientW32::BuildVovPackTable(%s, %s): StringInQuotes(%s, szFileName) fail at table "
                "file line %d!",
                packagePath, tablePath, token.c_str(), lineNumber);
            return nullptr;
        }
        // Both parts are needed: "END" with index 0 is an ordinary name, and -1 with another name
        // fails the sequence check. Lines after the marker are not read.
        if (index == -1 && name == "END")
            break;
        pack->names.push_back(name);
        // Indexes must run 0, 1, 2 without gaps or repeats; with two names held, the next line
        // must say 2.
        if (index != static_cast<long>(pack->names.size()) - 1) {
            Log("CServiceClientW32::BuildVovPackTable(%s, %s): %s's index(%d) in table file not match the "
                "sequence!",
                packagePath, tablePath, name.c_str(), static_cast<int>(index));
            return nullptr;
        }
    }
    // A shorter table would leave entries that no name reaches, a longer one would name entries
    // the package lacks.
    if (static_cast<int>(pack->names.size()) != count) {
        Log("CServiceClientW32::BuildVovPackTable(%s, %s): package file count(%d) not match the table "
            "size(%d)",
            packagePath, tablePath, count, static_cast<int>(pack->names.size()));
        return nullptr;
    }
    return pack;
}

void VovPackList::ReleaseVovPack() {
    m_packs.clear();
}

GraphicRecord* VovPackList::LoadVov8ByName(const char* name) {
    if (!name)
        return nullptr;
    // The first match decides: if loading it gives null, later packages aren't tried.
    for (const auto& pack : m_packs)
        for (size_t i = 0; i < pack->names.size(); ++i)
            if (plat::equalNoCase(pack->names[i], name))
                return LoadOpenPackEntry(pack->pack.get(), static_cast<int>(i));
    return nullptr;
}
