// One seat of a game played by the game server stand-in, every line passing
// through the real table client under the harness, which plays the seat the way a
// person does: it discards the drawn tile by a click on the own hand and answers
// claim offers through the claim dialog's buttons (a win when offered, a triplet
// when offered, else pass); the client builds and sends every request itself. The
// server's decision time is longer than any test, so the seat's moves must be the
// client's. The other three seats are computer players. The rejoin test cuts the
// connection mid-hand, lets the computer play the seat, and joins with a fresh
// client whose table must then match the server's.
#include <functional>
#include <memory>
#include <numeric>

#include "CGDialog.h"
#include "ClaimOption.h"
#include "GuiMessage.h"
#include "GuiSendPost.h"
#include "MahJongOptionIds.h"
#include "TableGame.h"
#include "TableHarness.h"
#include "TableState.h"
#include "TileCode.h"

using namespace table_test;

namespace {

constexpr int kDecisionMs = 3600 * 1000;

class PlayingServer : public TableHarness {
protected:
    struct Run {
        std::vector<std::string> received; // what the server sent the client's seat
        std::vector<std::string> answered; // what the client sent the server
        std::vector<std::string> serverLog;
        std::vector<std::string> playedForTheSeat; // moves the server made in the client's place
        int ownDiscards = 0, ownClaims = 0, ownWins = 0;
        int dropsAway = 0; // the seat's discards while its client was gone
    };

    // A fresh client-wide state, the first client started, and a new table.
    void Restart() {
        TearDown();
        SetUp();
        run = Run{};
        pending.clear();
        now = 0;
        service.now = 0;
    }

    // The person's seat in the server's sequence: 0 at fixed seats, drawn by lot otherwise.
    int Mine() const {
        int seat = game ? game->personSeat("acct0") : 0;
        return seat < 0 ? 0 : seat;
    }

    void StartGame(uint64_t seed,
                   gameserver::TableOptions::Seating seating = gameserver::TableOptions::Seating::Fixed) {
        gameserver::TableOptions options;
        options.seed = seed;
        options.people = 1;
        options.seating = seating;
        // One wind round keeps a cycle short.
        options.rounds = 1;
        options.cycles = 1;
        options.decisionMs = kDecisionMs;
        // The computer players take their time, so a seat left to them plays move by move.
        options.computerMs = 100;
        game = std::make_unique<gameserver::TableGame>(
            options,
            [this](int seat, const std::string& line) {
                if (seat == Mine() && game->connected(Mine())) {
                    pending.push_back(line);
                    run.received.push_back(line);
                } else if (seat == (Mine() + 1) % 4 && line.rfind("103 182 ", 0) == 0 &&
                           !game->connected(Mine()) && game->turnSeat() == Mine()) {
                    ++run.dropsAway;
                }
            },
            [this](const std::string& text) {
                run.serverLog.push_back(text);
                if (text.rfind("acct0: no answer in time", 0) == 0)
                    run.playedForTheSeat.push_back(game->awaited(Mine()));
            });
    }

    // A client as the host starts one: its join request goes out on the first pass.
    void Connect() {
        ClearSent();
        taken = 0;
        joined = false;
        StartJoined();
        client->OnGameServerConnected();
    }

    void Forward() {
        for (; taken < Sent().size(); ++taken) {
            const std::string& line = Sent()[taken];
            run.answered.push_back(line);
            if (line.rfind("103 122 ", 0) == 0)
                ++run.ownDiscards;
            if (!joined && line.rfind("104 ", 0) == 0)
                joined = game->join("acct0", "Nick0", now) == 0;
            else if (joined)
                game->receive(Mine(), line, now);
        }
    }

    void Deliver() {
        std::vector<std::string> lines;
        lines.swap(pending);
        for (const std::string& line : lines) {
            Feed(line);
            Pass();
        }
    }

    // The seat's move when the client offers one: the claim dialog's choice, or
    // the drawn tile clicked while discarding is on.
    bool PlayOwnMove() {
        CMJ16& c = *client;
        if (CGObject* dialog = c.m_pMahJongOptionDlg; dialog && dialog->IsVisible() == 1) {
            int choice = IDC_MAHJONG_OPTION_PASS;
            if (g_bClaimOption[CLAIM_OPTION_WIN] == 1) {
                choice = IDC_MAHJONG_OPTION_WIN;
                ++run.ownWins;
            } else if (g_bClaimOption[CLAIM_OPTION_TRIPLET] == 1) {
                choice = IDC_MAHJONG_OPTION_TRIPLET;
                ++run.ownClaims;
            }
            guiSendMessage(dialog, GUIM_COMMAND, guiMakeCommand(choice, GUIN_CLICKED), 0);
            return true;
        }
        PLAYER* own = c.QueryPlayer(0);
        if (c.m_nTurnSeat == 0 && c.m_pfnKeyDownModule == &DiscardKeyModule && own->nHandCount % 3 == 2) {
            c.PrivateHandClicked(SUIT_COUNT * own->nSuitCount + own->nHandCount - 1);
            return true;
        }
        return false;
    }

