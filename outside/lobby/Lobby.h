#pragma once
// The lobby program: its window "VEDIZudu"/"QORZone" on the window link, the
// record log, the table it may start and the head requests it answers.
#include <cstdio>
#include <deque>
#include <memory>
#include <string>

#include "HeadDesk.h"
#include "LobbyConfig.h"
#include "LobbyEngine.h"
#include "TableLauncher.h"
#include "plat/Window.h"

namespace lobby {

inline constexpr char kLobbyClass[] = "VEDIZudu";
inline constexpr char kLobbyTitle[] = "QORZone";

class Lobby {
public:
    explicit Lobby(LobbyConfig config);
    ~Lobby();
    Lobby(const Lobby&) = delete;
    Lobby& operator=(const Lobby&) = delete;

    // Opens the log and the window and starts the table when asked; false with why.
    bool open(std::string* error);
    // Runs until stop() is called (from a signal), WM_QUIT, or the table ends.
    int run(volatile int* stop);

    void log(const std::string& line);

private:
    static intptr_t windowProc(plat::WindowHandle window, uint32_t message, uintptr_t wParam,
                               intptr_t lParam);
    intptr_t onCopyData(plat::WindowHandle sender, const void* record);
    void sendDeferred();
    void send(plat::WindowHandle target, const Outgoing& out);

    LobbyConfig config_;
    std::string folder_;
    FILE* log_ = nullptr;
    bool ownLog_ = false;
    std::unique_ptr<LobbyEngine> engine_;
    std::unique_ptr<HeadDesk> heads_;
    TableLauncher launcher_;
    plat::WindowHandle window_ = nullptr;
    std::deque<std::pair<plat::WindowHandle, Outgoing>> deferred_;
    bool quit_ = false;
};

} // namespace lobby
