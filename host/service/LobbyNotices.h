#pragma once
// The service's side of the lobby: fixed notices the client sends it, the temper
// (quick-chat) texts and the rogue names the lobby fills in.
#include <string>
#include <vector>

#include "plat/Window.h"
#include "rc/StringList.h"

struct TemperRecord {
    int nId = 0;
    std::string strText;
};

class LobbyNotices {
public:
    // No temper text is longer than this; longer ones are cut when appended, so the
    // client's 4096-byte buffer always holds a copy.
    static constexpr size_t kMaxTemperText = 1023;

    // Each answers 1 once sent and 0, sending nothing, without a lobby window.
    // `from` is the host's main window.
    int LobbyNotifyWindow(plat::WindowHandle from);
    int LobbyRequestNew(plat::WindowHandle from);
    int LobbyNotifyStatus2(plat::WindowHandle from);
    int LobbyNotifyStatus1(plat::WindowHandle from);
    // Always 1; the encoded nickname arrives at the host's window during the send.
    int LobbyRequestEncodeNickname(plat::WindowHandle from);
    int LobbyRequestMatch(plat::WindowHandle from);

    int GetRogueCount() const { return m_rogueList.GetCount(); }
    // The name, cut to length - 1 bytes; its string length, or 0 for a bad call.
    int GetRogue(int index, char* buffer, int length);

    int GetTemperCount() const { return static_cast<int>(m_vTemperRecords.size()); }
    // 1 with the id and the whole text (buffer of 4096 bytes), 0 for a bad call.
    int GetTemperData(int index, int* id, char* buffer) const;

    void AppendTemperData(int id, const char* text);
    void AppendRogueList(const char* name);

private:
    std::vector<TemperRecord> m_vTemperRecords;
    StringList m_rogueList;
};
