#pragma once
// The X side of SDL's windows, where SDL runs on X. Another client may destroy one
// of our windows (any client may); Xlib's own error handler would then end the
// process at our next use of it. Ours takes the errors about our own windows, and
// the window is reported lost, to be closed as its owner closes it. Internal.
#include <cstdint>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace plat::detail {

// Once SDL's video runs: takes X's errors about our windows and asks SDL for the
// raw events that tell a window was destroyed. Nothing off X.
void nativeStart();
// The X window of an SDL window, kept as one of ours; 0 off X.
unsigned long nativeWindowOf(SDL_Window* window);
// Our own window destroyed by us: its id is no longer ours.
void nativeForget(unsigned long xid);
// A raw event from SDL's queue.
void nativeEvent(const SDL_Event& event);
// The windows found destroyed by another client since the last call.
std::vector<unsigned long> nativeTakeLost();
// SDL's X connection, to poll with the thread's other descriptors; -1 off X.
int nativeConnectionFd();
// Events Xlib has already read (a present waits for a reply and reads what came
// before it), which the connection no longer shows.
bool nativeEventsQueued();

} // namespace plat::detail
