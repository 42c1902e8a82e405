#pragma once
// The host's log interface. Callers always pass ("%s", line) with a finished line.

class IClientLog {
public:
    virtual ~IClientLog() = default;
    virtual void LogPrintf([[maybe_unused]] const char* format, ...) __attribute__((format(printf, 2, 3))) {}
};
