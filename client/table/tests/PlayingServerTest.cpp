// One seat of a whole cycle played by the game server stand-in, every line
// passing through the real table client under the harness: the client reads each
// line of the game without a format error, and its own lines (join, records, the
// chief's start, its tone, keep-alives) are what the server takes. The table's
// play handlers are still placeholders, so the server plays the seat's moves
// when their answers do not come; the other three seats are computer players.
#include <numeric>

#include "TableGame.h"
#include "TableHarness.h"

using namespace table_test;

namespace {

class PlayingServer : public TableHarness {
protected:
    struct Run {
        std::vector<std::string> received; // what the server sent the client's seat
        std::vector<std::string> answered; // what the client sent the server
        std::array<long, 4> money{};
        int hands = 0;
        bool finished = false;
    };

    Run play(uint64_t seed) {
        Run run;
        gameserver::TableOptions options;
        options.seed = seed;
        options.people = 1;
        options.cycles = 1;
        std::vector<std::string> pending;
        gameserver::TableGame game(
            options,
            [&](int seat, const std::string& line) {
                if (seat == 0 && game.connected(0)) {
                    pending.push_back(line);
                    run.received.push_back(line);
                }
            },
            [](const std::string&) {});
        ClearSent();
        service.now = 0;
        StartJoined();
        client->OnGameServerConnected();
        uint64_t now = 0;
        size_t taken = 0;
        bool joined = false;
        for (int step = 0; step < 200000 && !game.finished(); ++step) {
            Pass();
            for (; taken < Sent().size(); ++taken) {
                const std::string& line = Sent()[taken];
                run.answered.push_back(line);
                if (!joined && line.rfind("104 ", 0) == 0)
                    joined = game.join("acct0", "Nick0", now) == 0;
                else if (joined)
                    game.receive(0, line, now);
            }
            if (!pending.empty()) {
                std::vector<std::string> lines;
                lines.swap(pending);
                for (const std::string& line : lines) {
                    Feed(line);
                    Pass();
                }
                continue;
            }
            // Nothing in flight: the clock moves on to what the server waits for next.
            uint64_t due = game.nextDue();
            uint64_t next = due == UINT64_MAX ? now + 1000 : std::max(now + 1, std::min(due, now + 1000));
            Advance(static_cast<uint32_t>(next - now));
            now = next;
            game.tick(now);
        }
        run.money = game.tableMoney();
        run.hands = game.handsPlayed();
        run.finished = game.finished();
        return run;
    }
};

} // namespace

TEST_F(PlayingServer, AWholeCycleReachesTheClientWithoutAFormatError) {
    Run run = play(2007);
    ASSERT_TRUE(run.finished);
    EXPECT_GE(run.hands, 4);
    EXPECT_EQ(std::accumulate(run.money.begin(), run.money.end(), 0L), 0);
    for (const std::string& line : log.lines)
        EXPECT_EQ(line.find("format error"), std::string::npos) << line;
    // The client answered the join and started the game as the chief.
    auto sent = [&](const std::string& line) {
        return std::find(run.answered.begin(), run.answered.end(), line) != run.answered.end();
    };
    EXPECT_TRUE(sent("103 107 0 ENC0"));
    EXPECT_TRUE(sent("103 114 cpu3"));
    EXPECT_TRUE(sent("103 108"));
    EXPECT_TRUE(sent("103 140 0"));
    EXPECT_GT(run.received.size(), 500u);
}

TEST_F(PlayingServer, TheSameSeedGivesTheSameGame) {
    Run first = play(31);
    TearDown();
    SetUp();
    Run second = play(31);
    EXPECT_EQ(first.received, second.received);
    EXPECT_EQ(first.answered, second.answered);
}
