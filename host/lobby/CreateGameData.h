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

    // A field's text: up to its terminator, or the whole field when it has none.
    std::string_view UserName() const { return Text(kUserNameOffset, kUserNameSize); }
    std::string_view NickName() const { return Text(kNickNameOffset, kNickNameSize); }
    std::string_view GameIP() const { return Text(kGameIPOffset, kGameIPSize); }
    std::string_view MateTitle() const { return Text(kMateTitleOffset, kMateTitleSize); }
    int32_t GamePort() const { return ReadInt(kGamePortOffset); }
    int32_t LobbyInt() const { return ReadInt(kTableNumberOffset); }

    // Building a record (the lobby's side, tests): texts are cut to their field
    // with room for the terminator.
    void SetUserName(std::string_view text) { SetText(kUserNameOffset, kUserNameSize, text); }
    void SetNickName(std::string_view text) { SetText(kNickNameOffset, kNickNameSize, text); }
    void SetGameIP(std::string_view text) { SetText(kGameIPOffset, kGameIPSize, text); }
    void SetMateTitle(std::string_view text) { SetText(kMateTitleOffset, kMateTitleSize, text); }
    void SetGamePort(int32_t port) { WriteInt(kGamePortOffset, port); }
    // Raw bytes of a field, with or without a terminator (tests of bad records).
    void SetBytes(size_t offset, std::string_view bytes);

    const uint8_t* Bytes() const { return m_bytes.data(); }

private:
    std::string_view Text(size_t offset, size_t size) const;
    void SetText(size_t offset, size_t size, std::string_view text);
    int32_t ReadInt(size_t offset) const;
    void WriteInt(size_t offset, int32_t value);

    std::array<uint8_t, kSize> m_bytes{};
};
