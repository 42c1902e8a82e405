#pragma once
// Window messages between processes of the same user: a window is found by class
// and title, sent WM_COPYDATA records and posted messages. Each window listens on a
// Unix socket in the user's runtime folder; a peer of another user is refused and
// every record's length is checked before use.
#include <cstdint>
#include <string>

#include "plat/Export.h"
#include "plat/Window.h"

namespace plat {

// The record of WM_COPYDATA: lParam points at it, wParam is the sender's window.
// lpData is null when cbData is 0; it stays valid only during the call.
struct CopyData {
    uintptr_t dwData = 0; // the code
    uint32_t cbData = 0;
    void* lpData = nullptr;
};

// The largest record carried: 4 MiB, far above what any peer sends (the lobby's
// longest texts are a few KiB). A larger one is refused by sender and receiver; the
// sender's call fails and logs the size.
constexpr uint32_t kMaxCopyDataBytes = 4 * 1024 * 1024;

// First a window of this process, then of other processes of the user. Null class
// or title matches any; both compare without regard to ASCII case.
PLAT_API WindowHandle findWindow(const char* className, const char* title);

// Sends WM_COPYDATA and waits until the receiver's procedure has answered, handling
// WM_COPYDATA (and posts) arriving for this thread's windows meanwhile. Answers the
// procedure's result; 0 when there is no such window or the record is refused
// (sendCopyDataTimeout tells these apart from a procedure answering 0).
PLAT_API intptr_t sendCopyData(WindowHandle target, WindowHandle from, uintptr_t code, const void* data,
                               uint32_t size);
// As sendCopyData, giving up after timeoutMs: false then, and for a missing window.
PLAT_API bool sendCopyDataTimeout(WindowHandle target, WindowHandle from, uintptr_t code, const void* data,
                                  uint32_t size, uint32_t timeoutMs, intptr_t* result);

// A window takes posted messages from other processes only for the numbers it allows.
PLAT_API void allowRemotePost(WindowHandle window, uint32_t message);

struct WindowInfo {
    uint64_t id = 0; // stable for the window's life, whatever its title becomes
    std::string className;
    std::string title;
    int pid = 0;
    unsigned uid = 0;
    bool remote = false;
};
// For a remote window: class and title as it last gave them, pid and uid as the
// socket reports them.
PLAT_API bool getWindowInfo(WindowHandle window, WindowInfo* info);
// During a WM_COPYDATA from another process: who sent it (also when wParam is 0).
PLAT_API bool currentMessageSender(WindowInfo* info);
PLAT_API bool isRemoteWindow(WindowHandle window);

// Tests: the socket a window listens on (empty when it is not addressable).
PLAT_API std::string windowSocketPath(WindowHandle window);

} // namespace plat
