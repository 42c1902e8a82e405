// The playing game server: the rules of a hand and of the table as tables of
// cases, scoring on known hands, whole cycles of four computer players on a
// virtual clock, and a person's lines checked, cut off and rejoined.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "ComputerPlayer.h"
#include "GameProtocol.h"
#include "HandRules.h"
#include "Loopback.h"
#include "MessageIndex.h"
#include "Scoring.h"
#include "TableGame.h"
#include "TableRules.h"

using namespace gameserver;

namespace {

// Kinds written short: "1m".."9m" characters, "1p".."9p" dots, "1s".."9s" bamboo,
// "E S W N" winds, "C F P" dragons (red, green, white).
int kindOf(const std::string& t) {
    if (t.size() == 1) {
        const std::string honours = "ESWNCFP";
        return kFirstWind + static_cast<int>(honours.find(t[0]));
    }
    int rank = t[0] - '0';
    int suit = t[1] == 'm' ? 0 : t[1] == 'p' ? 1 : 2;
    return kFirstNumber + suit * 9 + rank - 1;
}

KindCounts counts(const std::string& text) {
    KindCounts c{};
    std::istringstream in(text);
    for (std::string t; in >> t;)
        ++c[kindOf(t)];
    return c;
}

} // namespace

TEST(HandRules, TileKindsFollowTheClientsNumbering) {
    EXPECT_EQ(tileKind(4), 16);   // 1 character
    EXPECT_EQ(tileKind(103), 33); // 9 dots, copy 3
    EXPECT_EQ(tileKind(132), 34); // 1 bamboo
    EXPECT_EQ(tileKind(256), 9);  // east
    EXPECT_EQ(tileKind(331), 15); // last dragon
    EXPECT_EQ(tileKind(512), 1);
    EXPECT_EQ(tileKind(588), 8);
    EXPECT_EQ(tileKind(514), 0); // flowers have copy 0 only
    EXPECT_EQ(tileKind(1024), 0);
    EXPECT_EQ(tileKind(40), 0);
}

TEST(HandRules, WinningShapesWaitsAndDistanceFromReady) {
    struct Case {
        const char* hand;
        bool wins;
    } cases[] = {
        {"1m 1m 1m 2m 3m 4m E E", true},
        {"E E E S S 1p 2p 3p", true},
        {"E E S S 1p 2p 3p 4p", false},    // two honour pairs
        {"E E E E 1p 1p 2p 3p", false},    // four of a wind is no triplet plus a single
        {"1m 1m 2m 2m 3m 3m 5p 5p", true}, // two sequences and a pair
        {"1m 1m 2m 3m 4m", true},
        {"8m 9m 1m 1m 1m", false},                                    // no sequence runs past nine
        {"1m 2m 3m 4m 5m 6m 7m 8m 9m 1p 2p 3p 4p 5p 6p 9s 9s", true}, // five sets and a pair
        {"1m 1m 1m 2m 2m 2m 3m 3m 3m 4m 4m", true},                   // read either as triplets or sequences
    };
    for (const auto& c : cases)
        EXPECT_EQ(isWinningShape(counts(c.hand)), c.wins) << c.hand;

    EXPECT_EQ(waitingKinds(counts("1m 2m 3m 4m")), (std::vector<int>{kindOf("1m"), kindOf("4m")}));
    EXPECT_EQ(waitingKinds(counts("1m 1m 1m 2m")), (std::vector<int>{kindOf("2m"), kindOf("3m")}));
    EXPECT_EQ(waitingKinds(counts("1m 1m 1m 1m 2m 3m 4m")), std::vector<int>{kindOf("4m")}); // no fifth 1m
    EXPECT_EQ(waitingKinds(counts("1m 3m E E")), std::vector<int>{kindOf("2m")});
    EXPECT_TRUE(waitingKinds(counts("1m 5m 9p E")).empty());

    EXPECT_EQ(tilesFromReady(counts("1m 2m 3m 4m 5m 6m 7m 8m 9m 1p 2p 3p 4p 5p 6p 9s 9s"), 5), -1);
    EXPECT_EQ(tilesFromReady(counts("1m 2m 3m 4m 5m 6m 7m 8m 9m 1p 2p 3p 4p 5p 6p 9s"), 5), 0);
    EXPECT_EQ(tilesFromReady(counts("1m 2m 3m 4m 5m 6m 7m 8m 9m 1p 2p 3p 4p 5p 9s E"), 5), 1);
    EXPECT_EQ(tilesFromReady(counts("E"), 0), 0);
}

