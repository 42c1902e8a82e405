#pragma once
// The network component: a TCP client that carries the table's message lines to
// and from the game server, one line per call, without ever blocking the host's
// main loop except for the bounded connect.
#include <cstdint>
#include <deque>
#include <string>

#include "IServer.h"
#include "LineFramer.h"

class CMJServer : public IServer {
public:
    static constexpr int kDefaultConnectTimeoutMs = 3000;
    // Lines waiting to be sent are bounded so a stalled server cannot make us grow forever.
    static constexpr size_t kMaxQueuedSendBytes = 1 << 20;

    CMJServer() = default;
    ~CMJServer() override;
    CMJServer(const CMJServer&) = delete;
    CMJServer& operator=(const CMJServer&) = delete;

    void Update() override;
    int IsFinished() override;
    int GetReceiveMessage(char* buffer, int* size) override;
    int SendOutMessage(const char* buffer, int size) override;
    int OnInitial() override;
    void OnExit() override;
    void AttachLogInterface(IClientLog* log) override;
    void AttachServiceServerInterface(IServiceClient* service) override;
    int Connect(const char* ip, int port) override;

    void setConnectTimeout(int milliseconds) { connectTimeoutMs_ = milliseconds; }
    bool isConnected() const { return fd_ >= 0; }
    size_t queuedSendBytes() const { return outgoing_.size(); }

private:
    void log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void closeConnection();
    void flushOutgoing();
    void readIncoming();
    void reportDropped();

    int fd_ = -1;
    bool finished_ = false;
    int connectTimeoutMs_ = kDefaultConnectTimeoutMs;
    std::string outgoing_;
    LineFramer framer_;
    IClientLog* log_ = nullptr;
    IServiceClient* service_ = nullptr;
};
