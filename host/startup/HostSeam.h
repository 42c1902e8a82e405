#pragma once
// The host's own seam: the steps of start-up, the main loop and shut-down that
// live elsewhere in the host (packages, command line, lobby link, string tables,
// window procedure, sound, drawing, the service object's host-only operations),
// and the platform calls a test must control (message boxes, the window, the
// mutex, libraries, the cursor, sleeping). The shipped program wires the real
// ones; tests install doubles and drive every path in-process.
#include <cstdint>
#include <memory>

#include "plat/Gdi.h"
#include "plat/Library.h"
#include "plat/Mutex.h"
#include "plat/Sound.h"
#include "plat/Window.h"

class IServiceClient;
struct AVATAR_CACHE;
struct EntryCreate;

class IHostSteps {
public:
    virtual ~IHostSteps() = default;

    // The service object and its host-only operations.
    virtual IServiceClient* Service() = 0;
    virtual void* SetInstance(void* instance) = 0;
    virtual plat::WindowHandle SetMainWindow(plat::WindowHandle window) = 0;
    virtual plat::SoundDevice* SetDirectSound(plat::SoundDevice* device) = 0;
    virtual int InitVovPack() = 0; // 0 on failure
    virtual void ReleaseVovPack() = 0;
    virtual int LoadStringTables() = 0;
    virtual void CreateToolTipControl() = 0;
    virtual int GetAvatarCacheCount() = 0;
    virtual int GetPendingAvatar(int* id) = 0; // 1 when one waits
    virtual AVATAR_CACHE* FindAvatarCache(int id) = 0;
    virtual int AvatarReceived(int id) = 0; // 0 on failure
    virtual int RelineAvatar(int id) = 0;

    // Command line and game options: negative on failure.
    virtual int ParseCommandLine(char* text) = 0;
    virtual int ParseGameOption(EntryCreate* record, const char* option) = 0;
    // One WM_COPYDATA request to the lobby window, found anew; 0 without a lobby.
    virtual intptr_t LobbyRequest(uintptr_t code, const void* data, uint32_t size) = 0;
    // The main window's procedure and the keyboard poll.
    virtual intptr_t WindowProc(plat::WindowHandle window, uint32_t message, uintptr_t wParam,
                                intptr_t lParam) = 0;
    virtual int UpdateKeyState() = 0;
    // 1 with the device in *device, else 0.
    virtual int CreateDirecSoundObject(std::unique_ptr<plat::SoundDevice>* device,
                                       plat::WindowHandle window) = 0;
    virtual int DrawPic16(plat::WindowHandle window, int x, int y, int width, int height,
                          const uint16_t* bits, int srcWidth, int srcHeight) = 0;
    // Only rows [top, bottom) may differ from the last present in the next DrawPic16.
    virtual void LimitNextPresentToRows(int top, int bottom) {}
};

class IHostPlatform {
public:
    virtual ~IHostPlatform() = default;

    virtual int MessageBox(plat::WindowHandle owner, const char* text, const char* caption,
                           unsigned type) = 0;
    virtual plat::WindowHandle InitWindow(void* instance, int withCaption) = 0;
    virtual std::unique_ptr<plat::Mutex> OpenMutex(const char* name) = 0;
    virtual std::unique_ptr<plat::Mutex> CreateMutex(const char* name) = 0;

    // Libraries by the system's names ("..\QorRes.dll"), by absolute path only.
    virtual plat::HMODULE_ LoadLibrary(const char* systemName) = 0;
    virtual void* GetProcAddress(plat::HMODULE_ module, const char* name) = 0;
    virtual bool FreeLibrary(plat::HMODULE_ module) = 0;

    // The pointer relative to the window's client area, and that area.
    virtual bool GetCursorClientPos(plat::WindowHandle window, plat::Point* point) = 0;
    virtual bool GetClientRect(plat::WindowHandle window, plat::Rect* rect) = 0;
    virtual void SetSystemCursorVisible(bool visible) = 0;
    // How many times the display's events have been read: the pointer and the window
    // move only as they tell.
    virtual uint32_t DisplayReads() = 0;
    virtual void Sleep(uint32_t ms) = 0;
};

// The seam in force: the shipped steps and platform unless a test installed others.
IHostSteps& HostSteps();
IHostPlatform& HostPlatform();
// Installs doubles (null restores the shipped one); answers nothing.
void SetHostSeam(IHostSteps* steps, IHostPlatform* platform);
