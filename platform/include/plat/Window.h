#pragma once
// Top-level windows in the manner of Win32 USER: a class with a window procedure,
// a title, caption or popup style, placement, visibility, focus, key state, the
// cursor, and presenting a frame of pixels. Windows made on the thread that first
// made one are real SDL windows; that thread pumps SDL's events in peekMessage.
#include <cstdint>
#include <string>
#include <vector>

#include "plat/Export.h"
#include "plat/Gdi.h"
#include "plat/Messages.h"

namespace plat {

// An opaque handle. Values are never reused in a process, so a stale handle is
// recognised. A handle may also stand for a window of another process (found with
// findWindow or passed as a sender); posting and WM_COPYDATA then cross over.
struct WindowTag;
using WindowHandle = WindowTag*;
using WindowProc = intptr_t (*)(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

inline uintptr_t windowToParam(WindowHandle w) {
    return reinterpret_cast<uintptr_t>(w);
}
inline WindowHandle windowFromParam(uintptr_t p) {
    return reinterpret_cast<WindowHandle>(p);
}

// Class names are matched without regard to ASCII case, as Windows does.
PLAT_API bool registerClass(const char* className, WindowProc proc, uint32_t classStyle = 0);
PLAT_API bool unregisterClass(const char* className);

// Starts hidden unless WS_VISIBLE is given. x, y, width, height may be CW_USEDEFAULT.
// The window size is the client size: frames belong to the window manager, outside.
PLAT_API WindowHandle createWindow(const char* className, const char* title, uint32_t style, int x, int y,
                                   int width, int height);
// A window without anything on screen (message-only): it receives messages, local and
// from other processes, and can be found by findWindow. Works on any thread.
PLAT_API WindowHandle createMessageWindow(const char* className, const char* title);
// Sends WM_DESTROY, then drops the window and the messages queued for it.
PLAT_API bool destroyWindow(WindowHandle window);
PLAT_API bool isWindow(WindowHandle window);

// Previous visibility, as ShowWindow answers.
PLAT_API bool showWindow(WindowHandle window, int command);
PLAT_API bool isWindowVisible(WindowHandle window);
PLAT_API bool setWindowPos(WindowHandle window, int x, int y, int width, int height, uint32_t flags);
PLAT_API bool moveWindow(WindowHandle window, int x, int y, int width, int height, bool repaint);
PLAT_API bool getClientRect(WindowHandle window, Rect* rect);
PLAT_API bool getWindowRect(WindowHandle window, Rect* rect); // screen coordinates
PLAT_API bool clientToScreen(WindowHandle window, Point* point);
PLAT_API bool screenToClient(WindowHandle window, Point* point);

// Titles are CP950; the screen shows them as UTF-8.
PLAT_API bool setWindowText(WindowHandle window, const char* title);
// The window's icon (WM_SETICON): a 24- or 32-bit bitmap, copied; 32-bit pixels keep
// their alpha. False for another depth or a window of another process.
PLAT_API bool setWindowIcon(WindowHandle window, const Bitmap* icon);
// The size of the icon set, false without one.
PLAT_API bool getWindowIconSize(WindowHandle window, int* width, int* height);
PLAT_API std::string getWindowText(WindowHandle window);
PLAT_API std::string getClassName(WindowHandle window);

// Focus and the foreground window: setFocus sends WM_KILLFOCUS and WM_SETFOCUS and
// answers the window that had the focus.
PLAT_API WindowHandle setFocus(WindowHandle window);
PLAT_API WindowHandle getFocus();
PLAT_API WindowHandle getForegroundWindow();
PLAT_API bool setForegroundWindow(WindowHandle window);

PLAT_API intptr_t setWindowUserData(WindowHandle window, intptr_t value); // answers the old value
PLAT_API intptr_t getWindowUserData(WindowHandle window);
PLAT_API uint32_t windowThreadId(WindowHandle window);

// GetKeyState: bit 15 set while the key is down, bit 0 toggled by every press.
// The state follows the key messages made from SDL's events.
PLAT_API int16_t getKeyState(int virtualKey);
// The cursor display counter: shown while it is 0 or more. Answers the new count.
PLAT_API int showCursor(bool show);
PLAT_API bool getCursorPos(Point* screen);
PLAT_API int getSystemMetrics(int index);
// The display's colour depth as GetDeviceCaps(BITSPIXEL) gives it: 32 for a display of
// 4-byte pixels (whose colour uses 24 bits), 16 for 15- and 16-bit ones. 16 when there is
// no real display (headless drivers), it is not known, or this is not the SDL thread.
PLAT_API int displayBitsPerPixel();

// Shows a frame in the window, scaled to the client area, through an SDL texture.
// bitsPerPixel: 16 (RGB555), 24 (B, G, R bytes) or 32 (B, G, R, x); rows top-down,
// pitch bytes apart.
PLAT_API bool presentFrame(WindowHandle window, const void* pixels, int width, int height, int bitsPerPixel,
                           int pitch);
// Rows [first, first + count) of a frame.
struct FrameRows {
    int first = 0;
    int count = 0;
};
// The same, saying which rows changed since the frame presented before (none: the same
// picture, so the window is left as it is). pixels still holds the whole frame: the window
// takes all of it where it must (its first frame, a new size or format, a renderer that
// keeps nothing between frames). Rows outside the frame are clipped.
PLAT_API bool presentFrameRows(WindowHandle window, const void* pixels, int width, int height,
                               int bitsPerPixel, int pitch, const FrameRows* rows, int rowCount);

// Tests: keep a copy of every presented frame (rows packed, as given).
struct PresentedFrame {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    uint32_t count = 0; // frames presented to the window so far
    std::vector<uint8_t> pixels;
};
PLAT_API void setFrameCapture(bool enabled);
// Tests: what the window's renderer shows, read back as ARGB8888 rows of its output size.
PLAT_API bool readWindowPicture(WindowHandle window, std::vector<uint32_t>* pixels, int* width, int* height);
PLAT_API bool lastPresentedFrame(WindowHandle window, PresentedFrame* frame);

// Tests: the X window that shows the window, 0 without one (not on X, no screen).
PLAT_API unsigned long nativeWindowId(WindowHandle window);
// Tests: how often SDL's queue has been pumped on this process's SDL thread.
PLAT_API uint32_t sdlPumpCount();

// Tests: SDL events pushed into SDL's queue, so they take the real path into
// messages at the next peekMessage on the window's thread. button: 1 left, 2 middle, 3 right.
PLAT_API bool simulateKey(WindowHandle window, int virtualKey, bool down, bool repeat = false);
PLAT_API bool simulateText(WindowHandle window, const char* utf8);
PLAT_API bool simulateMouseButton(WindowHandle window, int button, bool down, int clicks, int x, int y);
PLAT_API bool simulateMouseMove(WindowHandle window, int x, int y);
PLAT_API bool simulateMouseLeave(WindowHandle window);
PLAT_API bool simulateFocus(WindowHandle window, bool gained);
PLAT_API bool simulateCloseBox(WindowHandle window);

} // namespace plat
