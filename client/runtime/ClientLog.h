#pragma once
// The client's own log line: formatted here, handed to the host's log as ("%s", text).
class IClientLog;

int ClientLogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// One finished line to the client's log: the sink CatchLog frames write to.
void ClientLogSink(const char* line);
// The log the host attached; null keeps the current one. Also the bridge's target.
IClientLog* AttachClientLog(IClientLog* log);
IClientLog* AttachedClientLog();
// Teardown and tests: no log attached.
void DetachClientLog();
