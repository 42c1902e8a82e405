// The lobby's copy-data records reach the host's window from another program: any
// code and bytes are taken or dropped with a log line, never read out of bounds.
// The first input byte picks the code (the codes the host takes, or any other),
// the rest is the record.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "LobbyLink.h"
#include "LobbyNotices.h"
#include "LobbyWindow.h"
#include "ModuleLog.h"
#include "plat/MessageQueue.h"
#include "plat/Window.h"
#include "plat/WindowLink.h"

namespace {

// Every callback answers with a fixed value and touches no network, so a record's effects end in
// the link.
class QuietHost : public ILobbyLinkHost {
public:
    void OnAccount_NicknameReceived(const char*, const char*) override {}
    void OnEncodenicknameReceived(const char*) override {}
    void OnGameServerAddressReceived(const char*, int) override {}
    int Connect(const char*, int) override { return 0; }
    // Reports all bytes as sent, so the link sees no short or failed send.
    int SendOutMessage(const char*, int size) override { return size; }
    void PostConnectGameServer() override {}
    void ShowConnectFailure() override {}
    const char* DefaultTemperText(int) override { return "temper"; }
};

constexpr uint32_t kCodes[] = {2, 3, 7, 12, 15, 17, 23, 24, 25, 28, 30, 35};

// HostProc gets no context argument, so the link of the current input reaches it through this
// pointer; null between inputs.
LobbyLink* g_link = nullptr;

intptr_t HostProc(plat::WindowHandle w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // Messages that come while no link is set, such as those during window creation, take the
    // default path.
    if (message == plat::WM_COPYDATA && g_link) {
        g_link->OnCopyData(plat::windowFromParam(wParam), reinterpret_cast<const plat::CopyData*>(lParam));
        return 1;
    }
    return plat::defWindowProc(w, message, wParam, lParam);
}

intptr_t LobbyProc(plat::WindowHandle w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return plat::defWindowProc(w, message, wParam, lParam);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The comma expression makes the call run once, on the first non-empty input, and yields true.
    static const bool quiet = (SetModuleLog([](const char*) {}), true);
    static const bool classes = plat::registerClass(kLobbyWindowClass, &LobbyProc) &&
                                plat::registerClass("LobbyRecordFuzzHost", &HostProc);
    // Both windows need their classes registered first and then serve all later inputs.
    static plat::WindowHandle lobby = plat::createMessageWindow(kLobbyWindowClass, kLobbyWindowTitle);
    static plat::WindowHandle host = plat::createMessageWindow("LobbyRecordFuzzHost", "host");
    if (!quiet || !classes || !lobby || !host)
        return 0;
    static int launchMode = 0;
    static char option[LobbyLink::kTextSize];
    static char commandLine[LobbyLink::kTextSize];
    QuietHost quietHost;
    LobbyNotices notices;
    // Built anew for each input, so no link state carries over to the next.
    LobbyLink link(quietHost, notices, {launchMode, option, commandLine});
    g_link = &link;
    const uint8_t pick = data[0];
    // Picks 0 to 23 cover the twelve codes twice, so 13 gives kCodes[1], which is 3; a pick of 200
    // is sent as code 200.
    const uint32_t code = pick < 2 * std::size(kCodes) ? kCodes[pick % std::size(kCodes)] : pick;
    // A one-byte input sends an empty record: length 0.
    plat::sendCopyData(host, lobby, code, data + 1, static_cast<uint32_t>(size - 1));
    // Cleared before link leaves scope, so HostProc can't reach a destroyed object.
    g_link = nullptr;
    return 0;
}