TEST(TableRules, ClaimsOnADiscard) {
    KindCounts hand = counts("2m 3m 4m 4m 5m 5m 5m E E");
    // Only the seat after the discarder may make a sequence.
    ClaimOptions left = claimOptions(hand, kindOf("4m"), true, false, true);
    EXPECT_TRUE(left.triplet);
    EXPECT_FALSE(left.kong);
    EXPECT_EQ(left.sequences,
              (std::vector<std::array<int, 2>>{{kindOf("3m"), kindOf("5m")}, {kindOf("2m"), kindOf("3m")}}));
    ClaimOptions across = claimOptions(hand, kindOf("4m"), false, false, true);
    EXPECT_TRUE(across.sequences.empty());
    EXPECT_TRUE(across.triplet);

    ClaimOptions seq = claimOptions(counts("2m 3m 5m 6m"), kindOf("4m"), true, false, true);
    EXPECT_EQ(seq.sequences,
              (std::vector<std::array<int, 2>>{
                  {kindOf("5m"), kindOf("6m")}, {kindOf("3m"), kindOf("5m")}, {kindOf("2m"), kindOf("3m")}}));

    EXPECT_TRUE(claimOptions(hand, kindOf("5m"), false, false, true).kong);
    // A ready hand and a spent wall only win.
    ClaimOptions ready = claimOptions(hand, kindOf("5m"), true, true, true);
    EXPECT_FALSE(ready.kong || ready.triplet || !ready.sequences.empty());
    ClaimOptions last = claimOptions(counts("1m 2m 3m 5m 5m 5m E"), kindOf("E"), true, false, false);
    EXPECT_TRUE(last.win);
    EXPECT_FALSE(claimOptions(counts("1m 2m 3m 5m 5m E E"), kindOf("4m"), true, false, false).any());
    EXPECT_FALSE(claimOptions(hand, kindOf("E") - 3, true, false, true).any()); // a flower is never claimed
}

TEST(TableRules, ServedClaimFollowsPriorityThenSeatOrder) {
    using K = ClaimKind;
    struct Case {
        std::array<K, 4> answers;
        int discarder;
        int served;
    } cases[] = {
        {{K::None, K::None, K::None, K::None}, 0, -1},
        {{K::None, K::Sequence, K::Triplet, K::None}, 0, 2}, // a triplet before a sequence
        {{K::None, K::Sequence, K::Kong, K::Win}, 0, 3},     // a win before everything
        {{K::None, K::Win, K::None, K::Win}, 0, 1},          // two wins: the first after the discarder
        {{K::Win, K::None, K::None, K::Win}, 2, 3},
        {{K::Win, K::None, K::None, K::Win}, 3, 0},
        {{K::Triplet, K::Sequence, K::None, K::None}, 0, 1}, // the discarder's own answer never counts
    };
    for (const auto& c : cases)
        EXPECT_EQ(servedClaim(c.answers, c.discarder), c.served);
}

TEST(TableRules, BankerStaysOrPassesAndTheRoundWindTurns) {
    struct Case {
        DealState now;
        int winner;
        DealState next;
    } cases[] = {
        {{0, 0, 0}, 0, {0, 1, 0}},  // the banker wins: he keeps the deal, one more in his streak
        {{0, 1, 0}, -1, {0, 2, 0}}, // a drawn hand keeps it too
        {{0, 2, 0}, 2, {1, 0, 0}},  // another seat wins: the deal moves on, the streak ends
        {{3, 0, 0}, 1, {0, 0, 1}},  // back at the first banker: south round
        {{3, 4, 3}, 0, {0, 0, 4}},  // after the north round the cycle is over
    };
    for (const auto& c : cases)
        EXPECT_EQ(nextDeal(c.now, c.winner, 0), c.next);
    EXPECT_TRUE(wallCanGive(kTilesKeptBack + 1));
    EXPECT_FALSE(wallCanGive(kTilesKeptBack));
}

