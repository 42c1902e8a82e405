/*
 * Sorts the main window's messages to the client, the lobby link and the steps for photos and
 * avatars. Shift, Ctrl and Space are sent to the client at once, while other keys are noted and
 * left to the poll. A case that breaks out of the switch goes on to the default procedure; close
 * and a lobby message the link has handled return their own result. An avatar's arrival is settled
 * against the main loop's one pending request before its handle is fetched and delivered.
 */
#include "WindowProc.h"

#include <cstdio>
#include <memory>

#include "AvatarCacheEntry.h"
#include "CMJEntry.h"
#include "CServiceClientW32.h"
#include "CatchLog.h"
#include "ErrorLog.h"
#include "FontService.h"
#include "HostGlobals.h"
#include "HostLobbyLink.h"
#include "HostSeam.h"
#include "KeyInput.h"
#include "MainLoop.h"
#include "TraceClient.h"
#include "plat/Bitmap.h"
#include "plat/MessageQueue.h"

namespace {

using plat::BitmapPtr;

// Takes ownership of the pointer carried by the message, so it may be called only once for each
// message.
BitmapPtr OwnBitmap(intptr_t lParam) {
    return BitmapPtr(reinterpret_cast<plat::Bitmap*>(lParam));
}

void OnPhotoArrival(uintptr_t userId, intptr_t lParam) {
    if (lParam == 0)
        return;
    // The bitmap is ours now: deleted whatever happens to the conversion.
    BitmapPtr bitmap = OwnBitmap(lParam);
    tGraphic graphic = FontService().BitmapToGraphic(bitmap.get());
    // The client is given only the graphic, so the bitmap is freed before that call.
    bitmap.reset();
    MJEntry().OnPhotoGraphicReceived(static_cast<int>(userId), graphic);
}

// Photos still queued when the window goes would be dropped with the queue.
void DropQueuedPhotos(plat::WindowHandle window) {
    plat::Msg msg;
    // PM_REMOVE is what lets the loop end. The unnamed BitmapPtr deletes its bitmap at the end of
    // each statement.
    while (plat::peekMessage(&msg, window, LM_PHOTO_ARRIVAL, LM_PHOTO_ARRIVAL, plat::PM_REMOVE))
        OwnBitmap(msg.lParam);
}

// The poll's key list lacks these three, so NoteKeyMessage would ignore them; they reach the
// client only by being sent directly.
bool IsMessageKey(uintptr_t virtualKey) {
    return virtualKey == plat::VK_SHIFT || virtualKey == plat::VK_CONTROL || virtualKey == plat::VK_SPACE;
}

// Both parameters are cut to int, which is enough for packed mouse positions and key codes; a
// pointer must not go this way.
void SendGui(int message, uintptr_t wParam, intptr_t lParam) {
    MJEntry().GUIMessageCallback(message, static_cast<int>(wParam), static_cast<int>(lParam));
}

intptr_t Handle(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
    case plat::WM_LBUTTONDOWN:
        SendGui(GUIM_INPUTPUSH, wParam, lParam);
        break;
    case plat::WM_LBUTTONUP:
        SendGui(GUIM_INPUTRELEASE, wParam, lParam);
        break;
    case plat::WM_LBUTTONDBLCLK:
        SendGui(GUIM_INPUTDOUBLECLICK, wParam, lParam);
        break;
    case plat::WM_RBUTTONDOWN:
        SendGui(GUIM_INPUTPUSH_ALT, wParam, lParam);
        break;
    case plat::WM_RBUTTONUP:
        SendGui(GUIM_INPUTRELEASE_ALT, wParam, lParam);
        break;
    case plat::WM_RBUTTONDBLCLK:
        SendGui(GUIM_INPUTDOUBLECLICK_ALT, wParam, lParam);
        break;
    case plat::WM_MOUSEMOVE:
        SendGui(GUIM_INPUTMOVING, wParam, lParam);
        break;
    case plat::WM_NCMOUSEMOVE:
        // Here wParam is a hit-test code, not button flags, so the client gets 0. The position is
        // in screen coordinates, unlike that of WM_MOUSEMOVE.
        SendGui(GUIM_NCINPUTMOVING, 0, lParam);
        break;
    case plat::WM_KEYDOWN:
    case plat::WM_KEYUP:
        if (IsMessageKey(wParam)) {
            // Repeats of a held key are sent too, with the original lParam, whereas polled keys
            // report one down and an lParam of 0.
            SendGui(message == plat::WM_KEYDOWN ? GUIM_KEYDOWN : GUIM_KEYUP,
                    static_cast<uintptr_t>(VirtualKeyToKeyCode(static_cast<int>(wParam))), lParam);
            LastKeyPollTime() = Keyboard().Now();
        } else {
            // Noted before the poll, so that a poll already due can report the change at once;
            // otherwise it waits in its list.
            NoteKeyMessage(static_cast<int>(wParam), message == plat::WM_KEYDOWN, lParam);
            UpdateKeyState();
        }
        break;
    case plat::WM_CHAR:
        SendGui(GUIM_CHAR, static_cast<uintptr_t>(CharToKeyCode(static_cast<int>(wParam))), lParam);
        break;
    case plat::WM_SETFOCUS:
        MJEntry().OnSetFocus();
        break;
    case plat::WM_KILLFOCUS:
        MJEntry().OnKillFocus();
        break;
    case plat::WM_CLOSE:
        // The client asks the player first; the window is not destroyed here.
        MJEntry().OnQuitGame();
        // Returning skips the default procedure, whose answer to WM_CLOSE is to destroy the
        // window.
        return 0;
    case plat::WM_DESTROY:
        // The client's exit runs first, so photos queued during it are still found and deleted
        // below.
        MJEntry().OnExit();
        DropQueuedPhotos(window);
        break;
    case plat::WM_COPYDATA:
    case LM_CONNECT_GAMESERVER: {
        intptr_t result = 0;
        if (HandleLobbyMessage(window, message, wParam, lParam, &result))
            return result;
        break;
    }
    case plat::WM_NOTIFY:
        // Notifications share only their header, so the code must be checked before lpszText is
        // written. The control reads the text after this returns, so the text must outlive the
        // call.
        if (auto* info = reinterpret_cast<ToolTipDispInfo*>(lParam);
            info && info->hdr.code == plat::TTN_GETDISPINFOA)
            info->lpszText = ServiceClient().GetToolTipText();
        break;
    case LM_PHOTO_ARRIVAL:
        OnPhotoArrival(wParam, lParam);
        break;
    case LM_AVATAR_ARRIVAL:
        if (wParam != 0)
            OnAvatarArrival(static_cast<int>(lParam));
        break;
    default:
        break;
    }
    return plat::defWindowProc(window, message, wParam, lParam);
}

} // namespace

