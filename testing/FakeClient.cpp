/*
 * A client double that records each call and then answers through a replaceable hook. The
 * constructor installs hooks that imitate a small working client on top of the public fields, so a
 * test can set fields, swap single hooks or clear them. The methods are generated from
 * TILEHALL_CLIENT_OPS, so they follow the interface's operation list.
 */
#include "FakeClient.h"

#include <cstring>
#include <utility>

#include "FakeAnswer.h"

namespace tilehall::test {

FakeClient::FakeClient() {
    installDefaults();
}

FakeClient::~FakeClient() {
    // Lets a test see that the owner deleted the client, through a flag that outlives it.
    if (destroyed)
        *destroyed = true;
}

void FakeClient::installDefaults() {
    onGetScreenBits = [this]() -> uint16_t* { return screen.empty() ? nullptr : screen.data(); };
    onSetReserved = [this](int value) { return std::exchange(reserved, value); };
    onIsQuitGame = [this] { return quitGame; };
    onQuitGame = [this] { quitGame = 1; };
    onIsRedrawRequested = [this] { return redrawRequested; };
    onClearRedrawRequest = [this] { redrawRequested = 0; };
    onIsMatchAgain = [this] { return matchAgain; };
    onOnInitial = [this] { return initialResult; };
    // Attaching null changes nothing and just returns the current log; the service hook below
    // works the same way.
    onAttachLogInterface = [this](IClientLog* next) {
        IClientLog* previous = log;
        if (next)
            log = next;
        return previous;
    };
    onGetLogInterface = [this] { return log; };
    onAttachServiceClientInterface = [this](IServiceClient* next) {
        IServiceClient* previous = service;
        if (next)
            service = next;
        return previous;
    };
    onGetServiceClientInterface = [this] { return service; };
    onExecuteMode = [this](int mode) {
        if (mode == 0)
            return 0;
        executeMode = mode;
        return 1;
    };
    onGetExecuteMode = [this] { return executeMode; };
    onOnReveiveMessage = [this](const char* data, int length) {
        if (!data || length < 1)
            return -1;
        size_t n = static_cast<size_t>(length);
        // Drops one terminating zero if the length includes it: "ab" sent with length 3 is stored
        // as two characters.
        if (data[n - 1] == '\0')
            --n;
        received.emplace_back(data, n);
        return 0;
    };
    onGetSendMessage = [this](char* buffer, int* size) {
        if (!size)
            return 0;
        if (outgoing.empty()) {
            *size = 0;
            return 0;
        }
        const std::string& line = outgoing.front();
        int needed = static_cast<int>(line.size()) + 1;
        // A line that does not fit stays queued and its needed size is returned: "abc" needs 4
        // bytes, so with a size of 3 the caller gets 4 and can ask again.
        if (!buffer || needed > *size)
            return needed;
        std::memcpy(buffer, line.c_str(), static_cast<size_t>(needed));
        *size = needed;
        outgoing.pop_front();
        return needed;
    };
}

// The call is logged before the hook runs, so the hook already finds it in calls. Args brings its
// own parentheses, which is why none are written after formatArgs or the hook.
#define TILEHALL_FAKE_DEFINE(Ret, Name, Key, Params, Args)                                                   \
    Ret FakeClient::Name Params {                                                                            \
        calls.add(#Name, formatArgs Args);                                                                   \
        if (on##Key)                                                                                         \
            return on##Key Args;                                                                             \
        return fakeAnswer<Ret>();                                                                            \
    }
TILEHALL_CLIENT_OPS(TILEHALL_FAKE_DEFINE)
#undef TILEHALL_FAKE_DEFINE

} // namespace tilehall::test
