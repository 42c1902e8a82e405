/*
 * Runs the lobby's window and connects it to the engine, the head desk and the table process. open
 * must succeed before run is called: it sets up the log, then the engine and desk, then the
 * window, and last the table. run then pumps messages; windowProc finds the lobby through g_lobby
 * and passes table records to the engine and head requests to the desk. Answers from the engine go
 * back to the sending window, either within the request or later through the deferred queue.
 */
#include "Lobby.h"

#include <cerrno>
#include <cstring>

#include "UserHeadTable.h"
#include "plat/Clock.h"
#include "plat/MessageQueue.h"
#include "plat/Paths.h"
#include "plat/WindowLink.h"

namespace lobby {

namespace {

// Posted to itself: send what waits until the table's request has returned.
constexpr uint32_t kSendDeferred = plat::WM_USER + 20;

// windowProc is static and gets no object, so it reaches the lobby through this pointer.
Lobby* g_lobby = nullptr; // one lobby window per process

// An absolute path stays as it is; "table/Tablehost" under "/a" becomes "/a/table/Tablehost".
std::string underFolder(const std::string& folder, const std::string& path) {
    return !path.empty() && path.front() == '/' ? path : folder + "/" + path;
}

} // namespace

Lobby::Lobby(LobbyConfig config) : config_(std::move(config)) {}

Lobby::~Lobby() {
    if (window_)
        plat::destroyWindow(window_);
    // A second lobby that open refused also gets here and must not clear the first one's pointer.
    if (g_lobby == this)
        g_lobby = nullptr;
    // Standard output is not ours to close, hence ownLog_.
    if (log_ && ownLog_)
        std::fclose(log_);
}

void Lobby::log(const std::string& line) {
    if (!log_)
        return;
    std::fprintf(log_, "%s\n", line.c_str());
    // Flushed line by line, so the log is current even if the process dies.
    std::fflush(log_);
}

bool Lobby::open(std::string* error) {
    folder_ = config_.folder.empty() ? plat::executableDir() : config_.folder;
    if (config_.log == "-") {
        log_ = stdout;
    } else {
        log_ = std::fopen(config_.log.c_str(), "a");
        ownLog_ = true;
        if (!log_) {
            *error = "cannot open the log " + config_.log + ": " + std::strerror(errno);
            return false;
        }
    }
    // The log is open by now because the desk's constructor may already write to it. The lambda
    // holds this, so the lobby must not move; its copying is deleted.
    auto logFn = [this](const std::string& line) { log(line); };
    engine_ = std::make_unique<LobbyEngine>(config_, logFn);
    heads_ = std::make_unique<HeadDesk>(config_, folder_, logFn);

    if (g_lobby) {
        *error = "one lobby per process";
        return false;
    }
    // Set before the window exists, and after engine_ and heads_, which windowProc uses without a
    // null check.
    g_lobby = this;
    plat::registerClass(kLobbyClass, windowProc);
    window_ = plat::createMessageWindow(kLobbyClass, kLobbyTitle);
    if (!window_) {
        *error = "cannot create the lobby window";
        return false;
    }
    plat::allowRemotePost(window_, userhead::kHeadRequestMessage);
    log("note ready");

    // Started last, so the lobby's window is already there when the table looks for it.
    if (config_.launch) {
        std::string program = underFolder(folder_, config_.tableProgram);
        std::string tableFolder = underFolder(folder_, config_.tableFolder);
        std::string why;
        int pid = launcher_.start(program, tableFolder, config_.passParameters ? config_.tableParameters : "",
                                  &why);
        if (!pid) {
            *error = "cannot start " + program + ": " + why;
            return false;
        }
        engine_->setTablePid(pid);
        log("note table started pid " + std::to_string(pid));
    }
    return true;
}

int Lobby::run(volatile int* stop) {
    while (!*stop && !quit_) {
        // Waits at most 100 ms, so the stop flag and the table's end are noticed even when no
        // message comes. A head due in 30 ms shortens the wait to 30.
        plat::waitMessage(heads_->nextDueIn(plat::tickCount(), 100));
        plat::Msg msg;
        while (plat::peekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE)) {
            if (msg.message == plat::WM_QUIT) {
                quit_ = true;
                // Leaves just the inner loop; due heads and the table's end are still looked at
                // once before run returns.
                break;
            }
            plat::dispatchMessage(&msg);
        }
        heads_->serveDue(plat::tickCount());
        int status = 0;
        if (launcher_.ended(&status)) {
            log("note table ended status " + std::to_string(status));
            if (config_.quitWithTable)
                quit_ = true;
        }
    }
    return 0;
}

intptr_t Lobby::windowProc(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    Lobby* self = g_lobby;
    if (!self)
        return plat::defWindowProc(window, message, wParam, lParam);
    switch (message) {
    case plat::WM_COPYDATA:
        return self->onCopyData(plat::windowFromParam(wParam), reinterpret_cast<const void*>(lParam));
    case kSendDeferred:
        self->sendDeferred();
        return 0;
    case userhead::kHeadRequestMessage:
        self->heads_->request(wParam, static_cast<uint32_t>(lParam));
        return 0;
    default:
        return plat::defWindowProc(window, message, wParam, lParam);
    }
}

intptr_t Lobby::onCopyData(plat::WindowHandle senderWindow, const void* raw) {
    const auto* record = static_cast<const plat::CopyData*>(raw);
    if (!record)
        return 0;
    Sender sender;
    plat::WindowInfo info;
    // The link's own record of the sender comes first, the window named in wParam second. If
    // neither gives anything, the engine is told the sender is unknown.
    if (plat::currentMessageSender(&info) || (senderWindow && plat::getWindowInfo(senderWindow, &info))) {
        sender.known = true;
        sender.className = info.className;
        sender.pid = info.pid;
    }
    // A null pointer gives an empty view whatever cbData says. The view copies nothing, so it is
    // good only while the sender's buffer is.
    std::string_view data(static_cast<const char*>(record->lpData), record->lpData ? record->cbData : 0);
    std::vector<Outgoing> answers = engine_->handle(static_cast<uint32_t>(record->dwData), data, sender);
    // The engine has already handled the record at this point; just its answers are dropped, as
    // there is no window to send them to.
    if (!answers.empty() && !senderWindow) {
        log("refused answers for a sender without a window");
        return 0;
    }
    for (const Outgoing& out : answers) {
        if (out.deferred) {
            // Each deferred answer posts its own message, but the first one handled empties the
            // whole queue. With two answers waiting, the first message sends both and the second
            // finds nothing.
            deferred_.emplace_back(senderWindow, out);
            plat::postMessage(window_, kSendDeferred, 0, 0);
        } else {
            send(senderWindow, out); // inside the request, as the table expects
        }
    }
    return 1;
}

void Lobby::sendDeferred() {
    while (!deferred_.empty()) {
        // Taken off the queue before sending, so the queue is in order if the send leads back into
        // onCopyData.
        auto [target, out] = deferred_.front();
        deferred_.pop_front();
        send(target, out);
    }
}

void Lobby::send(plat::WindowHandle target, const Outgoing& out) {
    log("send " + std::to_string(out.code) + " " + std::to_string(out.data.size()) + " " +
        hexBytes(out.data));
    intptr_t answer = 0;
    // A failed send is logged and not tried again, and the receiver's result is not used.
    if (!plat::sendCopyDataTimeout(target, window_, out.code, out.data.data(),
                                   static_cast<uint32_t>(out.data.size()), UINT32_MAX, &answer))
        log("note send " + std::to_string(out.code) + " failed");
}

} // namespace lobby