TEST(Scoring, KnownHands) {
    struct Case {
        const char* name;
        const char* concealed;
        std::vector<ScoredMeld> melds;
        const char* winning;
        bool selfDrawn;
        std::vector<std::pair<ScoreItem, int>> items;
        int tai;
        bool firstDiscard = false;
    } cases[] = {
        {"concealed, self-drawn, all sequences, the only wait on the pair",
         "1m 2m 3m 4m 5m 6m 7m 8m 9m 2p 3p 4p 6p 7p 8p 5s 5s",
         {},
         "5s",
         true,
         {{MENQINGZIMO, 1}, {DANQITINGPAI, 1}},
         4},
        {"concealed on a discard, all sequences, no honour: plain hand",
         "1m 2m 3m 4m 5m 6m 7m 8m 9m 2p 3p 4p 6p 7p 8p 5s 5s",
         {},
         "4p",
         false,
         {{MENQING, 1}, {PINGHU, 1}},
         3},
        {"one suit with honours and a dragon set",
         "1m 2m 3m 4m 5m 6m 7m 8m 9m C C C E E",
         {{ScoredMeld::Type::Triplet, kindOf("5m")}},
         "E",
         false,
         {{HUNYISE, 1}, {SANYUAN, 1}, {DANQITINGPAI, 1}},
         6},
        {"one suit only, self-drawn with a meld",
         "1p 1p 1p 2p 3p 4p 6p 7p 8p 9p 9p",
         {{ScoredMeld::Type::Sequence, kindOf("2p")}, {ScoredMeld::Type::Triplet, kindOf("5p")}},
         "9p",
         true,
         {{ZIMO, 1}, {QINGYISE, 1}},
         9},
        {"all triplets, three of them concealed, the round wind",
         "2m 2m 2m 4p 4p 4p 7s 7s 7s 9s 9s",
         {{ScoredMeld::Type::Triplet, kindOf("E")}, {ScoredMeld::Type::Triplet, kindOf("3s")}},
         "9s",
         false,
         {{DUIDUIHU, 1}, {SANANKE, 1}, {QUANFENG, 1}, {MENFENG, 1}},
         8},
        {"the winning discard completes a triplet: it is not concealed",
         "2m 2m 2m 4p 4p 4p 7s 7s 7s 9s 9s",
         {{ScoredMeld::Type::Triplet, kindOf("W")}, {ScoredMeld::Type::Triplet, kindOf("3s")}},
         "7s",
         false,
         {{DUIDUIHU, 1}},
         4},
        {"big three dragons",
         "C C C F F F P P P 1m 2m 3m 5p 5p",
         {{ScoredMeld::Type::Sequence, kindOf("4s")}},
         "5p",
         false,
         {{DASANYUAN, 1}, {SANANKE, 1}, {DANQITINGPAI, 1}},
         11},
        {"every set exposed: no plain hand on a pair wait, no single-wait point besides",
         "9s 9s",
         {{ScoredMeld::Type::Sequence, kindOf("1m")},
          {ScoredMeld::Type::Sequence, kindOf("4m")},
          {ScoredMeld::Type::Sequence, kindOf("1p")},
          {ScoredMeld::Type::Sequence, kindOf("4p")},
          {ScoredMeld::Type::Sequence, kindOf("1s")}},
         "9s",
         false,
         {{QUANQIUREN, 1}},
         2},
        {"the only wait on the edge",
         "1p 2p 3p 4m 5m 6m 7s 8s 9s S S S 9m 9m",
         {{ScoredMeld::Type::Triplet, kindOf("5s")}},
         "3p",
         false,
         {{BIANDATINGPAI, 1}},
         1},
        {"the only wait in the middle",
         "1p 2p 3p 4m 5m 6m 7s 8s 9s S S S 9m 9m",
         {{ScoredMeld::Type::Triplet, kindOf("5s")}},
         "2p",
         false,
         {{ZHONGDONGTINGPAI, 1}},
         1},
        {"all sequences on an edge wait are no plain hand",
         "1m 2m 3m 4m 5m 6m 7m 8m 9m 1p 2p 3p 6p 7p 8p 5s 5s",
         {},
         "3p",
         false,
         {{MENQING, 1}, {BIANDATINGPAI, 1}},
         2},
        {"won on the banker's first discard, a plain hand",
         "1m 2m 3m 4m 5m 6m 7m 8m 9m 2p 3p 4p 6p 7p 8p 5s 5s",
         {},
         "4p",
         false,
         {{RENHU, 1}, {PINGHU, 1}},
         10,
         true},
        {"honours only count 16",
         "E E E S S S W W W C C C P P",
         {{ScoredMeld::Type::Triplet, kindOf("F")}},
         "P",
         false,
         {{ZIYISE, 1}, {XIAOSANYUAN, 1}, {SIANKE, 1}, {QUANFENG, 1}, {MENFENG, 1}, {DANQITINGPAI, 1}},
         16 + 4 + 5 + 1 + 1 + 1},
    };
    for (const auto& c : cases) {
        WinContext win;
        win.concealed = counts(c.concealed);
        win.melds = c.melds;
        win.winningKind = kindOf(c.winning);
        win.selfDrawn = c.selfDrawn;
        win.firstDiscard = c.firstDiscard;
        HandScore score = scoreHand(win);
        ScoreCounts expected{};
        for (auto [item, n] : c.items)
            expected[item] = n;
        EXPECT_EQ(score.counts, expected) << c.name;
        EXPECT_EQ(score.tai, c.tai) << c.name;
    }

    WinContext flowers;
    flowers.concealed = counts("1m 2m 3m 4m 5m 6m 7m 8m 9m 2p 3p 4p 6p 7p 8p 5s 5s");
    flowers.winningKind = kindOf("5s");
    flowers.selfDrawn = true;
    flowers.seatWind = 1;
    flowers.flowers = {516, 580, 512, 520, 524}; // summer and orchid are south's; all four seasons
    flowers.readyMode = 1;
    flowers.lastTile = true;
    HandScore f = scoreHand(flowers);
    EXPECT_EQ(f.counts[HUAPAI], 2);
    EXPECT_EQ(f.counts[HUAGANG], 1);
    EXPECT_EQ(f.counts[HANTING], 1);
    EXPECT_EQ(f.counts[HAIDIMOYUE], 1);
    EXPECT_EQ(f.tai, 3 + 2 + 2 + 1 + 1 + 1); // a set of four flowers counts 2; the pair was the only wait

    EXPECT_EQ(flowerScore(false).counts[BAXIANGUOHAI], 1);
    EXPECT_EQ(flowerScore(false).tai, 8);
    EXPECT_EQ(flowerScore(true).counts[QIQIANGYI], 1);
    EXPECT_EQ(flowerScore(true).tai, 8);

    EXPECT_EQ(bankerScore(0).tai, 1);
    EXPECT_EQ(bankerScore(2).tai, 5); // the banker, two in a row, paid twice
    EXPECT_EQ(scoreHand(WinContext{}).tai, 0);
}

