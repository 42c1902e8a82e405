/*
 * Records what the host asks of its surroundings and answers from plain fields that a test sets
 * beforehand. The steps and the platform keep separate logs, so order can be checked within one
 * log but not across the two. Library handles are addresses of table entries, and the fake exports
 * found through them read their answers from Parts(). HostFixture owns all the fakes and installs
 * them; because Parts() and the host's globals are shared by the whole process, one fixture at a
 * time may live.
 */
#pragma once
// Doubles of the host's seam: the steps built elsewhere in the host, the platform
// calls, and a loader whose libraries are tables of symbols (the broker, the avatar
// library, the network component and the client as the host binds them).
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AvatarCacheEntry.h"
#include "CMJEntry.h"
#include "CallLog.h"
#include "FakeClient.h"
#include "FakeServer.h"
#include "FakeServiceClient.h"
#include "HostGlobals.h"
#include "HostSeam.h"
#include "LibraryBinding.h"
#include "MainLoop.h"
#include "WinMain.h"
#include "plat/Messages.h"

namespace hosttest {

using tilehall::test::CallLog;
using tilehall::test::FakeClient;
using tilehall::test::FakeServer;
using tilehall::test::FakeServiceClient;

struct LobbyCall {
    uintptr_t code;
    std::string data; // the bytes sent, terminator included
};

class FakeSteps : public IHostSteps {
public:
    CallLog calls;
    FakeServiceClient service;
    int vovResult = 1;
    std::vector<int> parseResults; // one per ParseCommandLine call; 0 once they run out
    std::vector<std::string> parsedTexts;
    // Becomes Host().LaunchMode after a successful parse of a text that is neither empty nor
    // "-detail".
    int launchModeAfterParse = 2;
    std::vector<LobbyCall> lobby;
    std::function<void(uintptr_t code)> lobbyAnswer; // runs inside the request, as the lobby's answer does
    std::list<AVATAR_CACHE> cache;
    std::vector<int> queuedIds; // GetPendingAvatar hands these out
    int avatarReceivedResult = 1;
    int draws = 0;

