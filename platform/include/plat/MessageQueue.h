#pragma once
// One message queue per thread, as Win32 gives each thread one. Posting is
// thread-safe; sending is a direct call of the window procedure. Messages for a
// window of another process go over the window link (plat/WindowLink.h).
#include <cstdint>

#include "plat/Export.h"
#include "plat/Window.h"

namespace plat {

struct Msg {
    WindowHandle window = nullptr;
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    uint32_t time = 0; // tickCount when queued
};

// The id of the calling thread's queue (a kernel thread id).
PLAT_API uint32_t messageThreadId();

// Takes the first queued message for filter (null: any window or thread message)
// within [first, last] (both 0: any). Before looking it handles messages sent from
// other processes and, on the SDL thread, turns SDL's events into messages.
PLAT_API bool peekMessage(Msg* msg, WindowHandle filter, uint32_t first, uint32_t last, uint32_t removeFlags);
// Waits for a message; 0 when it is WM_QUIT, 1 otherwise, -1 for a bad argument.
PLAT_API int getMessage(Msg* msg, WindowHandle filter = nullptr, uint32_t first = 0, uint32_t last = 0);
// Waits until a message may be waiting or the timeout (ms, UINT32_MAX forever) ends.
PLAT_API bool waitMessage(uint32_t timeoutMs);
// Sleeps as sleepMs does (never shorter: what arrives meanwhile waits for the next
// peek), watching what peekMessage asks before it looks (the thread's window links,
// the display connection). When none had anything by the end, the next peekMessage
// alone takes the sleep's word for it; a peek after that asks again.
PLAT_API void idleSleepMs(uint32_t ms);
// A socket of the calling thread's that its idle sleep watches too, so that its owner
// may skip a read the sleep has already answered; unwatch it before closing it.
PLAT_API void watchSocket(int fd);
PLAT_API void unwatchSocket(int fd);
// False only when the last idle sleep that watched fd ended with nothing readable at all,
// and nothing has asked about fd since: whatever came later shows at the next sleep.
// Asking uses that word up, so a pass without a sleep reads as before. Costs no lock
// and no thread-local, as it is asked every pass.
PLAT_API bool socketMayBeReadable(int fd);

// To the queue of the window's thread; a window of another process gets it over the
// link (only messages it allows, see allowRemotePost).
PLAT_API bool postMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
PLAT_API bool postThreadMessage(uint32_t threadId, uint32_t message, uintptr_t wParam, intptr_t lParam);
PLAT_API void postQuitMessage(int exitCode);

// A direct call of the window procedure; 0 for an unknown window. WM_COPYDATA to a
// window of another process is carried over the link and waits for its answer.
PLAT_API intptr_t sendMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// As sendMessage; for a window of another process gives up after timeoutMs (false).
PLAT_API bool sendMessageTimeout(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                 uint32_t flags, uint32_t timeoutMs, intptr_t* result);

PLAT_API intptr_t dispatchMessage(const Msg* msg);
// Characters already arrive as WM_CHAR; kept so callers can follow the usual loop.
PLAT_API bool translateMessage(const Msg* msg);
// WM_CLOSE destroys the window; everything else answers 0.
PLAT_API intptr_t defWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

} // namespace plat
