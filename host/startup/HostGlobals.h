#pragma once
// The host's globals, one each for the whole run: the window, the launch mode,
// the lobby's texts, the component libraries and objects, the key table and the
// default quick-chat texts.
#include <cstdint>
#include <memory>
#include <string>

#include "LibraryBinding.h"
#include "plat/Library.h"
#include "plat/Mutex.h"
#include "plat/Sound.h"
#include "plat/Window.h"

class IServer;
class IClient;

inline constexpr int kKeyStateSlots = 161;
inline constexpr int kKeyUp = 257;
inline constexpr int kTemperTextCount = 14;

struct HostGlobals {
    plat::WindowHandle mainWindow = nullptr;
    void* instance = nullptr;
    int LaunchMode = 0; // 0 none, 1 create, 2 join, 3 match, 4 detail
    std::unique_ptr<plat::Mutex> mutex;
    char szCmdLine[4096] = {};
    char szOption[4096] = {};
    char szZone[128] = {};
    char szHall[128] = {};
    char szServerName[260] = {};
    char szClientName[260] = {};
    char szStringResource[128] = {};
    char szBoxText[128] = {};
    char szBoxCaption[128] = {};
    plat::HMODULE_ serverModule = nullptr;
    plat::HMODULE_ clientModule = nullptr;
    IServer* server = nullptr;
    IClient* client = nullptr;
    std::unique_ptr<plat::SoundDevice> directSound;
    int keyState[kKeyStateSlots] = {};
    std::string TemperText[kTemperTextCount];
    QorResBinding qorRes;
    MurresBinding murres;
};

HostGlobals& Host();
// A fresh set of globals, as at process start (tests run the host more than once).
void ResetHostGlobals();