    // One pump: the client's lines go out, the server's come in, the seat moves, or
    // the clock goes on to what the server waits for (in frames while the deal runs).
    void Step() {
        Pass();
        client->UpdateGraphic();
        Forward();
        if (!pending.empty()) {
            Deliver();
            return;
        }
        if (PlayOwnMove())
            return;
        uint64_t due = game->nextDue();
        uint64_t step = client->m_bSceneAnimationStopped == 0 ? 40 : 1000;
        uint64_t next = due == UINT64_MAX ? now + step : std::max(now + 1, std::min(due, now + step));
        Advance(static_cast<uint32_t>(next - now));
        now = next;
        game->tick(now);
    }

    // Steps until the condition holds at a quiet moment (every line delivered and answered).
    bool StepUntil(const std::function<bool()>& done, int limit = 200000) {
        for (int i = 0; i < limit && !game->finished(); ++i) {
            Step();
            if (pending.empty() && taken == Sent().size() && done())
                return true;
        }
        return false;
    }

    // The table as the server holds it, seen from the person's seat: the own hand face
    // up, the others' counted, their concealed kongs face down.
    TableState ServerView() const {
        TableState view;
        const int mine = Mine();
        for (int c = 0; c < 4; ++c) {
            const int s = (mine + c) % 4;
            SeatState& seat = view.seats[c];
            seat.account = game->account(s);
            std::vector<int> hand = game->handOf(s);
            seat.handCount = static_cast<int>(hand.size());
            if (c == 0) {
                std::sort(hand.begin(), hand.end());
                seat.faces = hand;
            }
            static const int kType[5] = {1, 2, 4, 3, 3};
            for (auto meld : game->meldsOf(s)) {
                if (c != 0 && kType[meld.wireType] == 4)
                    meld.codes.assign(4, NO_TILE);
                seat.melds.push_back(MeldRow(kType[meld.wireType], meld.codes));
            }
            seat.flowers = game->flowersOf(s);
        }
        view.discards = game->discards();
        view.wallLeft = game->tilesLeft();
        view.rearTaken = game->rearTaken();
        view.frontTaken = 144 - view.wallLeft - view.rearTaken;
        view.turnSeat = game->turnSeat() < 0 ? game->turnSeat() : (game->turnSeat() - mine + 4) % 4;
        const gameserver::DealState& deal = game->dealState();
        view.roundWind = deal.roundWind % 4;
        view.bankerCount = deal.bankerCount;
        view.banker = game->account(deal.banker);
        view.breakWall = game->account(game->breakWallSequence());
        return view;
    }

    // The client's table against the server's; the server keeps no wall positions.
    void ExpectTableMatchesServer(const char* when) {
        TableState shown = SnapshotOf(*client);
        TableState expected = ServerView();
        expected.front = shown.front;
        expected.rear = shown.rear;
        EXPECT_EQ(shown, expected) << when;
    }

    // Whenever the table rests in a dealt hand, the client shows what the server holds.
    void CompareAtRest(int* compared) {
        if (game->inHand() && game->awaited(Mine()) != "deal" && client->m_bSceneAnimationStopped == 1 &&
            !HasFailure()) {
            ExpectTableMatchesServer("in the hand");
            ++*compared;
        }
    }

    void ExpectNoFormatError() {
        for (const std::string& line : log.lines) {
            EXPECT_EQ(line.find("format error"), std::string::npos) << line;
            EXPECT_EQ(line.find("catch"), std::string::npos) << line;
            // A good line of the server is never refused for the hand it acts on.
            EXPECT_EQ(line.find("not in the hand of seat"), std::string::npos) << line;
            EXPECT_EQ(line.find("has no room!"), std::string::npos) << line;
        }
    }

    // Every move of the seat came from its client, and none was refused.
    void ExpectTheClientPlayedItsSeat() {
        for (const std::string& phase : run.playedForTheSeat)
            EXPECT_TRUE(phase != "flower" && phase != "draw" && phase != "turn" && phase != "claim" &&
                        phase != "rob")
                << "the server played the seat's " << phase;
        for (const std::string& text : run.serverLog)
            EXPECT_EQ(text.find("acct0: refused"), std::string::npos) << text;
    }

    std::unique_ptr<gameserver::TableGame> game;
    std::vector<std::string> pending;
    Run run;
    uint64_t now = 0;
    size_t taken = 0;
    bool joined = false;
};

int Count(const std::vector<std::string>& lines, const std::string& prefix) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

} // namespace

