#pragma once
// The entry object: the host's only way to the network component and the client.
// It creates and starts both, pumps the message lines between them once per main
// loop pass and forwards every window, lobby and avatar event to the client.
#include <memory>

#include "EntryCreate.h"
#include "Graphic.h"

class IClient;
class IClientLog;
class IServer;
class IServiceClient;

class CMJEntry {
public:
    static constexpr int kMessageBufferSize = 4096;

    CMJEntry() = default;
    virtual ~CMJEntry();

    int Create(EntryCreate* record);
    int OnInitial();
    int Update();
    void UpdateGraphic();
    int IsExitReady();
    void OnExit();
    int Connect(const char* ip, int port);
    int SendOutMessage(const void* buffer, int size);
    int ExecuteMode(int mode);
    IServiceClient* AttachServiceClientInterface(IServiceClient* service);
    IServiceClient* AttachServiceServerInterface(IServiceClient* service);
    IServer* SetServer(IServer* server);
    IClient* SetClient(IClient* client);
    IClientLog* SetEntryLog(IClientLog* log);
    IServiceClient* SetService(IServiceClient* service);
    void EntryLogPrintf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    void GUIMessageCallback(int message, int wParam, int lParam);
    void OnSetFocus();
    void OnKillFocus();
    void OnQuitGame();
    int IsRedrawRequested();
    void ClearRedrawRequest();
    void OnAccount_NicknameReceived(const char* account, const char* nickname);
    void OnGameServerAddressReceived(const char* ip, int port);
    void OnEncodenicknameReceived(const void* data);
    void OnPhotoGraphicReceived(int userId, tGraphic graphic);
    void OnAvatarLayerReceived(int id, int layer, int x, int y, tGraphic graphic, int frameCount,
                               const int* frameOrder, int frameOrderCount);
    void OnAvatarReceived(int id);
    int IsMatchAgain();
    // True once, on the pass that finds the network component finished while the
    // player is still at a table it had connected: the game server is gone.
    bool TakeConnectionLost();
    // The client's own leave (`IClient::QuitGame`), as its quit confirmation uses.
    void LeaveTable();

    IServer* Server() const { return m_pIServer; }
    IClient* Client() const { return m_pIClient; }
    IClientLog* Log() const { return m_pEntryLog; }

private:
    IServer* m_pIServer = nullptr;
    IClient* m_pIClient = nullptr;
    IClientLog* m_pEntryLog = nullptr;
    IServiceClient* m_pIServiceClient = nullptr;
    IServiceClient* m_pIServiceServer = nullptr;
    IServiceClient* m_pService = nullptr;
    bool m_bConnected = false;
    bool m_bConnectionLost = false;
    std::unique_ptr<char[]> m_lineBuffer;
};

// The host's one entry object.
CMJEntry& MJEntry();
// A fresh entry object (tests run the host more than once).
void ResetMJEntry();
