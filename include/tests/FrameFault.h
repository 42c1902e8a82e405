#pragma once
// Makes the next catch-log-rethrow frame this thread enters throw, so a test can check
// an operation's one log line and that the exception reaches the caller, without
// breaking anything the operation calls. Disarmed again when it goes out of scope.
#include "CatchLog.h"

class ScopedFrameFault {
public:
    explicit ScopedFrameFault(catchlog_detail::FrameFault fault) {
        catchlog_detail::t_nextFrameFault = fault;
        catchlog_detail::g_armedFrameFaults.fetch_add(1, std::memory_order_relaxed);
    }
    ~ScopedFrameFault() {
        catchlog_detail::t_nextFrameFault = nullptr;
        catchlog_detail::g_armedFrameFaults.fetch_sub(1, std::memory_order_relaxed);
    }
    ScopedFrameFault(const ScopedFrameFault&) = delete;
    ScopedFrameFault& operator=(const ScopedFrameFault&) = delete;

    // Whether a frame has thrown it.
    bool Fired() const { return catchlog_detail::t_nextFrameFault == nullptr; }
};
