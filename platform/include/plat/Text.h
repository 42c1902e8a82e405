#pragma once
// Text of the system is CP950 (Big5) bytes; conversion to UTF-8 or UTF-32 only at the edges.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "plat/Export.h"

namespace plat {

// Big5 lead byte: 0x81..0xFE. Trail byte: 0x40..0x7E or 0xA1..0xFE.
PLAT_API bool isBig5Lead(uint8_t b);
PLAT_API bool isBig5Trail(uint8_t b);

// Conversions; characters that cannot be converted become '?' (never fail, never overflow).
PLAT_API std::string cp950ToUtf8(std::string_view cp950);
PLAT_API std::string utf8ToCp950(std::string_view utf8);
PLAT_API std::u32string cp950ToUtf32(std::string_view cp950);
// UTF-16LE bytes (an FF FE mark at the start is skipped) to CP950.
PLAT_API std::string utf16leToCp950(std::string_view bytes);
PLAT_API std::string cp950ToUtf16le(std::string_view cp950);
// True when the bytes start with the UTF-16LE mark FF FE.
PLAT_API bool hasUtf16leMark(std::string_view bytes);

// A Chinese literal of the system, written in UTF-8 in the source, as the
// system's CP950 bytes. Converted once and kept for the life of the process.
PLAT_API const char* cp950(const char* utf8Literal);

// Copies CP950 text into dst of capacity bytes (terminator included), never
// splitting a double-byte character; returns the bytes copied without the terminator.
PLAT_API size_t copyCp950(char* dst, size_t capacity, std::string_view cp950);

// ASCII letters folded to lower case, leaving the trail bytes of Big5 pairs alone
// (the 0x55 of C6 55 is not a 'U').
PLAT_API std::string foldCase(std::string_view cp950);
PLAT_API bool equalNoCase(std::string_view a, std::string_view b);

// Without the blanks (spaces, tabs, CRs) at either end, as the text files the
// system reads are written with either line ending.
PLAT_API std::string_view trimBlanks(std::string_view s);

} // namespace plat
