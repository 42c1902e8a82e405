#pragma once
// Where the fields of the lobby's 152-byte table record `CreateGameData` sit, and how
// each is read and written. The lobby writes the record and the host reads it, both
// through these: texts NUL-terminated inside their fields (CP950), ints little-endian.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "plat/LittleEndian.h"
#include "plat/Text.h"

struct CreateGameDataLayout {
    static constexpr size_t kSize = 152;
    static constexpr size_t kLobbyDataOffset = 0, kLobbyDataSize = 40; // the lobby's own bytes
    static constexpr size_t kUserNameOffset = 40, kUserNameSize = 20;
    static constexpr size_t kNickNameOffset = 60, kNickNameSize = 40;
    static constexpr size_t kTableNumberOffset = 100; // the lobby's own int; the table does not read it
    static constexpr size_t kGameIPOffset = 104, kGameIPSize = 20;
    static constexpr size_t kGamePortOffset = 124;
    static constexpr size_t kMateTitleOffset = 128, kMateTitleSize = 24;

    // A field's text: up to its terminator, or the whole field when it has none.
    static std::string_view FieldText(const uint8_t* record, size_t offset, size_t size) {
        const char* field = reinterpret_cast<const char*>(record + offset);
        return std::string_view(field, strnlen(field, size));
    }
    // Cut to the field with room for the terminator, never splitting a double-byte
    // character; the rest of the field is zeroed.
    static void PutFieldText(uint8_t* record, size_t offset, size_t size, std::string_view text) {
        char* field = reinterpret_cast<char*>(record + offset);
        std::memset(field, 0, size);
        plat::copyCp950(field, size, text);
    }
    static int32_t FieldInt(const uint8_t* record, size_t offset) {
        return static_cast<int32_t>(plat::readLe32(record + offset));
    }
    static void PutFieldInt(uint8_t* record, size_t offset, int32_t value) {
        plat::writeLe32(record + offset, static_cast<uint32_t>(value));
    }
};

static_assert(CreateGameDataLayout::kMateTitleOffset + CreateGameDataLayout::kMateTitleSize ==
              CreateGameDataLayout::kSize);
