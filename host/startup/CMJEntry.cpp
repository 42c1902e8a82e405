/*
 * Ties a server component, a client component, a log and the service interfaces together through
 * borrowed raw pointers. Create fills the pointers from a record, OnInitial starts both
 * components, Connect opens the game connection, and repeated Update calls carry received lines
 * from server to client and outgoing lines from client to server. Many entry points run their body
 * inside CatchLog with the call's arguments as text, and check for a missing component before
 * using it. Two flags link Connect with TakeConnectionLost, so a lost connection is reported once
 * per successful connect. A single instance lives behind MJEntry until ResetMJEntry replaces it.
 */
#include "CMJEntry.h"

#include <cstdarg>
#include <cstdio>
#include <memory>

#include "CatchLog.h"
#include "IClient.h"
#include "IServer.h"
#include "SysError.h"

// Clears the pointers without deleting anything: the components and services belong to whoever
// passed them in and need their own clean-up. The line buffer is the one resource owned here, and
// its unique_ptr frees it.
CMJEntry::~CMJEntry() {
    m_pIServer = nullptr;
    m_pIClient = nullptr;
    m_pIServiceClient = nullptr;
    m_pIServiceServer = nullptr;
    m_pService = nullptr;
}

// Does nothing until SetEntryLog has supplied a log, so early failures leave no line. Text beyond
// 4095 characters is cut by vsnprintf.
void CMJEntry::EntryLogPrintf(const char* format, ...) {
    if (!m_pEntryLog || !format)
        return;
    char text[kMessageBufferSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The finished text goes in as an argument, not as the format, so a percent sign inside it is
    // not interpreted a second time.
    m_pEntryLog->LogPrintf("%s", text);
}

// Returns 1 when all four interfaces were present, else 0 at the first one missing. A failure does
// not undo earlier steps: with pIServiceClient null, the server and client from the record stay
// set.
int CMJEntry::Create(EntryCreate* record) {
    return CatchLog(
        m_pEntryLog,
        [&] {
            if (!record) {
                EntryLogPrintf("CMJEntry::Create pEntryCreate is NULL");
                return 0;
            }
            if (!record->pIServer) {
                EntryLogPrintf("CMJEntry::Create pEntryCreate->pIServer is NULL");
                return 0;
            }
            SetServer(record->pIServer);
            if (!record->pIClient) {
                EntryLogPrintf("CMJEntry::Create pEntryCreate->pIClient is NULL");
                return 0;
            }
            // The client has to be in place before the steps below. AttachServiceClientInterface
            // passes the service on only to a client already set, and ExecuteMode gives up without
            // one.
            SetClient(record->pIClient);
            if (!record->pIServiceClient) {
                EntryLogPrintf("CMJEntry::Create pEntryCreate->pIServiceClient is NULL");
                return 0;
            }
            AttachServiceClientInterface(record->pIServiceClient);
            if (!record->pIServiceServer) {
                EntryLogPrintf("CMJEntry::Create pEntryCreate->pIServiceServer is NULL");
                return 0;
            }
            AttachServiceServerInterface(record->pIServiceServer);
            ExecuteMode(record->eExecuteMode);
            // The client receives the address of the option inside the caller's record, not a copy
            // made here. The result of ExecuteMode above does not affect the outcome of Create.
            m_pIClient->GameOption(&record->gameOption);
            return 1;
        },
        "CMJEntry::Create(%p)", static_cast<const void*>(record));
}

// Starts the server before the client and stops at the first that returns 0. If the client fails,
// the server has already been started and is not shut down here; OnExit is the call that reaches
// both.
int CMJEntry::OnInitial() {
    return CatchLog(
        m_pEntryLog,
        [&] {
            if (!m_pIServer) {
                EntryLogPrintf("CMJEntry::OnInitial: m_pIServer is NULL!");
                return 0;
            }
            if (!m_pIClient) {
                EntryLogPrintf("CMJEntry::OnInitial: m_pIClient is NULL!");
                return 0;
            }
            if (m_pIServer->OnInitial() == 0) {
                EntryLogPrintf("CMJEntry::OnInitial: CMJServer::OnInitial fail!");
                return 0;
            }
            if (m_pIClient->OnInitial() == 0) {
                EntryLogPrintf("CMJEntry::OnInitial: CMJClient::OnInitial fail!");
                return 0;
            }
            return 1;
        },
        "CMJEntry::OnInitial");
}

int CMJEntry::Update() {
    return CatchLog(
        m_pEntryLog,
        [&] {
            if (!m_pIServer || !m_pIClient)
                return 0;
            // Both components advance before any line moves, and receiving comes before sending.
            // Whatever the client queues while handling a received line can therefore leave in the
            // same pass.
            m_pIServer->Update();
            m_pIClient->UpdateData();
            m_pIClient->UpdateInput();
            // The components refuse lines longer than the buffer, so a mismatch here
            // is a broken component; a count beyond the buffer is one as well, never
            // read from it.
            // Made once and left unfilled: every use writes before it reads, and a pass
            // that moves no line should cost no allocation.
            if (!m_lineBuffer)
                m_lineBuffer = std::make_unique_for_overwrite<char[]>(kMessageBufferSize);
            char* const line = m_lineBuffer.get();
            for (;;) {
                // The size goes in as the buffer's capacity and comes back as the line's length,
                // so it must be set again for each call.
                int n = kMessageBufferSize;
                int r = m_pIServer->GetReceiveMessage(line, &n);
                // Zero in both values means no more lines. Otherwise result and size must agree
                // and fit: 100 and 100 hands on 100 bytes, while 0 with the size still 4096, -1
                // with -1, or 5000 with 5000 all throw. A throw leaves the pass at once, so the
                // remaining lines are not moved in it.
                if (r == 0 && n == 0)
                    break;
                if (r == 0 || r != n || n < 0 || n > kMessageBufferSize)
                    throw SysError::Format(
                        "Received Message: Buffer size not enough!(nSizeReceive=%d nSize=%d)", r, n);
                m_pIClient->OnReveiveMessage(line, n);
            }
            // The same protocol in the other direction, with the same buffer. Reuse is possible
            // because each line is handed over before the next one is fetched.
            for (;;) {
                int n = kMessageBufferSize;
                int r = m_pIClient->GetSendMessage(line, &n);
                if (r == 0 && n == 0)
                    break;
                if (r == 0 || r != n || n < 0 || n > kMessageBufferSize)
                    throw SysError::Format("Sended Message: Buffer size not enough!(nSizeSend=%d nSize=%d)",
                                           r, n);
                m_pIServer->SendOutMessage(line, n);
            }
            return 0;
        },
        "CMJEntry::Update");
}

void CMJEntry::UpdateGraphic() {
    if (m_pIClient)
        m_pIClient->UpdateGraphic();
}

// With either component missing there is nothing to wait for, so the answer is 1. Otherwise both
// are asked on every call, as & does not short-circuit, and their results must share a set bit: 1
// and 1 gives 1, but 1 and 2 gives 0.
int CMJEntry::IsExitReady() {
    if (!m_pIServer || !m_pIClient)
        return 1;
    // Bitwise, as the components' results have always been combined.
    return m_pIClient->IsQuitGame() & m_pIServer->IsFinished();
}

// Shuts down the server first, then the client, each only if set. The pointers stay in place
// afterwards, so later calls still reach the components.
void CMJEntry::OnExit() {
    CatchLog(
        m_pEntryLog,
        [&] {
            if (m_pIServer)
                m_pIServer->OnExit();
            if (m_pIClient)
                m_pIClient->OnExit();
        },
        "CMJEntry::OnExit");
}

// Returns 1 only when the server answers exactly 1; any other result counts as failure and leaves
// the connection flags as they were.
int CMJEntry::Connect(const char* ip, int port) {
    return CatchLog<CatchText::Single>(
        m_pEntryLog,
        [&] {
            if (!ip) {
                EntryLogPrintf("CMJEntry::Connect ip is NULL");
                return 0;
            }
            if (!m_pIServer || !m_pIClient)
                return 0;
            if (m_pIServer->Connect(ip, port) == 1) {
                m_bConnected = true;
                // Clearing this flag arms TakeConnectionLost again, so a loss after a reconnect is
                // reported anew. Both flags are set before the client hears of the connection, so
                // its handler already sees the new state.
                m_bConnectionLost = false;
                m_pIClient->OnGameServerConnected();
                return 1;
            }
            // The log shows the low 16 bits of the port, for example 70000 as 4464, while the
            // server was given the full value.
            EntryLogPrintf("CMJServer::Connect(%s, %d) fail", ip, port & 0xFFFF);
            return 0;
        },
        "CMJEntry::Connect(%s %d)", ip, port);
}

// Needs an earlier successful Connect, so a server that is finished before the first connection is
// not reported as a loss.
bool CMJEntry::TakeConnectionLost() {
    if (!m_bConnected || m_bConnectionLost || !m_pIServer || !m_pIClient)
        return false;
    // A finished server while the client is quitting is an ordinary leave, so it does not count as
    // a loss.
    if (m_pIServer->IsFinished() == 0 || m_pIClient->IsQuitGame() != 0)
        return false;
    // Latches the report: later calls return false until Connect succeeds again.
    m_bConnectionLost = true;
    EntryLogPrintf("CMJEntry::Update: the connection to the game server is lost");
    return true;
}

// Calls the client's QuitGame directly, whereas OnQuitGame goes through its ClickQuitGame.
void CMJEntry::LeaveTable() {
    CatchLog(
        m_pEntryLog,
        [&] {
            if (m_pIClient)
                m_pIClient->QuitGame();
        },
        "CMJEntry::LeaveTable");
}

// Hands the bytes straight to the server without waiting for the send loop in Update. Returns the
// server's own result, or 0 without a server; buffer and size are not checked here.
int CMJEntry::SendOutMessage(const void* buffer, int size) {
    return CatchLog(
        m_pEntryLog,
        [&] {
            if (!m_pIServer)
                return 0;
            return m_pIServer->SendOutMessage(static_cast<const char*>(buffer), size);
        },
        "CMJEntry::SendOutMessage(%p, %d)", buffer, size);
}

int CMJEntry::ExecuteMode(int mode) {
    return CatchLog(
        m_pEntryLog,
        [&] {
            if (!m_pIClient) {
                EntryLogPrintf("CMJEntry::ExecuteMode m_pIClient is NULL");
                return 0;
            }
            return m_pIClient->ExecuteMode(mode);
        },
        "CMJEntry::ExecuteMode(%d)", mode);
}

// Returns the service held before. A null argument changes nothing, which makes it a way to read
// the current one. A client set later does not get the service from SetClient, so attach it after
// the client.
IServiceClient* CMJEntry::AttachServiceClientInterface(IServiceClient* service) {
    return CatchLog(
        m_pEntryLog,
        [&] {
            IServiceClient* previous = m_pIServiceClient;
            if (!service)
                return previous;
            m_pIServiceClient = service;
            if (m_pIClient)
                m_pIClient->AttachServiceClientInterface(service);
            return previous;
        },
        "CMJEntry::AttachServiceClientInterface(%p)", static_cast<const void*>(service));
}

// The counterpart for the server, with the same rules: null only reads, and the server must
// already be set to receive the service.
IServiceClient* CMJEntry::AttachServiceServerInterface(IServiceClient* service) {
    return CatchLog(
        m_pEntryLog,
        [&] {
            IServiceClient* previous = m_pIServiceServer;
            if (!service)
                return previous;
            m_pIServiceServer = service;
            if (m_pIServer)
                m_pIServer->AttachServiceServerInterface(service);
            return previous;
        },
        "CMJEntry::AttachServiceServerInterface(%p)", static_cast<const void*>(service));
}

// Swaps the borrowed pointer and returns the old one, which is not deleted. Null leaves the
// current server in place; SetClient and SetEntryLog work the same way.
IServer* CMJEntry::SetServer(IServer* server) {
    IServer* previous = m_pIServer;
    if (server)
        m_pIServer = server;
    return previous;
}

IClient* CMJEntry::SetClient(IClient* client) {
    IClient* previous = m_pIClient;
    if (client)
        m_pIClient = client;
    return previous;
}

IClientLog* CMJEntry::SetEntryLog(IClientLog* log) {
    IClientLog* previous = m_pEntryLog;
    if (log)
        m_pEntryLog = log;
    return previous;
}

// Unlike the other setters this one stores null too, so passing null clears the pointer.
IServiceClient* CMJEntry::SetService(IServiceClient* service) {
    IServiceClient* previous = m_pService;
    m_pService = service;
    return previous;
}

// Runs outside CatchLog, as do UpdateGraphic and the redraw calls, so an exception from the client
// goes directly to the caller.
void CMJEntry::GUIMessageCallback(int message, int wParam, int lParam) {
    if (m_pIClient)
        m_pIClient->GUIMessageCallback(message, wParam, lParam);
}

void CMJEntry::OnSetFocus() {
    CatchLog(
        m_pEntryLog,
        [&] {
            if (m_pIClient)
                m_pIClient->OnSetFocus();
        },
        "CMJEntry::OnSetFocus");
}

void CMJEntry::OnKillFocus() {
    CatchLog(
        m_pEntryLog,
        [&] {
            if (m_pIClient)
                m_pIClient->OnKillFocus();
        },
        "CMJEntry::OnKillFocus");
}

void CMJEntry::OnQuitGame() {
    CatchLog(
        m_pEntryLog,
        [&] {
            if (m_pIClient)
                m_pIClient->ClickQuitGame();
        },
        "CMJEntry::OnQuitGame");
}

int CMJEntry::IsRedrawRequested() {
    return m_pIClient ? m_pIClient->IsRedrawRequested() : 0;
}

void CMJEntry::ClearRedrawRequest() {
    if (m_pIClient)
        m_pIClient->ClearRedrawRequest();
}

void CMJEntry::OnAccount_NicknameReceived(const char* account, const char* nickname) {
    CatchLog(
        m_pEntryLog,
        [&] {
            if (m_pIClient)
                m_pIClient->OnAccount_NicknameReceived(account, nickname);
        },
        "CMJEntry::OnAccount_NicknameReceived(%s %s)", account, nickname);
}

// Only tells the client the address; opening the connection takes a separate call to Connect. The
// client gets the full port, the log text its low 16 bits.
void CMJEntry::OnGameServerAddressReceived(const char* ip, int port) {
    CatchLog(
        m_pEntryLog,
        [&] {
            if (m_pIClient)
                m_pIClient->OnGameServerAddressReceived(ip, port);
        },
        "CMJEntry::OnGameServerAddressReceived(%s, %d)", ip, port & 0xFFFF);
}

// The log text holds the address of the data, not its content.
void CMJEntry::OnEncodenicknameReceived(const void* data) {
    CatchLog(
        m_pEntryLog,
        [&] {
            if (m_pIClient)
                m_pIClient->OnEncodenicknameReceived(static_cast<const char*>(data));
        },
        "CMJEntry::OnEncodenicknameReceived(%p)", data);
}

void CMJEntry::OnPhotoGraphicReceived(int userId, tGraphic graphic) {
    CatchLog(
        m_pEntryLog,
        [&] {
            if (m_pIClient)
                m_pIClient->OnPhotoGraphicReceived(userId, graphic);
        },
        "CMJEntry::OnPhotoGraphicReceived(%d, %p)", userId, static_cast<const void*>(graphic));
}

// Passes the layer on unchecked; frameOrder and frameOrderCount belong together as array and
// length, and the log text shows the array by address.
void CMJEntry::OnAvatarLayerReceived(int id, int layer, int x, int y, tGraphic graphic, int frameCount,
                                     const int* frameOrder, int frameOrderCount) {
    CatchLog(
        m_pEntryLog,
        [&] {
            if (m_pIClient)
                m_pIClient->OnAvatarLayerReceived(id, layer, x, y, graphic, frameCount, frameOrder,
                                                  frameOrderCount);
        },
        "CMJEntry::OnAvatarLayerReceived(%d, %d, %d, %d, %p, %d, %p, %d)", id, layer, x, y,
        static_cast<const void*>(graphic), frameCount, static_cast<const void*>(frameOrder), frameOrderCount);
}

void CMJEntry::OnAvatarReceived(int id) {
    CatchLog(
        m_pEntryLog,
        [&] {
            if (m_pIClient)
                m_pIClient->OnAvatarReceived(id);
        },
        "CMJEntry::OnAvatarReceived(%d)", id);
}

int CMJEntry::IsMatchAgain() {
    return CatchLog(
        m_pEntryLog, [&] { return m_pIClient ? m_pIClient->IsMatchAgain() : 0; }, "CMJEntry::IsMatchAgain");
}

namespace {

// Built on first use, which avoids depending on the order of static initialisation. The owner is
// returned by reference so that ResetMJEntry can replace the object inside it.
std::unique_ptr<CMJEntry>& EntryStorage() {
    static std::unique_ptr<CMJEntry> entry = std::make_unique<CMJEntry>();
    return entry;
}

} // namespace

CMJEntry& MJEntry() {
    return *EntryStorage();
}

// The new object is built before the old one is destroyed. References obtained from MJEntry
// earlier then dangle, and the log, components and services must be set again, as the new object
// starts with null pointers.
void ResetMJEntry() {
    EntryStorage() = std::make_unique<CMJEntry>();
}
