/*
 * Packs the lobby's table record into one fixed-size block of bytes and unpacks it again. Both
 * directions use the same offsets and sizes from the layout base, so a field changed in one must
 * change in the other.
 */
#include "CreateGameData.h"

#include <cstdint>

namespace lobby {

namespace {

uint8_t* At(std::string& record) {
    return reinterpret_cast<uint8_t*>(record.data());
}

const uint8_t* At(std::string_view record) {
    return reinterpret_cast<const uint8_t*>(record.data());
}

} // namespace

std::string CreateGameData::encode() const {
    // Zero bytes first, so whatever the fields below leave unwritten goes out as zero.
    std::string record(kSize, '\0');
    PutFieldText(At(record), kUserNameOffset, kUserNameSize, userName);
    PutFieldText(At(record), kNickNameOffset, kNickNameSize, nickName);
    PutFieldInt(At(record), kTableNumberOffset, tableNumber);
    PutFieldText(At(record), kGameIPOffset, kGameIPSize, gameIp);
    PutFieldInt(At(record), kGamePortOffset, gamePort);
    PutFieldText(At(record), kMateTitleOffset, kMateTitleSize, mateTitle);
    return record;
}

bool CreateGameData::decode(std::string_view bytes, CreateGameData* out) {
    // The size is checked first because the reads below use fixed offsets. On false, out is left
    // untouched.
    if (bytes.size() != kSize || !out)
        return false;
    out->userName = std::string(FieldText(At(bytes), kUserNameOffset, kUserNameSize));
    out->nickName = std::string(FieldText(At(bytes), kNickNameOffset, kNickNameSize));
    out->tableNumber = FieldInt(At(bytes), kTableNumberOffset);
    out->gameIp = std::string(FieldText(At(bytes), kGameIPOffset, kGameIPSize));
    out->gamePort = FieldInt(At(bytes), kGamePortOffset);
    out->mateTitle = std::string(FieldText(At(bytes), kMateTitleOffset, kMateTitleSize));
    return true;
}

} // namespace lobby
