/*
 * Formats each log line into a fixed buffer and writes it to the error log, through one lazily
 * built static object per log.
 */
#include "HostLogs.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "CatchLog.h"
#include "ErrorLog.h"

void CHostLogW32::LogPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string where = std::string(m_pszClassName) + "::LogPrintf(%s, ...)";
    // An exception can leave CatchLog, so va_end is needed on this path as well as the normal one
    // before it travels on.
    try {
        CatchLog(
            ErrorLogSink,
            [&] {
                char text[4096] = "";
                if (format)
                    std::vsnprintf(text, sizeof text, format, args);
                WriteErrorLog("%s", text);
            },
            where.c_str(), format);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

CClientLogW32& ClientLog() {
    static CClientLogW32 log;
    return log;
}

CEntryLogW32& EntryLog() {
    static CEntryLogW32 log;
    return log;
}

CServerLogW32& ServerLog() {
    static CServerLogW32 log;
    return log;
}
