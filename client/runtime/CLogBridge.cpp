/*
 * Formats each line into a fixed buffer, cutting it at 4095 characters, and hands it on as an
 * argument so that percent signs in it aren't expanded again.
 */
#include "CLogBridge.h"

#include <cstdarg>
#include <cstdio>

void CLogBridge::LogPrintf(const char* format, ...) {
    if (!m_pTarget || !format)
        return;
    char text[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    m_pTarget->LogPrintf("%s", text);
}

IClientLog* CLogBridge::SetTarget(IClientLog* target) {
    IClientLog* previous = m_pTarget;
    if (target)
        m_pTarget = target;
    return previous;
}

CLogBridge& LogBridge() {
    static CLogBridge bridge;
    return bridge;
}
