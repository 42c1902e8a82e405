/*
 * Carries out the desktop requests of the service object through a replaceable platform interface,
 * adding the client's own conventions for key codes, results and null texts. Each method asks
 * Platform() anew, so an installed platform takes effect with the next call. The main window and
 * instance are held by reference and follow whatever the service object stores later.
 * CreateToolTipControl has to succeed before the tooltip methods do anything; until then they
 * return without effect.
 */
#include "WindowServices.h"

#include <cerrno>
#include <cstring>

#include "CatchLog.h"
#include "ErrorLog.h"
#include "TraceClient.h"
#include "plat/Dialogs.h"
#include "plat/Messages.h"

namespace {

class PlatformWindow : public IWindowPlatform {
public:
    int ShowCursor(bool show) override { return plat::showCursor(show); }
    bool GetCursorPos(plat::Point* screen) override { return plat::getCursorPos(screen); }
    bool ScreenToClient(plat::WindowHandle window, plat::Point* point) override {
        return plat::screenToClient(window, point);
    }
    plat::WindowHandle ForegroundWindow() override { return plat::getForegroundWindow(); }
    int16_t KeyState(int virtualKey) override {
        // Windows sign-extends a down key's state from bit 7 up; our platform sets bit 15 only.
        int16_t state = plat::getKeyState(virtualKey);
        // A state of 0x8001 becomes 0xFF81: bit 7 is what GetKeyStatus reads for the lower half of
        // its result, and the low bits stay as they were.
        if (static_cast<uint16_t>(state) & 0x8000u)
            state = static_cast<int16_t>(static_cast<uint16_t>(state) | 0xFF80u);
        return state;
    }
    bool ShowWindow(plat::WindowHandle window, int command) override {
        return plat::showWindow(window, command);
    }
    bool MoveWindow(plat::WindowHandle window, int x, int y, int width, int height) override {
        return plat::moveWindow(window, x, y, width, height, true);
    }
    int SystemMetrics(int index) override { return plat::getSystemMetrics(index); }
    int MessageBox(plat::WindowHandle owner, const char* text, const char* caption, unsigned type) override {
        return plat::messageBox(owner, text, caption, type);
    }
    plat::WindowHandle CreateToolTipWindow() override { return plat::createTooltipWindow(nullptr); }
    void TrackToolTip(plat::WindowHandle tooltip, const char* text, bool active) override {
        // The control would ask for the text by notification; ours is told it.
        if (active)
            plat::setTooltipText(tooltip, text);
        plat::trackTooltip(tooltip, active);
    }
    std::string LastErrorText() override { return std::strerror(errno); }
};

} // namespace

// One shared instance, built on first use; it holds no state of its own.
IWindowPlatform& PlatformWindowServices() {
    static PlatformWindow platform;
    return platform;
}

// The ranges do not overlap, so the order of the tests is free. Most are plain shifts: 21 gives
// 27, 102 gives 96, 144 gives 160 and 151 gives 246. Where no shift fits, a table is indexed from
// the start of its range, so its length must match that range.
int KeyCodeToVirtualKey(int keyCode) {
    // The punctuation codes ask for the keys that carry those characters.
    static const int kPunctuation[] = {plat::VK_OEM_3, plat::VK_OEM_7, plat::VK_OEM_4, plat::VK_OEM_6,
                                       plat::VK_OEM_2, plat::VK_OEM_5, plat::VK_OEM_1, plat::VK_OEM_PERIOD,
                                       plat::VK_OEM_4, plat::VK_OEM_5, plat::VK_OEM_6};
    static const int kEditing[] = {8, 9, 12, 13, 16, 17, 18, 19};
    if (keyCode >= 5 && keyCode <= 12)
        return kEditing[keyCode - 5];
    if (keyCode >= 21 && keyCode <= 41)
        return keyCode + 6;
    if ((keyCode >= 48 && keyCode <= 57) || (keyCode >= 65 && keyCode <= 90))
        return keyCode;
    // Eleven codes for eight keys: 93 and 99 share one key, as do 96 and 100, and 94 and 101.
    if (keyCode >= 91 && keyCode <= 101)
        return kPunctuation[keyCode - 91];
    if (keyCode >= 102 && keyCode <= 141)
        return keyCode - 6;
    if (keyCode == 142 || keyCode == 143)
        return keyCode + 2;
    if (keyCode >= 144 && keyCode <= 149)
        return keyCode + 16;
    if (keyCode == 150)
        return 229;
    if (keyCode >= 151 && keyCode <= 159)
        return keyCode + 95;
    return 0;
}

// Only the pointer is kept, so the platform must outlive its use here.
void WindowServices::SetPlatform(IWindowPlatform* platform) {
    m_pPlatform = platform;
}

