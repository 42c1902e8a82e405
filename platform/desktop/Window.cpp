/*
 * Gives the program Win32-style windows on top of SDL. The first thread that needs the screen
 * starts SDL's video in ensureSdl and owns it from then on; windows made on other threads are
 * records without a screen. pumpSdlEvents empties SDL's queue on that thread and turns events into
 * window messages, mostly posted to the owning thread's queue, while close and focus changes are
 * sent directly. Frames travel the other way: presentFrameRows copies pixels into a streaming
 * texture and draws it. The simulate functions push SDL events, so they take the same path as real
 * input.
 */
#include "plat/Window.h"

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <unistd.h>

#include "NativeWindow.h"
#include "WindowRegistry.h"
#include "plat/MessageQueue.h"
#include "plat/Text.h"

namespace plat {

namespace {

using detail::WindowObject;
using detail::WindowPtr;

// What registerClass stores. The name keeps the caller's spelling, while the map's key is the
// lowercase form, so classes are found whatever the case.
struct ClassEntry {
    std::string name;
    WindowProc proc = nullptr;
    uint32_t style = 0;
};

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char matters: std::tolower is undefined for the negative values that
    // bytes above 127 have where char is signed.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Allocated once and not freed, so the map is still usable by code that runs while static objects
// are being destroyed. The registry mutex must be held around each use.
std::map<std::string, ClassEntry>& classes() {
    static auto* c = new std::map<std::string, ClassEntry>;
    return *c;
}

// Thread that owns SDL's video, as messageThreadId gives it; 0 until ensureSdl has succeeded.
std::atomic<uint32_t> g_sdlThread{0};
// Low half of a window's linkId; the process id above it keeps two processes from making the same
// one.
std::atomic<uint32_t> g_nextLinkSerial{1};
// Focus and foreground hold window handles as integers, 0 for none. They can outlive their
// window's lookup, so readers go through localWindow or isWindow before using them.
std::atomic<uintptr_t> g_focus{0};
std::atomic<uintptr_t> g_foreground{0};
// Counts as Win32's ShowCursor does: the pointer is visible while the count is 0 or more.
std::atomic<int> g_cursorCount{0};
// What SDL was last told, so SDL_ShowCursor is called only when the wish changes.
std::atomic<int> g_cursorShownOnScreen{1};
// Last pointer position seen in an event, in screen coordinates. getCursorPos falls back on it off
// the SDL thread and without a real display.
std::atomic<int> g_cursorX{0}, g_cursorY{0};
std::atomic<bool> g_capture{false};
uint32_t g_mouseButtons = 0; // MK_ button bits, SDL thread only

// Set for every event added to SDL's queue, from any thread (SDL's event watch), and cleared
// when a pump has emptied it: the peek reads this instead of taking the queue's lock. One that
// another thread adds while a pump empties the queue waits for the next pump at the latest.
std::atomic<bool> g_sdlQueueFilled{true};

// Runs on whichever thread adds the event, so it does nothing but raise the flag. SDL ignores the
// return value of an event watch.
int SDLCALL noteSdlEvent(void*, SDL_Event*) {
    g_sdlQueueFilled.store(true, std::memory_order_seq_cst);
    return 0;
}

// GetKeyState's two bits per virtual key.
std::atomic<uint8_t> g_keyDown[256];
// Flips between 0 and 1 at each fresh press, which is how the on and off of a lock key is told.
std::atomic<uint8_t> g_keyToggle[256];

// SDL calls only on the thread that started SDL's video.
bool ensureSdl() {
    uint32_t self = messageThreadId();
    uint32_t owner = g_sdlThread.load();
    if (owner)
        return owner == self;
    // Two threads may both have seen no owner; the one that gets the lock second must look again,
    // or it would start SDL a second time.
    std::lock_guard lock(detail::registryMutex());
    if (g_sdlThread.load())
        return g_sdlThread.load() == self;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Windows does not capture the mouse: a release outside the window is not seen.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // On failure the owner stays 0, so a later call, from whatever thread, tries again.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        detail::logLine("SDL video cannot start: %s", SDL_GetError());
        return false;
    }
    // g_sdlQueueFilled starts out true, so events queued before this watch was in place are still
    // read by the first pump.
    SDL_AddEventWatch(noteSdlEvent, nullptr);
    g_sdlThread.store(self);
    detail::nativeStart();
    return true;
}

// True when there is no real screen behind SDL. Raising a window, asking for the global pointer
// and reading the display's depth are skipped then.
bool headlessDriver() {
    const char* d = SDL_GetCurrentVideoDriver();
    return !d || std::strcmp(d, "dummy") == 0 || std::strcmp(d, "offscreen") == 0;
}

// Finds a living window of this process; remote and dead ones count as missing. Most public
// functions start here and so fail for remote windows, while isWindow, getWindowText and
// getClassName use detail::lookup and accept them.
WindowPtr localWindow(WindowHandle h) {
    WindowPtr w = detail::lookup(h);
    return w && !w->remote && w->alive ? w : nullptr;
}

// The condition for drawing on or changing a window through SDL. It is false for windows without a
// screen, for those another program destroyed, and on every thread but SDL's; the callers then
// update only the record.
bool onSdlThread(const WindowPtr& w) {
    return w->sdl && !w->screenLost && detail::isSdlThread();
}

// The box open over w, while it is there.
WindowPtr modalBoxOf(const WindowPtr& w) {
    // modalBox is a bare handle value that does not keep the box alive, so it is looked up anew
    // each time and a box already destroyed gives null.
    WindowPtr box = w->modalBox ? localWindow(reinterpret_cast<WindowHandle>(w->modalBox)) : nullptr;
    return box && box->sdl ? box : nullptr;
}

// Builds the record first, then SDL's window, and only then makes the handle known. A failure in
// SDL therefore leaves nothing registered. With onScreen false, or off the SDL thread, the window
// has no SDL side but still gets a handle and messages.
WindowHandle makeWindow(const char* className, const char* title, uint32_t style, int x, int y, int width,
                        int height, bool onScreen, bool tooltip = false) {
    if (!className)
        return nullptr;
    ClassEntry cls;
    {
        std::lock_guard lock(detail::registryMutex());
        auto it = classes().find(lowerAscii(className));
        if (it == classes().end()) {
            detail::logLine("createWindow: class \"%s\" is not registered", className);
            return nullptr;
        }
        // Copied so that the lock can be let go, and so that a later unregisterClass leaves this
        // window's procedure and style as they are.
        cls = it->second;
    }
    auto w = std::make_shared<WindowObject>();
    w->className = cls.name;
    w->proc = cls.proc;
    w->classStyle = cls.style;
    w->style = style;
    w->title = title ? title : "";
    w->threadId = messageThreadId();
    // Process id in the high 32 bits, serial in the low: process 1000 and serial 1 give
    // 0x000003E800000001.
    w->linkId = (static_cast<uint64_t>(::getpid()) << 32) | g_nextLinkSerial.fetch_add(1);
    w->pid = ::getpid();
    w->uid = ::getuid();
    // Sizes of zero or less are replaced as well as CW_USEDEFAULT, so a message window made with 0
    // by 0 is recorded as 640 by 480.
    w->width = width == CW_USEDEFAULT || width <= 0 ? 640 : width;
    w->height = height == CW_USEDEFAULT || height <= 0 ? 480 : height;
    w->x = x == CW_USEDEFAULT ? 0 : x;
    w->y = y == CW_USEDEFAULT ? 0 : y;
    if (onScreen && ensureSdl()) {
        // Created hidden: showWindow brings it up at the end, when the handle is registered and
        // events can be matched to it.
        uint32_t flags = SDL_WINDOW_HIDDEN;
        // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared. A
        // popup with WS_BORDER alone still loses its frame.
        if ((style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION)
            flags |= SDL_WINDOW_BORDERLESS;
        if (tooltip)
            flags |= SDL_WINDOW_TOOLTIP | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_BORDERLESS |
                     SDL_WINDOW_SKIP_TASKBAR;
        int sx = x == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : x;
        int sy = y == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : y;
        w->sdl = SDL_CreateWindow(cp950ToUtf8(w->title).c_str(), sx, sy, w->width, w->height, flags);
        if (!w->sdl) {
            detail::logLine("createWindow: %s", SDL_GetError());
            return nullptr;
        }
        w->sdlId = SDL_GetWindowID(w->sdl);
        w->xid = detail::nativeWindowOf(w->sdl);
        // SDL may have chosen the place itself, so the record takes the position it reports
        // instead of the 0 put in for CW_USEDEFAULT.
        SDL_GetWindowPosition(w->sdl, &w->x, &w->y);
    } else if (onScreen) {
        detail::logLine("createWindow(\"%s\") off the SDL thread: the window has no screen", className);
    }
    // Comes before addWindow, so the thread has its queue before another thread can look the
    // window up and post to it.
    detail::queueEnsure();
    WindowHandle h = detail::addWindow(w);
    detail::linkOpen(w);
    if (style & WS_VISIBLE)
        showWindow(h, SW_SHOW);
    return h;
}

// Windows' virtual keys for SDL's key codes of the keys that are not letters or digits.
struct KeyMapEntry {
    SDL_Keycode sym;
    int vk;
};
// Read in both directions, and the first match wins. Order matters where a virtual key appears
// twice: VK_RETURN goes back to SDLK_RETURN because that row stands before SDLK_KP_ENTER.
constexpr KeyMapEntry kKeyMap[] = {
    {SDLK_BACKSPACE, VK_BACK},
    {SDLK_TAB, VK_TAB},
    {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT},
    {SDLK_PAUSE, VK_PAUSE},
    {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDLK_SCROLLLOCK, VK_SCROLL},
    {SDLK_LSHIFT, VK_LSHIFT},
    {SDLK_RSHIFT, VK_RSHIFT},
    {SDLK_LCTRL, VK_LCONTROL},
    {SDLK_RCTRL, VK_RCONTROL},
    {SDLK_LALT, VK_LMENU},
    {SDLK_RALT, VK_RMENU},
    {SDLK_LGUI, VK_LWIN},
    {SDLK_RGUI, VK_RWIN},
    {SDLK_APPLICATION, VK_APPS},
    {SDLK_KP_0, VK_NUMPAD0},
    {SDLK_KP_1, VK_NUMPAD0 + 1},
    {SDLK_KP_2, VK_NUMPAD0 + 2},
    {SDLK_KP_3, VK_NUMPAD0 + 3},
    {SDLK_KP_4, VK_NUMPAD0 + 4},
    {SDLK_KP_5, VK_NUMPAD0 + 5},
    {SDLK_KP_6, VK_NUMPAD0 + 6},
    {SDLK_KP_7, VK_NUMPAD0 + 7},
    {SDLK_KP_8, VK_NUMPAD0 + 8},
    {SDLK_KP_9, VK_NUMPAD0 + 9},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_PERIOD, VK_DECIMAL},
    {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_SEMICOLON, VK_OEM_1},
    {SDLK_EQUALS, VK_OEM_PLUS},
    {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS},
    {SDLK_PERIOD, VK_OEM_PERIOD},
    {SDLK_SLASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},
    {SDLK_LEFTBRACKET, VK_OEM_4},
    {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6},
    {SDLK_QUOTE, VK_OEM_7},
};

// The key's own virtual key: left and right modifiers keep their sides here.
int vkFromSym(SDL_Keycode sym) {
    // SDL's letter codes are the lowercase characters, Windows' virtual keys the uppercase ones:
    // SDLK_c is two past SDLK_a and gives 'C'.
    if (sym >= SDLK_a && sym <= SDLK_z)
        return 'A' + (sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return '0' + (sym - SDLK_0);
    if (sym >= SDLK_F1 && sym <= SDLK_F12)
        return VK_F1 + (sym - SDLK_F1);
    // A range of its own, because SDL's codes for F13 to F24 do not follow on from F12, while the
    // virtual keys do.
    if (sym >= SDLK_F13 && sym <= SDLK_F24)
        return VK_F1 + 12 + (sym - SDLK_F13);
    for (const auto& e : kKeyMap)
        if (e.sym == sym)
            return e.vk;
    return 0;
}

// The way back from vkFromSym, for simulateKey. A modifier without a side is taken as the left
// one, since SDL has no code for both together.
SDL_Keycode symFromVk(int vk) {
    if (vk >= 'A' && vk <= 'Z')
        return SDLK_a + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return SDLK_0 + (vk - '0');
    if (vk >= VK_F1 && vk <= VK_F12)
        return SDLK_F1 + (vk - VK_F1);
    if (vk == VK_SHIFT)
        return SDLK_LSHIFT;
    if (vk == VK_CONTROL)
        return SDLK_LCTRL;
    if (vk == VK_MENU)
        return SDLK_LALT;
    for (const auto& e : kKeyMap)
        if (e.vk == vk)
            return e.sym;
    return SDLK_UNKNOWN;
}

// The virtual key the message carries: modifiers as VK_SHIFT, VK_CONTROL, VK_MENU.
int messageVk(int sideVk) {
    switch (sideVk) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return sideVk;
    }
}

// The mask keeps the index inside the 256 entries. The toggle flips only on a fresh press; repeats
// of a held key and its release leave it alone.
void setKey(int vk, bool down, bool press) {
    g_keyDown[vk & 0xFF].store(down ? 1 : 0);
    if (press)
        g_keyToggle[vk & 0xFF].store(g_keyToggle[vk & 0xFF].load() ^ 1);
}

bool keyDown(int vk) {
    return g_keyDown[vk & 0xFF].load() != 0;
}

// Button bits together with the modifiers. It reads VK_SHIFT and VK_CONTROL, which onKey keeps in
// step with their left and right keys.
uintptr_t mouseKeyFlags() {
    uintptr_t f = g_mouseButtons;
    if (keyDown(VK_SHIFT))
        f |= MK_SHIFT;
    if (keyDown(VK_CONTROL))
        f |= MK_CONTROL;
    return f;
}

// Packs y into the high word and x into the low one. The 16-bit casts keep a negative coordinate
// out of the other half: x -1 and y 2 give 0x0002FFFF.
intptr_t pointParam(int x, int y) {
    return static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                                 static_cast<uint16_t>(x));
}

