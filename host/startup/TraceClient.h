#pragma once
// The optional trace: text lines sent to an outside viewer window (class
// "TRIDARADAZuz", title "RIDARADAZuz") as WM_COPYDATA {code, length + 1, text}.
// Only a viewer of the same user is reached (the window link checks the peer).
#include <cstdint>

// How a trace reaches the viewer; tests replace it.
class ITraceTransport {
public:
    virtual ~ITraceTransport() = default;
    // Looks for the viewer; false when none runs.
    virtual bool FindViewer() = 0;
    // One record to the viewer found last, waiting at most timeoutMs.
    virtual void Send(uint32_t code, const char* data, uint32_t size, uint32_t timeoutMs) = 0;
};

class CTraceClient {
public:
    static constexpr const char* kTag = "qor021211";
    static constexpr uint32_t kTimeoutMs = 1000;

    CTraceClient();
    virtual ~CTraceClient() = default;

    void Send(int code, const char* text, int number);
    void SendHello();
    void TraceMessage(const char* text);
    void SetName(const char* name);

    const char* Name() const { return m_szName; }
    bool Registered() const { return m_bRegistered != 0; }

private:
    char m_szName[32] = {};
    int m_bRegistered = 0;
};

// Creates the trace client if there is none; answers 1.
int GetTraceClient();
CTraceClient* TraceClient();
void TraceSetName(const char* name);
void TracePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Tests: the transport (null restores the window link) and a trace client made anew.
void SetTraceTransport(ITraceTransport* transport);
void ResetTraceClient();
