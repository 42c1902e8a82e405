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
    // After the leave line the server may close the connection; the table closes
    // this long after the line went out even when it does not, or after the longer
    // bound when the line cannot go out at all.
    static constexpr int kDefaultLeaveWaitMs = 1500;
    static constexpr int kLeaveGiveUpMs = 2000;
    using MillisecondClock = uint64_t (*)();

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
    void setLeaveWait(int milliseconds) { leaveWaitMs_ = milliseconds; }
    void setClock(MillisecondClock clock) { clock_ = clock; }
    bool isConnected() const { return fd_ >= 0; }
    size_t queuedSendBytes() const { return outgoing_.size(); }

private:
    void log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void closeConnection();
    void flushOutgoing();
    void readIncoming();
    void reportDropped();
    uint64_t now() const;
    void noteLeaveSent();

    int fd_ = -1;
    bool finished_ = false;
    int connectTimeoutMs_ = kDefaultConnectTimeoutMs;
    int leaveWaitMs_ = kDefaultLeaveWaitMs;
    MillisecondClock clock_ = nullptr;
    // The leave line: queued once (a second is not sent), when, and when it had gone out.
    bool leaveQueued_ = false;
    bool leaveSent_ = false;
    uint64_t leaveQueuedAt_ = 0;
    uint64_t leaveSentAt_ = 0;
    std::string outgoing_;
    LineFramer framer_;
    IClientLog* log_ = nullptr;
    IServiceClient* service_ = nullptr;
};