WindowPtr eventWindow(uint32_t sdlId) {
    WindowPtr w = sdlId ? detail::lookupBySdlId(sdlId) : nullptr;
    // Events without a window id, or with one that is not known, go to the window that has the
    // focus. The result can thus be another window than the event named, which onWindowEvent has
    // to check.
    if (!w)
        w = localWindow(reinterpret_cast<WindowHandle>(g_focus.load()));
    return w && w->alive ? w : nullptr;
}

void post(const WindowPtr& w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    detail::queuePost(w->threadId, detail::toHandle(w), message, wParam, lParam);
}

// x and y are client coordinates; adding the window's origin gives the screen position that
// getCursorPos reports when it cannot ask SDL.
void trackCursor(const WindowPtr& w, int x, int y) {
    g_cursorX.store(w->x + x);
    g_cursorY.store(w->y + y);
}

void onKey(const SDL_KeyboardEvent& e) {
    int side = vkFromSym(e.keysym.sym);
    if (!side)
        return;
    int vk = messageVk(side);
    bool down = e.state == SDL_PRESSED;
    bool wasDown = keyDown(side);
    // A press counts as fresh only if SDL does not call it a repeat and the table did not already
    // have the key down.
    bool press = down && !e.repeat && !wasDown;
    setKey(side, down, press);
    if (vk != side) {
        // The key without a side is down while either side is: with both Shift keys held, letting
        // go of one leaves VK_SHIFT down. In Windows' numbering each right-hand key is one above
        // its left.
        int left = vk == VK_SHIFT ? VK_LSHIFT : vk == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
        setKey(vk, keyDown(left) || keyDown(left + 1), press);
    }
    // Looked up after the tables are updated, so getKeyState stays right even when no window is
    // there to receive the message.
    WindowPtr w = eventWindow(e.windowID);
    if (!w)
        return;
    // Windows' layout: repeat count 1 in the low word, bit 30 if the key was down before, bit 31
    // for a release. A first press gives 0x00000001, a repeat 0x40000001 and a release 0xC0000001.
    uint32_t lParam = 1u;
    if (wasDown || !down)
        lParam |= 1u << 30;
    if (!down)
        lParam |= 1u << 31;
    // Alt together with Control is what AltGr produces on Windows, and that counts as ordinary
    // typing, not as a system key. The state already includes this event, so pressing Alt alone
    // gives WM_SYSKEYDOWN.
    bool alt = keyDown(VK_MENU) && !keyDown(VK_CONTROL);
    uint32_t message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    post(w, message, static_cast<uintptr_t>(vk), static_cast<intptr_t>(lParam));
    // These keys bring no text input from SDL; Windows gives them characters.
    if (down && !alt && (vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE))
        post(w, WM_CHAR, static_cast<uintptr_t>(vk), static_cast<intptr_t>(lParam));
}

