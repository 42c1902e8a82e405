/*
 * Sends short fixed messages to the lobby window and keeps two lists, temper texts and rogue
 * names, that are filled by the Append methods and read back by index. Outgoing texts pass through
 * SendText, except the fixed-field notice and the request without data. The lists only grow here,
 * so an index stays valid once it has been handed out.
 */
#include "LobbyNotices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "CatchLog.h"
#include "LoadMeter.h"
#include "LobbyWindow.h"
#include "ModuleLog.h"
#include "plat/Text.h"

namespace {

constexpr uint32_t kNotifyWindow = 1;
constexpr uint32_t kRequestNew = 9;
constexpr uint32_t kRequestEncodeNickname = 12;
constexpr uint32_t kNotifyStatus = 33;
constexpr uint32_t kGameFunction = 35;

// The length includes the terminator, so "1" goes out as 2 bytes.
int SendText(plat::WindowHandle from, uint32_t code, const std::string& text) {
    return SendToLobby(from, code, text.c_str(), static_cast<uint32_t>(text.size() + 1)) ? 1 : 0;
}

} // namespace

int LobbyNotices::LobbyNotifyWindow(plat::WindowHandle from) {
    // Three fields of 20 bytes; everything after each terminator is zero, so
    // nothing but the texts leaves the process.
    char fields[60] = {};
    // The texts start at 0, 20 and 40, so each may have at most 19 characters; a longer one would
    // run into the next field or past the array.
    std::strcpy(fields, "Tilehall");
    std::strcpy(fields + 20, "Tilehall");
    std::strcpy(fields + 40, "kzt50931");
    return SendToLobby(from, kNotifyWindow, fields, sizeof fields) ? 1 : 0;
}

int LobbyNotices::LobbyRequestNew(plat::WindowHandle from) {
    char text[64];
    std::snprintf(text, sizeof text, "%d %s %s", 121, "kzt50931", "New");
    return SendText(from, kRequestNew, text);
}

int LobbyNotices::LobbyNotifyStatus2(plat::WindowHandle from) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", 2);
    return SendText(from, kNotifyStatus, text);
}

int LobbyNotices::LobbyNotifyStatus1(plat::WindowHandle from) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", 1);
    return SendText(from, kNotifyStatus, text);
}

int LobbyNotices::LobbyRequestEncodeNickname(plat::WindowHandle from) {
    // The client asks for it once its data is in: the table load ends here.
    LoadMeterLoaded();
    // The result of the send is ignored, so the return value says nothing about whether the lobby
    // got the request.
    SendToLobby(from, kRequestEncodeNickname, nullptr, 0);
    return 1;
}

int LobbyNotices::LobbyRequestMatch(plat::WindowHandle from) {
    return SendText(from, kGameFunction, "GAMEFUNC 0 MATCH");
}

int LobbyNotices::GetRogue(int index, char* buffer, int length) {
    // The buffer is the caller's output: its address is logged, never its bytes.
    char where[32];
    std::snprintf(where, sizeof where, "%p", static_cast<void*>(buffer));
    const char* shown = buffer ? where : "NULL";
    return CatchLog(
        ModuleLog,
        [&] {
            if (index < 0 || index >= m_rogueList.GetCount() || !buffer || length <= 0)
                return 0;
            const std::string& name = m_rogueList[index];
            // One byte is kept for the terminator: a name of 10 bytes and a length of 8 copy 7
            // bytes and return 7.
            size_t copied = std::min(name.size(), static_cast<size_t>(length) - 1);
            std::memcpy(buffer, name.data(), copied);
            buffer[copied] = '\0';
            return static_cast<int>(copied);
        },
        "CServiceClientW32::GetRogue(%d, %s, %d)", index, shown, length);
}

int LobbyNotices::GetTemperData(int index, int* id, char* buffer) const {
    if (index < 0 || index >= GetTemperCount() || !id || !buffer)
        return 0;
    const TemperRecord& record = m_vTemperRecords[static_cast<size_t>(index)];
    *id = record.nId;
    // Copies the terminator too and checks no capacity; the cut in AppendTemperData is what bounds
    // the size.
    std::memcpy(buffer, record.strText.c_str(), record.strText.size() + 1);
    return 1;
}

void LobbyNotices::AppendTemperData(int id, const char* text) {
    CatchLog(
        ModuleLog,
        [&] {
            // Null is dropped, but empty text is kept as a record, whereas AppendRogueList skips
            // empty names as well.
            if (!text)
                return;
            char cut[kMaxTemperText + 1];
            plat::copyCp950(cut, sizeof cut, text);
            m_vTemperRecords.push_back({id, cut});
        },
        "CServiceClientW32::AppendTemperData(%d, %s)", id, text);
}

void LobbyNotices::AppendRogueList(const char* name) {
    CatchLog(
        ModuleLog,
        [&] {
            if (!name || !*name)
                return;
            m_rogueList.Append(name);
        },
        "CServiceClientW32::AppendRogueList(%s)", name);
}
