/*
 * Runs one join from the lobby's record to the game server's reply. A fake lobby sends the record
 * to a message window, whose procedure hands it to a LobbyLink. The link posts a connect message
 * back to the same window, and dispatching it connects the network component to a scripted game
 * server on a second thread. The script expects the 123 line with the service code before the 104
 * join line, so a wrong order fails the scenario. The window procedure finds the link through
 * g_link, which must be set while messages are being delivered.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "CMJServer.h"
#include "CreateGameData.h"
#include "FakeLobby.h"
#include "GameServer.h"
#include "LobbyLink.h"
#include "LobbyNotices.h"
#include "Scenario.h"
#include "plat/MessageQueue.h"

namespace {

// The entry object's part of the connect sequence over the real network component.
class SkoltarHost : public ILobbyLinkHost {
public:
    void OnAccount_NicknameReceived(const char*, const char*) override {}
    void OnEncodenicknameReceived(const char*) override {}
    void OnGameServerAddressReceived(const char*, int) override {}
    int Connect(const char* address, int port) override { return server.Connect(address, port); }
    int SendOutMessage(const char* line, int size) override { return server.SendOutMessage(line, size); }
    // Posting puts the connect off until the message loop dispatches it, so it does not run inside
    // the handling of the record that asked for it.
    void PostConnectGameServer() override { plat::postMessage(window, LM_CONNECT_GAMESERVER, 0, 0); }
    void ShowConnectFailure() override { failed = true; }
    const char* DefaultTemperText(int) override { return ""; }

    CMJServer server;
    plat::WindowHandle window = nullptr;
    bool failed = false;
};

// Not owned. While it is null, HostProc gives both messages to the default procedure.
LobbyLink* g_link = nullptr;

intptr_t HostProc(plat::WindowHandle w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == plat::WM_COPYDATA && g_link) {
        g_link->OnCopyData(plat::windowFromParam(wParam), reinterpret_cast<const plat::CopyData*>(lParam));
        return 1;
    }
    if (message == LM_CONNECT_GAMESERVER && g_link)
        return g_link->OnConnectGameServer(w);
    return plat::defWindowProc(w, message, wParam, lParam);
}

TEST(LobbyConnectTest, JoinRecordConnectsSkoltarAndTheServiceCodeLeadsTheJoin) {
    const char* script = "players acct0\n"
                         "clients acct0\n"
                         "timeout 5s\n"
                         "C> 123 S-77\n"
                         "C> 104 kzt50931 acct0 nick\n"
                         "S> 107 2007 x\n";
    gameserver::Scenario scenario;
    std::string error;
    ASSERT_TRUE(scenario.parse(script, "connect.txt", {}, &error)) << error;
    gameserver::ServerOptions options;
    options.overallTimeoutMs = 10000;
    options.expectTimeoutMs = 5000;
    gameserver::GameServer gameServer(scenario, options);
    // Listening comes before the thread starts and before port() goes into the record, so the
    // connect has an open port to reach.
    ASSERT_TRUE(gameServer.listen(&error)) << error;
    gameserver::GameResult result;
    // The server needs its own thread because this one has to dispatch messages and pump the
    // client. The thread writes result, so it may be read only after the join below.
    std::thread serverThread([&] { result = gameServer.run(); });

    static bool registered = plat::registerClass("ConnectHostClass", HostProc);
    (void)registered;
    SkoltarHost host;
    host.window = plat::createMessageWindow("ConnectHostClass", "connect host");
    LobbyNotices notices;
    int mode = 2;
    char option[4096] = {};
    char cmdLine[4096] = {};
    LobbyLink link(host, notices, {mode, option, cmdLine});
    g_link = &link;
    {
        FakeLobby lobby;
        // The explicit length 23 is 22 characters plus the NUL, which a plain literal would lose.
        // The link takes the last byte of this answer as the terminator, so without it the code
        // would come out as S-7.
        lobby.Answer(35, std::string("GAMEINFO SERVCODE S-77\0", 23));
        CreateGameData record;
        record.SetUserName("acct0");
        record.SetNickName("nick");
        record.SetGameIP("127.0.0.1");
        record.SetGamePort(gameServer.port());
        record.SetMateTitle("JoinSession");
        lobby.Send(host.window, 17, std::string(reinterpret_cast<const char*>(record.Bytes()), 152));
        plat::Msg msg;
        // The posted connect has to be dispatched while the lobby still exists, because the link
        // asks it for the service code during the connect.
        while (plat::peekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE))
            plat::dispatchMessage(&msg);
    }
    EXPECT_FALSE(host.failed);
    ASSERT_TRUE(host.server.isConnected());
    // The client's join request leaves with the next pump, after the service code.
    const char join[] = "104 kzt50931 acct0 nick";
    host.server.SendOutMessage(join, sizeof join);
    std::string answer;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The deadline turns a missing answer into a failed comparison instead of an endless loop. The
    // size is set again on each pass because the call takes it by pointer, and strnlen stops at
    // that size if no NUL arrived.
    while (answer.empty() && std::chrono::steady_clock::now() < deadline) {
        host.server.Update();
        char buffer[4096];
        int size = sizeof buffer;
        if (host.server.GetReceiveMessage(buffer, &size) > 0)
            answer.assign(buffer, strnlen(buffer, static_cast<size_t>(size)));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(answer, "107 2007 x");
    host.server.OnExit();
    serverThread.join();
    EXPECT_TRUE(result.passed) << result.message;
    // Cleared before the window is destroyed and before link leaves scope, so a late message
    // cannot reach a dead object.
    g_link = nullptr;
    plat::destroyWindow(host.window);
}

} // namespace
