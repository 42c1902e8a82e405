// The client library's two exports: the table client object, made and destroyed.
#include <new>

#include "CMJ16.h"
#include "ClientExports.h"
#include "ErrorLog.h"

extern "C" TILEHALL_EXPORT IClient* LoadClient() {
    // The shared runtime's own lines go to this library's writer, not the host's.
    InstallModuleErrorLog();
    // A constructor's throw passes on; its memory is freed by the new-expression.
    return new (std::nothrow) CMJ16;
}

extern "C" TILEHALL_EXPORT void ReleaseClient(IClient* client) {
    delete client;
}