void onText(const SDL_TextInputEvent& e) {
    WindowPtr w = eventWindow(e.windowID);
    if (!w)
        return;
    // One WM_CHAR per byte, as an ANSI window receives double-byte characters.
    for (unsigned char c : utf8ToCp950(e.text))
        post(w, WM_CHAR, c, 1);
}

void onButton(const SDL_MouseButtonEvent& e) {
    WindowPtr w = eventWindow(e.windowID);
    uintptr_t bit = e.button == SDL_BUTTON_LEFT     ? MK_LBUTTON
                    : e.button == SDL_BUTTON_RIGHT  ? MK_RBUTTON
                    : e.button == SDL_BUTTON_MIDDLE ? MK_MBUTTON
                                                    : 0;
    // Buttons beyond the three mapped above are dropped.
    if (!w || !bit)
        return;
    bool down = e.state == SDL_PRESSED;
    // A press on a window whose box waits for its answer brings the box back up.
    if (WindowPtr box = down ? modalBoxOf(w) : nullptr)
        setForegroundWindow(detail::toHandle(box));
    // Changed before the message is built, so a down message carries its own button's bit and an
    // up message no longer does, as on Windows.
    if (down)
        g_mouseButtons |= static_cast<uint32_t>(bit);
    else
        g_mouseButtons &= ~static_cast<uint32_t>(bit);
    trackCursor(w, e.x, e.y);
    // Each button's messages are numbered in a row, down, up, double click, so up is base + 1 and
    // double click base + 2.
    uint32_t base = bit == MK_LBUTTON ? WM_LBUTTONDOWN : bit == MK_RBUTTON ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
    uint32_t message = base + 1; // up
    if (down) {
        // The second press of a double click replaces the down, for classes that ask.
        bool dbl = (w->classStyle & CS_DBLCLKS) && e.clicks >= 2 && e.clicks % 2 == 0;
        // In a quick series, presses 1, 2, 3 and 4 give down, double, down, double. Without
        // CS_DBLCLKS all are plain downs.
        message = dbl ? base + 2 : base;
    }
    post(w, message, mouseKeyFlags(), pointParam(e.x, e.y));
}

void present(const WindowPtr& w);

