// The rejoin scenario played by the game server stand-in against two scripted
// connections, the chief from the start and a visitor that connects into the
// running hand; each connection's lines are then replayed, in turn, into a real
// table client. The visitor's table, rebuilt from the rejoin lists, must be the
// chief's table once the lists are in, and again at the end of the scenario.
#include <chrono>
#include <thread>

#include "GameServer.h"
#include "Scenario.h"
#include "ScriptedClient.h"
#include "TableHarness.h"
#include "TableState.h"

namespace table_test {
namespace {

using Lines = std::vector<std::pair<int, std::string>>;

struct Recording {
    gameserver::Scenario scenario;
    Lines chief, visitor;
};

// Plays the scenario on loopback; the visitor connects once the chief holds its seat.
void Record(Recording* out) {
    std::string error;
    ASSERT_TRUE(out->scenario.load(std::string(TILEHALL_RUN_DIR) + "/scenarios/rejoin.txt", {}, &error))
        << error;
    gameserver::ServerOptions options;
    options.overallTimeoutMs = 5000;
    options.expectTimeoutMs = 5000;
    gameserver::GameServer server(out->scenario, options);
    ASSERT_TRUE(server.listen(&error)) << error;
    gameserver::GameResult result;
    std::thread serverThread([&] { result = server.run(); });
    ScriptedClient chief(out->scenario, "acct0"), visitor(out->scenario, "visitor");
    chief.setCapture("nick", "Nick0");
    visitor.setCapture("vnick", "Nick5");
    std::string chiefResult, visitorResult;
    std::thread chiefThread([&] { chiefResult = chief.play(server.port()); });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (chief.arrived() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::thread visitorThread([&] { visitorResult = visitor.play(server.port()); });
    chiefThread.join();
    visitorThread.join();
    serverThread.join();
    ASSERT_TRUE(result.passed) << result.message << "; the chief: " << chiefResult
                               << "; the visitor: " << visitorResult;
    ASSERT_EQ(chiefResult, "");
    ASSERT_EQ(visitorResult, "");
    out->chief = chief.received();
    out->visitor = visitor.received();
}

int LineOf(const gameserver::Scenario& scenario, const std::string& text) {
    int found = 0;
    for (const gameserver::Step& step : scenario.steps())
        if (step.source.find(text) != std::string::npos)
            found = step.lineNo;
    return found;
}

class RejoinScenario : public TableHarness {
protected:
    // Feeds the lines sent before scenario line `before`, each with a frame.
    void ReplayUntil(const Lines& lines, int before) {
        for (; next < lines.size() && lines[next].first < before; ++next) {
            Feed(lines[next].second);
            Pass();
            Advance(40);
            client->UpdateGraphic();
        }
    }
    void Restart() {
        TearDown();
        SetUp();
        ClearSent();
        next = 0;
    }
    size_t next = 0;
};

// The chief sees its own hand; the visitor sees every hand face down.
TableState WithoutOwnFaces(TableState state) {
    state.seats[0].faces.clear();
    return state;
}

TEST_F(RejoinScenario, TheVisitorReachesTheChiefsTableAndFollowsTheHand) {
    Recording recording;
    Record(&recording);
    if (HasFatalFailure())
        return;
    const int end = 1 << 30;
    const int synchronised = LineOf(recording.scenario, "S[visitor]> 103 231 3 ") + 1;
    const int lists = LineOf(recording.scenario, "S[visitor]> 103 173 ");
    const int firstHand = LineOf(recording.scenario, "S[visitor]> 103 231 0 ");
    ASSERT_GT(synchronised, 1);

    StartJoined();
    ReplayUntil(recording.chief, synchronised);
    const TableState chiefAtRejoin = SnapshotOf(*client);
    ReplayUntil(recording.chief, end);
    const TableState chiefAtEnd = SnapshotOf(*client);
    EXPECT_EQ(chiefAtRejoin.seats[0].melds.size(), 1u) << chiefAtRejoin;
    EXPECT_EQ(chiefAtRejoin.seats[3].melds.size(), 1u) << chiefAtRejoin;
    EXPECT_EQ(chiefAtEnd.seats[1].melds.size(), 1u) << chiefAtEnd;
    EXPECT_EQ(chiefAtEnd.seats[2].flowers.size(), 1u) << chiefAtEnd;

    Restart();
    StartJoined("visitor", "Nick5", "ENC5");
    ReplayUntil(recording.visitor, lists);
    EXPECT_EQ(client->GetPlayerType(), 1);
    EXPECT_EQ(client->IsGameStateSynchronized(), 0);
    EXPECT_EQ(client->m_nTurnSeat, -1) << "the turn before the lists is dropped";
    ReplayUntil(recording.visitor, firstHand);
    EXPECT_EQ(client->IsGameStateSynchronized(), 0) << "no hand has come yet";
    ReplayUntil(recording.visitor, synchronised);
    EXPECT_EQ(client->IsGameStateSynchronized(), 1);
    EXPECT_EQ(SnapshotOf(*client), WithoutOwnFaces(chiefAtRejoin));
    ReplayUntil(recording.visitor, end);
    EXPECT_EQ(SnapshotOf(*client), WithoutOwnFaces(chiefAtEnd));
    // A visitor answers the join and the records, and makes no move of its own.
    for (const std::string& line : Sent())
        EXPECT_TRUE(line.rfind("104 ", 0) == 0 || line.rfind("103 107 ", 0) == 0 ||
                    line.rfind("103 114 ", 0) == 0 || line.rfind("103 112 ", 0) == 0)
            << line;
    for (const std::string& line : log.lines)
        EXPECT_EQ(line.find("format error"), std::string::npos) << line;
}

// A client whose lists come again (the server sends the state anew after another
// player type line) shows the new lists' discards, not both lists'.
TEST_F(RejoinScenario, ListsThatComeAgainReplaceTheDiscards) {
    StartJoined("visitor", "Nick5", "ENC5");
    const std::vector<std::string> lists = {"103 162 acct0", "103 161 1",
                                            "103 156 4 1 0 acct0 Nick0 acct1 Nick1 acct2 Nick2 acct3 Nick3 "
                                            "visitor Nick5",
                                            "103 173 0 0 0 0 1", "103 176 acct0 acct1 acct2 acct3"};
    Handle(lists);
    Handle({"103 194 12 0 77 2 96 80 0"});
    ASSERT_EQ(
        std::vector<int>(client->m_nDiscardedTile, client->m_nDiscardedTile + client->m_nDiscardedTileCount),
        (std::vector<int>{96, 80}));
    Handle({"103 161 1", "103 173 0 0 0 0 3", "103 176 acct0 acct1 acct2 acct3",
            "103 194 12 0 75 3 96 80 324 0"});
    EXPECT_EQ(
        std::vector<int>(client->m_nDiscardedTile, client->m_nDiscardedTile + client->m_nDiscardedTileCount),
        (std::vector<int>{96, 80, 324}));
    EXPECT_EQ(client->GetStockpileRemain(), 75);
}

} // namespace
} // namespace table_test
