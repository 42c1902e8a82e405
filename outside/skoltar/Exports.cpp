/*
 * Pairs the new and the delete of the network component inside one library.
 */
#include "CMJServer.h"
#include "ServerExports.h"

IServer* LoadServer() {
    return new CMJServer();
}

void ReleaseServer(IServer* server) {
    delete static_cast<CMJServer*>(server);
}
