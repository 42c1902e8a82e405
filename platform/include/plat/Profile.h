#pragma once
// Private-profile (INI) files read and written by the Win32 rules: a missing file
// or key gives the default, sections and keys match ignoring case, values are
// trimmed. Files hold CP950 bytes; the file argument is a path of the system
// (it goes through nativePath). Every write replaces the file atomically.
#include <cstdint>
#include <string>
#include <string_view>

#include "plat/Export.h"

namespace plat {

// GetPrivateProfileString: the value (quotes around it removed) or def, copied into
// buffer of size bytes with its terminator; returns the bytes copied without it.
// A null key lists the section's keys, a null section the file's sections, each
// name ended by a NUL and the list by a second NUL.
PLAT_API uint32_t getPrivateProfileString(const char* section, const char* key, const char* def, char* buffer,
                                          uint32_t size, const char* file);

// GetPrivateProfileInt: def when the key is missing or empty, else the leading
// decimal number of the value (0 when it has none).
PLAT_API int getPrivateProfileInt(const char* section, const char* key, int def, const char* file);

// WritePrivateProfileString: sets key in section, creating the file and the section;
// a null value deletes the key, a null key the whole section. Other lines keep their
// text and order. False when the file cannot be written (the old file stays).
// Names and values holding a line break are refused.
PLAT_API bool writePrivateProfileString(const char* section, const char* key, const char* value,
                                        const char* file);

// The value as a string, without a buffer limit; def when missing.
PLAT_API std::string profileString(std::string_view section, std::string_view key, std::string_view def,
                                   std::string_view file);

// Tests: called with the temporary file and the target just before the rename that
// commits a write; returning false abandons the write as a crash at that point would.
using ProfileCommitHook = bool (*)(const char* tempPath, const char* targetPath);
PLAT_API void setProfileCommitHook(ProfileCommitHook hook);

} // namespace plat
