#pragma once
// The lobby's 152-byte table record `CreateGameData`, written field by field at the
// offsets the host reads it at.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "CreateGameDataLayout.h"

namespace lobby {

struct CreateGameData : CreateGameDataLayout {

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
