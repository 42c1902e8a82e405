#pragma once
// The error-log writer of the module (host, client library or broker) that the
// shared runtime types (CString_, CAryE_) write their lines to. Each library gets
// its own copy of this hidden inline state, so each module's lines go to its own
// writer, which it installs at start-up.
#include <cstdio>

using LogLineFn = void (*)(const char* line);

inline LogLineFn& ModuleLogSinkRef() {
    static LogLineFn sink = nullptr;
    return sink;
}

// Installs the module's writer; returns the previous one.
inline LogLineFn SetModuleLog(LogLineFn sink) {
    LogLineFn previous = ModuleLogSinkRef();
    ModuleLogSinkRef() = sink;
    return previous;
}

// One finished line; before a writer is installed it goes to standard error, so
// nothing is lost silently.
inline void ModuleLog(const char* line) {
    if (!line)
        return;
    if (LogLineFn sink = ModuleLogSinkRef())
        sink(line);
    else
        std::fprintf(stderr, "%s\n", line);
}
