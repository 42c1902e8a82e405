#pragma once
// The host's one lobby link, over its globals, the entry object and the service
// object, and the host steps built on it.
#include <cstdint>

#include "LobbyLink.h"

// Bound to the current host globals; a fresh set of globals gets a fresh link.
LobbyLink& HostLobbyLink();
void ResetHostLobbyLink();

// ParseCommandLine into the host's launch mode and room names, with the zone and
// hall suffixes of the host string table (entries 9 and 10).
int ParseHostCommandLine(const char* text);

// One request to the lobby from the main window: 1 when sent, 0 without a lobby.
intptr_t SendHostLobbyRequest(uintptr_t code, const void* data, uint32_t size);

// The lobby's messages to the main window (WM_COPYDATA, LM_CONNECT_GAMESERVER):
// true with the window procedure's answer when the message was one of them.
bool HandleLobbyMessage(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                        intptr_t* result);
