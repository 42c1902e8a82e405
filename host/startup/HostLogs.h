#pragma once
// The host's three log objects, identical but for their names: the client's, the
// entry object's and the network component's. Each formats into 4096 bytes and
// writes the line to the error log.
#include "IClientLog.h"

class CHostLogW32 : public IClientLog {
public:
    explicit CHostLogW32(const char* className) : m_pszClassName(className) {}
    void LogPrintf(const char* format, ...) override __attribute__((format(printf, 2, 3)));

private:
    const char* m_pszClassName;
};

class CClientLogW32 : public CHostLogW32 {
public:
    CClientLogW32() : CHostLogW32("CClientLogW32") {}
};

class CEntryLogW32 : public CHostLogW32 {
public:
    CEntryLogW32() : CHostLogW32("CEntryLogW32") {}
};

class CServerLogW32 : public CHostLogW32 {
public:
    CServerLogW32() : CHostLogW32("CServerLogW32") {}
};

CClientLogW32& ClientLog();
CEntryLogW32& EntryLog();
CServerLogW32& ServerLog();
