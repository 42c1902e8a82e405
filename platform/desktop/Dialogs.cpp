#include "plat/Dialogs.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "WindowRegistry.h"
#include "plat/Gdi.h"
#include "plat/MessageQueue.h"
#include "plat/Text.h"

extern char** environ;

namespace plat {

namespace {

bool headless() {
    const char* d =
        SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : std::getenv("SDL_VIDEODRIVER");
    return d && (std::strcmp(d, "dummy") == 0 || std::strcmp(d, "offscreen") == 0);
}

struct TooltipState {
    WindowHandle owner = nullptr;
    std::string text;
    bool positioned = false;
    int x = 0, y = 0;
};

std::mutex& tooltipMutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::map<WindowHandle, TooltipState>& tooltips() {
    static auto* t = new std::map<WindowHandle, TooltipState>;
    return *t;
}

intptr_t tooltipProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == WM_DESTROY) {
        std::lock_guard lock(tooltipMutex());
        tooltips().erase(window);
    }
    return defWindowProc(window, message, wParam, lParam);
}

constexpr const char* kTooltipClass = "tooltips_class32";

// Draws the text on the pale tooltip face with a one-pixel frame and shows it.
void paintTooltip(WindowHandle tooltip, const std::string& text, int x, int y) {
    static Font* font = createFont(-12, 0, 400, false, false, cp950("新細明體"));
    int cx = 0, cy = 0;
    if (font)
        textExtent(font, text.data(), static_cast<int>(text.size()), &cx, &cy);
    int width = cx + 8, height = (cy > 0 ? cy : 12) + 6;
    Bitmap* bitmap = createBitmap(width, height, 32, true);
    if (!bitmap)
        return;
    {
        Dc dc(bitmap);
        dc.fillRect(Rect{0, 0, width, height}, rgb(0, 0, 0));
        dc.fillRect(Rect{1, 1, width - 1, height - 1}, rgb(255, 255, 225));
        if (font)
            dc.selectFont(font);
        dc.setBkMode(BkMode::Transparent);
        dc.setTextColor(rgb(0, 0, 0));
        dc.textOut(4, 3, text.data(), static_cast<int>(text.size()));
    }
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

} // namespace

int messageBox(WindowHandle owner, const char* text, const char* caption, unsigned type) {
    std::string utf8Text = cp950ToUtf8(text ? text : "");
    std::string utf8Caption = cp950ToUtf8(caption ? caption : "");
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
    if (headless()) {
        std::fprintf(stderr, "[%s] %s\n", utf8Caption.c_str(), utf8Text.c_str());
        return buttons.front().buttonid;
    }
    uint32_t icon = type & 0xF0;
    SDL_MessageBoxData data{};
    data.flags = icon == MB_ICONERROR     ? SDL_MESSAGEBOX_ERROR
                 : icon == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                          : SDL_MESSAGEBOX_INFORMATION;
    detail::WindowPtr w = detail::lookup(owner);
    if (w && !w->remote && w->sdl && detail::isSdlThread())
        data.window = w->sdl;
    data.title = utf8Caption.c_str();
    data.message = utf8Text.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        std::fprintf(stderr, "[%s] %s\n", utf8Caption.c_str(), utf8Text.c_str());
        return buttons.front().buttonid;
    }
    return pressed < 0 ? escape : pressed;
}

WindowHandle createTooltipWindow(WindowHandle owner) {
    registerClass(kTooltipClass, tooltipProc, 0);
    WindowHandle tip = detail::createTooltipWindow(kTooltipClass);
    if (!tip)
        return nullptr;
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
        program = opener();
    }
    std::string arg = url;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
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
    opener() = program && *program ? program : "xdg-open";
}

} // namespace plat
