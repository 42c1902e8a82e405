#pragma once
// The host's string table (CP950 texts compiled into the program) and the one
// shared buffer GetStringResource fills.
#include <string>

inline constexpr const char* kStringResourceMissing = "string resource does not exist!";

// The text of an entry, or null when the table has none.
const char* HostStringEntry(int id);
// Entry id copied into the shared 128-byte buffer (at most 127 bytes); the next
// call overwrites it.
const char* GetStringResource(int id);
// The same text as a value, for callers that need two at once.
std::string StringResourceText(int id, size_t maxBytes = 127);
