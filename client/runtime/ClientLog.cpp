/*
 * Formats the client's log lines into a local buffer and passes them to one shared log target,
 * which is null until a host attaches its log; until then lines are dropped and the answer is 0.
 */
#include "ClientLog.h"

#include <cstdarg>
#include <cstdio>

#include "CLogBridge.h"
#include "IClientLog.h"

namespace {

IClientLog*& ClientLogTarget() {
    static IClientLog* log = nullptr;
    return log;
}

} // namespace

int ClientLogPrintf(const char* format, ...) {
    IClientLog* log = ClientLogTarget();
    if (!log || !format)
        return 0;
    char buffer[4096];
    va_list args;
    va_start(args, format);
    // Longer lines are cut to 4095 bytes plus the terminator.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    log->LogPrintf("%s", buffer);
    return 1;
}

IClientLog* AttachClientLog(IClientLog* log) {
    IClientLog* old = ClientLogTarget();
    if (log) {
        ClientLogTarget() = log;
        LogBridge().SetTarget(log);
    }
    return old;
}

IClientLog* AttachedClientLog() {
    return ClientLogTarget();
}

void DetachClientLog() {
    ClientLogTarget() = nullptr;
}

void ClientLogSink(const char* line) {
    ClientLogPrintf("%s", line);
}
