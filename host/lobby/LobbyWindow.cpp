#include "LobbyWindow.h"

#include <cstdint>
#include <cstdio>

#include "ModuleLog.h"
#include "plat/WindowLink.h"

plat::WindowHandle FindLobbyWindow() {
    return plat::findWindow(kLobbyWindowClass, kLobbyWindowTitle);
}

bool SendToLobby(plat::WindowHandle from, uint32_t code, const void* data, uint32_t size) {
    plat::WindowHandle lobby = FindLobbyWindow();
    if (!lobby)
        return false;
    intptr_t answer = 0;
    if (!plat::sendCopyDataTimeout(lobby, from, code, data, size, UINT32_MAX, &answer)) {
        char line[96];
        std::snprintf(line, sizeof line, "SendToLobby: code %u record of %u bytes was not delivered", code,
                      size);
        ModuleLog(line);
        return false;
    }
    return true;
}

bool IsLobbySender(plat::WindowHandle sender) {
    if (!sender)
        return false;
    plat::WindowHandle lobby = FindLobbyWindow();
    if (!lobby || lobby != sender)
        return false;
    // A record from another process names its window through the transport, which
    // tied it to the sending process; it must be that same window.
    plat::WindowInfo from, expected;
    if (plat::currentMessageSender(&from))
        return plat::getWindowInfo(lobby, &expected) && from.id == expected.id && from.pid == expected.pid;
    return !plat::isRemoteWindow(sender);
}
