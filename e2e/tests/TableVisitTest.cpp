// Table visits through the real client library: the host joins the game server
// that the lobby names and plays a scenario with it; once the server has seen the
// line the test waits for, a queued WM_CLOSE ends the visit and the host shuts
// down in order.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "ChildProcess.h"
#include "HostGlobals.h"
#include "HostSeam.h"
#include "TestEnv.h"
#include "WinMain.h"
#include "plat/Clock.h"
#include "plat/MessageQueue.h"
#include "plat/Window.h"
#include "plat/WindowLink.h"

extern char** environ;

namespace {

constexpr const char* kClockScaleVar = "TILEHALL_CLOCK_SCALE";
constexpr const char* kClockScale = "20";
// The fast clock is the table's only: it must be in place before the first tick.
[[maybe_unused]] const int kClockSet = ::setenv(kClockScaleVar, kClockScale, 1);

// A copy of a runtime folder made of links, without the files a run writes.
// The stand-ins run on the real clock.
std::vector<std::string> ChildEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind(std::string(kClockScaleVar) + "=", 0) != 0)
            env.emplace_back(*e);
    return env;
}

pid_t Spawn(std::vector<std::string> args, const std::string& out) {
    const std::vector<std::string> env = ChildEnvironment();
    return tilehall::test::spawnProcess(args, {out, "=stdout", &env});
}

