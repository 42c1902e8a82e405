// Two real tables at one playing server, each a host driven by its own person:
// the visit's table (acct0, the chief) in this process, and a second visit of
// this test program (acct1) that joins the same server from a runtime folder of
// its own. acct1 sends a temper through the temper dialog; the server relays it
// and acct0's table shows it on acct1's panel. acct0's person then blocks acct1 in
// the user list, whose box lies over acct1's seat panel, and sends a temper of its
// own; acct1's next temper reaches acct0's table but is not shown there.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "DialogIds.h"
#include "OptionIds.h"
#include "SteppedPerson.h"
#include "TemperIds.h"
#include "TestEnv.h"
#include "TraceLines.h"
#include "UserListIds.h"

extern char** environ;

namespace {

constexpr const char* kPortVar = "E2E_SECOND_TABLE_PORT";
constexpr const char* kTrafficVar = "E2E_SECOND_TABLE_TRAFFIC";

using Click = e2e::DialogClick;

// Clicks through the dialogs, then waits for the line that ends the visit, and a
// hundred host passes more: a line the table would show has been read and shown by then.
class Clicker : public e2e::DialogClicker {
public:
    Clicker(std::vector<Click> steps, std::string end)
        : DialogClicker(std::move(steps)), m_end(std::move(end)) {}

protected:
    bool Finished(const e2e::ServerTraffic& traffic, e2e::TableInput& input) const override {
        if (!traffic.Contains(m_end))
            return false;
        if (!m_settling) {
            m_settling = true;
            input.Passes(100);
            return false;
        }
        return input.Idle();
    }

private:
    std::string m_end;
    mutable bool m_settling = false;
};

// acct1's tempers (the dialog's second, then its third) relayed to acct0.
const std::string kTemperAtFirst = "acct0 <- 103 219 1 2 ";
const std::string kBlockedTemperAtFirst = "acct0 <- 103 219 1 3 ";
// acct0's own temper, sent once acct1 is blocked.
const std::string kFirstsTemper = "acct0 -> 103 218 1 ";

std::vector<Click> SecondPersonSteps() {
    const std::string turn = "acct1 <- 103 180";
    return {
        {turn, IDC_OPTION, IDC_PUSHBUTTON_OPTION_TEMPER, ""},
        {turn, IDC_TEMPER, IDC_PUSHBUTTON_TEMPER1 + 1, "acct1 -> 103 218 2 "},
        {kFirstsTemper, IDC_OPTION, IDC_PUSHBUTTON_OPTION_TEMPER, ""},
        {kFirstsTemper, IDC_TEMPER, IDC_PUSHBUTTON_TEMPER1 + 2, "acct1 -> 103 218 3 "},
    };
}

// The second table's person: run by the first visit as its own process.
TEST(TwoTables, DISABLED_SecondPerson) {
    const char* port = std::getenv(kPortVar);
    const char* traffic = std::getenv(kTrafficVar);
    if (!port || !traffic)
        GTEST_SKIP() << "run by TwoTables.ATemperIsShownUntilItsSenderIsBlocked";
    Clicker person(SecondPersonSteps(), kBlockedTemperAtFirst);
    e2e::VisitOptions options;
    options.joinPort = port;
    options.joinTraffic = traffic;
    options.lobbyArgs = {"--account=acct1", "--nickname=Nick1"};
    options.giveUpSeconds = 600;
    e2e::Visit visit;
    e2e::RunVisit(options, person, &visit);
    ASSERT_TRUE(person.Problem().empty()) << person.Problem();
    EXPECT_FALSE(visit.gaveUp);
    EXPECT_EQ(person.Done(), SecondPersonSteps().size());
}

std::string OwnProgram() {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

TEST(TwoTables, ATemperIsShownUntilItsSenderIsBlocked) {
    e2e::TraceLines trace;
    e2e::TraceScope tracing(trace);
    e2e::Visit visit;
    e2e::VisitOptions options;
    options.serverArgs = e2e::PatientPlayServer(2);
    options.serverExitMs = 3000;
    options.giveUpSeconds = 600;

    // The second person's process: its own runtime folder, so the single-instance
    // rule and the lobby window of one never meet the other's.
    char runtime[] = "/tmp/e2etwoXXXXXX";
    ASSERT_NE(::mkdtemp(runtime), nullptr);
    ::chmod(runtime, 0700);
    pid_t second = -1;
    std::string port;
    options.beforeHost = [&](const std::string& serverPort) { port = serverPort; };
    options.afterHost = [&] {
        if (second > 0) {
            EXPECT_EQ(tilehall::test::waitProcess(second, 120000), 0) << "the second person's visit";
        }
        second = -1;
    };
    auto startSecond = [&] {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (!e2e::StartsWith(*e, "XDG_RUNTIME_DIR="))
                env.push_back(*e);
        env.push_back(std::string("XDG_RUNTIME_DIR=") + runtime);
        env.push_back(std::string(kPortVar) + "=" + port);
        env.push_back(std::string(kTrafficVar) + "=" + visit.record + "/gameserver.out");
        second = e2e::SpawnVisitProgram({OwnProgram(), "--gtest_filter=TwoTables.DISABLED_SecondPerson",
                                         "--gtest_also_run_disabled_tests"},
                                        visit.record + "/second-person.out", &env);
    };

    // The second person starts once this table has joined: this one is the chief.
    class First : public Clicker {
    public:
        First(std::vector<Click> steps, std::function<void()> start)
            : Clicker(std::move(steps), kBlockedTemperAtFirst), m_start(std::move(start)) {}
        bool OnIdle(const e2e::ServerTraffic& traffic) override {
            if (!m_started && traffic.Contains(" -> 104 ") && traffic.Contains(" acct0 Nick0")) {
                m_started = true;
                m_start();
            }
            return Clicker::OnIdle(traffic);
        }

    private:
        std::function<void()> m_start;
        bool m_started = false;
    } person(
        {
            {kTemperAtFirst, IDC_OPTION, IDC_PUSHBUTTON_OPTION_QUERY, ""},
            // The users as the last player list gave them: acct1 second.
            {kTemperAtFirst, IDC_USER_LIST, IDC_USER_LIST_BLOCK + USER_LIST_ROW_STEP, ""},
            {kTemperAtFirst, IDC_USER_LIST, IDC_USER_LIST_CLOSE, ""},
            {kTemperAtFirst, IDC_OPTION, IDC_PUSHBUTTON_OPTION_TEMPER, ""},
            {kTemperAtFirst, IDC_TEMPER, IDC_PUSHBUTTON_TEMPER1, kFirstsTemper},
        },
        startSecond);
    e2e::RunVisit(options, person, &visit);
    std::error_code error;
    std::filesystem::remove_all(runtime, error);

    ASSERT_TRUE(person.Problem().empty()) << person.Problem();
    EXPECT_FALSE(visit.gaveUp) << visit.traffic;
    EXPECT_EQ(person.Done(), 5u);
    e2e::ExpectInOrder(visit.traffic, {"acct1 -> 103 218 2 ", kTemperAtFirst, kFirstsTemper,
                                       "acct1 -> 103 218 3 ", kBlockedTemperAtFirst});
    const std::string traced = trace.All();
    const std::string prefix = e2e::kTracePrefix;
    // acct1 sits at the seat after this one's: panel 1, with the temper's text.
    EXPECT_NE(traced.find(prefix + "panel 1 temper 2 "), std::string::npos) << traced;
    EXPECT_EQ(traced.find(prefix + "panel 1 temper 3 "), std::string::npos)
        << "a blocked sender's temper is not shown\n"
        << traced;
}

} // namespace
