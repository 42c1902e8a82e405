/*
 * Maps kinds, parts, game ids and indexes to library file names and resource ids, and maps listed
 * ids back to indexes. The functions keep no state between calls. The two name tests stand apart
 * from LibraryFileName, which joins its strings without calling them.
 */
#include "ResNames.h"

#include <cstring>

namespace resnames {

const char kBaseNames[kKinds][20] = {"MjGuild", "MjMedal", "MjChar", "MjCharM", "MjClothM", "QorIcon"};

int ResourceId(int kind, int index, int variant) {
    int v = variant == 99 ? 10 : variant;
    switch (kind) {
    case 0:
    case 1:
        return 1000 + index;
    case 2:
    case 3:
    case 4:
        return 10000 + 100 * index + v;
    case 5:
        return index;
    default:
        return 0;
    }
}

std::optional<std::string> LibraryFileName(int kind, int part, const char* gameId, int mode,
                                           std::string_view customName, std::string_view fileLibName) {
    if (kind < 0 || kind >= kKinds || part < 0 || part >= kParts)
        return std::nullopt;
    if (mode == 1)
        return std::string(customName);
    std::string base = kind == kFileKind ? std::string(fileLibName) : std::string(kBaseNames[kind]);
    // The first two letters of the base name give way to the game id, so "MjGuild" with "di16"
    // becomes "di16Guild"; part 1 then makes it "di16Guild2".
    std::string name = gameId ? std::string(gameId) + base.substr(base.size() > 2 ? 2 : base.size()) : base;
    if (part > 0)
        name += std::to_string(part + 1);
    return name;
}

bool IsValidGameId(const char* gameId) {
    if (!gameId)
        return false;
    size_t length = std::strlen(gameId);
    if (length == 0 || length > kMaxGameId)
        return false;
    for (size_t i = 0; i < length; ++i) {
        char c = gameId[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-';
        if (!ok)
            return false;
    }
    return true;
}

bool IsPlainName(std::string_view name, size_t maxLength) {
    if (name.empty() || name.size() > maxLength || name == "." || name == "..")
        return false;
    // The cast keeps bytes above 0x7F, which a signed char holds as negative numbers, from
    // counting as control characters.
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == '/' || c == '\\' || c == ':')
            return false;
    return true;
}

std::optional<int> ListIndex(int kind, int id) {
    if (id == -1)
        return std::nullopt;
    switch (kind) {
    case 0:
    case 1:
        if (id >= 1000 && id <= 10999)
            return id - 1000;
        return std::nullopt;
    case kRawKind:
        return id;
    case 2:
    case 3:
    case 4:
    case 5:
        // Keeps only ids of variant 0: 10500 gives index 5, while 10510 is skipped. Id 10000,
        // index 0, lies below the range.
        if (id >= 10100 && id <= 19999 && id % 100 == 0)
            return id / 100 - 100;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace resnames
