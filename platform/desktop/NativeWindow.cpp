#include "NativeWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xproto.h>
#include <algorithm>
#include <cstring>
#include <atomic>
#include <mutex>
#include <set>

namespace plat::detail {

namespace {

std::mutex& idMutex() {
    static auto* m = new std::mutex;
    return *m;
}
// Our windows' ids, and those destroyed by another client. A lost id stays ours:
// releasing its SDL window later still names it, and that error is ours too.
std::set<unsigned long>& ours() {
    static auto* s = new std::set<unsigned long>;
    return *s;
}
std::set<unsigned long>& lost() {
    static auto* s = new std::set<unsigned long>;
    return *s;
}
std::vector<unsigned long>& newlyLost() {
    static auto* v = new std::vector<unsigned long>;
    return *v;
}

// Whether the window is ours; if so, it is noted lost (once).
bool noteLost(unsigned long xid) {
    std::lock_guard lock(idMutex());
    if (!ours().count(xid))
        return false;
    if (lost().insert(xid).second)
        newlyLost().push_back(xid);
    return true;
}

XErrorHandler g_previous = nullptr;
// SDL's one connection, known from its first window; used on SDL's thread only.
std::atomic<Display*> g_display{nullptr};

bool anyLost() {
    std::lock_guard lock(idMutex());
    return !lost().empty();
}

// Called by Xlib on SDL's thread, inside whichever X call met the error.
int onXError(Display* display, XErrorEvent* error) {
    // We never use a window we destroyed: another client destroyed this one.
    if ((error->error_code == BadWindow || error->error_code == BadDrawable) && noteLost(error->resourceid))
        return 0;
    // A GC made for a window already gone (SDL makes one for each new surface) was never
    // made, so freeing it fails too.
    if (error->error_code == BadGC && error->request_code == X_FreeGC && anyLost())
        return 0;
    return g_previous ? g_previous(display, error) : 0;
}

bool onX11() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "x11") == 0;
}

} // namespace

void nativeStart() {
    if (!onX11())
        return;
    // After SDL's own handler, which it keeps for the errors that are not ours.
    g_previous = XSetErrorHandler(&onXError);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

unsigned long nativeWindowOf(SDL_Window* window) {
    if (!window || !onX11())
        return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return 0;
    unsigned long xid = info.info.x11.window;
    g_display.store(info.info.x11.display);
    std::lock_guard lock(idMutex());
    ours().insert(xid);
    return xid;
}

void nativeForget(unsigned long xid) {
    std::lock_guard lock(idMutex());
    if (!lost().count(xid))
        ours().erase(xid);
}

void nativeEvent(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify)
        noteLost(x.xdestroywindow.window);
}

int nativeConnectionFd() {
    Display* display = g_display.load();
    return display ? ConnectionNumber(display) : -1;
}

bool nativeEventsQueued() {
    Display* display = g_display.load();
    // The queue's length without its lock: only this thread reads the connection.
    return display && XQLength(display) > 0;
}

std::vector<unsigned long> nativeTakeLost() {
    std::lock_guard lock(idMutex());
    std::vector<unsigned long> taken;
    taken.swap(newlyLost());
    return taken;
}

} // namespace plat::detail
