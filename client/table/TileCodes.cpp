/*
 * Turns a tile code into its kind, and from the kind into picture and speech indexes, names and
 * flower labels. TileCodeToKind does the decoding and range checks; the other functions that take
 * a code go through it, so a bad code reaches them as -1 and each answers in its own way: 0, -1, a
 * logged placeholder name or an exception. FormatThousands stands apart and writes a number with
 * commas.
 */
#include "TileCodes.h"

#include <cstring>

#include "ClientLog.h"
#include "SysError.h"

namespace {

// Names by kind, 1..42.
const char* const kKindNames[KIND_LAST + 1] = {
    nullptr,         "FLOWER_SPRING", "FLOWER_SUMMER", "FLOWER_FALL",
    "FLOWER_WINTER", "FLOWER_PLUM",   "FLOWER_ORCHID", "FLOWER_CHRYSANTHEMUM",
    "FLOWER_BAMBOO", "WIND_EAST",     "WIND_SOUTH",    "WIND_WEST",
    "WIND_NORTH",    "DRAGON_HIT",    "DRAGON_LUCK",   "DRAGON_BLANK",
    "1WAN",          "2WAN",          "3WAN",          "4WAN",
    "5WAN",          "6WAN",          "7WAN",          "8WAN",
    "9WAN",          "1TON",          "2TON",          "3TON",
    "4TON",          "5TON",          "6TON",          "7TON",
    "8TON",          "9TON",          "1SUO",          "2SUO",
    "3SUO",          "4SUO",          "5SUO",          "6SUO",
    "7SUO",          "8SUO",          "9SUO",
};

// Big5 bytes, kept as escapes so no compiler setting re-encodes them: 1春 2夏 3秋
// 4冬 1梅 2蘭 3菊 4竹, in flower-slot order.
const char kFlowerLabels[8][4] = {
    "1\xAC\x4B", "2\xAE\x4C", "3\xAC\xEE", "4\xA5\x56", "1\xB1\xF6", "2\xC4\xF5", "3\xB5\xE2", "4\xA6\xCB",
};

constexpr int GROUP_WAN = TILE_WAN / 64;
constexpr int GROUP_TON = TILE_TON / 64;
constexpr int GROUP_SUO = TILE_SUO / 64;
constexpr int GROUP_WIND = TILE_WIND / 64;
constexpr int GROUP_DRAGON = TILE_DRAGON / 64;
constexpr int GROUP_SEASON = TILE_SEASON / 64;
constexpr int GROUP_PLANT = TILE_PLANT / 64;

bool IsKind(int kind) {
    return kind >= KIND_FLOWER_FIRST && kind <= KIND_LAST;
}

} // namespace

// A code is group * 64 + rank * 4 + copy. In the WAN group an offset of 22 has rank 5 and copy 2,
// giving kind 16 - 1 + 5 = 20, 5WAN. Number ranks start at 1, the other groups' ranks at 0.
TileKind TileCodeToKind(int code) {
    if (code < 0 || code >= NO_TILE)
        return -1;
    int group = code / 64;
    int rank = code % 64 / 4;
    int copy = code % 4;
    switch (group) {
    case GROUP_WAN:
        return rank >= 1 && rank <= 9 ? KIND_WAN_FIRST - 1 + rank : -1;
    case GROUP_TON:
        return rank >= 1 && rank <= 9 ? KIND_TON_FIRST - 1 + rank : -1;
    case GROUP_SUO:
        return rank >= 1 && rank <= 9 ? KIND_SUO_FIRST - 1 + rank : -1;
    case GROUP_WIND:
        return rank <= 3 ? KIND_WIND_FIRST + rank : -1;
    case GROUP_DRAGON:
        return rank <= 2 ? KIND_DRAGON_FIRST + rank : -1;
    // A flower has a single copy, so codes with copy 1 to 3 are refused.
    case GROUP_SEASON:
        return rank <= 3 && copy == 0 ? KIND_FLOWER_FIRST + rank : -1;
    case GROUP_PLANT:
        return rank <= 3 && copy == 0 ? KIND_FLOWER_FIRST + 4 + rank : -1;
    default:
        return -1;
    }
}

