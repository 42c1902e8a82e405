/*
 * Gives the host one replaceable layer between its logic and both the service object and the
 * platform. Callers fetch the current implementations through HostSteps() and HostPlatform() and
 * call them virtually. By default these are two static objects that forward to ServiceClient(), to
 * placeholders and to the plat functions. SetHostSeam swaps either one, and the choice is shared
 * by the whole process.
 */
#include "HostSeam.h"

#include "AvatarCacheEntry.h"
#include "CServiceClientW32.h"
#include "Placeholders.h"
#include "WinMain.h"
#include "plat/Clock.h"
#include "plat/Dialogs.h"

namespace {

// The lowest 32-bit int, -2147483648, so a caller that tests the sign reads it as a failure,
// unlike the 0 the other placeholders give.
constexpr int kFail = static_cast<int>(0x80000000u);

// The shipped steps: the service object's own operations, and placeholders for
// what is not built yet.
class CHostSteps : public IHostSteps {
public:
    // ServiceClient() is asked afresh in each forwarding call, so this object holds no state of
    // its own.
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

    int ParseCommandLine(char*) override { return Placeholder("ParseCommandLine", kFail); }
    int ParseGameOption(EntryCreate*, const char*) override { return Placeholder("ParseGameOption", 0); }
    intptr_t LobbyRequest(uintptr_t, const void*, uint32_t) override {
        // The type is spelled out because the literal 0 is an int, while the result has to be as
        // wide as a pointer.
        return Placeholder<intptr_t>("LobbyRequest", 0);
    }
    intptr_t WindowProc(plat::WindowHandle, uint32_t, uintptr_t, intptr_t) override {
        return Placeholder<intptr_t>("WindowProc", 0);
    }
    int UpdateKeyState() override { return Placeholder("UpdateKeyState", 0); }
    int CreateDirecSoundObject(std::unique_ptr<plat::SoundDevice>*, plat::WindowHandle) override {
        return Placeholder("CreateDirecSoundObject", 0);
    }
    int DrawPic16(plat::WindowHandle, int, int, int, int, const uint16_t*, int, int) override {
        return Placeholder("DrawPic16", 0);
    }
};

class CHostPlatform : public IHostPlatform {
public:
    int MessageBox(plat::WindowHandle owner, const char* text, const char* caption, unsigned type) override {
        return plat::messageBox(owner, text, caption, type);
    }
    plat::WindowHandle InitWindow(void* instance, int withCaption) override {
        // The leading :: is needed: without it the name finds this member first and the call would
        // recurse without end.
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
    bool GetCursorClientPos(plat::WindowHandle window, plat::Point* point) override {
        // The point is first filled in screen coordinates, then converted in place. The order
        // matters, and the point is usable only when both steps succeed.
        return plat::getCursorPos(point) && plat::screenToClient(window, point);
    }
    bool GetClientRect(plat::WindowHandle window, plat::Rect* rect) override {
        return plat::getClientRect(window, rect);
    }
    // Visibility is a state: drive the display counter until it shows it.
    void SetSystemCursorVisible(bool visible) override {
        // At least one call is made, even if the cursor is already in the wanted state. Hiding
        // from a count of 2 gives 1, then 0, then -1, where the loop stops. The bound of 64 ends
        // it if the count never crosses zero.
        int count = plat::showCursor(visible);
        for (int i = 0; i < 64 && (visible ? count < 0 : count >= 0); ++i)
            count = plat::showCursor(visible);
    }
    void Sleep(uint32_t ms) override { plat::sleepMs(ms); }
};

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

// Null for either argument restores that shipped object, independently of the other. The pointers
// are not owned, so a replacement must outlive its use here. No lock guards the switch, and
// references fetched earlier still name the previous object.
void SetHostSeam(IHostSteps* steps, IHostPlatform* platform) {
    g_steps = steps ? steps : &g_shippedSteps;
    g_platform = platform ? platform : &g_shippedPlatform;
}
