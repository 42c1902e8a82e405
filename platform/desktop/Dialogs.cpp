/*
 * Shows message boxes and tooltips, and starts a program to open web addresses. messageBox picks
 * the buttons, then prints the text and answers at once when headless, draws its own box through
 * runDrawnBox, or falls back to SDL's box. A drawn box keeps its BoxState on the stack of
 * runDrawnBox; boxProc finds it through the window's user data and sets done, which ends the
 * nested message loop. Tooltip text and position wait in a map under tooltipMutex until
 * trackTooltip paints them. Box texts come in as CP950 and become UTF-8 for SDL and stderr.
 */
#include "plat/Dialogs.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "WindowRegistry.h"
#include "plat/Font.h"
#include "plat/Gdi.h"
#include "plat/Window.h"
#include "plat/MessageQueue.h"
#include "plat/Text.h"

extern char** environ;

namespace plat {

namespace {

bool headless() {
    // Before video is initialised there is no current driver to ask, so the environment variable
    // that would select it is read instead.
    const char* d =
        SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : std::getenv("SDL_VIDEODRIVER");
    return d && (std::strcmp(d, "dummy") == 0 || std::strcmp(d, "offscreen") == 0);
}

// What a tooltip will show when it is next tracked. x and y count only once positioned is set;
// until then the tooltip follows the cursor.
struct TooltipState {
    WindowHandle owner = nullptr;
    std::string text;
    bool positioned = false;
    int x = 0, y = 0;
};

std::mutex& tooltipMutex() {
    // Allocated and never freed, like the map below, so a tooltip destroyed during static
    // destruction still finds both.
    static auto* m = new std::mutex;
    return *m;
}
std::map<WindowHandle, TooltipState>& tooltips() {
    static auto* t = new std::map<WindowHandle, TooltipState>;
    return *t;
}

intptr_t tooltipProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // The entry goes with the window, after which the setters and trackTooltip return false for
    // this handle.
    if (message == WM_DESTROY) {
        std::lock_guard lock(tooltipMutex());
        tooltips().erase(window);
    }
    return defWindowProc(window, message, wParam, lParam);
}

constexpr const char* kTooltipClass = "tooltips_class32";

// Draws the text on the pale tooltip face with a one-pixel frame and shows it.
void paintTooltip(WindowHandle tooltip, const std::string& text, int x, int y) {
    // Created on the first call and kept for the process. If that attempt fails the null stays,
    // and tooltips are painted as an empty frame.
    static Font* font = createFont(-12, 0, 400, false, false, cp950("新細明體"));
    int cx = 0, cy = 0;
    if (font)
        textExtent(font, text.data(), static_cast<int>(text.size()), &cx, &cy);
    // Four pixels are added on each side and three above and below, matching the text origin at 4,
    // 3. A text of 40 by 15 gives a 48 by 21 window; without a measured height 12 is used, giving
    // 18.
    int width = cx + 8, height = (cy > 0 ? cy : 12) + 6;
    Bitmap* bitmap = createBitmap(width, height, 32, true);
    if (!bitmap)
        return;
    {
        Dc dc(bitmap);
        dc.fillRect(Rect{0, 0, width, height}, rgb(0, 0, 0));
        // Filling all but the outermost pixel leaves the black of the first fill as the frame.
        dc.fillRect(Rect{1, 1, width - 1, height - 1}, rgb(255, 255, 225));
        if (font)
            dc.selectFont(font);
        dc.setBkMode(BkMode::Transparent);
        dc.setTextColor(rgb(0, 0, 0));
        dc.textOut(4, 3, text.data(), static_cast<int>(text.size()));
    }
    // The window gets its size and is shown before the frame of that same size is presented, and
    // it does not take the focus from the window being pointed at.
    setWindowPos(tooltip, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    presentFrame(tooltip, bitmap->bits, width, height, 32, bitmap->stride);
    deleteBitmap(bitmap);
}

std::mutex& openerMutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::string& opener() {
    static auto* o = new std::string("xdg-open");
    return *o;
}

// Only a plain http or https address: no blanks or control bytes that a browser's
// launcher might read as options or separators.
bool acceptableUrl(const char* url) {
    if (!url)
        return false;
    size_t n = std::strlen(url);
    if (n > 2048)
        return false;
    if (strncasecmp(url, "http://", 7) != 0 && strncasecmp(url, "https://", 8) != 0)
        return false;
    size_t host = url[4] == ':' ? 7 : 8;
    if (n <= host)
        return false;
    for (size_t i = 0; i < n; ++i) {
        auto c = static_cast<unsigned char>(url[i]);
        if (c <= 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

bool& drawnWhenHeadless() {
    static bool drawn = false;
    return drawn;
}

// The host's message box is drawn here with the table's own fonts: the window
// system's box draws with fonts that lack characters of the system's texts.
constexpr const char* kBoxClass = "#32770";
constexpr int kBoxMargin = 16;
constexpr int kButtonWidth = 84;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 10;

struct BoxButton {
    int id;
    std::string label; // CP950
    Rect place;
};

// Shared by runDrawnBox and boxProc for the life of one box. answer means something only when done
// is set; escape is the reply to the Escape key and to closing the box.
struct BoxState {
    std::vector<BoxButton> buttons;
    int escape = IDOK;
    int answer = 0;
    bool done = false;
    Bitmap* picture = nullptr;
    int width = 0, height = 0;
};

const char* buttonLabel(int id) {
    switch (id) {
    case IDOK:
        return cp950("確定");
    case IDCANCEL:
        return cp950("取消");
    case IDYES:
        return cp950("是");
    case IDNO:
        return cp950("否");
    default:
        return "?";
    }
}

std::vector<std::string> boxLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        // The search can go byte by byte, since a CP950 trail byte is never as low as a line feed.
        // "a\r\nb" gives "a" and "b"; an empty text gives one empty line, so the box has at least
        // one row.
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        if (end == std::string::npos)
            return lines;
        start = end + 1;
    }
}

intptr_t boxProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    auto* state = reinterpret_cast<BoxState*>(getWindowUserData(window));
    // There is no state while createWindow runs, nor after runDrawnBox has cleared it ahead of
    // destroyWindow. Messages at those times get the default handling.
    if (!state)
        return defWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_LBUTTONUP: {
        // The halves are read as signed 16-bit values, so a release left of or above the box, such
        // as 0xFFFF, becomes -1 and hits no button.
        int x = static_cast<int16_t>(lParam & 0xFFFF), y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
        for (const BoxButton& b : state->buttons)
            if (x >= b.place.left && x < b.place.right && y >= b.place.top && y < b.place.bottom) {
                state->answer = b.id;
                state->done = true;
            }
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_SPACE) {
            // Return and Space both choose the first button. runDrawnBox refuses an empty list, so
            // front() exists.
            state->answer = state->buttons.front().id;
            state->done = true;
        } else if (wParam == VK_ESCAPE) {
            state->answer = state->escape;
            state->done = true;
        }
        return 0;
    case WM_CLOSE:
        // The window is not destroyed here: setting done ends the loop in runDrawnBox, which then
        // takes the box down in its own order.
        state->answer = state->escape;
        state->done = true;
        return 0;
    case WM_PAINT:
        if (state->picture)
            presentFrame(window, state->picture->bits, state->width, state->height, 32,
                         state->picture->stride);
        return 0;
    default:
        return defWindowProc(window, message, wParam, lParam);
    }
}

bool isInputMessage(uint32_t message) {
    return (message >= WM_KEYDOWN && message <= WM_SYSKEYUP + 4) ||
           (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL + 4);
}

// Lays the box out, shows it over its owner and runs its own loop until it is
// answered; messages of other windows go on being handled, their input waits.
bool runDrawnBox(WindowHandle owner, const std::string& text, const std::string& caption,
                 std::vector<BoxButton> buttons, int escape, int* answer) {
    static Font* font = createFont(-16, 0, FW_NORMAL_, false, false, cp950("新細明體"));
    // A false result means that no box was shown and *answer is untouched, so messageBox can still
    // turn to SDL's box.
    if (!font || buttons.empty())
        return false;
    registerClass(kBoxClass, boxProc, 0);
    const int cell = fontMetrics(font).height;
    std::vector<std::string> lines = boxLines(text);
    int textWidth = 0;
    for (const std::string& line : lines) {
        int cx = 0;
        textExtent(font, line.data(), static_cast<int>(line.size()), &cx, nullptr);
        textWidth = std::max(textWidth, cx);
    }
    const int count = static_cast<int>(buttons.size());
    const int buttonsWidth = count * kButtonWidth + (count - 1) * kButtonGap;
    BoxState state;
    state.escape = escape;
    // Two buttons need 2 * 84 + 10 = 178, below the minimum of 200, so with a short text the width
    // is 200 + 32 = 232.
    state.width = std::max({textWidth, buttonsWidth, 200}) + 2 * kBoxMargin;
    state.height =
        kBoxMargin + static_cast<int>(lines.size()) * cell + kBoxMargin + kButtonHeight + kBoxMargin;
    // The row is set against the right margin. At width 232 with two buttons x starts at 38, the
    // second button starts at 132 and ends at 216, 16 short of the edge.
    int x = state.width - kBoxMargin - buttonsWidth;
    const int top = state.height - kBoxMargin - kButtonHeight;
    for (BoxButton& b : buttons) {
        b.place = Rect{x, top, x + kButtonWidth, top + kButtonHeight};
        x += kButtonWidth + kButtonGap;
    }
    // Moved only after the places are set, as painting and the hit test in boxProc both read them
    // from the state.
    state.buttons = std::move(buttons);

    state.picture = createBitmap(state.width, state.height, 32, true);
    if (!state.picture)
        return false;
    {
        Dc dc(state.picture);
        dc.fillRect(Rect{0, 0, state.width, state.height}, rgb(240, 240, 240));
        dc.selectFont(font);
        dc.setBkMode(BkMode::Transparent);
        dc.setTextColor(rgb(0, 0, 0));
        for (size_t i = 0; i < lines.size(); ++i)
            dc.textOut(kBoxMargin, kBoxMargin + static_cast<int>(i) * cell, lines[i].data(),
                       static_cast<int>(lines[i].size()));
        for (const BoxButton& b : state.buttons) {
            const Rect& r = b.place;
            dc.fillRect(r, rgb(90, 90, 90));
            dc.fillRect(Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, rgb(225, 225, 225));
            int cx = 0;
            textExtent(font, b.label.data(), static_cast<int>(b.label.size()), &cx, nullptr);
            dc.textOut(r.left + (kButtonWidth - cx) / 2, r.top + (kButtonHeight - cell) / 2, b.label.data(),
                       static_cast<int>(b.label.size()));
        }
    }

    int left = 100, topLeft = 100;
    if (Rect o; owner && getWindowRect(owner, &o)) {
        // Centred over the owner: an owner 800 wide and a box of 232 give an offset of 284. The
        // max keeps a box larger than its owner from starting left of it or above it.
        left = o.left + std::max(0, (o.right - o.left - state.width) / 2);
        topLeft = o.top + std::max(0, (o.bottom - o.top - state.height) / 2);
    }
    WindowHandle box = createWindow(kBoxClass, caption.c_str(), WS_CAPTION | WS_SYSMENU, left, topLeft,
                                    state.width, state.height);
    if (!box) {
        deleteBitmap(state.picture);
        return false;
    }
    // From here boxProc can see the state, which must therefore outlive the window or be detached
    // from it first.
    setWindowUserData(box, reinterpret_cast<intptr_t>(&state));
    // Owned by its owner: raising the owner raises the box, closing it answers the box.
    WindowHandle outer = owner ? detail::setModalBox(owner, box) : nullptr;
    showWindow(box, SW_SHOW);
    setForegroundWindow(box);
    setFocus(box);
    presentFrame(box, state.picture->bits, state.width, state.height, 32, state.picture->stride);

    std::vector<Msg> later;
    // isWindow covers a box destroyed by other means than an answer; the escape value is then
    // returned.
    while (!state.done && isWindow(box)) {
        Msg msg;
        if (!peekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Waits when the queue is empty, so the loop does not spin.
            waitMessage(50);
            continue;
        }
        // Tested first, so that a close or a key meant for the box reaches boxProc and is not put
        // off or dropped by the tests below.
        if (msg.window == box) {
            dispatchMessage(&msg);
            continue;
        }
        // A queued close or quit is for after the answer; input elsewhere waits too (a
        // press there raises the box, and the owner's close box answers it: Window.cpp).
        if (msg.message == WM_CLOSE || msg.message == WM_QUIT) {
            later.push_back(msg);
            continue;
        }
        // Input for other windows is removed and not stored in later, so clicks made while the box
        // was up are not replayed afterwards.
        if (isInputMessage(msg.message))
            continue;
        translateMessage(&msg);
        dispatchMessage(&msg);
    }
    *answer = state.done ? state.answer : escape;
    // Puts back the handle that setModalBox returned, so a box opened from within another box's
    // loop leaves the outer one registered with the owner.
    if (owner)
        detail::setModalBox(owner, outer);
    if (isWindow(box)) {
        // Detached before the window is destroyed, so that messages sent during destruction do not
        // reach a BoxState that is about to end.
        setWindowUserData(box, 0);
        destroyWindow(box);
    }
    deleteBitmap(state.picture);
    // Posted again in arrival order once the box is gone, so the caller's own loop handles the
    // close or quit.
    for (const Msg& m : later) {
        if (m.message == WM_QUIT)
            postQuitMessage(static_cast<int>(m.wParam));
        else
            postMessage(m.window, m.message, m.wParam, m.lParam);
    }
    if (owner && isWindow(owner))
        setFocus(owner);
    return true;
}

} // namespace