    IServiceClient* Service() override { return &service; }
    void* SetInstance(void* instance) override {
        calls.add("SetInstance", "");
        return instance;
    }
    plat::WindowHandle SetMainWindow(plat::WindowHandle window) override {
        calls.add("SetMainWindow", window ? "window" : "NULL");
        return nullptr;
    }
    plat::SoundDevice* SetDirectSound(plat::SoundDevice*) override {
        calls.add("SetDirectSound", "");
        return nullptr;
    }
    int InitVovPack() override {
        calls.add("InitVovPack", "");
        return vovResult;
    }
    void ReleaseVovPack() override { calls.add("ReleaseVovPack", ""); }
    int LoadStringTables() override {
        calls.add("LoadStringTables", "");
        return 1;
    }
    void CreateToolTipControl() override { calls.add("CreateToolTipControl", ""); }
    int GetAvatarCacheCount() override { return static_cast<int>(cache.size()); }
    // Hands out ids first in, first out. With 7 and 9 queued the calls give 7, then 9, then answer
    // 0 and leave *id untouched.
    int GetPendingAvatar(int* id) override {
        if (queuedIds.empty())
            return 0;
        *id = queuedIds.front();
        queuedIds.erase(queuedIds.begin());
        return 1;
    }
    // The pointer leads into a std::list, so it stays valid while other entries are added or
    // removed, until its own entry is erased.
    AVATAR_CACHE* FindAvatarCache(int id) override {
        for (AVATAR_CACHE& e : cache)
            if (e.nQORID == id)
                return &e;
        return nullptr;
    }
    int AvatarReceived(int id) override {
        calls.add("AvatarReceived", std::to_string(id));
        return avatarReceivedResult;
    }
    // Puts the id at the back of the queue, behind those already waiting and without a check for
    // duplicates, so a later GetPendingAvatar hands it out again.
    int RelineAvatar(int id) override {
        calls.add("RelineAvatar", std::to_string(id));
        queuedIds.push_back(id);
        return 1;
    }
    // The result is picked by the number of this call: with parseResults {0, -1} the second call
    // fails and the third answers 0. The launch mode changes only for a text that is not empty and
    // a result of 0 or more, so a failed parse leaves the old mode in place.
    int ParseCommandLine(char* text) override {
        calls.add("ParseCommandLine", text ? text : "NULL");
        parsedTexts.push_back(text ? text : "");
        size_t n = parsedTexts.size() - 1;
        int r = n < parseResults.size() ? parseResults[n] : 0;
        if (text && *text && r >= 0)
            Host().LaunchMode = std::string(text) == "-detail" ? 4 : launchModeAfterParse;
        return r;
    }
    int ParseGameOption(EntryCreate*, const char*) override {
        calls.add("ParseGameOption", "");
        return 1;
    }
    // The request is logged and stored before lobbyAnswer runs, so the callback can already find
    // it in lobby, and requests made from inside the callback are stored after it. Null data is
    // kept as an empty string, whatever the size.
    intptr_t LobbyRequest(uintptr_t code, const void* data, uint32_t size) override {
        calls.add("LobbyRequest", std::to_string(code));
        lobby.push_back({code, data ? std::string(static_cast<const char*>(data), size) : std::string()});
        if (lobbyAnswer)
            lobbyAnswer(code);
        return 1;
    }
    // Destruction is passed on to MJEntry().OnExit(), after its log entry, so calls made by the
    // exit come later in the log. Other messages are answered with 0 and leave no trace.
    intptr_t WindowProc(plat::WindowHandle, uint32_t message, uintptr_t, intptr_t) override {
        if (message == plat::WM_DESTROY) {
            calls.add("WM_DESTROY", "");
            MJEntry().OnExit();
        }
        return 0;
    }
    int UpdateKeyState() override {
        calls.add("UpdateKeyState", "");
        return 0;
    }
    int CreateDirecSoundObject(std::unique_ptr<plat::SoundDevice>*, plat::WindowHandle) override {
        calls.add("CreateDirecSoundObject", "");
        return 1;
    }
    // Counts and logs the draw whether or not it is to succeed; a test sets presents to 0 to play
    // a failed present.
    int DrawPic16(plat::WindowHandle, int x, int y, int w, int h, const uint16_t*, int sw, int sh) override {
        ++draws;
        calls.add("DrawPic16", tilehall::test::formatArgs(x, y, w, h, sw, sh));
        return presents;
    }
    void LimitNextPresentToRows(int top, int bottom) override {
        calls.add("LimitNextPresentToRows", tilehall::test::formatArgs(top, bottom));
    }
    int presents = 1; // what DrawPic16 answers
};

struct FakeModule {
    std::map<std::string, void*> symbols;
};

struct BoxCall {
    bool owned; // an owner window was given
    std::string text;
    std::string caption;
};

class FakePlatform : public IHostPlatform {
public:
    CallLog calls;
    std::vector<BoxCall> boxes;
    bool realWindow = true; // InitWindow makes the real (hidden) window
    bool windowFails = false;
    bool mutexExists = false;
    bool realMutex = false;                      // the platform's named mutex instead of mutexExists
    std::map<std::string, FakeModule> libraries; // by system name
    plat::Point cursor{10, 10};
    plat::Rect client{0, 0, 800, 600};
    std::vector<bool> cursorStates;
    // Each ask a new read unless held.
    bool displayReadsHeld = false;
    // Raised before it is returned, so the first ask gives 1 and two asks never look like the same
    // read. While held, the value stays as the test set it.
    uint32_t displayReads = 0;

