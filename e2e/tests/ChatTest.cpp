// Two tables at one game: the visit's own table (acct0, this process) and a second
// table program (acct1) that a lobby of its own starts in a runtime folder of its
// own, so the single-instance rule and the lobby window of one never meet the
// other's. The person at the visit's table types a chat line and presses F1 for a
// canned phrase; the game server relays both, and the second table's trace, read
// by a trace viewer beside it, tells what that table showed and spoke (the
// chief's greeting among it: the visit's table joins first and is the chief).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "DialogIds.h"
#include "OptionIds.h"
#include "TableInput.h"
#include "TableVisit.h"
#include "TestEnv.h"
#include "plat/Messages.h"

namespace {

constexpr int kSceneTurn = 180; // SC_TURN

// The second table and what watches it: a runtime folder, a lobby that starts the
// table program, a trace viewer; all stopped by id when the visit's host has ended.
class SecondTable {
public:
    explicit SecondTable(std::string record) : m_record(std::move(record)) {}
    ~SecondTable() { Stop(); }

    void Start(const std::string& port) {
        // A short folder: the window link's socket paths must fit their address.
        char runtime[] = "/tmp/e2echatXXXXXX";
        ASSERT_NE(::mkdtemp(runtime), nullptr);
        ::chmod(runtime, 0700);
        m_runtime = runtime;
        m_lobbyDir = m_temp.file("run2");
        tilehall::test::mirrorFolder(TILEHALL_RUN_DIR, m_lobbyDir,
                                     {{"table", "log", "lobby.conf"}, {}, false, {}});
        // The table program is copied: it finds its folder through its own path.
        tilehall::test::mirrorFolder(TILEHALL_TABLE_DIR, m_lobbyDir + "/table",
                                     {{"ErrMsg.TXT"}, {TABLEHOST_NAME}, false, tilehall::test::kTableSaves});
        std::vector<std::string> env;
        for (const std::string& e : e2e::VisitProgramEnvironment())
            if (!e2e::StartsWith(e, "XDG_RUNTIME_DIR=") && !e2e::StartsWith(e, "SDL_VIDEODRIVER=") &&
                !e2e::StartsWith(e, "SDL_AUDIODRIVER="))
                env.push_back(e);
        env.push_back("XDG_RUNTIME_DIR=" + m_runtime);
        env.push_back("SDL_VIDEODRIVER=dummy");
        env.push_back("SDL_AUDIODRIVER=dummy");
        m_trace = m_record + "/second-table-trace.txt";
        m_viewer = e2e::SpawnVisitProgram({TRACEVIEW_EXE}, m_trace, &env);
        ASSERT_GT(m_viewer, 0);
        m_lobbyLog = m_record + "/second-lobby.log";
        m_lobby = e2e::SpawnVisitProgram({LOBBY_EXE, "--account=acct1", "--nickname=Nick1", "--mode=join",
                                          "--game_ip=127.0.0.1", "--game_port=" + port, "--start_on=12",
                                          "--launch=1", "--folder=" + m_lobbyDir, "--log=" + m_lobbyLog},
                                         m_record + "/second-lobby.out", &env);
        ASSERT_GT(m_lobby, 0);
    }

    // The table program the lobby started ("note table started pid N"), then the lobby and the viewer.
    void Stop() {
        if (m_lobby > 0) {
            const std::string log = tilehall::test::readFile(m_lobbyLog);
            const std::string mark = "note table started pid ";
            const size_t at = log.find(mark);
            if (at != std::string::npos) {
                const pid_t table = static_cast<pid_t>(std::atol(log.c_str() + at + mark.size()));
                if (table > 0)
                    ::kill(table, SIGTERM);
            }
            tilehall::test::stopProcess(m_lobby);
            m_lobby = -1;
        }
        if (m_viewer > 0) {
            tilehall::test::stopProcess(m_viewer);
            m_viewer = -1;
        }
        if (!m_runtime.empty()) {
            std::error_code error;
            std::filesystem::remove_all(m_runtime, error);
            m_runtime.clear();
        }
    }

    std::string Trace() const { return tilehall::test::readFile(m_trace); }
    std::string Errors() const { return tilehall::test::readFile(m_lobbyDir + "/table/ErrMsg.TXT"); }

private:
    std::string m_record;
    tilehall::test::TempDir m_temp;
    std::string m_runtime;
    std::string m_lobbyDir;
    std::string m_trace;
    std::string m_lobbyLog;
    pid_t m_viewer = -1;
    pid_t m_lobby = -1;
};

// The person at the visit's table: once both tables have their first turn line,
// a chat line typed into the option bar, then F1; the visit ends when the second
// table's trace shows both.
class Talker : public e2e::VisitWatch {
public:
    Talker(const std::unique_ptr<SecondTable>& other, std::function<void()> startOther,
           std::vector<std::string> awaited)
        : m_other(other), m_startOther(std::move(startOther)), m_awaited(std::move(awaited)) {}