int WaitExit(pid_t pid, int timeoutMs) {
    return tilehall::test::waitProcess(pid, timeoutMs);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The shipped platform, with the libraries taken from the runtime tree and the
// test's watch in each idle pass: once the server's traffic holds the awaited line
// (or the visit took far too long) a WM_CLOSE is queued, as another program would.
class VisitPlatform : public IHostPlatform {
public:
    VisitPlatform(IHostPlatform& shipped, std::string tableDir, std::string serverOut, std::string awaited)
        : m_shipped(shipped), m_tableDir(std::move(tableDir)), m_serverOut(std::move(serverOut)),
          m_awaited(std::move(awaited)) {}

    int MessageBox(plat::WindowHandle owner, const char* text, const char* caption, unsigned type) override {
        boxes.emplace_back(text ? text : "");
        return m_shipped.MessageBox(owner, text, caption, type);
    }
    plat::WindowHandle InitWindow(void* instance, int withCaption) override {
        return m_shipped.InitWindow(instance, withCaption);
    }
    std::unique_ptr<plat::Mutex> OpenMutex(const char* name) override { return m_shipped.OpenMutex(name); }
    std::unique_ptr<plat::Mutex> CreateMutex(const char* name) override {
        return m_shipped.CreateMutex(name);
    }
    plat::HMODULE_ LoadLibrary(const char* systemName) override {
        return plat::loadLibraryFrom(m_tableDir, systemName);
    }
    void* GetProcAddress(plat::HMODULE_ module, const char* name) override {
        return m_shipped.GetProcAddress(module, name);
    }
    // Kept loaded, so a leak report can still name the library it came from.
    bool FreeLibrary(plat::HMODULE_ module) override { return module != nullptr; }
    bool GetCursorClientPos(plat::WindowHandle window, plat::Point* point) override {
        return m_shipped.GetCursorClientPos(window, point);
    }
    bool GetClientRect(plat::WindowHandle window, plat::Rect* rect) override {
        return m_shipped.GetClientRect(window, rect);
    }
    void SetSystemCursorVisible(bool visible) override { m_shipped.SetSystemCursorVisible(visible); }

    void Sleep(uint32_t ms) override {
        m_shipped.Sleep(ms);
        plat::WindowHandle window = Host().mainWindow;
        if (window && plat::isWindowVisible(window))
            windowShown = true;
        if (closePosted || !window)
            return;
        bool seen = tilehall::test::readFile(m_serverOut).find(m_awaited) != std::string::npos;
        if (seen || ::time(nullptr) > m_giveUp) {
            plat::postMessage(window, plat::WM_CLOSE, 0, 0);
            closePosted = true;
        }
    }

    bool windowShown = false;
    bool closePosted = false;
    std::vector<std::string> boxes;

private:
    IHostPlatform& m_shipped;
    std::string m_tableDir;
    std::string m_serverOut;
    std::string m_awaited;
    time_t m_giveUp = ::time(nullptr) + 60;
};

struct Visit {
    int result = -1;
    int serverExit = -1;
    bool windowShown = false;
    std::vector<std::string> boxes;
    std::string traffic;
    std::string errors;
    std::string port;
};

// One visit of the scenario, closed once the server's traffic holds `awaited`.
void RunVisit(const std::string& scenario, const std::string& awaited, Visit* visit) {
    tilehall::test::TempDir temp;
    const std::string lobbyDir = temp.file("run");
    const std::string tableDir = lobbyDir + "/table";
    tilehall::test::mirrorFolder(TILEHALL_RUN_DIR, lobbyDir, {{"table", "log", "lobby.conf"}, {}, false});
    tilehall::test::mirrorFolder(TILEHALL_TABLE_DIR, tableDir, {{"ErrMsg.TXT"}, {}, false});

    const std::string serverOut = temp.file("gameserver.out");
    const std::string portFile = temp.file("port");
    pid_t server = Spawn({GAMESERVER_EXE, "-v", "--port", "0", "--port-file", portFile,
                          std::string(TILEHALL_RUN_DIR) + "/scenarios/" + scenario},
                         serverOut);
    ASSERT_GT(server, 0);
    std::string port;
    for (int i = 0; i < 500 && port.empty(); ++i) {
        port = tilehall::test::readFile(portFile);
        if (port.empty())
            ::usleep(10000);
    }
    ASSERT_FALSE(port.empty()) << tilehall::test::readFile(serverOut);
    while (!port.empty() && (port.back() == '\n' || port.back() == '\r'))
        port.pop_back();
    visit->port = port;

    const std::string lobbyOut = temp.file("lobby.out");
    pid_t lobby = Spawn({LOBBY_EXE, "--account=acct0", "--nickname=Nick0", "--mode=join",
                         "--game_ip=127.0.0.1", "--game_port=" + port, "--start_on=23", "--launch=0",
                         "--folder=" + lobbyDir, "--log=" + temp.file("lobby.log")},
                        lobbyOut);
    ASSERT_GT(lobby, 0);
    plat::WindowHandle lobbyWindow = nullptr;
    for (int i = 0; i < 500 && !lobbyWindow; ++i) {
        lobbyWindow = plat::findWindow("VEDIZudu", "QORZone");
        if (!lobbyWindow)
            ::usleep(10000);
    }
    ASSERT_NE(lobbyWindow, nullptr) << tilehall::test::readFile(lobbyOut);

    char oldCwd[4096] = "";
    ASSERT_NE(::getcwd(oldCwd, sizeof oldCwd), nullptr);
    ASSERT_EQ(::chdir(tableDir.c_str()), 0);
    VisitPlatform platform(HostPlatform(), tableDir, serverOut, awaited);
    SetHostSeam(nullptr, &platform);
    visit->result = RunHost("");
    SetHostSeam(nullptr, nullptr);
    ASSERT_EQ(::chdir(oldCwd), 0);

    visit->serverExit = WaitExit(server, 20000);
    ::kill(lobby, SIGTERM);
    WaitExit(lobby, 5000);
    visit->windowShown = platform.windowShown;
    visit->boxes = platform.boxes;
    visit->traffic = tilehall::test::readFile(serverOut);
    visit->errors = tilehall::test::readFile(tableDir + "/ErrMsg.TXT");
}

// The error log: the run header, the lines of what is not built yet, the network
// component's own notice of its connection, and the lines a test allows.
void ExpectOnlyExpectedErrors(const Visit& visit, const std::vector<std::string>& allowed) {
    int headers = 0;
    int placeholders = 0;
    for (const std::string& line : Lines(visit.errors)) {
        if (line.rfind("Time:", 0) == 0) {
            ++headers;
            continue;
        }
        if (EndsWith(line, ": not built yet")) {
            ++placeholders;
            continue;
        }
        if (std::find(allowed.begin(), allowed.end(), line) != allowed.end())
            continue;
        if (line == "CMJServer::Connect(127.0.0.1, " + visit.port + ") connected")
            continue;
        ADD_FAILURE() << "unexpected error-log line: " << line;
    }
    EXPECT_EQ(headers, 1);
    EXPECT_EQ(visit.errors.find("CMJ16::ScheduleInitResourceLoading"), std::string::npos)
        << "the client library itself starts the table";
    EXPECT_GT(placeholders, 0);
}

TEST(TableVisit, JoinsSendsTheKeepAliveAndShutsDownOnAQueuedClose) {
    Visit visit;
    RunVisit("client-spine.txt", "acct0 -> 103 141", &visit);
    const std::string& traffic = visit.traffic;
    EXPECT_EQ(visit.result, 0);
    EXPECT_TRUE(visit.windowShown) << "the client shows the main window";
    EXPECT_TRUE(visit.boxes.empty()) << visit.boxes.front();
    EXPECT_NE(traffic.find("acct0 -> 104 kzt50931 acct0 Nick0"), std::string::npos) << traffic;
    EXPECT_NE(traffic.find("acct0 -> 103 141"), std::string::npos) << traffic;
    EXPECT_EQ(visit.serverExit, 0) << traffic;
    // No user is ever listed in this visit, the own one included.
    ExpectOnlyExpectedErrors(visit, {"CMJ16::OnExit: QueryUser my account fail!"});
}

TEST(TableVisit, JoinsTheTableIsDealtTheFirstHandAndSaysItIsReady) {
    Visit visit;
    RunVisit("join-to-start.txt", "acct0 -> 103 120", &visit);
    const std::string& traffic = visit.traffic;
    EXPECT_EQ(visit.result, 0);
    EXPECT_TRUE(visit.boxes.empty()) << visit.boxes.front();
    size_t at = 0;
    for (const char* line :
         {"acct0 -> 103 107 0 ", "acct0 -> 103 114 acct0", "acct0 -> 103 112 acct3 33 1 2",
          "acct0 -> 103 108", "acct0 <- 103 152", "acct0 -> 103 140 ", "acct0 <- 103 177 0",
          "acct0 -> 103 119", "acct0 <- 103 179 ", "acct0 -> 103 120"}) {
        size_t next = traffic.find(line, at);
        EXPECT_NE(next, std::string::npos) << line << " after " << at << ":\n" << traffic;
        if (next != std::string::npos)
            at = next;
    }
    EXPECT_EQ(visit.serverExit, 0) << traffic;
    // The seat panels are not built yet: the ceremony starts without them and the
    // chief's throw has no panel to start from.
    ExpectOnlyExpectedErrors(
        visit, {"CMJ16::MessageEvent: SC_ASSIGNSEAT seat 0 has no panel, the seat ceremony starts at once",
                "CMJ16::UpdateSceneAnimation(False) QuerySeatOnPersonalInfo(Nick0) fail",
                "CMJ16::UpdateSceneAnimation: seat 0 has no panel, the fold is passed over"});
}
} // namespace