TEST(Scoring, TheTableClientsStandardTemplateGivesTheValuesAndAnotherTemplateChangesThem) {
    std::ifstream in(std::string(GAMESERVER_DATA) + "/scores/st_taiwan.txt", std::ios::binary);
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    ScoreCounts values{};
    ASSERT_EQ(readScoreValues(text.str(), &values), "");
    EXPECT_EQ(values, scoreValues()) << "the items are numbered and valued as the client's template";

    // A template without the plain hand: it is neither counted nor listed.
    std::string noPlain = text.str();
    size_t at = noPlain.find("PINGHU 2");
    ASSERT_NE(at, std::string::npos);
    noPlain.replace(at, 8, "PINGHU 0");
    ASSERT_EQ(readScoreValues(noPlain, &values), "");
    WinContext plain;
    plain.concealed = counts("1m 2m 3m 4m 5m 6m 7m 8m 9m 2p 3p 4p 6p 7p 8p 5s 5s");
    plain.winningKind = kindOf("4p");
    EXPECT_EQ(scoreHand(plain).counts[PINGHU], 1);
    HandScore without = scoreHand(plain, values);
    EXPECT_EQ(without.counts[PINGHU], 0);
    EXPECT_EQ(without.tai, 1);

    // Too few items, a value that is no number, an item out of its place.
    for (const char* bad : {"ZHUANGJIA 1\n", "ZHUANGJIA x\n", "ZIMO 1\n"})
        EXPECT_NE(readScoreValues(bad, &values), "") << bad;
}

TEST(ComputerPlayer, DiscardsClaimsAndReadyHands) {
    KindCounts none{};
    // A lone north wind goes before any tile that belongs to a shape.
    EXPECT_EQ(
        ComputerPlayer::chooseDiscard(counts("1m 2m 3m 4m 5m 6m 7m 8m 9m 2p 3p 4p 6p 7p 5s 5s N"), 5, none),
        kindOf("N"));
    // A triplet that makes a set of a pair helps; one that breaks a sequence does not.
    EXPECT_TRUE(ComputerPlayer::wantsTriplet(counts("1m 2m 3m 5p 5p 9s N"), 3, kindOf("5p")));
    EXPECT_FALSE(
        ComputerPlayer::wantsTriplet(counts("1m 2m 3m 4p 5p 6p 7s 8s 9s 9p 9p 2s 2s"), 4, kindOf("E")));
    EXPECT_TRUE(ComputerPlayer::declaresReady(counts("1m 2m 3m 4m"), none));
    KindCounts allSeen{};
    allSeen[kindOf("1m")] = 4;
    allSeen[kindOf("4m")] = 4;
    EXPECT_FALSE(ComputerPlayer::declaresReady(counts("1m 2m 3m 4m"), allSeen));
}