void onWindowEvent(const SDL_WindowEvent& e) {
    WindowPtr w = eventWindow(e.windowID);
    // eventWindow may have answered with the focused window in place of an unknown one. Closing or
    // resizing that by mistake would be wrong, so an event that names a window must match it.
    if (!w || (e.windowID && w->sdlId != e.windowID))
        return;
    WindowHandle h = detail::toHandle(w);
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        // Closing a window whose box is open answers the box, as the box's own close does.
        if (WindowPtr box = modalBoxOf(w)) {
            sendMessage(detail::toHandle(box), WM_CLOSE, 0, 0);
            break;
        }
        // Sent, not posted: the main loop leaves on a queued WM_CLOSE.
        sendMessage(h, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // Raised over its box: the box comes back on top and takes the focus.
        if (WindowPtr box = modalBoxOf(w)) {
            setForegroundWindow(detail::toHandle(box));
            break;
        }
        // Stored before setFocus, which sends messages at once, so the handlers already see the
        // new foreground window.
        g_foreground.store(w->handle);
        setFocus(h);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Cleared only while they still name this window. If another of our windows has taken over
        // in the meantime, the values are its own and must stay.
        if (g_foreground.load() == w->handle)
            g_foreground.store(0);
        if (g_focus.load() == w->handle) {
            g_focus.store(0);
            sendMessage(h, WM_KILLFOCUS, 0, 0);
        }
        break;
    case SDL_WINDOWEVENT_LEAVE: {
        // No frame messages from SDL: the pointer leaving the client area stands in.
        Point p;
        // WM_NCMOUSEMOVE carries screen coordinates, unlike WM_MOUSEMOVE, so the pointer is asked
        // for and not taken from the event.
        getCursorPos(&p);
        post(w, WM_NCMOUSEMOVE, 0, pointParam(p.x, p.y));
        break;
    }
    case SDL_WINDOWEVENT_MOVED:
        // The record follows what the window manager did. clientToScreen, getWindowRect and
        // trackCursor work from these fields.
        w->x = e.data1;
        w->y = e.data2;
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        w->width = e.data1;
        w->height = e.data2;
        // The window's image is made anew: the next frame is taken whole.
        w->textureFull = false;
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        // The last frame is drawn again at once, so the window does not stay damaged until the
        // program answers WM_PAINT.
        present(w);
        post(w, WM_PAINT, 0, 0);
        break;
    default:
        break;
    }
}

// The opaque texture covers the whole output, so nothing is cleared first.
void present(const WindowPtr& w) {
    // Nothing to draw before the first frame has made a renderer and a texture.
    if (!w->renderer || !w->texture)
        return;
    SDL_RenderCopy(w->renderer, w->texture, nullptr, nullptr);
    SDL_RenderPresent(w->renderer);
}

// Only the given rows, where the renderer keeps the rest and draws the texture 1:1.
void presentRows(const WindowPtr& w, const std::vector<SDL_Rect>& rects) {
    // The same rectangle serves as source and target, which holds only if output and texture have
    // the same size. A 640 by 480 texture in a 1280 by 960 window has to be stretched, so the
    // whole of it is drawn.
    int outW = 0, outH = 0;
    if (!w->keepsPicture || SDL_GetRendererOutputSize(w->renderer, &outW, &outH) != 0 ||
        outW != w->textureW || outH != w->textureH) {
        present(w);
        return;
    }
    for (const SDL_Rect& r : rects)
        SDL_RenderCopy(w->renderer, w->texture, &r, &r);
    SDL_RenderPresent(w->renderer);
}

// The formats match the way Windows bitmaps lie in memory: 5-5-5 for 16 bits, blue-green-red bytes
// for 24, and the same with an unused fourth byte for 32. 0 stands for a depth that
// presentFrameRows refuses.
uint32_t sdlFormat(int bitsPerPixel) {
    switch (bitsPerPixel) {
    case 16:
        return SDL_PIXELFORMAT_RGB555;
    case 24:
        return SDL_PIXELFORMAT_BGR24;
    case 32:
        return SDL_PIXELFORMAT_RGB888;
    default:
        return 0;
    }
}

// Only 1 means the event was queued: SDL_PushEvent gives 0 if a filter dropped it and a negative
// value on error. A queued event also raises g_sdlQueueFilled through the watch, so the next due
// check pumps.
bool pushEvent(SDL_Event& e) {
    e.common.timestamp = SDL_GetTicks();
    return SDL_PushEvent(&e) == 1;
}

WindowPtr sdlWindowForSimulation(WindowHandle h) {
    WindowPtr w = localWindow(h);
    return w && w->sdl ? w : nullptr;
}

} // namespace

namespace detail {

// Only asks, where ensureSdl would start the video and claim the thread. Before SDL is started the
// answer is false everywhere.
bool isSdlThread() {
    uint32_t owner = g_sdlThread.load();
    return owner && owner == messageThreadId();
}

namespace {
// Off X there is no connection to ask: SDL's queue is pumped on a schedule.
constexpr uint32_t kPumpIntervalMs = 4;
// On X, only when it has something, and now and then for SDL's own deadlines
// (a focus change it holds back, the screen saver).
constexpr uint32_t kQuietPumpIntervalMs = 100;
uint32_t g_lastPump = 0; // the SDL thread's alone
// Written by the pump and read by sdlPumpCount. It orders no other data, so relaxed access is
// enough.
std::atomic<uint32_t> g_pumps{0};

// Carries out what showCursor could not do on another thread: there only the count changes, and
// the pumping thread tells SDL here.
void syncCursor() {
    int want = g_cursorCount.load() >= 0 ? 1 : 0;
    if (g_cursorShownOnScreen.exchange(want) != want)
        SDL_ShowCursor(want ? SDL_ENABLE : SDL_DISABLE);
}

// A window another program destroyed is closed as a queued close: its owner leaves
// as it does on one, and nothing is drawn in it meanwhile.
void closeLostWindows() {
    for (unsigned long xid : nativeTakeLost()) {
        for (const WindowPtr& w : allWindows()) {
            if (w->xid != xid || !w->alive || w->screenLost)
                continue;
            // From here on onSdlThread is false for the window, so nothing draws in it or moves
            // it. The flag also keeps a second report from posting another WM_CLOSE. destroyWindow
            // asks only isSdlThread and so still frees SDL's side.
            w->screenLost = true;
            logLine("window \"%s\" was destroyed by another program: it is closed", w->className.c_str());
            post(w, WM_CLOSE, 0, 0);
        }
    }
}
} // namespace

// The main loop peeks a thousand times a second; a pump reads the connection several
// times over, so it runs only when there is something to read.
void pumpSdlEventsWhenDue(bool connectionReadable) {
    if (!g_sdlQueueFilled.load(std::memory_order_acquire)) {
        // For the SDL thread alone. The unsigned difference stays right when the tick counter
        // wraps: from 0xFFFFFFFE to 5 is 7 ms.
        uint32_t since = SDL_GetTicks() - g_lastPump;
        bool due = nativeConnectionFd() < 0
                       ? since >= kPumpIntervalMs
                       : connectionReadable || nativeEventsQueued() || since >= kQuietPumpIntervalMs;
        if (!due) {
            // The pump would have done this; without one, a showCursor from another thread must
            // not wait for the next.
            syncCursor();
            return;
        }
    }
    pumpSdlEvents();
}

// The descriptor to wait on for input, or -1 where there is none or the caller is not the SDL
// thread.
int sdlConnectionFd() {
    return isSdlThread() ? nativeConnectionFd() : -1;
}

void pumpSdlEvents() {
    syncCursor();
    g_lastPump = SDL_GetTicks();
    g_pumps.fetch_add(1, std::memory_order_relaxed);
    // Pumped once: SDL_PollEvent would pump again for every event and once more at the end.
    SDL_PumpEvents();
    SDL_Event e;
    // An event added between the empty peek and the clearing is caught by the second peek; one
    // added later raises the flag again through the watch. Clearing after the second peek instead
    // could lose an event until the next timed pump.
    auto next = [&e] {
        if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
            return true;
        // Empty: cleared, then asked once more for what came before the flag was.
        g_sdlQueueFilled.store(false, std::memory_order_seq_cst);
        return SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
    };
    while (next()) {
        switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            onKey(e.key);
            break;
        case SDL_TEXTINPUT:
            onText(e.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            onButton(e.button);
            break;
        case SDL_MOUSEMOTION:
            if (WindowPtr w = eventWindow(e.motion.windowID)) {
                trackCursor(w, e.motion.x, e.motion.y);
                post(w, WM_MOUSEMOVE, mouseKeyFlags(), pointParam(e.motion.x, e.motion.y));
            }
            break;
        case SDL_MOUSEWHEEL:
            if (WindowPtr w = eventWindow(e.wheel.windowID)) {
                Point p;
                getCursorPos(&p);
                // Windows counts 120 for a notch, as a signed 16-bit value in the high word: one
                // notch back is -120, or 0xFF88. The casts keep the sign bits from spreading above
                // that word. The point is in screen coordinates here.
                uintptr_t delta = static_cast<uint16_t>(static_cast<int16_t>(e.wheel.y * 120));
                post(w, WM_MOUSEWHEEL, (delta << 16) | mouseKeyFlags(), pointParam(p.x, p.y));
            }
            break;
        case SDL_WINDOWEVENT:
            onWindowEvent(e.window);
            break;
        case SDL_SYSWMEVENT:
            nativeEvent(e);
            break;
        default:
            break;
        }
    }
    // After the loop, so that messages from input already queued come before the WM_CLOSE.
    closeLostWindows();
}

} // namespace detail

