#pragma once
// One table visit through the real client library: the host's own code runs in
// this process against the lobby and game server stand-ins as child processes, in
// a private mirror of the runtime tree; a watch sees the server's traffic in each
// idle pass of the host's loop and says when the visit is over.
#include <sys/types.h>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

// The game server's -v traffic, read as it grows: "acct0 <- line" sent,
// "acct0 -> line" received, one entry a line.
class ServerTraffic {
public:
    explicit ServerTraffic(std::string path) : m_path(std::move(path)) {}

    // Takes in the complete lines written since the last call.
    void Poll();
    const std::string& Text() const { return m_text; }
    const std::vector<std::string>& Lines() const { return m_lines; }
    bool Contains(const std::string& part) const { return m_text.find(part) != std::string::npos; }

private:
    std::string m_path;
    std::string m_text;
    std::vector<std::string> m_lines;
};

// What the test does while the host runs; called in each idle pass of its loop.
class VisitWatch {
public:
    virtual ~VisitWatch() = default;
    // The visit's copy of the table folder, before the host starts.
    virtual void OnStart(const std::string& tableDir) { (void)tableDir; }
    // True ends the visit: the fixture queues a WM_CLOSE, as another program would.
    virtual bool OnIdle(const ServerTraffic& traffic) = 0;
};

// Ends the visit once the traffic holds the line.
class AwaitLine : public VisitWatch {
public:
    explicit AwaitLine(std::string line) : m_line(std::move(line)) {}
    bool OnIdle(const ServerTraffic& traffic) override { return traffic.Contains(m_line); }

private:
    std::string m_line;
};

struct Visit {
    // The folder in the test's build folder that keeps the visit's traffic and
    // error log while it runs; kept, and named in the output, if the test fails.
    std::string record;
    int result = -1;
    int serverExit = -1;
    bool windowShown = false;
    bool gaveUp = false;
    std::vector<std::string> boxes;
    std::string traffic;
    std::string serverOutput;
    std::string errors;
    std::string port;
    std::string tableDir;
};

// Every wait on the real clock is bounded far above what a loaded machine takes:
// a visit must not fail because the machine is busy.
struct VisitOptions {
    // A scenario to play: a copy of it runs, its waits for the table's lines
    // stretched to kScenarioWaitSeconds.
    std::string scenario;
    // After the program, "-v --port 0 --port-file F" (and the scenario): --play and its options.
    std::vector<std::string> serverArgs;
    // The lobby's options after the visit's own (a later option wins): a created
    // table's "--mode=create" and "--option_text=...".
    std::vector<std::string> lobbyArgs;
    // The whole visit, on the real clock; past it the visit is closed and marked.
    int giveUpSeconds = 900;
    // How long the server may take to end after the host has gone.
    int serverExitMs = 120000;
    // Called with the server's port before the visit's own lobby starts (other
    // programs of the visit, such as a second table, start here), and once the
    // host has ended, before the server is waited for (they stop here).
    std::function<void(const std::string& port)> beforeHost;
    std::function<void()> afterHost;
    // A game server another visit runs: its port and its -v traffic file; the visit
    // then starts no server of its own and waits for none.
    std::string joinPort;
    std::string joinTraffic;
};

// A program of the visit as the stand-ins run: on the real clock, its output to
// `out`, with `environment` in place of this process's when given.
pid_t SpawnVisitProgram(const std::vector<std::string>& args, const std::string& out,
                        const std::vector<std::string>* environment = nullptr);
// This process's environment as the visit's programs get it: without the fast clock.
std::vector<std::string> VisitProgramEnvironment();

// How long a scenario waits for each line of the table.
constexpr int kScenarioWaitSeconds = 600;

// One line of the traffic: the seat, whether the server sent it, and its tokens
// (a "(simulated)" or "(ignored)" mark left off).
struct TrafficLine {
    std::string seat;
    bool sent = false;
    std::vector<std::string> tokens;
    // The code of a class-103 line, else -1.
    int Code() const;
    // The integer token at i, or `otherwise`.
    long Int(size_t i, long otherwise = 0) const;
};
// False for the server's notes.
bool ParseTraffic(const std::string& line, TrafficLine* out);

// The lobby's option text for a created table that offers a choice in every setting:
// each list, the pairs 100/20 and 300/50, the countdown 5..30 (10), the default name
// Lobby1, four template kinds and the 58 score items' ranges 0..30.
std::string CreateOptionText();

// The playing server for visits whose people take their time: seed 5, the seats in
// the order of joining, one round, decisions and scenes waited for an hour.
std::vector<std::string> PatientPlayServer(int people);

// The path of a scenario in the runtime tree.
std::string ScenarioPath(const std::string& name);
// The scenario line the table's leave (QUIT_REQUEST, sent when the person leaves by
// the quit panel) is expected with.
inline constexpr const char* kLeaveLine = "C> 105                     # QUIT_REQUEST: the person leaves";
// A copy in `dir` of the scenario `name`, its line starting with `from` and all after
// it replaced by `tail`: the state a picture is taken of is held there. Its path.
std::string CutScenario(const std::string& dir, const std::string& name, const std::string& from,
                        const std::vector<std::string>& tail);

// One visit; the watch gets the traffic until it ends the visit or time runs out.
void RunVisit(const VisitOptions& options, VisitWatch& watch, Visit* visit);
// A scenario visit closed once the server's traffic holds `awaited`.
void RunVisit(const std::string& scenario, const std::string& awaited, Visit* visit);

// The error log: the run header, the network
// component's own notice of its connection, and the lines a test allows.
// With `closedByServer`, the server's end of the connection too: its notice and
// the keep-alives the table sends before it leaves.
void ExpectOnlyExpectedErrors(const Visit& visit, const std::vector<std::string>& allowed,
                              bool closedByServer = false);

// The visit ended as the test meant: not given up, no message box, the host's exit 0.
void ExpectVisitEndedInOrder(const Visit& visit);
// A scenario visit played to the scenario's end: the server passed it and exited 0;
// the error log as ExpectOnlyExpectedErrors with the seat panels' lines and the
// scenario's end closing the connection.
void ExpectScenarioPassed(const Visit& visit);

// Each line of `expected` found in the traffic after the one before it.
void ExpectInOrder(const std::string& traffic, const std::vector<std::string>& expected);

std::vector<std::string> Lines(const std::string& text);
bool StartsWith(const std::string& s, const std::string& start);
bool EndsWith(const std::string& s, const std::string& end);
// The blank-separated tokens of a line.
std::vector<std::string> Tokens(const std::string& line);
std::string Joined(const std::vector<std::string>& tokens);

} // namespace e2e
