#include "TokenReaders.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "CatchLog.h"
#include "ModuleLog.h"
#include "plat/Text.h"

namespace {

constexpr int kTokenBuffer = 4096;

// Collects the next token into token (terminated) and returns its byte count. limit
// caps the bytes taken from the line (besides remaining). A cap that would split a
// Big5 pair leaves its lead byte unread, unless it is the only byte taken: a buffer
// too small for one character then takes the lead byte alone, so the cursor always
// moves and a caller reading until an empty result ends.
int scanToken(char** cursor, int remaining, int limit, char (&token)[kTokenBuffer]) {
    if (limit > kTokenBuffer - 1)
        limit = kTokenBuffer - 1;
    int stored = 0;
    bool inPair = false; // the last stored byte is the lead of a pair
    for (int i = 0; i < remaining; ++i) {
        if (i == limit) {
            if (inPair && stored > 1) {
                --stored;
                --*cursor;
            }
            break;
        }
        char c = **cursor;
        ++*cursor;
        if (c == ' ')
            break;
        token[stored++] = c;
        inPair = !inPair && plat::isBig5Lead(static_cast<uint8_t>(c));
    }
    token[stored] = '\0';
    return stored;
}

bool usable(char** cursor, int remaining) {
    return cursor && *cursor && remaining > 0;
}

const locale_t& cLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

} // namespace

int DecimalToInt32(const char* text) {
    if (!text)
        return 0;
    errno = 0;
    long long v = std::strtoll(text, nullptr, 10);
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int>(v);
}

int PopInt32_(char** cursor, int remaining) {
    if (!usable(cursor, remaining))
        return 0;
    char token[kTokenBuffer];
    scanToken(cursor, remaining, kTokenBuffer - 1, token);
    return DecimalToInt32(token);
}

int PopString_(char** cursor, int remaining, char* buffer, int length) {
    if (!usable(cursor, remaining) || !buffer || length <= 0)
        return 0;
    char token[kTokenBuffer];
    scanToken(cursor, remaining, length - 1, token);
    return CatchLog(
        &ModuleLog,
        [&] {
            // The token holds at most length - 1 bytes, so the copy fits.
            std::strcpy(buffer, token);
            return static_cast<int>(std::strlen(buffer));
        },
        "PopString_(%p, %d, %p, %d)", static_cast<void*>(cursor), remaining, static_cast<void*>(buffer),
        length);
}

unsigned char PopUint8_(char** cursor, int remaining) {
    return static_cast<unsigned char>(static_cast<uint32_t>(PopInt32_(cursor, remaining)) & 0xFFu);
}

short PopInt16_(char** cursor, int remaining) {
    return static_cast<short>(
        static_cast<uint16_t>(static_cast<uint32_t>(PopInt32_(cursor, remaining)) & 0xFFFFu));
}

float PopFloat_(char** cursor, int remaining) {
    if (!usable(cursor, remaining))
        return 0.0f;
    char token[kTokenBuffer];
    scanToken(cursor, remaining, kTokenBuffer - 1, token);
    double v = cLocale() ? strtod_l(token, nullptr, cLocale()) : std::strtod(token, nullptr);
    // A double outside the float range has no float value; take the infinity atof's caller would see.
    if (v > FLT_MAX)
        return HUGE_VALF;
    if (v < -FLT_MAX)
        return -HUGE_VALF;
    return static_cast<float>(v);
}

int PopInt32(char** cursor, int remaining) {
    return CatchLog(
        &ModuleLog, [&] { return PopInt32_(cursor, remaining); }, "CServiceClientW32::PopInt32(%p, %d)",
        static_cast<void*>(cursor), remaining);
}

int PopString(char** cursor, int remaining, char* buffer, int length) {
    return CatchLog(
        &ModuleLog, [&] { return PopString_(cursor, remaining, buffer, length); },
        "CServiceClientW32::PopString(%p, %d, %p, %d)", static_cast<void*>(cursor), remaining,
        static_cast<void*>(buffer), length);
}

unsigned char PopUint8(char** cursor, int remaining) {
    return CatchLog(
        &ModuleLog, [&] { return PopUint8_(cursor, remaining); }, "CServiceClientW32::PopUint8(%p, %d)",
        static_cast<void*>(cursor), remaining);
}

float PopFloat(char** cursor, int remaining) {
    return CatchLog(
        &ModuleLog, [&] { return PopFloat_(cursor, remaining); }, "CServiceClientW32::PopFloat(%p, %d)",
        static_cast<void*>(cursor), remaining);
}

short PopInt16(char** cursor, int remaining) {
    return CatchLog(
        &ModuleLog, [&] { return PopInt16_(cursor, remaining); }, "CServiceClientW32::PopInt16(%p, %d)",
        static_cast<void*>(cursor), remaining);
}
