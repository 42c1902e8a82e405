/*
 * Runs one whole visit to a table: a game server and a lobby are started as child processes, while
 * the host runs inside the test process through RunHost. The server's output goes to a file that
 * ServerTraffic reads as it grows. VisitPlatform sits in the host's seam and, from each Sleep,
 * polls that file and asks the caller's VisitWatch whether the visit is done, then posts WM_CLOSE.
 * RunVisit keeps a strict order: server, port, lobby window, working directory, seam, host, and
 * then the same undone. The outcome is gathered in a Visit, which the Expect functions judge
 * afterwards.
 */
#include "TableVisit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "ChildProcess.h"
#include "HostGlobals.h"
#include "HostSeam.h"
#include "StringResource.h"
#include "TestEnv.h"
#include "WinMain.h"
#include "plat/Clock.h"
#include "plat/MessageQueue.h"
#include "plat/Window.h"
#include "plat/WindowLink.h"

// POSIX leaves it to the program to declare this: the live environment of the process, ended by a
// null pointer.
extern char** environ;

namespace e2e {

namespace {

// Set for this process and filtered out again by ChildEnvironment, so both must go through this
// one name.
constexpr const char* kClockScaleVar = "TILEHALL_CLOCK_SCALE";
constexpr const char* kClockScale = "20";
// The fast clock is the table's only: it must be in place before the first tick.
[[maybe_unused]] const int kClockSet = ::setenv(kClockScaleVar, kClockScale, 1);
// Every frame the table draws by places is drawn whole again and compared: a change
// not counted is logged, and the visit fails on the unexpected line.
[[maybe_unused]] const int kPlacesChecked = ::setenv("TILEHALL_CHECK_PLACES", "1", 1);

// The stand-ins run on the real clock.
std::vector<std::string> ChildEnvironment() {
    // Everything else is passed on, also what was set above. The "=" in the compared prefix
    // matters: without it, a longer name that merely begins the same way would be dropped too.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind(std::string(kClockScaleVar) + "=", 0) != 0)
            env.emplace_back(*e);
    return env;
}

pid_t Spawn(std::vector<std::string> args, const std::string& out) {
    return SpawnVisitProgram(args, out);
}

// A stand-in that is stopped however the visit ends.
struct StandIn {
    // Any value that is not positive means there is nothing to stop: the start failed, the server
    // was only joined, or the process has already been waited for and its number may belong to
    // another by now.
    pid_t pid = -1;
    ~StandIn() {
        if (pid > 0)
            tilehall::test::stopProcess(pid);
    }
};

// Waits on the real clock until `done` holds or the child has ended; the bound
// only stops a visit that will never start.
bool WaitFor(pid_t child, const std::function<bool()>& done) {
    // The steady clock keeps the two minutes right even if the system time is set meanwhile.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!done()) {
        // Looked at, not reaped: the child is waited for later.
        siginfo_t info{};
        // With WNOHANG, waitid returns 0 also when the child is still running; si_pid then stays
        // 0, which tells the two cases apart. WNOWAIT leaves the exit status for the later wait.
        const bool ended =
            ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == child;
        // The condition is asked once more, since the child may have met it and ended between the
        // last look and this one.
        if (ended || std::chrono::steady_clock::now() > giveUp)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

namespace fs = std::filesystem;

// The visits of the running test keep their files in the build folder; a test
// that passes removes them, one that fails names them.
class VisitRecords : public ::testing::EmptyTestEventListener {
public:
    // Gives each visit an empty folder of its own. The number is the count of visits so far in
    // this test, so a second visit of Suite.Name gets "Suite.Name.1". Slashes, as in the names of
    // parameterised tests, would make nested folders and become underscores.
    std::string Next() {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "visit";
        for (char& c : name)
            if (c == '/')
                c = '_';
        const std::string dir = std::string(E2E_VISIT_DIR) + "/" + name + "." + std::to_string(m_dirs.size());
        std::error_code error;
        // A folder of the same name may be left from an earlier run that failed. The overloads
        // with an error code do not throw when the file system refuses.
        fs::remove_all(dir, error);
        fs::create_directories(dir, error);
        m_dirs.push_back(dir);
        return dir;
    }
    void OnTestStart(const ::testing::TestInfo&) override { m_dirs.clear(); }
    void OnTestEnd(const ::testing::TestInfo& test) override {
        for (const std::string& dir : m_dirs) {
            std::error_code error;
            if (test.result()->Failed())
                std::printf("e2e: the visit's traffic and error log are kept in %s\n", dir.c_str());
            else
                fs::remove_all(dir, error);
        }
        m_dirs.clear();
    }

private:
    std::vector<std::string> m_dirs;
};

VisitRecords& Records() {
    // Made on the first call, whoever makes it, and added to the listeners just that once.
    static VisitRecords* records = [] {
        auto* r = new VisitRecords;
        ::testing::UnitTest::GetInstance()->listeners().Append(r); // owned by the list
        return r;
    }();
    return *records;
}
// Calling it while statics are set up puts the listener in place before the first test starts, so
// no test's start or end is missed.
[[maybe_unused]] VisitRecords& kRecordsListening = Records();

// A copy of the scenario whose waits for the table's lines are far past any delay.
std::string PatientScenario(const std::string& path, const std::string& dir) {
    // The text is rebuilt from Lines, so empty lines vanish and CR LF becomes a plain line end.
    // Only lines that begin with "timeout " are changed.
    std::string out;
    for (std::string line : Lines(tilehall::test::readFile(path))) {
        if (StartsWith(line, "timeout "))
            line = "timeout " + std::to_string(kScenarioWaitSeconds) + "s";
        out += line + "\n";
    }
    const std::string copy = dir + "/" + fs::path(path).filename().string();
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // copy is complete when its path is returned.
    std::ofstream(copy, std::ios::binary) << out;
    return copy;
}

// The shipped platform, with the libraries taken from the runtime tree and the
// test's watch in each idle pass: once the watch is done (or the visit took far
// too long) a WM_CLOSE is queued, as another program would.
class VisitPlatform : public IHostPlatform {
public:
    // The time limit counts from construction, so the platform should be made just before the host
    // runs. The references must outlive it.
    VisitPlatform(IHostPlatform& shipped, std::string tableDir, ServerTraffic& traffic, VisitWatch& watch,
                  int giveUpSeconds)
        : m_shipped(shipped), m_tableDir(std::move(tableDir)), m_traffic(traffic), m_watch(watch),
          m_giveUp(::time(nullptr) + giveUpSeconds) {}

    int MessageBox(plat::WindowHandle owner, const char* text, const char* caption, unsigned type) override {
        // A std::string cannot be made from a null pointer, so a box without text is recorded as
        // an empty one.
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
    uint32_t DisplayReads() override { return m_shipped.DisplayReads(); }

    // Sleeping is what the host does when idle, which makes this the hook for the watch. The real
    // sleep comes first, so the watch looks at traffic written in the meantime.
    void Sleep(uint32_t ms) override {
        m_shipped.Sleep(ms);
        plat::WindowHandle window = Host().mainWindow;
        // Once seen, the window counts as shown for good, even if it is hidden or gone later.
        if (window && plat::isWindowVisible(window))
            windowShown = true;
        // Without a window there is nobody to post to. After the close is posted the watch is not
        // asked again, so OnIdle is not called after it has returned true.
        if (closePosted || !window)
            return;
        m_traffic.Poll();
        bool done = m_watch.OnIdle(m_traffic);
        // Being done wins over the deadline: a visit that finishes late is not counted as given
        // up.
        gaveUp = !done && ::time(nullptr) > m_giveUp;
        if (done || gaveUp) {
            // Posted, not sent, so the host takes the message from its own loop and not from
            // within this Sleep.
            plat::postMessage(window, plat::WM_CLOSE, 0, 0);
            closePosted = true;
        }
    }

    bool windowShown = false;
    bool closePosted = false;
    bool gaveUp = false;
    std::vector<std::string> boxes;

private:
    IHostPlatform& m_shipped;
    std::string m_tableDir;
    ServerTraffic& m_traffic;
    VisitWatch& m_watch;
    time_t m_giveUp;
};

} // namespace

// An environment handed in is used as it stands, without the filtering of ChildEnvironment; null
// asks for that filtered one.
pid_t SpawnVisitProgram(const std::vector<std::string>& args, const std::string& out,
                        const std::vector<std::string>* environment) {
    const std::vector<std::string> env = environment ? *environment : ChildEnvironment();
    tilehall::test::SpawnOptions options;
    options.stdoutPath = out;
    options.stderrPath = "=stdout";
    // Only a pointer is stored, so env has to live until spawnProcess has returned.
    options.environment = &env;
    return tilehall::test::spawnProcess(args, options);
}

std::vector<std::string> VisitProgramEnvironment() {
    return ChildEnvironment();
}

void ServerTraffic::Poll() {
    // Polled on every pass of the host's loop: only what was written since is read,
    // as a flood of lines would make a whole read each time quadratic.
    std::ifstream in(m_path, std::ios::binary | std::ios::ate);
    // The file is opened at its end, so the position is the size. A file that cannot be opened
    // gives -1, which the test below treats as nothing new.
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    // m_text holds exactly the bytes taken so far, so its length is also the offset of the next
    // unread one. Changing m_text in any other way would break the reading.
    const auto taken = static_cast<std::streamoff>(m_text.size());
    if (size <= taken || !in.seekg(taken))
        return;
    std::string fresh(static_cast<size_t>(size - taken), '\0');
    in.read(fresh.data(), static_cast<std::streamsize>(fresh.size()));
    // Fewer bytes than asked for may have come; the unfilled rest is cut off.
    fresh.resize(static_cast<size_t>(in.gcount()));
    // Only whole lines: the server may be halfway through one.
    size_t end = fresh.rfind('\n');
    if (end == std::string::npos)
        return;
    // A half line is left for the next poll. With 10 bytes taken and "ab\ncd" new, 3 are added,
    // and the next read starts at 13 with "cd" again.
    std::string added = fresh.substr(0, end + 1);
    m_text += added;
    // Empty lines are dropped from m_lines, but they stay in m_text, where they count for the
    // offset.
    for (std::string& line : e2e::Lines(added))
        m_lines.push_back(std::move(line));
}

// For "103 141" the code is 141. A message that does not begin with 103, or has no number after
// it, gives -1.
int TrafficLine::Code() const {
    return tokens.size() >= 2 && tokens[0] == "103" ? static_cast<int>(Int(1, -1)) : -1;
}

// The whole token has to be a number: "12a" gives `otherwise`, not 12. A number too large for a
// long is clamped by strtol, not refused.
long TrafficLine::Int(size_t i, long otherwise) const {
    if (i >= tokens.size())
        return otherwise;
    char* end = nullptr;
    long v = std::strtol(tokens[i].c_str(), &end, 10);
    return end && *end == '\0' && end != tokens[i].c_str() ? v : otherwise;
}

// Takes a seat, an arrow and at least one more token: "A <- 103 141 (note)" gives seat "A", sent
// true and the tokens 103 and 141. On false, `out` is left untouched.
bool ParseTraffic(const std::string& line, TrafficLine* out) {
    std::vector<std::string> tokens = Tokens(line);
    if (tokens.size() < 3 || (tokens[1] != "<-" && tokens[1] != "->"))
        return false;
    out->seat = tokens[0];
    out->sent = tokens[1] == "<-";
    out->tokens.assign(tokens.begin() + 2, tokens.end());
    // Only a last token with both brackets is dropped. A remark with a space in it stays, as its
    // last token lacks the opening one.
    if (!out->tokens.empty() && StartsWith(out->tokens.back(), "(") && EndsWith(out->tokens.back(), ")"))
        out->tokens.pop_back();
    return true;
}

std::string CreateOptionText() {
    std::string text =
        "1 2 0 1  1 2 100 20 300 50  1 4 1 2 3 4  0 -  1 5 30 10  1 4 0 1 2 3  1 2 1 0  "
        "0 Lobby1  1 3 0 1 2  1 6 0 1 2 3 4 5  0 1  0 0  0 0  1 2 0 1  1 2 0 1  1 4 0 1 2 3 58";
    // The text above ends in 58, and as many pairs follow; the two numbers have to change
    // together.
    for (int i = 0; i < 58; ++i)
        text += " 0 30";
    return text;
}

std::string ScenarioPath(const std::string& name) {
    return std::string(TILEHALL_RUN_DIR) + "/scenarios/" + name;
}

// Keeps the lines before the first one that starts with `from`, then adds `tail`. The matching
// line itself is left out, and empty lines are lost on the way.
std::string CutScenario(const std::string& dir, const std::string& name, const std::string& from,
                        const std::vector<std::string>& tail) {
    std::string text;
    bool cut = false;
    for (const std::string& line : Lines(tilehall::test::readFile(ScenarioPath(name)))) {
        if (StartsWith(line, from)) {
            cut = true;
            break;
        }
        text += line + "\n";
    }
    // An ASSERT cannot be used in a function that returns a value. When nothing matches, the test
    // is marked as failed, yet the whole scenario plus the tail is still written.
    EXPECT_TRUE(cut) << name << " has no line " << from;
    for (const std::string& line : tail)
        text += line + "\n";
    const std::string path = dir + "/" + name;
    tilehall::test::writeFile(path, text);
    return path;
}

void RunVisit(const VisitOptions& options, VisitWatch& watch, Visit* visit) {
    tilehall::test::TempDir temp;
    const std::string record = Records().Next();
    // Set before anything can fail, so the caller knows the folder even if the visit never starts.
    visit->record = record;
    const std::string lobbyDir = temp.file("run");
    const std::string tableDir = lobbyDir + "/table";
    // The broker opens its libraries without following links: they are copied. The
    // photos (imgtmp, which the broker takes only as a folder of its own) and the
    // host's F12 pictures are the visit's own, so no two visits meet in them.
    tilehall::test::mirrorFolder(
        TILEHALL_RUN_DIR, lobbyDir,
        {{"table", "log", "lobby.conf", "imgtmp", "Picture"},
         {"MjChar.qrl", "MjCharM.qrl", "MjClothM.qrl", "QorIcon.qrl", "di16Guild.qrl", "di16Medal.qrl"},
         false,
         {}});
    tilehall::test::mirrorFolder(TILEHALL_TABLE_DIR, tableDir,
                                 {{"ErrMsg.TXT"}, {}, false, tilehall::test::kTableSaves});
    visit->tableDir = tableDir;

    // Given a port, the visit joins a server that already runs: none is started, stopped or waited
    // for here, and its traffic is read from the file the caller names.
    const bool joining = !options.joinPort.empty();
    const std::string serverOut = joining ? options.joinTraffic : record + "/gameserver.out";
    const std::string portFile = temp.file("port");
    std::vector<std::string> serverArgs = {GAMESERVER_EXE, "-v", "--port", "0", "--port-file", portFile};
    serverArgs.insert(serverArgs.end(), options.serverArgs.begin(), options.serverArgs.end());
    // A server without a scenario, such as one from PatientPlayServer, brings its own timeouts in
    // serverArgs.
    if (!options.scenario.empty()) {
        const std::string wait = std::to_string(kScenarioWaitSeconds);
        serverArgs.insert(serverArgs.end(), {"--expect-timeout", wait, "--timeout", std::to_string(3 * 3600),
                                             PatientScenario(options.scenario, temp.path())});
    }
    // The joined port takes the same way as one written by a started server, so the code below
    // needs no second case.
    if (joining)
        tilehall::test::writeFile(portFile, options.joinPort);
    StandIn server{joining ? -1 : Spawn(serverArgs, serverOut)};
    ASSERT_TRUE(joining || server.pid > 0);
    std::string port;
    // When joining, the file is already there and the first look succeeds, so the pid of -1 does
    // not matter.
    WaitFor(server.pid, [&] { return !(port = tilehall::test::readFile(portFile)).empty(); });
    ASSERT_FALSE(port.empty()) << tilehall::test::readFile(serverOut);
    // The bare number is needed: it goes into the lobby's arguments and is compared with the
    // "connected" line of the error log.
    while (!port.empty() && (port.back() == '\n' || port.back() == '\r'))
        port.pop_back();
    visit->port = port;
    // At this point the server has told its port, but neither the lobby nor the host has started.
    if (options.beforeHost)
        options.beforeHost(port);

    const std::string lobbyOut = record + "/lobby.out";
    std::vector<std::string> lobbyArgs = {LOBBY_EXE,
                                          "--account=acct0",
                                          "--nickname=Nick0",
                                          "--mode=join",
                                          "--game_ip=127.0.0.1",
                                          "--game_port=" + port,
                                          "--start_on=12",
                                          "--launch=0",
                                          "--folder=" + lobbyDir,
                                          "--log=" + record + "/lobby.log"};
    lobbyArgs.insert(lobbyArgs.end(), options.lobbyArgs.begin(), options.lobbyArgs.end());
    StandIn lobby{Spawn(lobbyArgs, lobbyOut)};
    ASSERT_GT(lobby.pid, 0);
    plat::WindowHandle lobbyWindow = nullptr;
    // The window turning up is the sign that the lobby is running; the handle is needed for
    // nothing else.
    WaitFor(lobby.pid, [&] { return (lobbyWindow = plat::findWindow("VEDIZudu", "QORZone")) != nullptr; });
    ASSERT_NE(lobbyWindow, nullptr) << tilehall::test::readFile(lobbyOut);

    // The working directory belongs to the whole process, so later tests depend on its being put
    // back. No assertion stands between the two changes of directory, as a failed one would return
    // with the wrong folder set.
    char oldCwd[4096] = "";
    ASSERT_NE(::getcwd(oldCwd, sizeof oldCwd), nullptr);
    ASSERT_EQ(::chdir(tableDir.c_str()), 0);
    watch.OnStart(tableDir);
    ServerTraffic traffic(serverOut);
    VisitPlatform platform(HostPlatform(), tableDir, traffic, watch, options.giveUpSeconds);
    // The platform is a local object, so the seam must be cleared again before this function
    // returns.
    SetHostSeam(nullptr, &platform);
    visit->result = RunHost("");
    SetHostSeam(nullptr, nullptr);
    ASSERT_EQ(::chdir(oldCwd), 0);
    // Called before the wait for the server, so it can still act on one that is running.
    if (options.afterHost)
        options.afterHost();

    // A joined server is not this visit's child, so it counts as ended with 0, which the checks on
    // serverExit then accept.
    visit->serverExit = joining ? 0 : tilehall::test::waitProcess(server.pid, options.serverExitMs);
    server.pid = -1;
    visit->windowShown = platform.windowShown;
    visit->gaveUp = platform.gaveUp;
    visit->boxes = platform.boxes;
    // Read after the wait, so a started server's last lines are in it. A joined server may still
    // be writing; then this is what it wrote so far.
    visit->serverOutput = tilehall::test::readFile(serverOut);
    visit->traffic = visit->serverOutput;
    visit->errors = tilehall::test::readFile(tableDir + "/ErrMsg.TXT");
    // The table folder lies in the temporary one, so the log is copied to where a failed test can
    // keep it.
    std::ofstream(record + "/ErrMsg.TXT", std::ios::binary) << visit->errors;
    std::ofstream summary(record + "/visit.txt");
    summary << "host exit " << visit->result << "\nserver exit " << visit->serverExit << "\ngave up "
            << visit->gaveUp << "\nwindow shown " << visit->windowShown << "\n";
    for (const std::string& box : visit->boxes)
        summary << "message box: " << box << "\n";
}

// Meant for serverArgs with the scenario left empty. Seed and seats are fixed to keep runs alike,
// and the large timeouts keep the server from moving on without a slow table.
std::vector<std::string> PatientPlayServer(int people) {
    return {"--play",
            "--seed",
            "5",
            "--people",
            std::to_string(people),
            "--seats",
            "fixed",
            "--rounds",
            "1",
            "--decision-timeout",
            "3600",
            "--scene-timeout",
            "3600",
            "--computer-pause",
            "0"};
}

// The short form takes a file name from the scenarios folder, where VisitOptions wants a path, and
// lets an AwaitLine decide when the visit is done.
void RunVisit(const std::string& scenario, const std::string& awaited, Visit* visit) {
    AwaitLine watch(awaited);
    VisitOptions options;
    options.scenario = ScenarioPath(scenario);
    RunVisit(options, watch, visit);
}

void ExpectOnlyExpectedErrors(const Visit& visit, const std::vector<std::string>& allowed,
                              bool closedByServer) {
    const std::string closed = "CMJServer::Update connection closed by the server";
    // Failed sends are forgiven only after the server's close has been logged; the same line
    // earlier is unexpected. If closedByServer is false this stays false, and the close line
    // itself fails unless it is in `allowed`.
    bool gone = false;
    int headers = 0;
    for (const std::string& line : Lines(visit.errors)) {
        if (closedByServer && line == closed) {
            gone = true;
            continue;
        }
        // CS_ALIVEMESSAGE, "103 141" and its line end, falling due before the table has left.
        if (gone && StartsWith(line, "CMJServer::SendOutMessage(") && EndsWith(line, ", 8) not connected"))
            continue;
        if (StartsWith(line, "Time:")) {
            ++headers;
            continue;
        }
        if (std::find(allowed.begin(), allowed.end(), line) != allowed.end())
            continue;
        // The port has to be this visit's own, so a connection to another server is reported.
        if (line == "CMJServer::Connect(127.0.0.1, " + visit.port + ") connected")
            continue;
        // Does not stop the loop, so one run lists all the unexpected lines.
        ADD_FAILURE() << "unexpected error-log line: " << line;
    }
    // An empty log fails here too, as it has no header.
    EXPECT_EQ(headers, 1);
    // Searches the whole text, so this entry is refused even when `allowed` lists it.
    EXPECT_EQ(visit.errors.find("CMJ16::ScheduleInitResourceLoading"), std::string::npos)
        << "the client library itself starts the table";
}

// A message box passes only if it shows string 16 and the server ended with 0; any other box fails
// the test with its text.
void ExpectVisitEndedInOrder(const Visit& visit) {
    EXPECT_FALSE(visit.gaveUp) << visit.traffic;
    EXPECT_EQ(visit.result, 0);
    // A server that ended its run before the close came is told as a lost connection.
    for (const std::string& box : visit.boxes)
        EXPECT_TRUE(visit.serverExit == 0 && box == StringResourceText(16)) << box;
}

void ExpectScenarioPassed(const Visit& visit) {
    ExpectVisitEndedInOrder(visit);
    // Both the server's own words and its exit code are asked for, so neither alone can pass a
    // visit.
    EXPECT_NE(visit.serverOutput.find("scenario passed"), std::string::npos) << visit.serverOutput;
    EXPECT_EQ(visit.serverExit, 0) << visit.serverOutput;
    // A server that ended its run first is told to the player as a lost connection.
    ExpectOnlyExpectedErrors(visit, {"CMJEntry::Update: the connection to the game server is lost"}, true);
}

// Each piece is searched from where the one before was found. A missing piece fails the test but
// leaves the position alone, so the later ones are still checked.
void ExpectInOrder(const std::string& traffic, const std::vector<std::string>& expected) {
    size_t at = 0;
    for (const std::string& line : expected) {
        size_t next = traffic.find(line, at);
        EXPECT_NE(next, std::string::npos) << line << " after " << at << ":\n" << traffic;
        if (next != std::string::npos)
            at = next;
    }
}

namespace {

// The non-empty pieces between separators; a CR before a line end goes too.
std::vector<std::string> Split(const std::string& text, char separator) {
    // "a\r\n\nb" split at line ends gives "a" and "b". The last piece needs no separator after it.
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        std::string piece = text.substr(start, end - start);
        // Done before the test for emptiness, so a line of nothing but CR is dropped as well.
        if (separator == '\n' && !piece.empty() && piece.back() == '\r')
            piece.pop_back();
        if (!piece.empty())
            pieces.push_back(piece);
        start = end + 1;
    }
    return pieces;
}

} // namespace

std::vector<std::string> Lines(const std::string& text) {
    return Split(text, '\n');
}

std::vector<std::string> Tokens(const std::string& line) {
    return Split(line, ' ');
}

// Undoes Tokens, except that runs of spaces come back as a single one.
std::string Joined(const std::vector<std::string>& tokens) {
    std::string s;
    for (const std::string& t : tokens)
        s += (s.empty() ? "" : " ") + t;
    return s;
}

bool StartsWith(const std::string& s, const std::string& start) {
    // Searching backwards from position 0 can match only there, so the rest of the string is not
    // scanned.
    return s.rfind(start, 0) == 0;
}

bool EndsWith(const std::string& s, const std::string& end) {
    // The sizes are compared first, since the unsigned subtraction would wrap round for a string
    // shorter than the ending.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

} // namespace e2e
