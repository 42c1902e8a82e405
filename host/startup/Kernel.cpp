/*
 * Starts both components in one fixed sequence: load the server module and make its object, do the
 * same for the client, fill a creation record, then hand it to the entry object's Create and call
 * OnInitial. Handles and objects go into the host globals as soon as they exist, which is where
 * ReleaseWin32Env later looks for them. InitKernel wraps the sequence so that an exception ends as
 * the same negative code a failed step gives.
 */
#include "Kernel.h"

#include <cstdio>
#include <string>

#include "CMJEntry.h"
#include "LoadMeter.h"
#include "CatchLog.h"
#include "ClientExports.h"
#include "EntryCreate.h"
#include "ErrorLog.h"
#include "HostGlobals.h"
#include "HostLogs.h"
#include "HostSeam.h"
#include "IClient.h"
#include "IServer.h"
#include "ServerExports.h"

namespace {

// The cast gives the lowest int, so a caller can test for failure with "< 0".
constexpr int kFail = static_cast<int>(0x80000000u);

void CopyName(char* dst, size_t capacity, const char* src) {
    std::snprintf(dst, capacity, "%s", src);
}

int InitKernelSteps(const char* serverName, const char* clientName) {
    if (!serverName || !*serverName || !clientName || !*clientName)
        return kFail;
    HostGlobals& host = Host();
    IHostPlatform& platform = HostPlatform();
    IServiceClient* service = HostSteps().Service();
    MJEntry().SetService(service);
    // The record owns the option lists and frees them however this function ends.
    EntryCreate record;

    // By the system's names; the platform loads them only from the program's folder.
    std::string serverFile = std::string(serverName) + ".dll";
    host.serverModule = platform.LoadLibrary(serverFile.c_str());
    if (!host.serverModule)
        return kFail;
    auto loadServer =
        reinterpret_cast<LoadServerFn>(platform.GetProcAddress(host.serverModule, "LoadServer"));
    // The handle is cleared along with the unload, so ReleaseWin32Env does not free the module a
    // second time.
    if (!loadServer) {
        platform.FreeLibrary(host.serverModule);
        host.serverModule = nullptr;
        return kFail;
    }
    IServer* server = loadServer();
    host.server = server;
    if (server)
        server->AttachLogInterface(&ServerLog());
    record.pIServer = server;

    std::string clientFile = std::string(clientName) + ".dll";
    host.clientModule = platform.LoadLibrary(clientFile.c_str());
    if (!host.clientModule)
        return kFail;
    auto loadClient =
        reinterpret_cast<LoadClientFn>(platform.GetProcAddress(host.clientModule, "LoadClient"));
    if (!loadClient) {
        platform.FreeLibrary(host.clientModule);
        host.clientModule = nullptr;
        return kFail;
    }
    IClient* client = loadClient();
    host.client = client;
    if (client)
        client->AttachLogInterface(&ClientLog());
    record.pIClient = client;

    MJEntry().SetEntryLog(&EntryLog());
    record.pIServiceClient = service;
    record.pIServiceServer = service;
    record.eExecuteMode = host.LaunchMode;
    HostSteps().ParseGameOption(&record, host.szOption);
    // Zone and hall are copied after the option text is parsed, so the host's values replace
    // whatever the parser left in these two fields.
    CopyName(record.gameOption.szZone, sizeof record.gameOption.szZone, host.szZone);
    CopyName(record.gameOption.szHall, sizeof record.gameOption.szHall, host.szHall);

    if (MJEntry().Create(&record) != 1)
        return kFail;
    // The client's OnInitial shows the loading bar: the load is timed from here.
    LoadMeterBegin();
    const int initial = MJEntry().OnInitial();
    LoadMeterPassEnd();
    if (initial == 1)
        return 0;
    // A failed start clears the meter, so LoadMeterRunning answers false and later passes are not
    // counted.
    ResetLoadMeter();
    return kFail;
}

} // namespace

int InitKernel(const char* serverName, const char* clientName) {
    // A failure inside, among them a malformed option text, is logged and ends
    // start-up with box 6.
    try {
        return CatchLog(
            ErrorLogSink, [&] { return InitKernelSteps(serverName, clientName); }, "InitKernel(%s, %s)",
            serverName, clientName);
    } catch (...) {
        return kFail;
    }
}
