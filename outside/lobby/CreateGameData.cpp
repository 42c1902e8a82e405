#include "CreateGameData.h"

#include <cstring>

#include "plat/LittleEndian.h"
#include "plat/Text.h"

namespace lobby {

namespace {

void putText(std::string& record, size_t offset, size_t size, const std::string& text) {
    plat::copyCp950(record.data() + offset, size, text);
}

void putInt(std::string& record, size_t offset, int32_t value) {
    plat::writeLe32(record.data() + offset, static_cast<uint32_t>(value));
}

std::string getText(std::string_view record, size_t offset, size_t size) {
    std::string_view field = record.substr(offset, size);
    return std::string(field.substr(0, field.find('\0')));
}

int32_t getInt(std::string_view record, size_t offset) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<uint8_t>(record[offset + i])) << (8 * i);
    return static_cast<int32_t>(v);
}

} // namespace

std::string CreateGameData::encode() const {
    std::string record(kSize, '\0');
    putText(record, kUserNameOffset, kUserNameSize, userName);
    putText(record, kNickNameOffset, kNickNameSize, nickName);
    putInt(record, kTableNumberOffset, tableNumber);
    putText(record, kGameIPOffset, kGameIPSize, gameIp);
    putInt(record, kGamePortOffset, gamePort);
    putText(record, kMateTitleOffset, kMateTitleSize, mateTitle);
    return record;
}

bool CreateGameData::decode(std::string_view bytes, CreateGameData* out) {
    if (bytes.size() != kSize || !out)
        return false;
    out->userName = getText(bytes, kUserNameOffset, kUserNameSize);
    out->nickName = getText(bytes, kNickNameOffset, kNickNameSize);
    out->tableNumber = getInt(bytes, kTableNumberOffset);
    out->gameIp = getText(bytes, kGameIPOffset, kGameIPSize);
    out->gamePort = getInt(bytes, kGamePortOffset);
    out->mateTitle = getText(bytes, kMateTitleOffset, kMateTitleSize);
    return true;
}

} // namespace lobby
