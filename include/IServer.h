#pragma once
// The network component as the host drives it. The unused slots keep the order of
// the component's interface; nothing calls them.

class IClientLog;
class IServiceClient;

class IServer {
public:
    virtual ~IServer() = default; // never called through the interface: ReleaseServer destroys it

    virtual void Update() = 0; // 1: first call of every pump
    virtual void Reserved2() {}
    virtual int IsFinished() = 0; // exactly 1 when done (the host ANDs it bitwise)
    // On entry *size is the capacity (4096). Returns r == *size == the byte count
    // of one whole message, terminator included; 0 with *size 0 when nothing waits.
    virtual int GetReceiveMessage(char* buffer, int* size) = 0;
    virtual int SendOutMessage(const char* buffer, int size) = 0; // size includes the terminator
    virtual int OnInitial() = 0;                                  // 0 = failure
    virtual void OnExit() = 0;
    virtual void AttachLogInterface(IClientLog* log) = 0;
    virtual void Reserved9() {}
    virtual void AttachServiceServerInterface(IServiceClient* service) = 0; // 10
    virtual void Reserved11() {}
    virtual int Connect(const char* ip, int port) = 0; // synchronous; 1 = connected
};