int messageBox(WindowHandle owner, const char* text, const char* caption, unsigned type) {
    std::string utf8Text = cp950ToUtf8(text ? text : "");
    std::string utf8Caption = cp950ToUtf8(caption ? caption : "");
    // The low four bits choose the buttons and the next four the icon: 0x34 splits into 0x04 and
    // 0x30. An unknown button kind gets a single OK.
    unsigned buttonsKind = type & 0x0F;
    // Buttons in the order they are shown; the first is the one a headless box answers.
    std::vector<SDL_MessageBoxButtonData> buttons;
    int escape = IDCANCEL;
    if (buttonsKind == MB_OKCANCEL) {
        buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"},
                   {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"}};
    } else if (buttonsKind == MB_YESNO) {
        buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"},
                   {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"}};
        escape = IDNO;
    } else if (buttonsKind == MB_YESNOCANCEL) {
        buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"},
                   {0, IDNO, "No"},
                   {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"}};
    } else {
        buttons = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"}};
        escape = IDOK;
    }
    if (headless() && !drawnWhenHeadless()) {
        std::fprintf(stderr, "[%s] %s\n", utf8Caption.c_str(), utf8Text.c_str());
        return buttons.front().buttonid;
    }
    std::vector<BoxButton> drawn;
    // Only the ids and their order are taken over. The drawn box has its own CP950 labels, while
    // the English ones serve SDL's box.
    for (const SDL_MessageBoxButtonData& b : buttons)
        drawn.push_back({b.buttonid, buttonLabel(b.buttonid), {}});
    int answer = 0;
    if (detail::isSdlThread() &&
        runDrawnBox(owner, text ? text : "", caption ? caption : "", drawn, escape, &answer))
        return answer;
    // Off the window thread, or when no font loads: the window system's own box.
    uint32_t icon = type & 0xF0;
    SDL_MessageBoxData data{};
    data.flags = icon == MB_ICONERROR     ? SDL_MESSAGEBOX_ERROR
                 : icon == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                          : SDL_MESSAGEBOX_INFORMATION;
    // The SDL box gets a parent only on the SDL thread and for a window that has an SDL window of
    // its own; otherwise it stands alone.
    detail::WindowPtr w = detail::lookup(owner);
    if (w && !w->remote && w->sdl && detail::isSdlThread())
        data.window = w->sdl;
    data.title = utf8Caption.c_str();
    data.message = utf8Text.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int pressed = -1;
    // If even this box cannot be shown, the text goes to stderr and the first button is the
    // answer, as in the headless case.
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        std::fprintf(stderr, "[%s] %s\n", utf8Caption.c_str(), utf8Text.c_str());
        return buttons.front().buttonid;
    }
    // SDL reports a box closed without a button as -1, which becomes the escape answer.
    return pressed < 0 ? escape : pressed;
}

void setDrawnMessageBoxes(bool evenHeadless) {
    // With true, a headless run also goes through runDrawnBox and waits there for a real answer
    // instead of returning the first button.
    drawnWhenHeadless() = evenHeadless;
}

WindowHandle createTooltipWindow(WindowHandle owner) {
    registerClass(kTooltipClass, tooltipProc, 0);
    WindowHandle tip = detail::createTooltipWindow(kTooltipClass);
    if (!tip)
        return nullptr;
    // The entry is made after the window exists, as its handle is the key. Text set before this
    // call has nowhere to go.
    std::lock_guard lock(tooltipMutex());
    tooltips()[tip].owner = owner;
    return tip;
}

bool setTooltipText(WindowHandle tooltip, const char* text) {
    std::lock_guard lock(tooltipMutex());
    auto it = tooltips().find(tooltip);
    if (it == tooltips().end())
        return false;
    it->second.text = text ? text : "";
    return true;
}

std::string tooltipText(WindowHandle tooltip) {
    std::lock_guard lock(tooltipMutex());
    auto it = tooltips().find(tooltip);
    return it == tooltips().end() ? std::string() : it->second.text;
}

bool setTooltipPosition(WindowHandle tooltip, int x, int y) {
    std::lock_guard lock(tooltipMutex());
    auto it = tooltips().find(tooltip);
    if (it == tooltips().end())
        return false;
    it->second.positioned = true;
    it->second.x = x;
    it->second.y = y;
    return true;
}

bool trackTooltip(WindowHandle tooltip, bool active) {
    TooltipState state;
    {
        std::lock_guard lock(tooltipMutex());
        auto it = tooltips().find(tooltip);
        if (it == tooltips().end())
            return false;
        // Copied so that the mutex is free during the window calls below; tooltipProc takes the
        // same mutex and it is not recursive.
        state = it->second;
    }
    if (!active) {
        showWindow(tooltip, SW_HIDE);
        return true;
    }
    int x = state.x, y = state.y;
    if (!state.positioned) {
        Point p;
        getCursorPos(&p);
        x = p.x;
        // Placed 20 below the cursor, so the pointer does not cover the text.
        y = p.y + 20;
    }
    paintTooltip(tooltip, state.text, x, y);
    return true;
}

bool openUrl(const char* url) {
    if (!acceptableUrl(url)) {
        detail::logLine("openUrl: refused an address that is not a plain http or https address");
        return false;
    }
    std::string program;
    {
        std::lock_guard lock(openerMutex());
        // Copied under the lock, so setUrlOpener may replace the string while this call goes on
        // using its own.
        program = opener();
    }
    std::string arg = url;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    // The address is passed as one argument with no shell between. Success means that the program
    // was started, not that a page was opened.
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        detail::logLine("openUrl: cannot start %s", program.c_str());
        return false;
    }
    // Reaped in the background so no zombie is left behind.
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
    return true;
}

void setUrlOpener(const char* program) {
    std::lock_guard lock(openerMutex());
    // Null or an empty string brings back the default program.
    opener() = program && *program ? program : "xdg-open";
}

} // namespace plat
