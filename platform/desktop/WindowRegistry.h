#pragma once
// The process's window table, shared by windows, queues and the link. Internal.
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

#include "plat/Window.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace plat::detail {

struct WindowObject {
    uintptr_t handle = 0;
    uint64_t linkId = 0;
    bool remote = false;
    bool alive = true;

    // Local windows.
    std::string className;
    WindowProc proc = nullptr;
    uint32_t classStyle = 0;
    uint32_t style = 0;
    std::string title;
    uint32_t threadId = 0;
    bool visible = false;
    int x = 0, y = 0, width = 0, height = 0;
    intptr_t userData = 0;
    int iconW = 0, iconH = 0; // the icon set on the window; 0 without one
    SDL_Window* sdl = nullptr;
    uint32_t sdlId = 0;
    unsigned long xid = 0; // its X window, on X
    // Destroyed by another program: nothing may be drawn or asked of it on screen.
    bool screenLost = false;
    // The message box open over it, which its close and its raising go to.
    uintptr_t modalBox = 0;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureW = 0, textureH = 0;
    uint32_t textureFormat = 0;
    // SDL's software renderer draws into the window's own image, which keeps what was
    // drawn, so a frame of a few changed rows copies only those.
    bool keepsPicture = false;
    // The texture holds a whole frame: off until one is taken whole after it was made.
    bool textureFull = false;
    PresentedFrame captured;
    std::set<uint32_t> remotePosts;
    int listenFd = -1;
    std::string socketPath, infoPath;

    // Remote windows: as last learnt.
    int pid = 0;
    uid_t uid = 0;
};

using WindowPtr = std::shared_ptr<WindowObject>;

// Guards the table and every field above.
std::recursive_mutex& registryMutex();

WindowPtr lookup(WindowHandle window);
WindowPtr lookupBySdlId(uint32_t sdlId);
WindowHandle toHandle(const WindowPtr& w);
// Adds a window and gives it its handle.
WindowHandle addWindow(const WindowPtr& w);
void removeWindow(WindowHandle window);
std::vector<WindowPtr> allWindows(); // local ones, in creation order
// The proxy of a remote window id, made on first use.
WindowPtr remoteProxy(uint64_t linkId);

// Window link, for the window and queue code.
void linkOpen(const WindowPtr& w);
void linkClose(const WindowPtr& w);
void linkTitleChanged(const WindowPtr& w);
// Accepts and handles what other processes sent to this thread's windows.
// Within a send, replyFd is the request's connection: it stops once the reply is there.
void linkService(uint32_t threadId, int replyFd = -1);
// The same in one poll with another descriptor (none for -1): whether that one is readable.
bool linkServiceWith(uint32_t threadId, int alsoFd);
// Descriptors to wait on for this thread's windows: their listening sockets.
std::vector<int> linkListenFds(uint32_t threadId);
// The same, kept per thread and read again only after a link opened or closed or a
// window went: the main loop asks on every pass. Valid until the caller's next call.
const std::vector<int>& linkListenFdsKept(uint32_t threadId);
// Moves on whenever any window's listening socket opens or closes.
uint64_t linkGeneration();
void linkGenerationStep(); // by whoever opens or closes one, after the change
bool linkRemoteAlive(const WindowPtr& w);
// False, with a line saying why, for a record no peer may be sent.
bool copyDataSendable(const void* data, uint32_t size);
bool linkPost(const WindowPtr& target, uint32_t message, uintptr_t wParam, intptr_t lParam);
bool linkSendCopyData(const WindowPtr& target, WindowHandle from, uintptr_t code, const void* data,
                      uint32_t size, uint32_t timeoutMs, intptr_t* result);

// Queues, for the window code.
void queueEnsure(); // the calling thread's queue exists from now on
bool queuePost(uint32_t threadId, WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
void queueDropWindow(uint32_t threadId, WindowHandle window);
intptr_t callProc(const WindowPtr& w, uint32_t message, uintptr_t wParam, intptr_t lParam);

// The tooltip window of Dialogs.cpp: an always-on-top borderless popup.
WindowHandle createTooltipWindow(const char* className);

// The message box that stays above owner until it is answered (null: none), for
// Dialogs.cpp; answers the one set before, a box the new one is opened over.
WindowHandle setModalBox(WindowHandle owner, WindowHandle box);

// SDL side, for the queue code: true on the thread that owns SDL's windows.
bool isSdlThread();
void pumpSdlEvents();
// The same where it is due: SDL's queue holds events, X has something to read (the
// caller polled its connection), or, off X, a few ms have passed. Each pump costs several
// reads of the connection, and the main loop peeks about a thousand times a second.
void pumpSdlEventsWhenDue(bool connectionReadable);
// SDL's X connection on this thread, -1 off X or off SDL's thread.
int sdlConnectionFd();

// Real milliseconds for waits on other threads and processes: a test's replaced
// clock must not stop them from timing out.
uint32_t waitClockMs();

void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace plat::detail