bool registerClass(const char* className, WindowProc proc, uint32_t classStyle) {
    if (!className || !*className)
        return false;
    std::lock_guard lock(detail::registryMutex());
    // A name that is taken, in whatever case, gives false and the first registration stays as it
    // was.
    auto [it, added] = classes().try_emplace(lowerAscii(className), ClassEntry{className, proc, classStyle});
    return added;
}

bool unregisterClass(const char* className) {
    if (!className)
        return false;
    std::lock_guard lock(detail::registryMutex());
    return classes().erase(lowerAscii(className)) > 0;
}

WindowHandle createWindow(const char* className, const char* title, uint32_t style, int x, int y, int width,
                          int height) {
    return makeWindow(className, title, style, x, y, width, height, true);
}

// Has no SDL window, so it can be made on any thread without starting SDL's video.
WindowHandle createMessageWindow(const char* className, const char* title) {
    return makeWindow(className, title, 0, 0, 0, 0, 0, false);
}

WindowHandle detail::setModalBox(WindowHandle owner, WindowHandle box) {
    WindowPtr o = localWindow(owner);
    if (!o)
        return nullptr;
    // The former box is returned so that a caller opening one box over another can put it back
    // afterwards. A null box clears the entry. Null is also returned when the owner is missing.
    auto* before = reinterpret_cast<WindowHandle>(o->modalBox);
    o->modalBox = reinterpret_cast<uintptr_t>(box);
    WindowPtr b = box ? localWindow(box) : nullptr;
    // The window manager keeps the box above its owner; the raising above covers the rest.
    if (b && onSdlThread(b) && onSdlThread(o))
        SDL_SetWindowModalFor(b->sdl, o->sdl);
    return before;
}

uint32_t sdlPumpCount() {
    return detail::g_pumps.load(std::memory_order_relaxed);
}

unsigned long nativeWindowId(WindowHandle window) {
    WindowPtr w = localWindow(window);
    return w ? w->xid : 0;
}

// The size is only a start, but it must be above zero, or makeWindow would use 640 by 480.
WindowHandle detail::createTooltipWindow(const char* className) {
    return makeWindow(className, "", WS_POPUP, 0, 0, 16, 16, true, true);
}

bool destroyWindow(WindowHandle window) {
    WindowPtr w = localWindow(window);
    if (!w)
        return false;
    // Sent while the window is still registered and has its SDL side, so the procedure can use the
    // handle. It may also destroy the window itself, hence the second look at alive.
    detail::callProc(w, WM_DESTROY, 0, 0);
    if (!w->alive)
        return true; // destroyed from inside its WM_DESTROY
    detail::linkClose(w);
    // The focus is dropped without a WM_KILLFOCUS, since the window has already had its
    // WM_DESTROY.
    if (g_focus.load() == w->handle)
        g_focus.store(0);
    if (g_foreground.load() == w->handle)
        g_foreground.store(0);
    // Also a window destroyed by another program: SDL's side of it is ours to free,
    // and X's errors about it are taken (NativeWindow.cpp).
    if (w->sdl && detail::isSdlThread()) {
        // Texture, renderer, window, in that order: each is made from the next, and destroying the
        // renderer first would take its textures with it.
        if (w->texture)
            SDL_DestroyTexture(w->texture);
        if (w->renderer)
            SDL_DestroyRenderer(w->renderer);
        SDL_DestroyWindow(w->sdl);
        detail::nativeForget(w->xid);
    }
    w->texture = nullptr;
    w->renderer = nullptr;
    w->sdl = nullptr;
    // Unlisted first, and only then are its waiting messages dropped, so the handle no longer
    // resolves while the queue is being cleared.
    detail::removeWindow(window);
    detail::queueDropWindow(w->threadId, window);
    return true;
}

bool isWindow(WindowHandle window) {
    WindowPtr w = detail::lookup(window);
    if (w && w->remote)
        return detail::linkRemoteAlive(w);
    return w && w->alive;
}

