/*
 * Builds the fake libraries as tables of symbols and wires one complete host around them. The fake
 * exports are plain functions with no context argument, so they reach the test's server, client,
 * callbacks and log through the one static record behind Parts(). The fixture's constructor fills
 * that record, resets the host's globals and installs the seam; its destructor undoes this in an
 * order that keeps the fakes reachable while the window closes.
 */
#include "HostFakes.h"

#include "ClientExports.h"
#include "ServerExports.h"
#include "TraceClient.h"

namespace hosttest {

namespace {

void NoExport() {}

IServer* FakeLoadServer() {
    return Parts().server;
}
// Logs the release and deletes nothing, since the server is a member of the fixture. "other" in
// the log means the host gave back a pointer that is not the one LoadServer hands out.
void FakeReleaseServer(IServer* server) {
    if (Parts().releases)
        Parts().releases->add("ReleaseServer", server == Parts().server ? "server" : "other");
}
IClient* FakeLoadClient() {
    return Parts().client;
}
void FakeReleaseClient(IClient* client) {
    if (Parts().releases)
        Parts().releases->add("ReleaseClient", client == Parts().client ? "client" : "other");
}
int FakeListPost(const char* id, int, int, plat::WindowHandle, uint32_t, int) {
    return Parts().listPost ? Parts().listPost(id) : 0;
}
int FakeAvatarList(const char* id, char* buffer, int, int) {
    return Parts().avatarList ? Parts().avatarList(id, buffer) : 0;
}

void* Sym(auto fn) {
    return reinterpret_cast<void*>(fn);
}

} // namespace

Components& Parts() {
    static Components parts;
    return parts;
}

// Fills the whole table first and then erases, so a library lacking one export differs from the
// full one in that name alone.
FakeModule QorResModule(bool withSetResName, bool withCurHead) {
    FakeModule m;
#define TILEHALL_FAKE_EXPORT(name) m.symbols[#name] = Sym(&NoExport);
    TILEHALL_QORRES_EXPORTS(TILEHALL_FAKE_EXPORT)
#undef TILEHALL_FAKE_EXPORT
    if (!withSetResName)
        m.symbols.erase("resSetResName");
    if (!withCurHead)
        m.symbols.erase("resGetCurHead");
    return m;
}

FakeModule MurresModule() {
    FakeModule m;
    for (const char* name : kMurresExportNames)
        m.symbols[name] = Sym(&NoExport);
    // Set after the loop, so these two replace a placeholder stored under the same name.
    m.symbols["GetAvatarListPost"] = Sym(&FakeListPost);
    m.symbols["GetAvatarList"] = Sym(&FakeAvatarList);
    return m;
}

FakeModule SkoltarModule(bool withLoadServer) {
    FakeModule m;
    if (withLoadServer)
        m.symbols["LoadServer"] = Sym(&FakeLoadServer);
    m.symbols["ReleaseServer"] = Sym(&FakeReleaseServer);
    return m;
}

FakeModule ParvolineModule(bool withLoadClient) {
    FakeModule m;
    if (withLoadClient)
        m.symbols["LoadClient"] = Sym(&FakeLoadClient);
    m.symbols["ReleaseClient"] = Sym(&FakeReleaseClient);
    return m;
}

HostFixture::HostFixture() {
    platform.libraries["..\\QorRes.dll"] = QorResModule();
    platform.libraries["..\\Murres.dll"] = MurresModule();
    platform.libraries["Skoltar.dll"] = SkoltarModule();
    platform.libraries["Parvoline.dll"] = ParvolineModule();
    Parts() = Components{};
    Parts().server = &server;
    Parts().client = &client;
    Parts().releases = &releases;
    steps.parseResults = {0, 0};
    ResetHostGlobals();
    ResetMJEntry();
    ResetMainLoop();
    SetHostSeam(&steps, &platform);
    ResetTraceClient();
}

HostFixture::~HostFixture() {
    // The window goes first, while the steps and platform are still installed and the globals
    // still hold its handle.
    if (Host().mainWindow)
        plat::destroyWindow(Host().mainWindow);
    SetHostSeam(nullptr, nullptr);
    ResetHostGlobals();
    ResetMJEntry();
    ResetMainLoop();
    Parts() = Components{};
}

std::vector<std::string> Names(const CallLog& log) {
    return log.names();
}

} // namespace hosttest
