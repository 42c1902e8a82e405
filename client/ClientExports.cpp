// The client library's two exports; the table client object arrives with the client.
#include "IClient.h"

extern "C" TILEHALL_EXPORT IClient* LoadClient() { return nullptr; }

extern "C" TILEHALL_EXPORT void ReleaseClient(IClient* client) { delete client; }