// Returns whether the window was visible before, as Win32 does, and not whether the call worked; a
// missing window also gives false. The visible flag changes even without a screen.
bool showWindow(WindowHandle window, int command) {
    WindowPtr w = localWindow(window);
    if (!w)
        return false;
    bool before = w->visible;
    bool sdl = onSdlThread(w);
    switch (command) {
    case SW_HIDE:
        w->visible = false;
        if (sdl)
            SDL_HideWindow(w->sdl);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        // A minimized window still counts as visible, as on Windows.
        w->visible = true;
        if (sdl) {
            SDL_ShowWindow(w->sdl);
            SDL_MinimizeWindow(w->sdl);
        }
        break;
    case SW_RESTORE:
        w->visible = true;
        if (sdl) {
            SDL_ShowWindow(w->sdl);
            SDL_RestoreWindow(w->sdl);
        }
        break;
    default:
        w->visible = true;
        if (sdl)
            SDL_ShowWindow(w->sdl);
        break;
    }
    return before;
}

bool isWindowVisible(WindowHandle window) {
    WindowPtr w = localWindow(window);
    return w && w->visible;
}

// The record changes at once, without waiting for SDL's own move and size events, so a
// getWindowRect right after sees the new values. A width or height of zero or less leaves the size
// alone. With both show and hide set, hide comes last and wins.
bool setWindowPos(WindowHandle window, int x, int y, int width, int height, uint32_t flags) {
    WindowPtr w = localWindow(window);
    if (!w)
        return false;
    bool sdl = onSdlThread(w);
    if (!(flags & SWP_NOMOVE)) {
        w->x = x;
        w->y = y;
        if (sdl)
            SDL_SetWindowPosition(w->sdl, x, y);
    }
    if (!(flags & SWP_NOSIZE) && width > 0 && height > 0) {
        w->width = width;
        w->height = height;
        if (sdl)
            SDL_SetWindowSize(w->sdl, width, height);
    }
    if (flags & SWP_SHOWWINDOW)
        showWindow(window, SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        showWindow(window, SW_HIDE);
    return true;
}

bool moveWindow(WindowHandle window, int x, int y, int width, int height, bool repaint) {
    if (!setWindowPos(window, x, y, width, height, SWP_NOZORDER))
        return false;
    WindowPtr w = localWindow(window);
    // Draws the last frame again, stretched to the window's new size; no WM_PAINT is posted from
    // here.
    if (repaint && w && onSdlThread(w))
        present(w);
    return true;
}

bool getClientRect(WindowHandle window, Rect* rect) {
    WindowPtr w = localWindow(window);
    if (!w || !rect)
        return false;
    *rect = Rect{0, 0, w->width, w->height};
    return true;
}

// Made from the same origin and size that the client area uses, so the frame is not included: a
// 640 by 480 window at 100, 50 gives 100, 50, 740, 530.
bool getWindowRect(WindowHandle window, Rect* rect) {
    WindowPtr w = localWindow(window);
    if (!w || !rect)
        return false;
    *rect = Rect{w->x, w->y, w->x + w->width, w->y + w->height};
    return true;
}

// Offsets the point by the recorded origin, which follows SDL_WINDOWEVENT_MOVED; screenToClient is
// the exact reverse.
bool clientToScreen(WindowHandle window, Point* point) {
    WindowPtr w = localWindow(window);
    if (!w || !point)
        return false;
    point->x += w->x;
    point->y += w->y;
    return true;
}

bool screenToClient(WindowHandle window, Point* point) {
    WindowPtr w = localWindow(window);
    if (!w || !point)
        return false;
    point->x -= w->x;
    point->y -= w->y;
    return true;
}

bool setWindowText(WindowHandle window, const char* title) {
    WindowPtr w = localWindow(window);
    if (!w)
        return false;
    {
        // getWindowText may be copying the title on another thread. The lock ends before SDL and
        // the link are told.
        std::lock_guard lock(detail::registryMutex());
        w->title = title ? title : "";
    }
    if (onSdlThread(w))
        SDL_SetWindowTitle(w->sdl, cp950ToUtf8(w->title).c_str());
    detail::linkTitleChanged(w);
    return true;
}

bool setWindowIcon(WindowHandle window, const Bitmap* icon) {
    WindowPtr w = localWindow(window);
    if (!w || !icon || (icon->bitsPerPixel != 24 && icon->bitsPerPixel != 32) || icon->width <= 0 ||
        icon->height <= 0)
        return false;
    if (onSdlThread(w)) {
        // Rows top first, blue-green-red(-alpha) bytes as the bitmap stores them.
        const bool alpha = icon->bitsPerPixel == 32;
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, icon->width, icon->height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface)
            return false;
        for (int y = 0; y < icon->height; ++y) {
            const uint8_t* src = icon->row(y);
            // Rows are found through the surface's pitch, which is in bytes and may be larger than
            // width * 4.
            auto* dst =
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < icon->width; ++x) {
                const uint8_t* p = src + x * (alpha ? 4 : 3);
                // A 24-bit icon has no alpha and is made fully opaque: the bytes 0x30, 0x20, 0x10
                // become 0xFF102030.
                uint32_t a = alpha ? p[3] : 255;
                dst[x] = (a << 24) | (static_cast<uint32_t>(p[2]) << 16) |
                         (static_cast<uint32_t>(p[1]) << 8) | p[0];
            }
        }
        SDL_SetWindowIcon(w->sdl, surface);
        // SDL keeps its own copy of the icon, so the surface can go at once.
        SDL_FreeSurface(surface);
    }
    std::lock_guard lock(detail::registryMutex());
    // Recorded for windows without a screen too, so getWindowIconSize answers for them. If the
    // surface could not be made, the old size stays.
    w->iconW = icon->width;
    w->iconH = icon->height;
    return true;
}

bool getWindowIconSize(WindowHandle window, int* width, int* height) {
    WindowPtr w = localWindow(window);
    if (!w)
        return false;
    std::lock_guard lock(detail::registryMutex());
    // No icon has been set yet. Either pointer may be null when the caller wants only one of the
    // values.
    if (w->iconW <= 0)
        return false;
    if (width)
        *width = w->iconW;
    if (height)
        *height = w->iconH;
    return true;
}

std::string getWindowText(WindowHandle window) {
    WindowPtr w = detail::lookup(window);
    if (!w)
        return {};
    // The string is copied under the lock, because setWindowText may replace it from another
    // thread.
    std::lock_guard lock(detail::registryMutex());
    return w->title;
}

std::string getClassName(WindowHandle window) {
    WindowPtr w = detail::lookup(window);
    if (!w)
        return {};
    std::lock_guard lock(detail::registryMutex());
    return w->className;
}