// Flowers are the lowest kinds and a bad code gives -1, so one comparison rejects both.
bool IsPlayTile(int code) {
    return TileCodeToKind(code) > KIND_FLOWER_LAST;
}

GraphicIndex KindToGraphicIndex(int kind) {
    if (!IsKind(kind))
        return 0;
    // Tested from the highest kinds down, so the order matters: 5WAN (20) gives 5, DRAGON_HIT (13)
    // gives 32, WIND_EAST (9) gives 28 and FLOWER_SPRING (1) gives 35.
    if (kind >= KIND_WAN_FIRST)
        return kind - KIND_WAN_FIRST + 1; // the number suits come first in pictures
    if (kind >= KIND_WIND_FIRST)
        return kind - KIND_WIND_FIRST + 28;
    return kind - KIND_FLOWER_FIRST + 35;
}

GraphicIndex TileCodeToGraphicIndex(int code) {
    return KindToGraphicIndex(TileCodeToKind(code));
}

// Winds give 0..3, number tiles 4..30 and dragons 31..33. Since 0 is the east wind, flowers and
// bad codes give -1.
int TileCodeToSpeechIndex(int code) {
    int kind = TileCodeToKind(code);
    if (kind >= KIND_WAN_FIRST)
        return kind - KIND_WAN_FIRST + 4;
    if (kind >= KIND_DRAGON_FIRST)
        return kind - KIND_DRAGON_FIRST + 31;
    if (kind >= KIND_WIND_FIRST)
        return kind - KIND_WIND_FIRST;
    return -1;
}

const char* CodeToString(int code) {
    int kind = TileCodeToKind(code);
    if (kind < 0) {
        ClientLogPrintf("CodeToString(%d) unknow", code);
        return "Unknow";
    }
    return kKindNames[kind];
}

const char* KindToString(int kind) {
    if (!IsKind(kind)) {
        ClientLogPrintf("KindToString(%d) unknow", kind);
        return "Unknow";
    }
    return kKindNames[kind];
}

int TileCodeToFlowerSetGraphicIndex(int code) {
    int kind = TileCodeToKind(code);
    if (kind < KIND_FLOWER_FIRST || kind > KIND_FLOWER_LAST)
        throw SysError("Flower ID unknow!!");
    return kind - KIND_FLOWER_FIRST;
}

int FlowerCodeToLabel(int code, char* buffer) {
    int kind = TileCodeToKind(code);
    if (!buffer || kind < KIND_FLOWER_FIRST || kind > KIND_FLOWER_LAST)
        return 0;
    const char* label = kFlowerLabels[kind - KIND_FLOWER_FIRST];
    // Copies all 4 bytes, terminator included, so the buffer needs room for 4 although the
    // returned length is 3.
    std::memcpy(buffer, label, sizeof kFlowerLabels[0]);
    return static_cast<int>(std::strlen(label));
}

int FormatThousands(int value, char* buffer, int size) {
    if (!buffer)
        return 0;
    // Unsigned, so the most negative int has a magnitude too.
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    char digits[10];
    int digitCount = 0;
    // Runs at least once, so zero still yields a digit. Digits come out lowest first and are
    // written back in reverse.
    do {
        digits[digitCount++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    // Sign, digits, commas and terminator: -1234567 needs 1 + 7 + 2 + 1 = 11. Checking before
    // writing leaves a short buffer untouched.
    int needed = (value < 0 ? 1 : 0) + digitCount + (digitCount - 1) / 3 + 1;
    if (needed > size)
        return 0;
    char* out = buffer;
    if (value < 0)
        *out++ = '-';
    for (int i = digitCount - 1; i >= 0; --i) {
        *out++ = digits[i];
        // i is the number of digits still to come: in 1234 the comma follows the 1, with three
        // left.
        if (i > 0 && i % 3 == 0)
            *out++ = ',';
    }
    *out = 0;
    return 1;
}
