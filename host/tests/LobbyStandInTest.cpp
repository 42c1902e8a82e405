#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "LobbyLink.h"
#include "LobbyNotices.h"
#include "LobbyWindow.h"
#include "plat/Clock.h"
#include "plat/MessageQueue.h"
#include "plat/Text.h"

extern char** environ;

namespace {

class AnswerHost : public ILobbyLinkHost {
public:
    void OnAccount_NicknameReceived(const char*, const char*) override {}
    void OnEncodenicknameReceived(const char* encoded) override { encodedNickname = encoded; }
    void OnGameServerAddressReceived(const char*, int) override {}
    int Connect(const char*, int) override { return 1; }
    int SendOutMessage(const char* line, int size) override {
        // The explicit size keeps a terminating zero inside the string; assigning from the pointer
        // alone would drop it.
        sent.assign(line, static_cast<size_t>(size));
        return size;
    }
    void PostConnectGameServer() override {}
    void ShowConnectFailure() override {}
    const char* DefaultTemperText(int) override { return "default"; }

    std::string encodedNickname;
    std::string sent;
};

LobbyLink* g_link = nullptr;
// A plain function cannot carry the link, hence the global. Copy data that arrives while g_link is
// null goes to the default procedure.
intptr_t HostProc(plat::WindowHandle w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == plat::WM_COPYDATA && g_link) {
        g_link->OnCopyData(plat::windowFromParam(wParam), reinterpret_cast<const plat::CopyData*>(lParam));
        return 1;
    }
    return plat::defWindowProc(w, message, wParam, lParam);
}

// The lobby stand-in as its own process, answering over the real window link.
TEST(LobbyStandInTest, AnswersArriveInsideTheHostsRequests) {
    const std::string option = "0 0 0 100 20 0 1 0 0 0 8 0 0 0 1 1 0 0 0 0 0 0 1 2 0 0 0 0 0 0 0 3 2 10 20";
    std::vector<std::string> args = {LOBBY_EXE,
                                     "--host_class=StandInHostClass",
                                     "--start_on=0",
                                     "--names=rogue1 rogue2",
                                     "--service_code=SC9",
                                     "--temper.2=hello",
                                     "--option_text=" + option};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    // posix_spawn reads argv up to a null pointer. The entries point into args, so args must stay
    // unchanged until the spawn.
    argv.push_back(nullptr);
    pid_t pid = -1;
    // Its record log goes to standard output; the test reads the answers instead.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    int spawned = posix_spawn(&pid, LOBBY_EXE, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0);
    plat::WindowHandle lobby = nullptr;
    // Waits about 5 seconds at most, 500 tries 10 ms apart. On a timeout lobby stays null and the
    // requests are skipped, but the child is still ended and collected.
    for (int i = 0; i < 500 && !lobby; ++i) {
        lobby = FindLobbyWindow();
        if (!lobby)
            plat::sleepMs(10);
    }

    // The static registers the class once per process, even when the test is repeated.
    static bool registered = plat::registerClass("StandInHostClass", HostProc);
    (void)registered;
    plat::WindowHandle window = plat::createMessageWindow("StandInHostClass", "Tilehall");
    AnswerHost host;
    LobbyNotices notices;
    int mode = 0;
    char optionText[4096] = {};
    char cmdLine[4096] = {};
    LobbyLink link(host, notices, {mode, optionText, cmdLine});
    g_link = &link;
    if (lobby) {
        link.RequestOptionText(window);
        EXPECT_EQ(std::string(optionText), option);
        link.RequestCommandLine(window);
        EXPECT_EQ(std::string(cmdLine), std::string("-room ") + plat::cp950("台北區一般廳") + " -join");
        link.RequestTemperTexts(window);
        EXPECT_EQ(notices.GetTemperCount(), 14);
        int id = -1;
        char text[4096] = {};
        // The text given as --temper.2 is read back as entry 1: the option counts from one, the
        // notices from zero.
        ASSERT_EQ(notices.GetTemperData(1, &id, text), 1);
        EXPECT_EQ(id, 1);
        EXPECT_STREQ(text, "hello");
        EXPECT_EQ(notices.GetRogueCount(), 2);
        EXPECT_EQ(notices.LobbyRequestEncodeNickname(window), 1);
        EXPECT_EQ(host.encodedNickname, "4E69636B30") << "the default nickname Nick0 in hex";
        EXPECT_EQ(link.OnConnectGameServer(window), 0);
        // Eight bytes are seven characters and the terminating zero, which is sent too.
        EXPECT_EQ(host.sent, std::string("123 SC9\0", 8));
    }
    g_link = nullptr;
    plat::destroyWindow(window);
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Asserted last, because a fatal failure returns at once and would leave the child running.
    ASSERT_NE(lobby, nullptr) << "the lobby stand-in did not open its window";
}

} // namespace