WindowHandle setFocus(WindowHandle window) {
    WindowHandle old = reinterpret_cast<WindowHandle>(g_focus.load());
    // A handle that is given but not found leaves the focus where it is; a null handle is valid
    // and takes the focus away.
    if (window && !localWindow(window))
        return nullptr;
    if (old == window)
        return old;
    // Stored before the messages go out, so a handler that calls getFocus sees the new window. The
    // old window hears first and is told who gets the focus, then the new one is told who had it.
    g_focus.store(reinterpret_cast<uintptr_t>(window));
    if (old && isWindow(old))
        sendMessage(old, WM_KILLFOCUS, windowToParam(window), 0);
    if (window)
        sendMessage(window, WM_SETFOCUS, windowToParam(old), 0);
    return old;
}

WindowHandle getFocus() {
    return reinterpret_cast<WindowHandle>(g_focus.load());
}

WindowHandle getForegroundWindow() {
    return reinterpret_cast<WindowHandle>(g_foreground.load());
}

bool setForegroundWindow(WindowHandle window) {
    WindowPtr w = localWindow(window);
    if (!w)
        return false;
    // Set directly, without waiting for SDL to report the focus. When that event comes, setFocus
    // finds nothing to change and sends no second WM_SETFOCUS. Hidden windows are not raised.
    g_foreground.store(w->handle);
    if (onSdlThread(w) && w->visible && !headlessDriver())
        SDL_RaiseWindow(w->sdl);
    setFocus(window);
    return true;
}

intptr_t setWindowUserData(WindowHandle window, intptr_t value) {
    WindowPtr w = localWindow(window);
    if (!w)
        return 0;
    std::lock_guard lock(detail::registryMutex());
    // The old value is returned, so a stored 0 and a missing window look the same to the caller.
    intptr_t old = w->userData;
    w->userData = value;
    return old;
}

intptr_t getWindowUserData(WindowHandle window) {
    WindowPtr w = localWindow(window);
    if (!w)
        return 0;
    std::lock_guard lock(detail::registryMutex());
    return w->userData;
}

uint32_t windowThreadId(WindowHandle window) {
    WindowPtr w = localWindow(window);
    return w ? w->threadId : 0;
}

int16_t getKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    // Bit 15 makes the result negative while the key is down, and bit 0 is the toggle: a held key
    // that is switched on gives 0x8001. The state is that of the last event pumped, not of the
    // keyboard at this moment.
    uint16_t s = 0;
    if (g_keyDown[virtualKey].load())
        s |= 0x8000;
    if (g_keyToggle[virtualKey].load())
        s |= 0x0001;
    return static_cast<int16_t>(s);
}

int showCursor(bool show) {
    // Hides and shows must balance: from 0, two hides give -2, and the pointer returns only at the
    // second show. Off the SDL thread only the count changes, and syncCursor does the rest.
    int count = show ? g_cursorCount.fetch_add(1) + 1 : g_cursorCount.fetch_sub(1) - 1;
    if (detail::isSdlThread()) {
        int want = count >= 0 ? 1 : 0;
        if (g_cursorShownOnScreen.exchange(want) != want)
            SDL_ShowCursor(want ? SDL_ENABLE : SDL_DISABLE);
    }
    return count;
}

bool getCursorPos(Point* screen) {
    if (!screen)
        return false;
    // The real pointer, which may be outside our windows. Otherwise the answer is the place of the
    // last mouse event, so simulated moves show up here when there is no display.
    if (detail::isSdlThread() && !headlessDriver()) {
        SDL_GetGlobalMouseState(&screen->x, &screen->y);
        return true;
    }
    screen->x = g_cursorX.load();
    screen->y = g_cursorY.load();
    return true;
}

int getSystemMetrics(int index) {
    if (index == SM_CXSCREEN || index == SM_CYSCREEN) {
        SDL_DisplayMode mode;
        // May be the call that starts SDL's video and so makes this thread its owner. On another
        // thread the screen size is 0.
        if (!ensureSdl() || SDL_GetDesktopDisplayMode(0, &mode) != 0)
            return 0;
        return index == SM_CXSCREEN ? mode.w : mode.h;
    }
    // Our windows' frames are drawn by the window manager outside the client area.
    return 0;
}

int displayBitsPerPixel() {
    SDL_DisplayMode mode;
    if (!ensureSdl() || headlessDriver() || SDL_GetCurrentDisplayMode(0, &mode) != 0 ||
        mode.format == SDL_PIXELFORMAT_UNKNOWN)
        return 16;
    // Palette modes count their index bits; packed ones their whole pixel, as Windows does.
    if (SDL_ISPIXELFORMAT_INDEXED(mode.format))
        return static_cast<int>(SDL_BITSPERPIXEL(mode.format));
    // Counting whole bytes gives Windows' figures: SDL's RGB888 has 24 colour bits in 4 bytes and
    // reports 32, and RGB555 has 15 bits in 2 bytes and reports 16. Other sizes fall back to 16.
    const int bytes = SDL_BYTESPERPIXEL(mode.format);
    return bytes >= 2 && bytes <= 4 ? 8 * bytes : 16;
}

bool presentFrame(WindowHandle window, const void* pixels, int width, int height, int bitsPerPixel,
                  int pitch) {
    // A single range over the full height, so both calls share one path.
    const FrameRows all{0, height};
    return presentFrameRows(window, pixels, width, height, bitsPerPixel, pitch, &all, 1);
}