namespace {

// A table of four computer players on a virtual clock, with every line kept.
struct Recorded {
    std::vector<std::string> lines; // "<seat> <line>"
    std::vector<std::string> log;
    std::vector<int> leftAtDrawnHand;
};

Recorded playComputers(uint64_t seed, int rounds, int cycles, TableGame** keep = nullptr) {
    Recorded r;
    TableOptions options;
    options.seed = seed;
    options.people = 0;
    options.rounds = rounds;
    options.cycles = cycles;
    static std::unique_ptr<TableGame> kept;
    TableGame* running = nullptr;
    auto game = std::make_unique<TableGame>(
        options,
        [&r, &running](int seat, const std::string& line) {
            r.lines.push_back(std::to_string(seat) + " " + line);
            if (seat == 0 && line.rfind("103 196 ", 0) == 0)
                r.leftAtDrawnHand.push_back(running->tilesLeft());
        },
        [&r](const std::string& text) { r.log.push_back(text); });
    running = game.get();
    for (uint64_t now = 0; !game->finished() && now < 100000; now += 100)
        game->tick(now);
    EXPECT_TRUE(game->finished());
    if (keep) {
        kept = std::move(game);
        *keep = kept.get();
    }
    return r;
}

} // namespace

TEST(TableGame, FourComputersPlayAWholeCycleTheSameWayTwice) {
    TableGame* game = nullptr;
    Recorded first = playComputers(2007, 4, 1, &game);
    EXPECT_EQ(game->cyclesPlayed(), 1);
    EXPECT_GE(game->handsPlayed(), 16);
    auto money = game->tableMoney();
    EXPECT_EQ(std::accumulate(money.begin(), money.end(), 0L), 0);
    EXPECT_NE(money, (std::array<long, 4>{})) << "a cycle without a single win";
    // The round wind goes east to north, each round starting with the first banker.
    std::vector<std::pair<int, int>> roundStarts; // round wind, banker
    int lastRound = -1;
    for (const std::string& l : first.lines) {
        std::vector<std::string> t = splitAtBlanks(l);
        if (t[0] != "0" || t[2] != std::to_string(SC_NEWHAND))
            continue;
        int round = std::stoi(t[5]);
        if (round != lastRound)
            roundStarts.push_back({round, std::stoi(t[3])});
        lastRound = round;
    }
    EXPECT_EQ(roundStarts, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    Recorded second = playComputers(2007, 4, 1);
    EXPECT_EQ(first.lines, second.lines);
    Recorded other = playComputers(2008, 4, 1);
    EXPECT_NE(first.lines, other.lines);
}

TEST(TableGame, ManySeedsPlayByTheProtocolAndBalance) {
    int wins = 0, kongs = 0, claims = 0, ready = 0;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        TableGame* game = nullptr;
        Recorded r = playComputers(seed, 1, 1, &game);
        for (const std::string& l : r.lines) {
            std::vector<std::string> t = splitAtBlanks(l);
            t.erase(t.begin());
            ASSERT_EQ(checkMessage(Direction::ToClient, t), "") << l;
            int code = t.size() > 1 ? std::stoi(t[1]) : 0;
            if (l[0] != '0')
                continue; // count each event once
            wins += code == SC_HUPAI;
            kongs += code == SC_MINGGANG || code == SC_ANGANG || code == SC_BUGANG;
            claims += code == SC_PENGPAI || code == SC_CHIPAI;
            ready += code == SC_TINGPAI;
        }
        auto money = game->tableMoney();
        EXPECT_EQ(std::accumulate(money.begin(), money.end(), 0L), 0) << "seed " << seed;
        EXPECT_TRUE(r.log.size() == static_cast<size_t>(game->handsPlayed() - game->drawnHands()))
            << "seed " << seed << ": " << (r.log.empty() ? "" : r.log.back());
    }
    // Over twenty cycles every part of the game turns up.
    EXPECT_GT(wins, 0);
    EXPECT_GT(kongs, 0);
    EXPECT_GT(claims, 0);
    EXPECT_GT(ready, 0);
}
