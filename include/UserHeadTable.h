#pragma once
// What the broker and the lobby share for users' heads.
//
// Request: the broker posts kHeadRequestMessage (2023) to the lobby window
// (class "VEDIZudu", title "QORZone"), wParam kCurrentHead (1) or kBigHead (2),
// lParam the user id (32-bit unsigned). No reply message; the broker polls.
//
// Answer 1, the shared user table: named shared memory "KV_IDPICCLOTH_MAP"
// (plat::FileMapping, both sides create it with kTableSize bytes), exactly
// 100 bytes of little-endian 32-bit fields:
//   offset  0  nUserID[8]    user ids
//   offset 32  nPicCloth[8]  character * 100 + clothing variant; 0 = none
//   offset 64  nSpare[8]     0
//   offset 96  nCount        always 8; any other value makes the broker reset the table
// The lobby answers a current head by storing the user id and a non-zero code in
// one slot (storeHeadCode); the broker takes the code and clears it to 0.
// Fields are read and written one 32-bit word at a time (atomically), so the two
// processes never see a torn value.
//
// Answer 2, the photo cache: the folder kPhotoFolder ("imgtmp") in the lobby's
// folder (the broker's resource folder), mode 0700. The lobby writes a BMP under a
// name that does not match (photoTempName), then renames it to photoFileName(id,
// text): "%08u_<text>.bmp" with a non-empty text not ending in "_". The broker
// renames a photo it has taken to end in "_.bmp" (takenPhotoName). Ids of nine
// or more digits cannot be served by a photo.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace userhead {

inline constexpr char kTableName[] = "KV_IDPICCLOTH_MAP";
inline constexpr size_t kTableSize = 100;
inline constexpr int kSlots = 8;
inline constexpr size_t kUserIdOffset = 0;
inline constexpr size_t kPicClothOffset = 32;
inline constexpr size_t kSpareOffset = 64;
inline constexpr size_t kCountOffset = 96;
inline constexpr uint32_t kCount = 8;
static_assert(kCountOffset + 4 == kTableSize, "the table is exactly 100 bytes");

inline constexpr uint32_t kHeadRequestMessage = 2023;
inline constexpr uintptr_t kCurrentHead = 1;
inline constexpr uintptr_t kBigHead = 2;

inline constexpr char kPhotoFolder[] = "imgtmp";

// One 32-bit little-endian word of the table; `table` points at the 100 bytes
// (a mapped view is page-aligned, so every field is 4-byte aligned).
inline uint32_t loadWord(const void* table, size_t offset) {
    auto* word = reinterpret_cast<const uint32_t*>(static_cast<const unsigned char*>(table) + offset);
    uint32_t value = __atomic_load_n(word, __ATOMIC_SEQ_CST);
    if constexpr (std::endian::native == std::endian::big)
        value = __builtin_bswap32(value);
    return value;
}

inline void storeWord(void* table, size_t offset, uint32_t value) {
    if constexpr (std::endian::native == std::endian::big)
        value = __builtin_bswap32(value);
    auto* word = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(table) + offset);
    __atomic_store_n(word, value, __ATOMIC_SEQ_CST);
}

// Swaps in a new value and returns the old one in a single step.
inline uint32_t exchangeWord(void* table, size_t offset, uint32_t value) {
    if constexpr (std::endian::native == std::endian::big)
        value = __builtin_bswap32(value);
    auto* word = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(table) + offset);
    uint32_t old = __atomic_exchange_n(word, value, __ATOMIC_SEQ_CST);
    if constexpr (std::endian::native == std::endian::big)
        old = __builtin_bswap32(old);
    return old;
}

inline uint32_t userIdAt(const void* table, int slot) {
    return loadWord(table, kUserIdOffset + 4 * slot);
}
inline uint32_t picClothAt(const void* table, int slot) {
    return loadWord(table, kPicClothOffset + 4 * slot);
}
inline uint32_t countOf(const void* table) {
    return loadWord(table, kCountOffset);
}
inline void setUserIdAt(void* table, int slot, uint32_t id) {
    storeWord(table, kUserIdOffset + 4 * slot, id);
}
inline void setPicClothAt(void* table, int slot, uint32_t code) {
    storeWord(table, kPicClothOffset + 4 * slot, code);
}

// Every slot empty, count 8.
inline void resetTable(void* table) {
    for (int slot = 0; slot < kSlots; ++slot) {
        storeWord(table, kUserIdOffset + 4 * slot, 0);
        storeWord(table, kPicClothOffset + 4 * slot, 0);
        storeWord(table, kSpareOffset + 4 * slot, 0);
    }
    storeWord(table, kCountOffset, kCount);
}

inline constexpr uint32_t headCode(int character, int variant) {
    return static_cast<uint32_t>(character * 100 + variant);
}

// The lobby's side: the slot of this user, else a free slot (code 0), else slot
// 0. Resets a table whose count is not 8 first. False for user id 0 or code 0.
inline bool storeHeadCode(void* table, uint32_t userId, uint32_t code) {
    if (userId == 0 || code == 0)
        return false;
    if (countOf(table) != kCount)
        resetTable(table);
    int target = -1;
    for (int slot = 0; slot < kSlots && target < 0; ++slot)
        if (userIdAt(table, slot) == userId)
            target = slot;
    for (int slot = 0; slot < kSlots && target < 0; ++slot)
        if (picClothAt(table, slot) == 0)
            target = slot;
    if (target < 0)
        target = 0;
    setPicClothAt(table, target, 0);
    setUserIdAt(table, target, userId);
    setPicClothAt(table, target, code);
    return true;
}

// "%08u_<text>.bmp"; text must be non-empty, must not end in '_' and must hold
// no path separator (empty result otherwise).
inline std::string photoFileName(uint32_t userId, std::string_view text) {
    if (text.empty() || text.back() == '_' || text.find_first_of("/\\") != std::string_view::npos)
        return {};
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%08u_", userId);
    if (std::string_view(prefix).size() != 9)
        return {};
    return std::string(prefix) + std::string(text) + ".bmp";
}

// A name the broker never takes, for writing a photo before the rename.
inline std::string photoTempName(uint32_t userId) {
    char name[32];
    std::snprintf(name, sizeof name, "~%u.tmp", userId);
    return name;
}

// "00000042_abc.bmp" -> "00000042_abc_.bmp".
inline std::string takenPhotoName(std::string_view name) {
    std::string_view stem = name;
    if (stem.size() >= 4)
        stem.remove_suffix(4);
    return std::string(stem) + "_.bmp";
}

} // namespace userhead