bool presentFrameRows(WindowHandle window, const void* pixels, int width, int height, int bitsPerPixel,
                      int pitch, const FrameRows* rows, int rowCount) {
    WindowPtr w = localWindow(window);
    uint32_t format = sdlFormat(bitsPerPixel);
    // The limit of 16384 keeps the int products of width and bytes per pixel far from overflow. A
    // pitch shorter than a row, and so also a negative one, is refused before a pixel is read.
    if (!w || !pixels || !format || width <= 0 || height <= 0 || width > 16384 || height > 16384 ||
        pitch < width * (bitsPerPixel / 8))
        return false;
    if (g_capture.load()) {
        std::lock_guard lock(detail::registryMutex());
        PresentedFrame& f = w->captured;
        // Captured frames are packed without the caller's row padding and are always whole, even
        // if only some rows changed. This comes before the thread check, so windows without a
        // screen are captured too.
        size_t row = static_cast<size_t>(width) * (bitsPerPixel / 8);
        f.width = width;
        f.height = height;
        f.bitsPerPixel = bitsPerPixel;
        f.pixels.resize(row * height);
        for (int y = 0; y < height; ++y)
            std::memcpy(f.pixels.data() + row * y,
                        static_cast<const uint8_t*>(pixels) + static_cast<size_t>(pitch) * y, row);
        ++f.count;
    }
    // Without a screen the call counts as done only if frames are being captured.
    if (!onSdlThread(w))
        return g_capture.load();
    if (!w->renderer) {
        // SDL's software renderer: a frame is one picture of the window's size a few times
        // a second, blitted straight to the window. A GL renderer over a software
        // rasterizer (no GPU, as under Xvfb) spends a thread per core and some 60 MB on
        // the same. Its window surface is X's own image, not a GL texture behind it.
        // SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION in the environment still win.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
        w->renderer = SDL_CreateRenderer(w->sdl, -1, SDL_RENDERER_SOFTWARE);
        // If the software renderer cannot be made, whatever SDL offers is taken. keepsPicture then
        // tells presentRows whether partial drawing is allowed, since other renderers need not
        // keep the picture after a present.
        if (!w->renderer)
            w->renderer = SDL_CreateRenderer(w->sdl, -1, 0);
        if (!w->renderer) {
            detail::logLine("presentFrame: no renderer: %s", SDL_GetError());
            return false;
        }
        SDL_RendererInfo info{};
        w->keepsPicture =
            SDL_GetRendererInfo(w->renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    // A texture has a fixed size and format, so a change in either needs a new one. Its contents
    // start out undefined, hence textureFull is false and the next upload is whole.
    if (!w->texture || w->textureW != width || w->textureH != height || w->textureFormat != format) {
        if (w->texture)
            SDL_DestroyTexture(w->texture);
        w->texture = SDL_CreateTexture(w->renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!w->texture) {
            detail::logLine("presentFrame: no texture: %s", SDL_GetError());
            return false;
        }
        w->textureW = width;
        w->textureH = height;
        w->textureFormat = format;
        w->textureFull = false;
    }
    // Everything is uploaded if the texture lacks a full picture, or if the row list is unusable
    // (a negative count, or no pointer). A count of 0 on a full texture is valid and draws
    // nothing.
    if (!w->textureFull || rowCount < 0 || (rowCount > 0 && !rows)) {
        if (SDL_UpdateTexture(w->texture, nullptr, pixels, pitch) != 0)
            return false;
        w->textureFull = true;
        present(w);
        return true;
    }
    std::vector<SDL_Rect> rects;
    for (int i = 0; i < rowCount; ++i) {
        // Ranges are cut to the picture: first -2 with count 5 leaves rows 0 to 2. The sum is made
        // in 64 bits, so a huge count does not overflow but ends at the height.
        const int first = std::max(rows[i].first, 0);
        const int end =
            static_cast<int>(std::min<int64_t>(int64_t{rows[i].first} + std::max(rows[i].count, 0), height));
        if (first >= end)
            continue;
        const SDL_Rect r{0, first, width, end - first};
        if (SDL_UpdateTexture(w->texture, &r,
                              static_cast<const uint8_t*>(pixels) + static_cast<size_t>(pitch) * first,
                              pitch) != 0) {
            // The texture may now hold a mix of old and new rows, so the next frame is uploaded
            // whole.
            w->textureFull = false;
            return false;
        }
        rects.push_back(r);
    }
    if (!rects.empty())
        presentRows(w, rects);
    return true;
}

void setFrameCapture(bool enabled) {
    g_capture.store(enabled);
}

// Reads back what the renderer holds, at the window's output size and not the frame's, one ARGB
// value per pixel. It needs the SDL thread and a frame presented before. Width and height are set
// only on success, while pixels may already be resized on failure.
bool readWindowPicture(WindowHandle window, std::vector<uint32_t>* pixels, int* width, int* height) {
    WindowPtr w = localWindow(window);
    int outW = 0, outH = 0;
    if (!w || !w->renderer || !pixels || !width || !height || !onSdlThread(w) ||
        SDL_GetRendererOutputSize(w->renderer, &outW, &outH) != 0 || outW <= 0 || outH <= 0)
        return false;
    pixels->assign(static_cast<size_t>(outW) * static_cast<size_t>(outH), 0);
    if (SDL_RenderReadPixels(w->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->data(), outW * 4) != 0)
        return false;
    *width = outW;
    *height = outH;
    return true;
}

bool lastPresentedFrame(WindowHandle window, PresentedFrame* frame) {
    WindowPtr w = localWindow(window);
    if (!w || !frame)
        return false;
    std::lock_guard lock(detail::registryMutex());
    // A count of 0 means that no frame has been captured for this window.
    if (!w->captured.count)
        return false;
    *frame = w->captured;
    return true;
}

bool simulateKey(WindowHandle window, int virtualKey, bool down, bool repeat) {
    WindowPtr w = sdlWindowForSimulation(window);
    SDL_Keycode sym = symFromVk(virtualKey);
    if (!w || sym == SDLK_UNKNOWN)
        return false;
    // Only queued here: the key tables change and the messages go out when the SDL thread next
    // pumps and onKey takes the event.
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = w->sdlId;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    return pushEvent(e);
}

bool simulateText(WindowHandle window, const char* utf8) {
    WindowPtr w = sdlWindowForSimulation(window);
    // The text must fit SDL's fixed array together with its terminator, which the strcpy below
    // relies on.
    if (!w || !utf8 || std::strlen(utf8) >= sizeof(SDL_TextInputEvent::text))
        return false;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = w->sdlId;
    std::strcpy(e.text.text, utf8);
    return pushEvent(e);
}

bool simulateMouseButton(WindowHandle window, int button, bool down, int clicks, int x, int y) {
    WindowPtr w = sdlWindowForSimulation(window);
    if (!w)
        return false;
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = w->sdlId;
    // button is SDL's number, with 2 for the middle and 3 for the right, and x and y are client
    // coordinates. A press with clicks 2 becomes a double click if the window's class asks for
    // them.
    e.button.button = static_cast<uint8_t>(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = static_cast<uint8_t>(clicks);
    e.button.x = x;
    e.button.y = y;
    return pushEvent(e);
}

bool simulateMouseMove(WindowHandle window, int x, int y) {
    WindowPtr w = sdlWindowForSimulation(window);
    if (!w)
        return false;
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = w->sdlId;
    e.motion.x = x;
    e.motion.y = y;
    return pushEvent(e);
}

// data1 and data2 stay 0, so this suits only events that carry no values: a simulated size change
// would set the window to 0 by 0.
static bool simulateWindowEvent(WindowHandle window, uint8_t event) {
    WindowPtr w = sdlWindowForSimulation(window);
    if (!w)
        return false;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = w->sdlId;
    e.window.event = event;
    return pushEvent(e);
}

bool simulateMouseLeave(WindowHandle window) {
    return simulateWindowEvent(window, SDL_WINDOWEVENT_LEAVE);
}

bool simulateFocus(WindowHandle window, bool gained) {
    return simulateWindowEvent(window, gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
}

// Goes through onWindowEvent like a real close, so an open modal box gets the WM_CLOSE in place of
// its owner.
bool simulateCloseBox(WindowHandle window) {
    return simulateWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
}

} // namespace plat
