#pragma once
// The two exports of the network component, bound by name by the host.
#include "IServer.h"
#include "TilehallExport.h"

extern "C" {
TILEHALL_EXPORT IServer* LoadServer();
TILEHALL_EXPORT void ReleaseServer(IServer* server);
}

using LoadServerFn = IServer* (*)();
using ReleaseServerFn = void (*)(IServer* server);
