#pragma once
// How the broker names its libraries and resources: kinds, parts, game ids and ids.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace resnames {

constexpr int kKinds = 6;
constexpr int kParts = 10;
constexpr int kFileKind = 5; // the named file library
constexpr int kRawKind = 6;  // enumeration of a whole library
constexpr size_t kMaxPath = 255;
constexpr size_t kMaxGameId = 19;
constexpr size_t kMaxFileLibName = 19;
constexpr int kMaxListIds = 10000;

// Resource libraries are data files with this extension in place of ".dll".
inline constexpr char kExtension[] = ".qrl";

extern const char kBaseNames[kKinds][20];

// 1000 + index (guilds, medals), 10000 + 100 x index + v (characters, clothing;
// variant 99 gives v = 10), the caller's id for the file library, 0 for other kinds.
int ResourceId(int kind, int index, int variant);

// The library of (kind, part) without extension: mode 0 builds it from the base
// name (or, for kind 5, fileLibName) and the game id; mode 1 answers customName
// for every part. nullopt for a part outside 0..9 or a kind outside 0..5.
std::optional<std::string> LibraryFileName(int kind, int part, const char* gameId, int mode,
                                           std::string_view customName = {},
                                           std::string_view fileLibName = kBaseNames[kFileKind]);

// A game id that can be part of a file name: 1..19 letters, digits, '_' or '-'.
bool IsValidGameId(const char* gameId);
// A library name of the file library: 1..maxLength printable characters, no
// separators, not "." or "..".
bool IsPlainName(std::string_view name, size_t maxLength);

// Which enumerated ids a list of `kind` keeps, and as what: nullopt to skip.
std::optional<int> ListIndex(int kind, int id);

} // namespace resnames
