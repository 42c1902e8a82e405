#pragma once
// The two exports of the client library, bound by name by the host.
#include "IClient.h"
#include "TilehallExport.h"

extern "C" {
// A new table client; null when there is no memory.
TILEHALL_EXPORT IClient* LoadClient();
// Destroys a client made by LoadClient; null is ignored.
TILEHALL_EXPORT void ReleaseClient(IClient* client);
}

using LoadClientFn = IClient* (*)();
using ReleaseClientFn = void (*)(IClient* client);
