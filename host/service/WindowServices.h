#pragma once
// The window and desktop services of the service object: the system cursor, the
// cursor position, key states, showing and moving the main window, the screen's
// size, message boxes, the host's tooltip and lines for the trace viewer.
#include <cstdint>
#include <string>

#include "plat/Gdi.h"
#include "plat/Window.h"

// The platform calls these services make; tests install their own.
class IWindowPlatform {
public:
    virtual ~IWindowPlatform() = default;
    virtual int ShowCursor(bool show) = 0; // the display count after the step
    virtual bool GetCursorPos(plat::Point* screen) = 0;
    virtual bool ScreenToClient(plat::WindowHandle window, plat::Point* point) = 0;
    virtual plat::WindowHandle ForegroundWindow() = 0;
    // As GetKeyState answers on Windows: a key that is down has bits 15 to 7 set.
    virtual int16_t KeyState(int virtualKey) = 0;
    virtual bool ShowWindow(plat::WindowHandle window, int command) = 0; // the previous visibility
    virtual bool MoveWindow(plat::WindowHandle window, int x, int y, int width, int height) = 0;
    virtual int SystemMetrics(int index) = 0;
    virtual int MessageBox(plat::WindowHandle owner, const char* text, const char* caption,
                           unsigned type) = 0;
    virtual plat::WindowHandle CreateToolTipWindow() = 0;
    virtual void TrackToolTip(plat::WindowHandle tooltip, const char* text, bool active) = 0;
    virtual std::string LastErrorText() = 0;
};

IWindowPlatform& PlatformWindowServices();

// The virtual key GetKeyStatus asks for a key code; 0 for codes without one.
int KeyCodeToVirtualKey(int keyCode);

class WindowServices {
public:
    // The main window and the module instance are the service object's.
    WindowServices(const plat::WindowHandle& mainWindow, void* const& instance)
        : m_mainWindow(mainWindow), m_instance(instance) {}
    // Null restores the platform.
    void SetPlatform(IWindowPlatform* platform);

    int ShowSystemCursor(int show);
    int GetCursorPosition(int* x, int* y);
    int GetKeyStatus(int keyCode);
    int ShowMainWindow(int show);
    int MoveMainWindow(int x, int y, int width, int height);
    int ScreenWidth();
    int ScreenHeight();
    // 0 closed with OK, 1 cancelled.
    int MessageBox_(const char* text, const char* caption);
    void ActivateToolTip(const char* text);
    void DeactivateToolTip();
    void TraceMessage(const char* text);

    void CreateToolTipControl();
    int IsToolTipActive() const { return m_bToolTipActive; }
    const char* GetToolTipText() const { return m_strToolTipText.c_str(); }
    plat::WindowHandle ToolTipWindow() const { return m_hToolTip; }

private:
    IWindowPlatform& Platform() const { return m_pPlatform ? *m_pPlatform : PlatformWindowServices(); }

    const plat::WindowHandle& m_mainWindow;
    void* const& m_instance;
    IWindowPlatform* m_pPlatform = nullptr;
    plat::WindowHandle m_hToolTip = nullptr;
    std::string m_strToolTipText;
    int m_bToolTipActive = 0;
};
