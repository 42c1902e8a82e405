#pragma once
// Where the fields of the lobby's 152-byte table record `CreateGameData` sit. The
// lobby writes the record and the host reads it, both at these offsets: texts
// NUL-terminated inside their fields (CP950), ints little-endian.
#include <cstddef>

struct CreateGameDataLayout {
    static constexpr size_t kSize = 152;
    static constexpr size_t kLobbyDataOffset = 0, kLobbyDataSize = 40; // the lobby's own bytes
    static constexpr size_t kUserNameOffset = 40, kUserNameSize = 20;
    static constexpr size_t kNickNameOffset = 60, kNickNameSize = 40;
    static constexpr size_t kTableNumberOffset = 100; // the lobby's own int; the table does not read it
    static constexpr size_t kGameIPOffset = 104, kGameIPSize = 20;
    static constexpr size_t kGamePortOffset = 124;
    static constexpr size_t kMateTitleOffset = 128, kMateTitleSize = 24;
};

static_assert(CreateGameDataLayout::kMateTitleOffset + CreateGameDataLayout::kMateTitleSize ==
              CreateGameDataLayout::kSize);