TEST_F(PlayingServer, TheClientPlaysAWholeCycleOfItsSeat) {
    StartGame(2007);
    Connect();
    int compared = 0;
    StepUntil([&] {
        CompareAtRest(&compared);
        return false;
    });
    EXPECT_GT(compared, 100);
    ASSERT_TRUE(game->finished());
    EXPECT_GE(game->handsPlayed(), 4);
    std::array<long, 4> money = game->tableMoney();
    EXPECT_EQ(std::accumulate(money.begin(), money.end(), 0L), 0);
    ExpectNoFormatError();
    ExpectTheClientPlayedItsSeat();
    // The client answered the join and started the game as the chief.
    auto sent = [&](const std::string& line) {
        return std::find(run.answered.begin(), run.answered.end(), line) != run.answered.end();
    };
    EXPECT_TRUE(sent("103 107 0 ENC0"));
    EXPECT_TRUE(sent("103 114 cpu3"));
    EXPECT_TRUE(sent("103 108"));
    EXPECT_TRUE(sent("103 140 0"));
    EXPECT_GT(run.received.size(), 500u);
    // The seat drew, discarded and answered claims itself, and each discard it sent reached the table.
    EXPECT_GT(Count(run.answered, "103 121"), 10);
    EXPECT_GT(run.ownDiscards, 10);
    EXPECT_GT(Count(run.answered, "103 132 ") + run.ownClaims + run.ownWins, 0);
    for (const std::string& line : run.answered) {
        if (line.rfind("103 122 ", 0) != 0)
            continue;
        EXPECT_NE(std::find(run.received.begin(), run.received.end(), "103 182 " + line.substr(8)),
                  run.received.end())
            << line;
    }
}

// Seats drawn by lot: the table turns the server's order round the person's place.
TEST_F(PlayingServer, TheClientFollowsTheTableAtADrawnSeat) {
    int drawnElsewhere = 0;
    for (uint64_t seed : {2007u, 5u, 77u}) {
        SCOPED_TRACE(seed);
        Restart();
        StartGame(seed, gameserver::TableOptions::Seating::Drawn);
        Connect();
        int compared = 0;
        StepUntil([&] {
            CompareAtRest(&compared);
            return game->handsPlayed() >= 2;
        });
        EXPECT_GT(compared, 20);
        EXPECT_GE(game->handsPlayed(), 2);
        drawnElsewhere += Mine() != 0;
        ExpectNoFormatError();
        ExpectTheClientPlayedItsSeat();
    }
    EXPECT_GT(drawnElsewhere, 0);
}

TEST_F(PlayingServer, TheSameSeedGivesTheSameGame) {
    StartGame(31);
    Connect();
    StepUntil([] { return false; });
    Run first = run;
    Restart();
    StartGame(31);
    Connect();
    StepUntil([] { return false; });
    EXPECT_EQ(first.received, run.received);
    EXPECT_EQ(first.answered, run.answered);
}

// The connection is cut mid-hand and the computer plays the seat until the moment
// of each row; a fresh client then joins, its table is the server's after the
// rejoin lines and again a few turns on, and it plays the hand to its end.
TEST_F(PlayingServer, AClientThatJoinsAgainMidHandCatchesUpAndPlaysTheHandToItsEnd) {
    struct Row {
        const char* moment;
        std::function<bool()> reached;
    };
    const Row rows[] = {
        {"after two of the seat's discards by the computer",
         [this] { return run.dropsAway >= 2 && game->inHand(); }},
        {"while the seat owes its discard",
         [this] { return run.dropsAway >= 1 && game->awaited(Mine()) == "turn"; }},
        {"while the seat owes its draw request",
         [this] { return run.dropsAway >= 1 && game->awaited(Mine()) == "draw"; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.moment);
        Restart();
        StartGame(2007);
        Connect();
        ASSERT_TRUE(StepUntil([&] { return game->inHand() && run.ownDiscards >= 3; }));
        ExpectTableMatchesServer("before the connection is cut");

        // The connection is cut; the first client is gone before the next one starts.
        game->leave(0, now);
        TearDown();
        SetUp();
        pending.clear();
        ASSERT_TRUE(StepUntil([&] { return row.reached(); }, 5000));
        ASSERT_TRUE(game->inHand());
        const int handsBefore = game->handsPlayed();
        const size_t computerMoves = run.playedForTheSeat.size();
        const std::string owed = game->awaited(Mine());

        Connect();
        Pass();
        Forward();
        ASSERT_TRUE(joined);
        Deliver();
        ExpectTableMatchesServer("after the rejoin lines");
        const int discards = run.ownDiscards;
        const int draws = Count(run.answered, "103 121");
        ASSERT_TRUE(StepUntil([&] { return run.ownDiscards >= discards + 3; }));
        ASSERT_EQ(game->handsPlayed(), handsBefore) << "the hand still runs";
        ExpectTableMatchesServer("a few turns after the rejoin");
        if (owed == "draw") {
            EXPECT_GT(Count(run.answered, "103 121"), draws) << "the draw offer was asked again";
        }
        ASSERT_TRUE(StepUntil([&] { return game->handsPlayed() > handsBefore; }));
        EXPECT_EQ(run.playedForTheSeat.size(), computerMoves);
        ExpectNoFormatError();
        ExpectTheClientPlayedItsSeat();
    }
}
