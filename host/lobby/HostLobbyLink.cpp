/*
 * Connects the lobby link to the running host. HandleLobbyMessage passes WM_COPYDATA records and
 * the connect message to one LobbyLink, which writes into the host globals and calls back through
 * an ILobbyLinkHost that forwards to the entry object, the main window's queue and the message
 * box. The link is made on first use and rebuilt when the globals object changes, so fetch it
 * through HostLobbyLink each time instead of keeping the reference.
 */
#include "HostLobbyLink.h"

#include <memory>
#include <string>

#include "CMJEntry.h"
#include "CServiceClientW32.h"
#include "CommandLine.h"
#include "HostGlobals.h"
#include "HostSeam.h"
#include "LobbyWindow.h"
#include "StringResource.h"
#include "plat/Dialogs.h"
#include "plat/MessageQueue.h"

namespace {

class EntryLobbyHost : public ILobbyLinkHost {
public:
    void OnAccount_NicknameReceived(const char* account, const char* nickname) override {
        MJEntry().OnAccount_NicknameReceived(account, nickname);
    }
    void OnEncodenicknameReceived(const char* encodedNickname) override {
        MJEntry().OnEncodenicknameReceived(encodedNickname);
    }
    void OnGameServerAddressReceived(const char* address, int port) override {
        MJEntry().OnGameServerAddressReceived(address, port);
    }
    int Connect(const char* address, int port) override { return MJEntry().Connect(address, port); }
    int SendOutMessage(const char* line, int size) override { return MJEntry().SendOutMessage(line, size); }
    // Posted, not called, so the record being handled finishes first; the message then returns
    // through HandleLobbyMessage.
    void PostConnectGameServer() override {
        plat::postMessage(Host().mainWindow, LM_CONNECT_GAMESERVER, 0, 0);
    }
    void ShowConnectFailure() override {
        std::string text = StringResourceText(12);
        std::string caption = StringResourceText(2);
        HostPlatform().MessageBox(Host().mainWindow, text.c_str(), caption.c_str(), plat::MB_ICONERROR);
    }
    const char* DefaultTemperText(int index) override {
        if (index < 0 || index >= kTemperTextCount)
            return nullptr;
        return Host().TemperText[index].c_str();
    }
};

struct BoundLink {
    HostGlobals* globals = nullptr;
    std::unique_ptr<LobbyLink> link;
};

BoundLink& Bound() {
    static BoundLink bound;
    return bound;
}

} // namespace

LobbyLink& HostLobbyLink() {
    static EntryLobbyHost host;
    BoundLink& bound = Bound();
    HostGlobals& globals = Host();
    // The link holds references into the globals it was built with, so another globals object
    // needs another link. The new one starts unconnected, with empty account and server texts.
    if (!bound.link || bound.globals != &globals) {
        bound.link = std::make_unique<LobbyLink>(
            host, ServiceClient().Notices(),
            LobbyLink::Texts{globals.LaunchMode, globals.szOption, globals.szCmdLine});
        bound.globals = &globals;
    }
    return *bound.link;
}

void ResetHostLobbyLink() {
    Bound().link.reset();
    Bound().globals = nullptr;
}

int ParseHostCommandLine(const char* text) {
    // Both suffixes are kept in locals because the call receives only their c_str pointers, which
    // must outlive it.
    std::string zone = StringResourceText(9);
    std::string hall = StringResourceText(10);
    HostGlobals& globals = Host();
    return ParseCommandLine(text, {globals.LaunchMode, globals.szZone, globals.szHall},
                            {zone.c_str(), hall.c_str()});
}

intptr_t SendHostLobbyRequest(uintptr_t code, const void* data, uint32_t size) {
    return SendToLobby(Host().mainWindow, static_cast<uint32_t>(code), data, size) ? 1 : 0;
}

bool HandleLobbyMessage(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                        intptr_t* result) {
    if (message == plat::WM_COPYDATA) {
        // The answer is 1 even for a record the link drops, so the sender cannot tell the two
        // apart.
        HostLobbyLink().OnCopyData(plat::windowFromParam(wParam),
                                   reinterpret_cast<const plat::CopyData*>(lParam));
        *result = 1;
        return true;
    }
    if (message == LM_CONNECT_GAMESERVER) {
        *result = HostLobbyLink().OnConnectGameServer(window);
        return true;
    }
    return false;
}
