#pragma once
// The one log sink every GUI object writes to: it forwards each line, as ("%s",
// text), to the log the host attached to the client, and drops lines until then.
#include "IClientLog.h"

class CLogBridge : public IClientLog {
public:
    void LogPrintf(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    // A null target keeps the current one; answers the previous target.
    IClientLog* SetTarget(IClientLog* target);
    IClientLog* Target() const { return m_pTarget; }

private:
    IClientLog* m_pTarget = nullptr;
};

CLogBridge& LogBridge();
