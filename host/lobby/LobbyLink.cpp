/*
 * Handles both directions of the lobby conversation. OnCopyData checks the sender, then hands each
 * record by its code to a handler that stores it in the link, fills the host's texts or passes it
 * to the notices object. Account and created-table records also store the game server's address
 * and may post the connect message, which later runs OnConnectGameServer. That sequence and the
 * start-up requests call SendToLobby, during which the answers re-enter OnCopyData, so members can
 * change across such a call.
 */
#include "LobbyLink.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "GameProtocol.h"
#include "LobbyNotices.h"
#include "LobbyWindow.h"
#include "ModuleLog.h"
#include "SplitTokens.h"
#include "plat/Text.h"

namespace {

// The code travels in dwData. Codes 23, 25, 28, 30 and 35 are used both ways: the host sends them
// as requests and takes the answers under the same number.
enum LobbyCode : uint32_t {
    kGameDataStored = 2,
    kAccount = 3,
    kGameDataStored2 = 7,
    kEncodeNickname = 12,
    kTableCreated = 15,
    kAccount2 = 17,
    kRogueNames = 23,
    kIgnored = 24,
    kRequestParameter = 25,
    kRequestCommandLine2 = 28,
    kTemperText = 30,
    kGameInfo = 35,
};

// Bounds both the requests sent, 0 to 13, and the indexes for which OnTemperText asks the host for
// a default.
constexpr int kTemperRequestCount = 14;

template <class... Args> void LogFormat(const char* format, Args... args) {
    char line[512];
    std::snprintf(line, sizeof line, format, args...);
    ModuleLog(line);
}

// The record's bytes as a text: up to its first terminator, never past cbData.
std::string_view RecordText(const plat::CopyData& record) {
    // The view points into the record itself, so handlers must copy whatever they keep.
    if (!record.lpData || record.cbData == 0)
        return {};
    const char* data = static_cast<const char*>(record.lpData);
    return std::string_view(data, strnlen(data, record.cbData));
}

// Records whose last byte is made the terminator: one sent without a terminator
// loses that byte.
std::string_view LastByteTerminated(const plat::CopyData& record) {
    std::string_view text = RecordText(record);
    // Equal sizes mean no terminator was found: the five bytes "ab cd" give "ab c", while six
    // bytes ending in a terminator keep "ab cd" whole.
    if (!text.empty() && text.size() == record.cbData)
        text.remove_suffix(1);
    return text;
}

// A lobby text into a host buffer: cut at a character boundary when it does not
// fit, with a line saying so.
template <size_t N> void TakeText(char (&into)[N], std::string_view text, const char* what) {
    size_t copied = plat::copyCp950(into, N, text);
    if (copied < text.size())
        LogFormat("OnCopyData: %s of %zu bytes cut to %zu", what, text.size(), copied);
}

// The token is copied because strtoll needs a terminated string. Text without a leading number
// gives 0, and values beyond int are clamped: "3000000000" becomes 2147483647.
int ToInt(std::string_view token) {
    std::string text(token);
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

void LobbyLink::OnCopyData(plat::WindowHandle sender, const plat::CopyData* record) {
    if (!record)
        return;
    auto code = static_cast<uint32_t>(record->dwData);
    // Checked before any handler reads the payload; only the code is used, for the log line. The
    // pid is logged as 0 when the transport names no sender.
    if (!IsLobbySender(sender)) {
        plat::WindowInfo from;
        int pid = plat::currentMessageSender(&from) ? from.pid : 0;
        LogFormat("OnCopyData: code %u from a window that is not the lobby (pid %d) dropped", code, pid);
        return;
    }
    switch (code) {
    // These codes only replace the stored record. The account, nickname and server texts keep
    // their values until code 3, 17 or 15 arrives.
    case kGameDataStored:
    case kGameDataStored2:
        TakeGameData(code, *record);
        break;
    case kAccount:
    case kAccount2:
        OnAccountRecord(code, *record);
        break;
    case kEncodeNickname:
        OnEncodedNickname(*record);
        break;
    case kTableCreated:
        OnTableCreated(*record);
        break;
    case kRogueNames:
        OnRogueNames(*record);
        break;
    case kIgnored:
        break;
    case kRequestParameter:
        OnLongText(*record, m_texts.szOption,
                   "OnCoptData: REQUEST_PARAMETER CharToTCharCopy ReceiveData->lpData fail!");
        break;
    case kRequestCommandLine2:
        OnLongText(*record, m_texts.szCmdLine,
                   "OnCoptData: REQUEST_COMMANDLINE2 CharToTCharCopy ReceiveData->lpData fail!");
        break;
    case kTemperText:
        OnTemperText(*record);
        break;
    case kGameInfo:
        OnGameInfo(*record);
        break;
    default:
        break;
    }
}

// Callers return on false, so a short record leaves the texts and port taken from an earlier one
// untouched.
bool LobbyLink::TakeGameData(uint32_t code, const plat::CopyData& record) {
    if (!m_createGameData.Assign(record.lpData, record.cbData)) {
        LogFormat("OnCopyData: code %u record of %u bytes is shorter than %zu, dropped", code, record.cbData,
                  CreateGameData::kSize);
        return false;
    }
    return true;
}

void LobbyLink::TakeServer() {
    TakeText(m_szServerAddress, m_createGameData.GameIP(), "GameIP");
    // Only the low 16 bits are kept, so 70000 would become 4464.
    m_nServerPort = static_cast<uint16_t>(m_createGameData.GamePort() & 0xFFFF);
}

void LobbyLink::OnAccountRecord(uint32_t code, const plat::CopyData& record) {
    if (!TakeGameData(code, record))
        return;
    TakeText(m_szAccount, m_createGameData.UserName(), "UserName");
    TakeText(m_szNickname, m_createGameData.NickName(), "NickName");
    // The server must be stored before the connect message is posted below, since
    // OnConnectGameServer reads the address and port from these members.
    TakeServer();
    TakeText(m_szMatetitle, m_createGameData.MateTitle(), "MateTitle");
    m_host.OnAccount_NicknameReceived(m_szAccount, m_szNickname);
    // Joining is tested first and either condition is enough: with launch mode 2 even a
    // "ServerSession" record joins, and a "JoinSession" record turns mode 1 into 2.
    if (std::strcmp(m_szMatetitle, "JoinSession") == 0 || m_texts.nLaunchMode == 2) {
        m_host.PostConnectGameServer();
        m_texts.nLaunchMode = 2;
    } else if (std::strcmp(m_szMatetitle, "ServerSession") == 0 || m_texts.nLaunchMode == 1) {
        m_texts.nLaunchMode = 1; // the connection follows the created table's code 15
    } else {
        LogFormat("g_szMatetitle unknow %s!", m_szMatetitle);
    }
}

// Takes only the address and port; the account texts and launch mode stay as the account record
// left them.
void LobbyLink::OnTableCreated(const plat::CopyData& record) {
    if (!TakeGameData(kTableCreated, record))
        return;
    TakeServer();
    m_host.PostConnectGameServer();
}

void LobbyLink::OnEncodedNickname(const plat::CopyData& record) {
    std::string_view text = RecordText(record);
    char encoded[kEncodedNicknameSize];
    size_t copied = plat::copyCp950(encoded, sizeof encoded, text);
    if (copied < text.size())
        LogFormat("OnCopyData: encoded nickname of %zu bytes cut to %zu", text.size(), copied);
    // Stores the cut copy, so the host is given the same text that EncodedNickname returns later.
    m_strEncodedNickname.assign(encoded, copied);
    m_host.OnEncodenicknameReceived(m_strEncodedNickname.c_str());
}

void LobbyLink::OnRogueNames(const plat::CopyData& record) {
    if (record.cbData == 0)
        return;
    // Tokens are views into the record without terminators of their own, so each is copied to a
    // string before being passed as a C string.
    for (std::string_view name : SplitTokens(LastByteTerminated(record)))
        m_notices.AppendRogueList(std::string(name).c_str());
}

void LobbyLink::OnLongText(const plat::CopyData& record, char (&into)[kTextSize], const char* failLine) {
    if (!record.lpData) {
        ModuleLog(failLine);
        return;
    }
    std::string_view text = RecordText(record);
    // A text of 4095 bytes just fits with its terminator. A longer one is dropped whole, not cut
    // like the names, and the previous text stays in place.
    if (text.size() >= kTextSize) {
        LogFormat("OnCopyData: text of %zu bytes is longer than %zu, dropped", text.size(), kTextSize - 1);
        return;
    }
    std::memcpy(into, text.data(), text.size());
    into[text.size()] = '\0';
}

void LobbyLink::OnTemperText(const plat::CopyData& record) {
    if (record.cbData == 0)
        return;
    // Read into 512 bytes, the last of them the terminator.
    std::string_view text = RecordText(record).substr(0, kTemperRecordSize - 1);
    // The number, then the text: the rest of the record, so a text with blanks
    // stays whole.
    size_t pos = 0;
    while (pos < text.size() && IsTokenSeparator(text[pos]))
        ++pos;
    size_t start = pos;
    while (pos < text.size() && !IsTokenSeparator(text[pos]))
        ++pos;
    // The lowest number has no index below it; it stays out of range.
    int number = ToInt(text.substr(start, pos - start));
    // Numbers in the answers are one above the index: "3 hello there" gives index 2 and the text
    // "hello there". A record without a number gives 0 and so index -1.
    int index = number == INT_MIN ? INT_MIN : number - 1;
    while (pos < text.size() && IsTokenSeparator(text[pos]))
        ++pos;
    std::string_view rest = text.substr(pos);
    while (!rest.empty() && IsTokenSeparator(rest.back()))
        rest.remove_suffix(1);
    std::string temper(rest);
    // The host's default replaces an empty text only for indexes 0 to 13. Other indexes are still
    // passed on below, so AppendTemperData receives them unfiltered.
    if (temper.empty() && index >= 0 && index < kTemperRequestCount) {
        const char* fallback = m_host.DefaultTemperText(index);
        temper = fallback ? fallback : "";
    }
    m_notices.AppendTemperData(index, temper.c_str());
}

void LobbyLink::OnGameInfo(const plat::CopyData& record) {
    if (record.cbData == 0)
        return;
    std::vector<std::string_view> tokens = SplitTokens(LastByteTerminated(record));
    // The answer has the form "GAMEINFO SERVCODE code". The request's own text has "0" as its
    // second token and would be refused here, leaving the stored code alone.
    if (tokens.size() < 2 || tokens[0] != "GAMEINFO" || tokens[1] != "SERVCODE")
        return;
    // Cleared first, so an answer without a third token leaves no old code behind and no join line
    // is sent.
    m_szServCode[0] = '\0';
    if (tokens.size() > 2)
        TakeText(m_szServCode, tokens[2], "SERVCODE");
}

int LobbyLink::OnConnectGameServer(plat::WindowHandle mainWindow) {
    // A second join or created-table record would connect again and send a second
    // join line; one connection per table.
    if (m_bConnecting || m_bConnected) {
        ModuleLog("OnConnectGameServer: already connected or connecting, ignored");
        return 0;
    }
    // Sets the flag for the whole sequence and clears it on every return. A connect message
    // handled while SendToLobby waits is therefore ignored, and a failed attempt can be repeated.
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(m_bConnecting);

    const char request[] = "GAMEINFO 0 SERVCODE";
    // The answer arrives during this call and fills m_szServCode before it is tested below. The
    // result is not checked: without a lobby the connection goes ahead with the code already
    // stored.
    SendToLobby(mainWindow, kGameInfo, request, sizeof request);
    m_host.OnGameServerAddressReceived(m_szServerAddress, m_nServerPort);
    if (m_host.Connect(m_szServerAddress, m_nServerPort) != 1) {
        m_host.ShowConnectFailure();
        return static_cast<int>(0x80000000u);
    }
    // Set only after success and not cleared in this class, so later connect messages are ignored
    // for the life of the link.
    m_bConnected = true;
    if (m_szServCode[0]) {
        char line[64];
        // The number takes at most 11 characters, the blank one and the code 27, so the line
        // always fits in 64 bytes and length is its true size. The extra byte sent is the
        // terminator.
        int length = std::snprintf(line, sizeof line, "%d %s", SERVICE_CODE, m_szServCode);
        m_host.SendOutMessage(line, length + 1);
    }
    return 0;
}

// The request is an empty record; the answer comes back under the same code and OnLongText stores
// it.
void LobbyLink::RequestOptionText(plat::WindowHandle mainWindow) {
    SendToLobby(mainWindow, kRequestParameter, nullptr, 0);
}

void LobbyLink::RequestCommandLine(plat::WindowHandle mainWindow) {
    SendToLobby(mainWindow, kRequestCommandLine2, nullptr, 0);
}

void LobbyLink::RequestTemperTexts(plat::WindowHandle mainWindow) {
    // Declared outside the loop because the name-list request below reuses the final contents:
    // "13" with length 2, sent as 3 bytes.
    char number[16] = {};
    int length = 0;
    for (int i = 0; i < kTemperRequestCount; ++i) {
        length = std::snprintf(number, sizeof number, "%d", i);
        SendToLobby(mainWindow, kTemperText, number, static_cast<uint32_t>(length + 1));
    }
    // The name list is asked with the last quick-chat request's bytes ("13").
    SendToLobby(mainWindow, kRogueNames, number, static_cast<uint32_t>(length + 1));
}
