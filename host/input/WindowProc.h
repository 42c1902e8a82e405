#pragma once
// The procedure of the main window's class "Tilehall": mouse, key and character
// messages become GUI messages for the client; focus, close and destroy go to the
// entry object; the lobby's messages go to the lobby link; a user's photo and an
// avatar's arrival are handed on.
#include <cstdint>

#include "plat/Messages.h"
#include "plat/Window.h"

// A user's photo from the broker: wParam the user id, lParam a plat::Bitmap* or 0.
// Only ever posted inside the process: the window allows no remote post of it.
inline constexpr uint32_t LM_PHOTO_ARRIVAL = plat::WM_USER + 2;

// The head of WM_NOTIFY's record, and the tooltip's request for its text.
struct NotifyHeader {
    plat::WindowHandle hwndFrom = nullptr;
    uintptr_t idFrom = 0;
    int code = 0;
};
struct ToolTipDispInfo {
    NotifyHeader hdr;
    const char* lpszText = nullptr;
};

intptr_t WindowProc(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// LM_AVATAR_ARRIVAL for the player id.
void OnAvatarArrival(int id);
