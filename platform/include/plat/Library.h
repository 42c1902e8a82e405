#pragma once
// Shared libraries by the system's names: "..\QorRes.dll" is ../libQorRes.so and
// "QorRes.dll" is libQorRes.so, both beside the executable. Loaded by absolute path
// only, never through a search path, so no planted library elsewhere is picked up.
#include <string>
#include <string_view>

#include "plat/Export.h"

namespace plat {

struct Module;
using HMODULE_ = Module*;

// The native file a system name stands for below baseDir (a native folder):
// ".dll" becomes "lib<name>.so", a name without extension gets the same, and each
// component is found ignoring case. Empty for an absolute name or one with a drive.
PLAT_API std::string libraryPath(std::string_view baseDir, std::string_view systemName);

// LoadLibrary relative to executableDir(); nullptr when it is missing or fails to load.
PLAT_API HMODULE_ loadLibrary(std::string_view systemName);
// The same relative to another native folder (tests, tools).
PLAT_API HMODULE_ loadLibraryFrom(std::string_view baseDir, std::string_view systemName);

// GetProcAddress; nullptr for a null module or a missing symbol.
PLAT_API void* getProcAddress(HMODULE_ module, const char* name);
// FreeLibrary; false for a null module. When the last reference this process took
// through loadLibrary goes, the library's detach runs first: an exported
// extern "C" void platLibraryDetach(), as the platform tells a library it is being
// unloaded. The loader may keep the code mapped (a library with unique symbols is
// never unmapped), so that is where a library stops and joins its threads.
PLAT_API bool freeLibrary(HMODULE_ module);
inline constexpr const char* kLibraryDetachSymbol = "platLibraryDetach";

// Why the last load or lookup on this thread failed.
PLAT_API std::string lastLibraryError();

} // namespace plat
