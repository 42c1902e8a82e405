/*
 * Connects the host's main flow to its real helpers through two replaceable interfaces, one for
 * host steps and one for platform calls. The shipped classes are thin adapters over the service
 * object, free functions and the plat layer. Callers fetch the current implementation through
 * HostSteps and HostPlatform, and SetHostSeam switches either pointer.
 */
#include "HostSeam.h"

#include "AvatarCacheEntry.h"
#include "CServiceClientW32.h"
#include "GameOptionParser.h"
#include "HostLobbyLink.h"
#include "KeyInput.h"
#include "SoundService.h"
#include "WinMain.h"
#include "WindowProc.h"
#include "graphics/ScreenOutput.h"
#include "plat/Clock.h"
#include "plat/Dialogs.h"
#include "plat/MessageQueue.h"

namespace {

// The shipped steps: the service object's own operations.
class CHostSteps : public IHostSteps {
public:
    IServiceClient* Service() override { return &ServiceClient(); }
    void* SetInstance(void* instance) override { return ServiceClient().SetInstance(instance); }
    plat::WindowHandle SetMainWindow(plat::WindowHandle window) override {
        return ServiceClient().SetMainWindow(window);
    }
    plat::SoundDevice* SetDirectSound(plat::SoundDevice* device) override {
        return ServiceClient().SetDirectSound(device);
    }
    int InitVovPack() override { return ServiceClient().InitVovPack(); }
    void ReleaseVovPack() override { ServiceClient().ReleaseVovPack(); }
    int LoadStringTables() override { return ServiceClient().LoadStringTables(); }
    void CreateToolTipControl() override { ServiceClient().CreateToolTipControl(); }
    int GetAvatarCacheCount() override { return ServiceClient().GetAvatarCacheCount(); }
    int GetPendingAvatar(int* id) override { return ServiceClient().GetPendingAvatar(id); }
    AVATAR_CACHE* FindAvatarCache(int id) override { return ServiceClient().FindAvatarCache(id); }
    int AvatarReceived(int id) override { return ServiceClient().AvatarReceived(id); }
    int RelineAvatar(int id) override { return ServiceClient().RelineAvatar(id); }

    int ParseCommandLine(char* text) override { return ParseHostCommandLine(text); }
    // The leading :: here and in the methods below is essential: without it the name would find
    // the member itself rather than the free function of the same name.
    int ParseGameOption(EntryCreate* record, const char* option) override {
        return ::ParseGameOption(record, option);
    }
    intptr_t LobbyRequest(uintptr_t code, const void* data, uint32_t size) override {
        return SendHostLobbyRequest(code, data, size);
    }
    intptr_t WindowProc(plat::WindowHandle window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam) override {
        return ::WindowProc(window, message, wParam, lParam);
    }
    int UpdateKeyState() override { return ::UpdateKeyState(); }
    int CreateDirecSoundObject(std::unique_ptr<plat::SoundDevice>* device,
                               plat::WindowHandle window) override {
        return ::CreateDirecSoundObject(device, window);
    }
    int DrawPic16(plat::WindowHandle window, int x, int y, int destWidth, int destHeight,
                  const uint16_t* pixels, int width, int height) override {
        // Turns the truth value of the drawing call into the interface's 1 or 0.
        return ::DrawPic16(window, x, y, destWidth, destHeight, pixels, width, height) ? 1 : 0;
    }
    void LimitNextPresentToRows(int top, int bottom) override { ::LimitNextPresentToRows(top, bottom); }
};

class CHostPlatform : public IHostPlatform {
public:
    int MessageBox(plat::WindowHandle owner, const char* text, const char* caption, unsigned type) override {
        return plat::messageBox(owner, text, caption, type);
    }
    plat::WindowHandle InitWindow(void* instance, int withCaption) override {
        return ::InitWindow(instance, withCaption);
    }
    std::unique_ptr<plat::Mutex> OpenMutex(const char* name) override { return plat::Mutex::open(name); }
    std::unique_ptr<plat::Mutex> CreateMutex(const char* name) override {
        return plat::Mutex::create(name, true);
    }
    plat::HMODULE_ LoadLibrary(const char* systemName) override { return plat::loadLibrary(systemName); }
    void* GetProcAddress(plat::HMODULE_ module, const char* name) override {
        return plat::getProcAddress(module, name);
    }
    bool FreeLibrary(plat::HMODULE_ module) override { return plat::freeLibrary(module); }
    // Fetches the screen position first, then converts the same point to client coordinates. If
    // the first call fails the second is skipped. The point is meaningful only when the result is
    // true.
    bool GetCursorClientPos(plat::WindowHandle window, plat::Point* point) override {
        return plat::getCursorPos(point) && plat::screenToClient(window, point);
    }
    bool GetClientRect(plat::WindowHandle window, plat::Rect* rect) override {
        return plat::getClientRect(window, rect);
    }
    // Visibility is a state: drive the display counter until it shows it.
    void SetSystemCursorVisible(bool visible) override {
        // A count of 0 or more means shown, below 0 hidden. If each call moves the count by one,
        // hiding from 2 gives 1, 0, then -1 and stops. At least one call is made even if the state
        // is already right. The limit of 64 further calls keeps the loop finite if the count does
        // not cross zero.
        int count = plat::showCursor(visible);
        for (int i = 0; i < 64 && (visible ? count < 0 : count >= 0); ++i)
            count = plat::showCursor(visible);
    }
    uint32_t DisplayReads() override { return plat::sdlPumpCount(); }
    // The loop's idle sleep watches what the next pass's peek would poll, so that
    // peek need not.
    void Sleep(uint32_t ms) override { plat::idleSleepMs(ms); }
};

// The pointers start at the shipped objects, so the seam works before any call to SetHostSeam.
// They are not null at any time, which lets the two accessors dereference them unchecked.
CHostSteps g_shippedSteps;
CHostPlatform g_shippedPlatform;
IHostSteps* g_steps = &g_shippedSteps;
IHostPlatform* g_platform = &g_shippedPlatform;

} // namespace

IHostSteps& HostSteps() {
    return *g_steps;
}

IHostPlatform& HostPlatform() {
    return *g_platform;
}

// Each argument is handled separately, so passing steps with a null platform installs the steps
// and restores the shipped platform. Ownership stays with the caller: a double must outlive its
// use here, and should be replaced before it is destroyed. References fetched earlier still point
// to the previous object. The pointers are plain variables without a lock, so switch them while no
// other thread uses the seam.
void SetHostSeam(IHostSteps* steps, IHostPlatform* platform) {
    g_steps = steps ? steps : &g_shippedSteps;
    g_platform = platform ? platform : &g_shippedPlatform;
}
