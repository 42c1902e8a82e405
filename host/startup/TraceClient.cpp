/*
 * Sends trace lines to a viewer window through a transport that can be replaced. TracePrintf and
 * TraceSetName create the one client on first use and pass their text to CTraceClient::Send, which
 * looks for the viewer anew for each record and drops the record if there is none. A hello with
 * the client's name and tag goes ahead of the first other record.
 */
#include "TraceClient.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/syscall.h>
#include <unistd.h>

#include "plat/Messages.h"
#include "plat/WindowLink.h"

namespace {

class WindowLinkTransport : public ITraceTransport {
public:
    bool FindViewer() override {
        m_viewer = plat::findWindow("TRIDARADAZuz", "RIDARADAZuz");
        return m_viewer != nullptr;
    }
    // Uses the window found by the last FindViewer, which must have answered true.
    void Send(uint32_t code, const char* data, uint32_t size, uint32_t timeoutMs) override {
        intptr_t result = 0;
        plat::sendCopyDataTimeout(m_viewer, nullptr, code, data, size, timeoutMs, &result);
    }

private:
    plat::WindowHandle m_viewer = nullptr;
};

ITraceTransport* DefaultTransport() {
    static WindowLinkTransport link;
    return &link;
}

ITraceTransport*& Transport() {
    static ITraceTransport* current = DefaultTransport();
    return current;
}

std::unique_ptr<CTraceClient>& Client() {
    static std::unique_ptr<CTraceClient> client;
    return client;
}

} // namespace

CTraceClient::CTraceClient() {
    // A client not yet named shows its thread: thread 1234 gives "-NONE 1234-".
    std::snprintf(m_szName, sizeof m_szName, "-NONE %d-", static_cast<int>(::syscall(SYS_gettid)));
}

void CTraceClient::Send(int code, const char* text, int number) {
    ITraceTransport* transport = Transport();
    if (!transport->FindViewer())
        return;
    // SendHello calls Send again with code 0 before m_bRegistered is set, so the test on code is
    // what stops endless recursion.
    if (!m_bRegistered && code != 0)
        SendHello();
    char buffer[8192];
    if (text)
        std::snprintf(buffer, sizeof buffer, "%s", text);
    else
        std::snprintf(buffer, sizeof buffer, "%d", number);
    // The terminator is counted in the size: "abc" goes out as 4 bytes.
    transport->Send(static_cast<uint32_t>(code), buffer, static_cast<uint32_t>(std::strlen(buffer)) + 1,
                    kTimeoutMs);
}

void CTraceClient::SendHello() {
    char hello[256];
    std::snprintf(hello, sizeof hello, "%s %s", m_szName, kTag);
    Send(0, hello, 0);
    m_bRegistered = 1;
}

void CTraceClient::TraceMessage(const char* text) {
    Send(1, text, 0);
}

void CTraceClient::SetName(const char* name) {
    std::snprintf(m_szName, sizeof m_szName, "%s", name ? name : "");
    // The name is stored before this call, so a hello triggered by it already carries the new
    // name.
    Send(2, m_szName, 0);
}

int GetTraceClient() {
    // When memory runs out, nothrow leaves the holder null, which is why callers test
    // TraceClient() before using it.
    if (!Client())
        Client().reset(new (std::nothrow) CTraceClient);
    return 1;
}

CTraceClient* TraceClient() {
    return Client().get();
}

void TraceSetName(const char* name) {
    GetTraceClient();
    if (CTraceClient* client = TraceClient())
        client->SetName(name);
}

void TracePrintf(const char* format, ...) {
    char text[8192] = "";
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
    }
    GetTraceClient();
    if (CTraceClient* client = TraceClient())
        client->TraceMessage(text);
}

void SetTraceTransport(ITraceTransport* transport) {
    Transport() = transport ? transport : DefaultTransport();
}

void ResetTraceClient() {
    Client().reset();
}
