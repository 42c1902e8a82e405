#pragma once
// The host's end of the lobby link: the records the lobby sends the host's window
// (account, table, game server, options, table parameters, quick-chat texts, the
// name list, the service code), the requests start-up sends for them, and the
// connect sequence a join or a created table starts.
#include <cstdint>
#include <string>

#include "CommandLine.h"
#include "CreateGameData.h"
#include "plat/Messages.h"
#include "plat/Window.h"
#include "plat/WindowLink.h"

class LobbyNotices;

// Posted to the main window when the game server is known; runs the connect sequence.
inline constexpr uint32_t LM_CONNECT_GAMESERVER = plat::WM_USER + 3;

// What the link needs from the rest of the host: the entry object's steps, the
// main window's queue and the failure box.
class ILobbyLinkHost {
public:
    virtual ~ILobbyLinkHost() = default;
    virtual void OnAccount_NicknameReceived(const char* account, const char* nickname) = 0;
    virtual void OnEncodenicknameReceived(const char* encodedNickname) = 0;
    virtual void OnGameServerAddressReceived(const char* address, int port) = 0;
    virtual int Connect(const char* address, int port) = 0;     // 1 = connected
    virtual int SendOutMessage(const char* line, int size) = 0; // size includes the terminator
    virtual void PostConnectGameServer() = 0;                   // LM_CONNECT_GAMESERVER to the main window
    virtual void ShowConnectFailure() = 0;                      // box 12, caption 2
    virtual const char* DefaultTemperText(int index) = 0;       // index 0..13
};

class LobbyLink {
public:
    // Capacities of the host's texts, terminator included.
    static constexpr size_t kAccountSize = 28;
    static constexpr size_t kNicknameSize = 28;
    static constexpr size_t kServerAddressSize = 28;
    static constexpr size_t kMateTitleSize = 32;
    static constexpr size_t kServiceCodeSize = 28;
    static constexpr size_t kEncodedNicknameSize = 4096;
    static constexpr size_t kTextSize = 4096; // option text, table parameters
    static constexpr size_t kTemperRecordSize = 512;

    // The host's texts the lobby's records fill.
    struct Texts {
        int& nLaunchMode;
        char (&szOption)[kTextSize];
        char (&szCmdLine)[kTextSize];
    };

    LobbyLink(ILobbyLinkHost& host, LobbyNotices& notices, const Texts& texts)
        : m_host(host), m_notices(notices), m_texts(texts) {}

    // WM_COPYDATA: records from any window but the lobby's, and records of codes
    // the host does not take, are dropped. The window procedure answers 1.
    void OnCopyData(plat::WindowHandle sender, const plat::CopyData* record);

    // LM_CONNECT_GAMESERVER: 0, or 0x80000000 when the game server cannot be
    // reached (after box 12). A sequence while one runs or after a successful one
    // is ignored.
    int OnConnectGameServer(plat::WindowHandle mainWindow);

    // Start-up requests; each answer is stored when the call returns.
    void RequestOptionText(plat::WindowHandle mainWindow);  // code 25
    void RequestCommandLine(plat::WindowHandle mainWindow); // code 28
    void RequestTemperTexts(plat::WindowHandle mainWindow); // 14 x code 30, then code 23

    const CreateGameData& GameData() const { return m_createGameData; }
    const char* Account() const { return m_szAccount; }
    const char* Nickname() const { return m_szNickname; }
    const char* ServerAddress() const { return m_szServerAddress; }
    uint16_t ServerPort() const { return m_nServerPort; }
    const char* MateTitle() const { return m_szMatetitle; }
    const char* ServiceCode() const { return m_szServCode; }
    const char* EncodedNickname() const { return m_strEncodedNickname.c_str(); }

private:
    bool TakeGameData(uint32_t code, const plat::CopyData& record);
    void TakeServer();
    void OnAccountRecord(uint32_t code, const plat::CopyData& record);
    void OnTableCreated(const plat::CopyData& record);
    void OnEncodedNickname(const plat::CopyData& record);
    void OnRogueNames(const plat::CopyData& record);
    void OnLongText(const plat::CopyData& record, char (&into)[kTextSize], const char* failLine);
    void OnTemperText(const plat::CopyData& record);
    void OnGameInfo(const plat::CopyData& record);

    ILobbyLinkHost& m_host;
    LobbyNotices& m_notices;
    Texts m_texts;

    CreateGameData m_createGameData;
    char m_szAccount[kAccountSize] = {};
    char m_szNickname[kNicknameSize] = {};
    char m_szServerAddress[kServerAddressSize] = {};
    uint16_t m_nServerPort = 0;
    char m_szMatetitle[kMateTitleSize] = {};
    char m_szServCode[kServiceCodeSize] = {};
    std::string m_strEncodedNickname;

    bool m_bConnecting = false;
    bool m_bConnected = false;
};
