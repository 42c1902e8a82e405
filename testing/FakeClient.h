#pragma once
// A recording IClient for host tests. Every call is recorded in `calls`; each
// operation runs its hook `on<Name>` when set, else answers harmlessly. The
// constructor installs hooks that keep the obvious state: the attached log and
// service (a null argument keeps the current one), the execute mode, the flags
// below, the received lines, and GetSendMessage popping `outgoing` with the
// interface's size contract. A test replaces or clears any hook, or subclasses.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "CallLog.h"
#include "ClientOps.h"
#include "IClient.h"

namespace tilehall::test {

class FakeClient : public IClient {
public:
    FakeClient();
    ~FakeClient() override;
    FakeClient(const FakeClient&) = delete;
    FakeClient& operator=(const FakeClient&) = delete;

#define TILEHALL_FAKE_DECLARE(Ret, Name, Key, Params, Args) Ret Name Params override;
    TILEHALL_CLIENT_OPS(TILEHALL_FAKE_DECLARE)
#undef TILEHALL_FAKE_DECLARE

#define TILEHALL_FAKE_HOOK(Ret, Name, Key, Params, Args) std::function<Ret Params> on##Key;
    TILEHALL_CLIENT_OPS(TILEHALL_FAKE_HOOK)
#undef TILEHALL_FAKE_HOOK

    CallLog calls;
    IClientLog* log = nullptr;
    IServiceClient* service = nullptr;
    int executeMode = 0;
    int reserved = 0;
    int initialResult = 1; // what OnInitial answers
    int quitGame = 0;      // IsQuitGame; QuitGame sets it
    int redrawRequested = 0;
    int matchAgain = 0;
    std::vector<uint16_t> screen;      // GetScreenBits answers its data, null while empty
    std::deque<std::string> outgoing;  // lines GetSendMessage hands out, oldest first
    std::vector<std::string> received; // lines given to OnReveiveMessage, without terminator
    // Set by the destructor, so a test can see that ReleaseClient destroyed it.
    bool* destroyed = nullptr;

private:
    void installDefaults();
};

} // namespace tilehall::test
