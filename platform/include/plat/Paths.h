#pragma once
// Windows-style paths of the system become native ones.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "plat/Export.h"

namespace plat {

// A path of the system (CP950, backslashes, maybe a drive letter) as a native
// UTF-8 path: separators become '/', "C:\" becomes a folder below the user's
// state folder, and each component that does not exist as written is found
// case-insensitively. Never fails; a path that does not exist stays as built.
PLAT_API std::string nativePath(std::string_view systemPath);

// A relative path of the system (CP950) below a native folder, each component
// found case-insensitively as nativePath does.
PLAT_API std::string nativePathUnder(std::string_view nativeBaseDir, std::string_view systemRelative);

// A path built from outside input (server, lobby, data files), taken relative to
// baseDir: refused (nullopt) when it is empty, absolute, has a drive or holds a ".."
// component. baseDir is native; the result is native, resolved as nativePath does.
PLAT_API std::optional<std::string> confinedPath(std::string_view baseDir, std::string_view untrusted);

// Where the file name of a path of the system (CP950) starts: after the last
// separator that is not the trail byte of a Big5 pair; 0 when there is none.
PLAT_API size_t fileNameStart(std::string_view systemPath);

// The user's folders (XDG), created on first use with mode 0700.
PLAT_API std::string runtimeDir(); // XDG_RUNTIME_DIR or a private folder under /tmp
PLAT_API std::string stateDir();   // XDG_STATE_HOME/tilehall or ~/.local/state/tilehall

// The folder of the running executable (absolute).
PLAT_API std::string executableDir();

// Drops cached directory listings (tests that change files behind the cache).
PLAT_API void flushPathCache();

} // namespace plat