    void OnStart(const std::string& tableDir) override {
        m_input = std::make_unique<e2e::TableInput>(tableDir);
    }

    bool OnIdle(const e2e::ServerTraffic& traffic) override {
        m_input->Step();
        const std::string turn = " <- 103 " + std::to_string(kSceneTurn);
        switch (m_stage) {
        case -1:
            // The second table starts once this one has joined, so this one is the chief.
            if (traffic.Contains(" -> 104 ") && traffic.Contains(" acct0 Nick0")) {
                m_startOther();
                m_stage = 0;
            }
            break;
        case 0:
            if (traffic.Contains("acct0" + turn) && traffic.Contains("acct1" + turn)) {
                m_input->Click(m_input->Control(IDC_OPTION, IDC_EDITBOX_CHAT));
                m_input->Type("hello table\r");
                m_stage = 1;
            }
            break;
        case 1:
            if (traffic.Contains("acct0 -> 103 118 hello table")) {
                m_input->Key(plat::VK_F1);
                m_stage = 2;
            }
            break;
        case 2:
            if (traffic.Contains("acct0 -> 103 138 "))
                m_stage = 3;
            break;
        default: {
            const std::string trace = m_other ? m_other->Trace() : std::string();
            bool all = true;
            for (const std::string& line : m_awaited)
                all = all && trace.find(line) != std::string::npos;
            return all;
        }
        }
        return false;
    }

    int Stage() const { return m_stage; }
    const std::string& Problem() const { return m_input->Problem(); }

private:
    const std::unique_ptr<SecondTable>& m_other;
    std::function<void()> m_startOther;
    std::vector<std::string> m_awaited;
    std::unique_ptr<e2e::TableInput> m_input;
    int m_stage = -1;
};

TEST(Chat, ChatAndAPhraseFromOneTableAreShownAndSpokenAtTheOther) {
    e2e::Visit visit;
    e2e::VisitOptions options;
    options.serverArgs = e2e::PatientPlayServer(2);
    // The second table stays connected after the first has left: the server is
    // stopped rather than waited for.
    options.serverExitMs = 3000;
    options.giveUpSeconds = 600;
    std::unique_ptr<SecondTable> other;
    // The relayed chat line in the second table's history, and the phrase's clip
    // (F1: emotion 0, phrase 0, index 43).
    const std::vector<std::string> awaited = {"history [Nick0]:hello table", "speech "};
    // The second table keeps its files in the visit's record folder.
    std::string port;
    options.beforeHost = [&](const std::string& serverPort) {
        other = std::make_unique<SecondTable>(visit.record);
        port = serverPort;
    };
    options.afterHost = [&] {
        if (other)
            other->Stop();
    };
    auto talker = std::make_unique<Talker>(
        other, [&] { other->Start(port); }, awaited);
    e2e::RunVisit(options, *talker, &visit);

    ASSERT_NE(other, nullptr);
    const std::string trace = other->Trace();
    EXPECT_TRUE(talker->Problem().empty()) << talker->Problem();
    EXPECT_FALSE(visit.gaveUp) << "stage " << talker->Stage() << "\n"
                               << visit.traffic << "\ntrace:\n"
                               << trace;
    EXPECT_EQ(visit.result, 0);
    // The server relays to both tables; the second shows and speaks what it got.
    EXPECT_NE(visit.traffic.find("acct1 <- 103 171 acct0 hello table"), std::string::npos) << visit.traffic;
    EXPECT_NE(visit.traffic.find("acct1 <- 103 203 0 0 "), std::string::npos) << visit.traffic;
    for (const std::string& line : awaited)
        EXPECT_NE(trace.find(line), std::string::npos) << line << " in\n" << trace;
    // The sender's character speaks with the first voice, in the sender's tone: the
    // chief's greeting when the game starts (the sender is the chief, the first to
    // join) and the phrase.
    std::vector<std::string> indexes;
    std::string tone;
    for (const std::string& line : e2e::Lines(trace)) {
        const size_t at = line.find("speech ");
        if (at == std::string::npos)
            continue;
        const std::vector<std::string> fields = e2e::Tokens(line.substr(at));
        ASSERT_EQ(fields.size(), 4u) << line;
        EXPECT_EQ(fields[1], "0") << line;
        EXPECT_TRUE(tone.empty() || fields[2] == tone) << line;
        tone = fields[2];
        indexes.push_back(fields[3]);
    }
    EXPECT_EQ(indexes, (std::vector<std::string>{"40", "43"})) << trace;
    EXPECT_EQ(other->Errors().find("SC_CHAT"), std::string::npos) << other->Errors();
    EXPECT_EQ(other->Errors().find("SC_PHRASE"), std::string::npos) << other->Errors();
}

} // namespace