// The system cursor is governed by a counter, and it shows while the count is 0 or more. One step
// may not cross that line, so the calls repeat until it does: from -3, showing takes three calls
// and returns 0; from 1, hiding takes two and returns -1.
int WindowServices::ShowSystemCursor(int show) {
    IWindowPlatform& platform = Platform();
    int count = 0;
    if (show == 1) {
        // At least one step is made even when the cursor already shows, so repeated shows raise
        // the count; the hiding loop takes them all back at once.
        do
            count = platform.ShowCursor(true);
        while (count < 0);
    } else {
        do
            count = platform.ShowCursor(false);
        while (count >= 0);
    }
    return count;
}

// Gives the position relative to the main window's client area. On failure 0 is returned and x and
// y keep their old values.
int WindowServices::GetCursorPosition(int* x, int* y) {
    if (!x || !y)
        return 0;
    plat::Point point;
    IWindowPlatform& platform = Platform();
    if (!platform.GetCursorPos(&point) || !platform.ScreenToClient(m_mainWindow, &point))
        return 0;
    *x = point.x;
    *y = point.y;
    return 1;
}

int WindowServices::GetKeyStatus(int keyCode) {
    IWindowPlatform& platform = Platform();
    // Keys count only while the main window is in the foreground; otherwise each reads as up.
    if (!m_mainWindow || platform.ForegroundWindow() != m_mainWindow)
        return 0;
    // A down key arrives as 0xFF80, sets both halves and gives -1. The toggle bit 0 is not looked
    // at, so a key that is up but toggled gives 0.
    const uint16_t state = static_cast<uint16_t>(platform.KeyState(KeyCodeToVirtualKey(keyCode)));
    uint32_t result = 0;
    if (state & 0x8000u)
        result |= 0xFFFF0000u;
    if (state & 0x0080u)
        result |= 0x0000FFFFu;
    return static_cast<int>(result);
}

// The result is the window's previous visibility, not success: showing a hidden window returns 0.
// Any value of show other than 1 hides.
int WindowServices::ShowMainWindow(int show) {
    return Platform().ShowWindow(m_mainWindow, show == 1 ? plat::SW_SHOW : plat::SW_HIDE) ? 1 : 0;
}

int WindowServices::MoveMainWindow(int x, int y, int width, int height) {
    return Platform().MoveWindow(m_mainWindow, x, y, width, height) ? 1 : 0;
}

int WindowServices::ScreenWidth() {
    return Platform().SystemMetrics(plat::SM_CXSCREEN);
}

int WindowServices::ScreenHeight() {
    return Platform().SystemMetrics(plat::SM_CYSCREEN);
}

int WindowServices::MessageBox_(const char* text, const char* caption) {
    // Modal: the platform's box takes the events meanwhile, so nothing reaches the client.
    return Platform().MessageBox(m_mainWindow, text ? text : "", caption ? caption : "", plat::MB_OK) ==
                   plat::IDOK
               ? 0
               : 1;
}

void WindowServices::ActivateToolTip(const char* text) {
    CatchLog(
        ErrorLogSink,
        [&] {
            if (!text || !m_hToolTip)
                return;
            // The text is copied first and the platform is given the copy, so GetToolTipText and
            // the tooltip agree and the caller's buffer is not needed afterwards.
            m_strToolTipText = text;
            m_bToolTipActive = 1;
            Platform().TrackToolTip(m_hToolTip, GetToolTipText(), true);
        },
        "CServiceClientW32::ActivateToolTip(%s)", text);
}

void WindowServices::DeactivateToolTip() {
    if (!m_hToolTip)
        return;
    // The text is kept; only the active flag drops.
    m_bToolTipActive = 0;
    Platform().TrackToolTip(m_hToolTip, GetToolTipText(), false);
}

void WindowServices::TraceMessage(const char* text) {
    CatchLog(
        ErrorLogSink,
        [&] {
            if (text)
                TracePrintf("kzt50931:%s", text);
        },
        "CServiceClientW32::TraceMessage(%s)", text);
}

void WindowServices::CreateToolTipControl() {
    if (!m_mainWindow || !m_instance)
        return;
    IWindowPlatform& platform = Platform();
    m_hToolTip = platform.CreateToolTipWindow();
    if (!m_hToolTip) {
        // The error text is fetched before the message box, since further calls could overwrite
        // errno. The tooltip handle stays null, and the service runs on without a tooltip.
        std::string text = platform.LastErrorText();
        platform.MessageBox(m_mainWindow, text.c_str(), "Error", plat::MB_OK);
        return;
    }
    // Our tooltip takes its one tool (the main window, tracked) without asking.
}
