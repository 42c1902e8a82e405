#pragma once
// A recording IServer (the network component) for host tests: scripted received
// lines, recorded sends. Every call is recorded in `calls`; each operation runs its
// hook `on<Name>` when set, else answers harmlessly. The constructor installs hooks
// that hand out `incoming` with the interface's size contract, collect `sent`,
// keep the attached log and service and answer the results below.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "CallLog.h"
#include "IServer.h"
#include "ServerOps.h"

namespace tilehall::test {

class FakeServer : public IServer {
public:
    FakeServer();
    ~FakeServer() override;
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

#define TILEHALL_FAKE_DECLARE(Ret, Name, Key, Params, Args) Ret Name Params override;
    TILEHALL_SERVER_OPS(TILEHALL_FAKE_DECLARE)
#undef TILEHALL_FAKE_DECLARE

#define TILEHALL_FAKE_HOOK(Ret, Name, Key, Params, Args) std::function<Ret Params> on##Key;
    TILEHALL_SERVER_OPS(TILEHALL_FAKE_HOOK)
#undef TILEHALL_FAKE_HOOK

    CallLog calls;
    IClientLog* log = nullptr;
    IServiceClient* service = nullptr;
    int finished = 0;                 // IsFinished
    int initialResult = 1;            // OnInitial
    int connectResult = 1;            // Connect
    std::deque<std::string> incoming; // lines GetReceiveMessage hands out, oldest first
    std::vector<std::string> sent;    // lines given to SendOutMessage, without terminator
    bool* destroyed = nullptr;

private:
    void installDefaults();
};

} // namespace tilehall::test
