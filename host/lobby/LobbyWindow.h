#pragma once
// The lobby program's window, found anew for every record sent to it, and the
// check that a record received really came from it.
#include <cstdint>

#include "plat/Window.h"

inline constexpr const char* kLobbyWindowClass = "VEDIZudu";
inline constexpr const char* kLobbyWindowTitle = "QORZone";

// The lobby's window, or null when no lobby runs.
plat::WindowHandle FindLobbyWindow();

// Sends one WM_COPYDATA record to the lobby and waits until it has been handled
// (its answers arrive at the host's window meanwhile). False, logged, when there is
// no lobby or the record was not delivered (too large, or the lobby went away).
bool SendToLobby(plat::WindowHandle from, uint32_t code, const void* data, uint32_t size);

// True when the WM_COPYDATA being handled comes from the lobby's window: the sender
// is the window the lobby lookup finds (the transport has already checked it runs
// as the same user).
bool IsLobbySender(plat::WindowHandle sender);