void OnAvatarArrival(int id) {
    IHostSteps& steps = HostSteps();
    MainLoopState& state = MainLoop().State();
    AVATAR_CACHE* entry = nullptr;
    // Three cases: another avatar is pending, none is, or this one is. With 7 pending and 9
    // arriving, 7 is marked queued with its retries at 0 and moved to the back, then 9 is served.
    if (state.avatarPending && state.pendingAvatarId != id) {
        // The one pending stays pending until a delivery clears it, this one's included.
        if (AVATAR_CACHE* pending = steps.FindAvatarCache(state.pendingAvatarId)) {
            pending->queued = 1;
            pending->retryCount = 0;
        }
        steps.RelineAvatar(state.pendingAvatarId);
        TracePrintf("kzt50931: LM_AVATAR_ARRIVAL nQORID=%d reline to back", state.pendingAvatarId);
        entry = steps.FindAvatarCache(id);
        if (!entry) {
            TracePrintf("kzt50931: LM_AVATAR_ARRIVAL nQORID=%d not exist", id);
            return;
        }
    } else if (!state.avatarPending) {
        entry = steps.FindAvatarCache(id);
        if (!entry) {
            TracePrintf("kzt50931: LM_AVATAR_ARRIVAL nQORID=%d not exist", id);
            return;
        }
        // An arrival nobody waited for is only traced; it is still fetched and delivered below.
        TracePrintf("kzt50931: LM_AVATAR_ARRIVAL receive unexpected nQORID=%d", id);
    } else {
        entry = steps.FindAvatarCache(id);
        if (!entry)
            return;
    }
    GetAvatarListFn list = Host().murres.GetAvatarList();
    if (!list)
        return;
    // The longest int, -2147483648, needs 12 bytes with its terminator.
    char idText[16];
    std::snprintf(idText, sizeof idText, "%d", id);
    int r = list(idText, entry->szHandle, sizeof entry->szHandle, 0);
    // Ends the text even if the call filled the whole buffer, and does so before the result is
    // tested, so a failure leaves a terminated handle too.
    entry->szHandle[sizeof entry->szHandle - 1] = '\0';
    if (r > 0)
        DeliverAvatar(id); // a failure has shown its box; the main loop goes on
}

intptr_t WindowProc(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return CatchLog(
        ErrorLogSink, [&] { return Handle(window, message, wParam, lParam); }, "WindowProc(%p, %d, %d, %d)",
        static_cast<void*>(window), static_cast<int>(message), static_cast<int>(wParam),
        static_cast<int>(lParam));
}
