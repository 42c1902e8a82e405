#pragma once
// File search with the wildcards of the system: '*' and '?' in the last component
// of a path of the system, matched ignoring case as Windows file names are.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "plat/Export.h"

namespace plat {

struct FoundFile {
    std::string name; // CP950, without the folder
    bool isDirectory = false;
    uint64_t size = 0;
};

// '*' matches any run of characters, '?' exactly one (a Big5 pair is one); letters
// match ignoring case, Big5 trail bytes exactly. A pattern ending in ".*" also
// matches names without a dot, so "*.*" matches every name.
PLAT_API bool matchWildcard(std::string_view pattern, std::string_view name);

// FindFirstFile/FindNextFile: iterates the folder of the pattern (found as nativePath
// finds it) and yields the names matching its last component. "." and ".." are
// never yielded.
class PLAT_API FileFind {
public:
    explicit FileFind(std::string_view systemPattern);
    ~FileFind();
    FileFind(const FileFind&) = delete;
    FileFind& operator=(const FileFind&) = delete;

    // False when nothing (more) matches.
    bool next(FoundFile& out);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Every match at once, in the order the folder lists them.
PLAT_API std::vector<FoundFile> findFiles(std::string_view systemPattern);

} // namespace plat
