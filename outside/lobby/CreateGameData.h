#pragma once
// The lobby's 152-byte table record `CreateGameData`, written field by field at its
// offsets: texts NUL-terminated inside their fields (CP950), ints little-endian.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lobby {

struct CreateGameData {
    static constexpr size_t kSize = 152;
    static constexpr size_t kLobbyDataOffset = 0, kLobbyDataSize = 40;
    static constexpr size_t kUserNameOffset = 40, kUserNameSize = 20;
    static constexpr size_t kNickNameOffset = 60, kNickNameSize = 40;
    static constexpr size_t kTableNumberOffset = 100;
    static constexpr size_t kGameIpOffset = 104, kGameIpSize = 20;
    static constexpr size_t kGamePortOffset = 124;
    static constexpr size_t kMateTitleOffset = 128, kMateTitleSize = 24;

    std::string userName;
    std::string nickName;
    int32_t tableNumber = 0; // the lobby's own int; the table does not read it
    std::string gameIp;
    int32_t gamePort = 0;
    std::string mateTitle;

    // Texts too long for their field are cut, never splitting a double-byte character.
    std::string encode() const;
    // Reads a record back; false for any other size.
    static bool decode(std::string_view bytes, CreateGameData* out);
};

} // namespace lobby
