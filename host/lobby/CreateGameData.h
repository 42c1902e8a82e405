#pragma once
// The lobby's table record (152 bytes), read and written field by field at its
// offsets: the account, nickname, game server and the lobby's name for the entry.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "CreateGameDataLayout.h"

class CreateGameData : public CreateGameDataLayout {
public:
    // Takes the first 152 bytes of a record; a shorter one is refused (false) and
    // leaves the old record.
    bool Assign(const void* data, size_t size);

    std::string_view UserName() const { return FieldText(m_bytes.data(), kUserNameOffset, kUserNameSize); }
    std::string_view NickName() const { return FieldText(m_bytes.data(), kNickNameOffset, kNickNameSize); }
    std::string_view GameIP() const { return FieldText(m_bytes.data(), kGameIPOffset, kGameIPSize); }
    std::string_view MateTitle() const { return FieldText(m_bytes.data(), kMateTitleOffset, kMateTitleSize); }
    int32_t GamePort() const { return FieldInt(m_bytes.data(), kGamePortOffset); }
    int32_t LobbyInt() const { return FieldInt(m_bytes.data(), kTableNumberOffset); }

    // Building a record (the lobby's side, tests): texts are cut to their field
    // with room for the terminator.
    void SetUserName(std::string_view text) {
        PutFieldText(m_bytes.data(), kUserNameOffset, kUserNameSize, text);
    }
    void SetNickName(std::string_view text) {
        PutFieldText(m_bytes.data(), kNickNameOffset, kNickNameSize, text);
    }
    void SetGameIP(std::string_view text) { PutFieldText(m_bytes.data(), kGameIPOffset, kGameIPSize, text); }
    void SetMateTitle(std::string_view text) {
        PutFieldText(m_bytes.data(), kMateTitleOffset, kMateTitleSize, text);
    }
    void SetGamePort(int32_t port) { PutFieldInt(m_bytes.data(), kGamePortOffset, port); }
    // Raw bytes of a field, with or without a terminator (tests of bad records).
    void SetBytes(size_t offset, std::string_view bytes);

    const uint8_t* Bytes() const { return m_bytes.data(); }

private:
    std::array<uint8_t, kSize> m_bytes{};
};
