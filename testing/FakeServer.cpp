/*
 * Answers calls from fields a test can set, and keeps the lines that were sent. Each call is
 * logged first, then goes to its hook, or to fakeAnswer when the hook is empty. The default hooks
 * hold a pointer to this object and read its fields at call time, so a changed field shows in the
 * next answer.
 */
#include "FakeServer.h"

#include <cstring>

#include "FakeAnswer.h"

namespace tilehall::test {

FakeServer::FakeServer() {
    installDefaults();
}

FakeServer::~FakeServer() {
    if (destroyed)
        *destroyed = true;
}

void FakeServer::installDefaults() {
    onIsFinished = [this] { return finished; };
    onOnInitial = [this] { return initialResult; };
    onConnect = [this](const char*, int) { return connectResult; };
    onAttachLogInterface = [this](IClientLog* next) { log = next; };
    onAttachServiceServerInterface = [this](IServiceClient* next) { service = next; };
    // A line that does not fit is reported with its size and not copied; the host
    // treats that pair as fatal.
    onGetReceiveMessage = [this](char* buffer, int* size) {
        if (!size)
            return 0;
        if (incoming.empty()) {
            *size = 0;
            return 0;
        }
        // This reference points into the queue, so measuring and copying must come before
        // pop_front.
        const std::string& line = incoming.front();
        int needed = static_cast<int>(line.size()) + 1;
        // For "abc" needed is 4: a buffer of 4 takes the line with its terminator, one of 3 stays
        // untouched, and the line leaves the queue either way.
        if (buffer && needed <= *size)
            std::memcpy(buffer, line.c_str(), static_cast<size_t>(needed));
        *size = needed;
        incoming.pop_front();
        return needed;
    };
    onSendOutMessage = [this](const char* buffer, int size) {
        if (!buffer || size < 1)
            return 0;
        size_t n = static_cast<size_t>(size);
        // At most one terminator is dropped: "hi" sent with size 3 is kept as "hi", and 3 is
        // returned.
        if (buffer[n - 1] == '\0')
            --n;
        sent.emplace_back(buffer, n);
        return size;
    };
}

#define TILEHALL_FAKE_DEFINE(Ret, Name, Key, Params, Args)                                                   \
    Ret FakeServer::Name Params {                                                                            \
        calls.add(#Name, formatArgs Args);                                                                   \
        if (on##Key)                                                                                         \
            return on##Key Args;                                                                             \
        return fakeAnswer<Ret>();                                                                            \
    }
TILEHALL_SERVER_OPS(TILEHALL_FAKE_DEFINE)
#undef TILEHALL_FAKE_DEFINE

} // namespace tilehall::test
