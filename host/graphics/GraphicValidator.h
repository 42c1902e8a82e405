#pragma once
// Checks a record that comes from a file before anything reads it: the size each
// format's header declares against the bytes actually there, the alpha-plane offset, and
// that run-length streams cover width x height pixels inside the record.
#include <cstddef>
#include <cstdint>

// True when every blit, size query and conversion of the record stays inside its size
// bytes. When refused and why is given, *why names the failed check (a static text).
bool ValidateGraphicRecord(const void* bytes, size_t size, const char** why = nullptr);
