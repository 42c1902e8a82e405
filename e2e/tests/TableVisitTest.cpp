// Table visits through the real client library: the host joins the game server
// that the lobby names and plays a scenario with it; once the server has seen the
// line the test waits for, a queued WM_CLOSE ends the visit and the host shuts
// down in order.
#include <gtest/gtest.h>

#include "TablePerson.h"
#include "TableVisit.h"
#include "TestEnv.h"

namespace {

using e2e::Visit;

// The last line join-to-start.txt sends before its closing wait. A visit closed on the
// ready line before it raced the server's remaining lines: on a busy machine the table
// could leave first, and the server then failed on a closed connection.
constexpr const char* kScenarioDone = "acct0 <- 103 178";

TEST(TableVisit, JoinsSendsTheKeepAliveAndShutsDownOnAQueuedClose) {
    Visit visit;
    e2e::RunVisit("client-spine.txt", "acct0 -> 103 141", &visit);
    const std::string& traffic = visit.traffic;
    e2e::ExpectVisitEndedInOrder(visit);
    EXPECT_TRUE(visit.windowShown) << "the client shows the main window";
    EXPECT_NE(traffic.find("acct0 -> 104 kzt50931 acct0 Nick0"), std::string::npos) << traffic;
    EXPECT_NE(traffic.find("acct0 -> 103 141"), std::string::npos) << traffic;
    EXPECT_EQ(visit.serverExit, 0) << traffic;
    // No user is ever listed in this visit, the own one included. The scenario's
    // end may close the connection before the table has gone.
    e2e::ExpectOnlyExpectedErrors(visit, {"CMJ16::OnExit: QueryUser my account fail!"}, true);
}

TEST(TableVisit, JoinsTheTableIsDealtTheFirstHandAndSaysItIsReady) {
    Visit visit;
    e2e::RunVisit("join-to-start.txt", kScenarioDone, &visit);
    const std::string& traffic = visit.traffic;
    e2e::ExpectVisitEndedInOrder(visit);
    e2e::ExpectInOrder(traffic,
                       {"acct0 -> 103 107 0 ", "acct0 -> 103 114 acct0", "acct0 -> 103 112 acct3 33 1 2",
                        "acct0 -> 103 108", "acct0 <- 103 152", "acct0 -> 103 140 ", "acct0 <- 103 177 0",
                        "acct0 -> 103 119", "acct0 <- 103 179 ", "acct0 -> 103 120"});
    EXPECT_EQ(visit.serverExit, 0) << traffic;
    // Nothing but the server's close is logged.
    e2e::ExpectOnlyExpectedErrors(visit, {}, true);
}

// A risen stake: the deal announces it modal for four seconds, which end by
// themselves, and goes on to its ready line with nothing logged.
TEST(TableVisit, ADealWithARisenStakeAnnouncesItAndStillSaysItIsReady) {
    tilehall::test::TempDir temp;
    std::string scenario;
    int risen = 0;
    for (const std::string& line :
         e2e::Lines(tilehall::test::readFile(e2e::ScenarioPath("join-to-start.txt")))) {
        scenario += line + "\n";
        if (e2e::StartsWith(line, "S> 103 177 0")) {
            scenario += "S> 103 208 2.0\n";
            ++risen;
        }
    }
    ASSERT_EQ(risen, 1) << "SC_BREAKWALL, before the deal";
    const std::string path = temp.path() + "/rise-stake.txt";
    tilehall::test::writeFile(path, scenario);
    e2e::AwaitLine watch(kScenarioDone);
    e2e::VisitOptions options;
    options.scenario = path;
    Visit visit;
    e2e::RunVisit(options, watch, &visit);
    e2e::ExpectVisitEndedInOrder(visit);
    e2e::ExpectInOrder(visit.traffic,
                       {"acct0 <- 103 208 2.0", "acct0 -> 103 119", "acct0 <- 103 179 ", "acct0 -> 103 120"});
    EXPECT_EQ(visit.serverExit, 0) << visit.traffic;
    EXPECT_EQ(visit.errors.find("RiseStakeProc"), std::string::npos) << visit.errors;
    EXPECT_EQ(visit.errors.find("GameSettingInfoProc"), std::string::npos) << visit.errors;
    e2e::ExpectOnlyExpectedErrors(visit, {}, true);
}

// A person leaving mid-game: the quit panel slides out, its quit button asks with the
// table's message box, Space answers OK, and the table sends its one leave line and
// goes once the server has closed; no box of the host, nothing logged.
TEST(TableVisit, APersonQuittingMidGameIsAskedAndLeavesCleanly) {
    tilehall::test::TempDir temp;
    std::string scenario;
    for (const std::string& line :
         e2e::Lines(tilehall::test::readFile(e2e::ScenarioPath("join-to-start.txt")))) {
        scenario += line + "\n";
        if (e2e::StartsWith(line, "C> 103 120"))
            break;
    }
    scenario += "C> 105                                       # QUIT_REQUEST, once\n";
    const std::string path = temp.path() + "/quit-mid-game.txt";
    tilehall::test::writeFile(path, scenario);
    e2e::TablePerson person;
    person.QuitAfter("-> 103 120", true);
    e2e::VisitOptions options;
    options.scenario = path;
    Visit visit;
    e2e::RunVisit(options, person, &visit);
    ASSERT_TRUE(person.Problem().empty()) << person.Problem();
    EXPECT_TRUE(person.Quitting());
    e2e::ExpectScenarioPassed(visit);
    size_t leaves = 0;
    for (const std::string& line : e2e::Lines(visit.traffic))
        leaves += e2e::StartsWith(line, "acct0 -> 105") ? 1 : 0;
    EXPECT_EQ(leaves, 1u) << visit.traffic;
    EXPECT_EQ(visit.errors.find("QuitProc"), std::string::npos) << visit.errors;
    EXPECT_EQ(visit.errors.find("MessageBoxProc"), std::string::npos) << visit.errors;
}

} // namespace