    uint32_t DisplayReads() override { return displayReadsHeld ? displayReads : ++displayReads; }
    int MessageBox(plat::WindowHandle owner, const char* text, const char* caption, unsigned) override {
        boxes.push_back({owner != nullptr, text ? text : "", caption ? caption : ""});
        calls.add("MessageBox", text ? text : "");
        return 1;
    }
    // The call is logged before the failure check, so a failed attempt shows in the log too.
    // Otherwise the real InitWindow runs, named with :: because this method hides it.
    plat::WindowHandle InitWindow(void* instance, int withCaption) override {
        calls.add("InitWindow", std::to_string(withCaption));
        if (windowFails)
            return nullptr;
        return ::InitWindow(instance, withCaption);
    }
    // Without realMutex nothing is looked up by name: mutexExists alone decides, and a freshly
    // made mutex plays the one another instance would hold.
    std::unique_ptr<plat::Mutex> OpenMutex(const char* name) override {
        calls.add("OpenMutex", name);
        if (realMutex)
            return plat::Mutex::open(name);
        return mutexExists ? plat::Mutex::create("", false) : nullptr;
    }
    std::unique_ptr<plat::Mutex> CreateMutex(const char* name) override {
        calls.add("CreateMutex", name);
        if (realMutex)
            return plat::Mutex::create(name, true);
        return plat::Mutex::create("", true);
    }
    // The name must match a key exactly, folder prefix included: "QorRes.dll" does not find
    // "..\\QorRes.dll". The handle is the address of the map's entry, which std::map keeps in
    // place when other libraries are added.
    plat::HMODULE_ LoadLibrary(const char* systemName) override {
        calls.add("LoadLibrary", systemName);
        auto it = libraries.find(systemName);
        if (it == libraries.end())
            return nullptr;
        return reinterpret_cast<plat::HMODULE_>(&it->second);
    }
    void* GetProcAddress(plat::HMODULE_ module, const char* name) override {
        auto* m = reinterpret_cast<FakeModule*>(module);
        if (!m)
            return nullptr;
        auto it = m->symbols.find(name);
        return it == m->symbols.end() ? nullptr : it->second;
    }
    // Finds the name by comparing addresses, as the handle carries none. The library stays in the
    // table, so it can be loaded again.
    bool FreeLibrary(plat::HMODULE_ module) override {
        for (auto& [name, m] : libraries)
            if (reinterpret_cast<FakeModule*>(module) == &m)
                calls.add("FreeLibrary", name);
        return module != nullptr;
    }
    bool GetCursorClientPos(plat::WindowHandle, plat::Point* point) override {
        *point = cursor;
        return true;
    }
    bool GetClientRect(plat::WindowHandle, plat::Rect* rect) override {
        *rect = client;
        return true;
    }
    void SetSystemCursorVisible(bool visible) override { cursorStates.push_back(visible); }
    // Returns without waiting. The time is stored before onSleep runs, so the callback can count
    // the sleeps so far, move a fake clock or end a loop.
    void Sleep(uint32_t ms) override {
        sleeps.push_back(ms);
        if (onSleep)
            onSleep(ms);
    }
    std::vector<uint32_t> sleeps;
    std::function<void(uint32_t)> onSleep;
};

// The components the fake libraries hand out, and the avatar library's answers.
struct Components {
    // Borrowed pointers: the fixture sets them to its own members and clears them before those
    // members die.
    FakeServer* server = nullptr;
    FakeClient* client = nullptr;
    CallLog* releases = nullptr;
    std::function<int(const char*)> listPost;          // GetAvatarListPost
    std::function<int(const char*, char*)> avatarList; // GetAvatarList
};
// The one record of the process, returned by reference so that a test can change answers while the
// host runs.
Components& Parts();

FakeModule QorResModule(bool withSetResName = true, bool withCurHead = true);
FakeModule MurresModule();
FakeModule SkoltarModule(bool withLoadServer = true);
FakeModule ParvolineModule(bool withLoadClient = true);

// A host whose every library binds: the broker and avatar library in the parent
// folder, Skoltar and Parvoline beside the program.
struct HostFixture {
    HostFixture();
    ~HostFixture();
    FakeSteps steps;
    FakePlatform platform;
    FakeServer server;
    FakeClient client;
    CallLog releases;
};

// The name of every recorded call, for order checks.
std::vector<std::string> Names(const CallLog& log);

} // namespace hosttest
