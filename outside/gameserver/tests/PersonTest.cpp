// A person at the playing table, driven line by line on a virtual clock: every
// line checked against the table's state, kongs with their replacement tiles, a
// robbed kong, a seat that times out, a cut connection and the rejoin.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameProtocol.h"
#include "HandRules.h"
#include "Loopback.h"
#include "MessageIndex.h"
#include "Scoring.h"
#include "TableGame.h"
#include "TableRules.h"
#include "plat/Text.h"

using namespace gameserver;

namespace {

std::string cs(int code, std::vector<int> fields = {}) {
    std::string line = std::to_string(SESSION_DATA) + " " + std::to_string(code);
    for (int f : fields)
        line += " " + std::to_string(f);
    return line;
}

bool startsWith(const std::string& line, int code) {
    return line.rfind(std::to_string(SESSION_DATA) + " " + std::to_string(code), 0) == 0 &&
           (line.size() == 7 || line[7] == ' ');
}

class PersonTable : public ::testing::Test {
protected:
    PersonTable() {
        rules.seating = TableOptions::Seating::Fixed; // the cases name the seats in the order of joining
    }
    void open(int people, uint64_t seed, std::function<void(Wall&, int)> arrange = {}, int computerMs = 0) {
        TableOptions o = rules;
        o.seed = seed;
        o.people = people;
        o.computerMs = computerMs;
        o.decisionMs = 15000;
        o.sceneMs = 30000;
        o.arrangeWall = std::move(arrange);
        game = std::make_unique<TableGame>(
            o,
            [this](int seat, const std::string& line) {
                ASSERT_EQ(checkMessage(Direction::ToClient, splitAtBlanks(line)), "") << line;
                sent[seat].push_back(line);
            },
            [this](const std::string& text) { log.push_back(text); },
            [this](const std::string& text) { detail.push_back(text); });
        for (int s = 0; s < people; ++s)
            ASSERT_EQ(game->join("acct" + std::to_string(s), "Nick" + std::to_string(s), now), s);
    }
    void say(int seat, const std::string& line) { game->receive(seat, line, now); }
    void wait(uint64_t ms) {
        now += ms;
        game->tick(now);
    }
    bool logged(const std::string& part) const {
        return std::any_of(log.begin(), log.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    // Answers what the table waits for from the seat as a plain person would:
    // ready for every scene, draw, let go of the newest tile, pass on every claim.
    bool answer(int seat) {
        std::string what = game->awaited(seat);
        if (what.empty())
            return false;
        if (what == "start")
            say(seat, cs(CS_STARTPLAYING));
        else if (what == "seats")
            say(seat, cs(CS_SEATARRANGED));
        else if (what == "items")
            say(seat, cs(CS_ITEMSELECTED));
        else if (what == "deal")
            say(seat, cs(CS_READYTOPLAY));
        else if (what == "hand")
            say(seat, cs(CS_READYTONEXTPLAY));
        else if (what == "cycle")
            say(seat, cs(CS_READYTONEXTROUND));
        else if (what == "draw")
            say(seat, cs(CS_REQUESTDRAW));
        else if (what == "turn")
            say(seat, cs(CS_DISCARD, {game->handOf(seat).back()}));
        else if (what == "claim" || what == "rob")
            say(seat, cs(CS_PASS, {game->lastDiscard()}));
        else if (what == "flower") {
            for (int c : game->handOf(seat))
                if (tileKind(c) >= 1 && tileKind(c) <= 8) {
                    say(seat, cs(CS_SHOWFLOWER, {c}));
                    break;
                }
        }
        return true;
    }
    // Plays the people's seats plainly until `until` holds or nothing is asked.
    template <class F> bool playUntil(F until, int people, int limit = 5000) {
        for (int i = 0; i < limit && !game->finished(); ++i) {
            if (until())
                return true;
            bool any = false;
            for (int s = 0; s < people && !any; ++s)
                any = answer(s);
            if (!any)
                wait(100);
        }
        return until();
    }
    std::vector<std::string> linesOf(int seat, int code) const {
        std::vector<std::string> out;
        for (const auto& l : sent[seat])
            if (startsWith(l, code))
                out.push_back(l);
        return out;
    }

    TableOptions rules; // the table's rules for open
    std::unique_ptr<TableGame> game;
    std::array<std::vector<std::string>, 4> sent;
    std::vector<std::string> log, detail;
    uint64_t now = 0;
};

} // namespace

TEST_F(PersonTable, JoiningSeatsThePersonWithThreeComputers) {
    open(1, 7);
    const auto& lines = sent[0];
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], std::to_string(JOIN_SUCCESS) + " " + PROTOCOL_TAG + " x");
    EXPECT_TRUE(startsWith(lines[1], SC_SERVERINFO));
    EXPECT_TRUE(startsWith(lines[2], SC_SCORETEMPLATE));
    EXPECT_EQ(lines[3], cs(SC_PLAYERTYPE, {0}));
    EXPECT_EQ(lines[4], std::to_string(SESSION_DATA) + " " + std::to_string(SC_CHIEF) + " acct0");
    EXPECT_EQ(splitAtBlanks(lines[5]).size(), 5u + 8u);
    EXPECT_EQ(splitAtBlanks(lines[5])[5], "acct0");
    say(0, std::to_string(SESSION_DATA) + " " + std::to_string(CS_QUERYRECORD) +
               " cpu2 33 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 "
               "32 33");
    ASSERT_TRUE(startsWith(sent[0].back(), SC_USERRECORD));
    EXPECT_EQ(splitAtBlanks(sent[0].back())[2], "cpu2");
    // Each record comes after the player's medals, which its panel shows with the
    // record's guild (key 23) and trophy (key 33); the person's medals fill three pages.
    for (const std::string account : {"cpu2", "acct0"}) {
        say(0, std::to_string(SESSION_DATA) + " " + std::to_string(CS_QUERYRECORD) + " " + account + " 1 1");
        ASSERT_GE(sent[0].size(), 2u);
        const auto medals = splitAtBlanks(sent[0][sent[0].size() - 2]);
        const auto record = splitAtBlanks(sent[0].back());
        ASSERT_TRUE(startsWith(sent[0][sent[0].size() - 2], SC_USERMEDAL)) << account;
        ASSERT_GE(medals.size(), 5u);
        EXPECT_EQ(medals[2], account);
        EXPECT_EQ(medals[3], "0");
        EXPECT_EQ(std::stoul(medals[4]), medals.size() - 5) << "the count names the ids that follow";
        if (account == "acct0") {
            EXPECT_GE(medals.size() - 5, 9u);
        }
        std::map<std::string, std::string> keys;
        for (size_t i = 5; i + 1 < record.size(); i += 2)
            keys[record[i]] = record[i + 1];
        EXPECT_EQ(std::stoul(record[4]) * 2 + 5, record.size()) << "the count names the pairs that follow";
        EXPECT_NE(keys["23"], "0") << account;
        EXPECT_FALSE(keys["23"].empty()) << account;
        EXPECT_FALSE(keys["33"].empty()) << account;
    }
    // The same account cannot sit twice; a stranger finds the table full.
    EXPECT_EQ(game->join("acct0", "Nick0", now), -1);
    EXPECT_EQ(game->join("other", "Other", now), -1);
    EXPECT_EQ(game->awaited(0), "start");
}

TEST_F(PersonTable, EveryLineIsCheckedAndTheGameGoesOn) {
    open(1, 11);
    ASSERT_TRUE(playUntil([&] { return game->awaited(0) == "turn"; }, 1));
    std::vector<int> hand = game->handOf(0);
    int notHeld = 0;
    for (int code : {4, 5, 6, 7, 8, 9, 10, 11})
        if (std::find(hand.begin(), hand.end(), code) == hand.end())
            notHeld = code;
    size_t before = log.size();
    say(0, cs(CS_DISCARD, {notHeld}));                 // a tile not held
    say(0, cs(CS_PASS, {hand[0]}));                    // a claim that was not offered
    say(0, cs(CS_REQUESTDRAW));                        // the draw is done already
    say(0, cs(CS_DISCARD));                            // a field missing
    say(0, std::to_string(SESSION_DATA) + " 122 abc"); // not a number
    say(0, cs(CS_MAKESEQUENCE, {hand[0], hand[1]}));   // a claim in the own turn
    say(0, "103 999");                                 // no such code
    EXPECT_EQ(log.size(), before + 7);
    for (size_t i = before; i < log.size(); ++i)
        EXPECT_NE(log[i].find("acct0: refused `"), std::string::npos) << log[i];
    EXPECT_EQ(game->awaited(0), "turn");
    EXPECT_EQ(game->handOf(0), hand);
    // Bytes that are no text reach the log escaped, both in the line and in the reason;
    // a Big5 character stays readable.
    before = log.size();
    say(0, std::string("\x01\xFF\x1B[2J\x7F\xA4\xA4 1", 11));
    say(0, std::string("103 \x80\x0D", 6));
    ASSERT_EQ(log.size(), before + 2);
    EXPECT_EQ(log[before],
              "acct0: refused `\\x01\\xFF\\x1B[2J\\x7F中 1`: the message class must be a number, not "
              "\\x01\\xFF\\x1B[2J\\x7F中");
    EXPECT_EQ(log[before + 1], "acct0: refused `103 \\x80\\x0D`: the code must be a number, not \\x80\\x0D");
    int tile = hand.back();
    say(0, cs(CS_DISCARD, {tile}));
    EXPECT_NE(game->awaited(0), "turn");
    std::vector<int> after = game->handOf(0);
    EXPECT_EQ(std::count(after.begin(), after.end(), tile), 0);
    ASSERT_FALSE(linesOf(1, SC_DROPTILE).empty());
    EXPECT_EQ(linesOf(1, SC_DROPTILE)[0], cs(SC_DROPTILE, {tile}));
}

TEST_F(PersonTable, ChatIsRelayedAndAQuietPersonIsPlayedForAfterTheTimeout) {
    open(1, 12);
    say(0, std::to_string(SESSION_DATA) + " " + std::to_string(CS_CHAT) + " hello  there");
    EXPECT_EQ(sent[0].back(),
              std::to_string(SESSION_DATA) + " " + std::to_string(SC_CHAT) + " acct0 hello  there");
    ASSERT_TRUE(playUntil([&] { return game->awaited(0) == "turn"; }, 1));
    size_t hand = game->handOf(0).size();
    wait(14000);
    EXPECT_EQ(game->awaited(0), "turn");
    EXPECT_TRUE(linesOf(0, SC_NOTICE).empty());
    wait(1000);
    EXPECT_TRUE(logged("acct0: no answer in time"));
    EXPECT_NE(game->awaited(0), "turn");
    EXPECT_LT(game->handOf(0).size(), hand);
    // The person is told, in a line the table shows in its history, and only the person.
    std::vector<std::string> notices = linesOf(0, SC_NOTICE);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0],
              std::string(cs(SC_NOTICE)) + " " + plat::utf8ToCp950("您未在時間內動作，電腦已代您出手。"));
    for (int s = 1; s < 4; ++s)
        EXPECT_TRUE(linesOf(s, SC_NOTICE).empty()) << s;
}

TEST_F(PersonTable, PhrasesEffectsTempersAndTonesReachTheOtherPeople) {
    open(2, 12);
    struct Row {
        std::string said;
        std::string heard; // by the other person
        bool toSelf;
    };
    const std::string temper = std::to_string(SESSION_DATA) + " " + std::to_string(CS_PLAYTEMPER);
    const Row rows[] = {
        {cs(CS_PLAYSPEECH, {85}), cs(SC_PHRASE, {0, 0, 85}), true},
        {cs(CS_PLAYEFFECT, {11}), cs(SC_EVENT, {0, 11}), true},
        {temper + " 5 cheer", cs(SC_TEMPER, {0, 5}) + " cheer", true},
        {temper + " 5 two words", cs(SC_TEMPER, {0, 5}) + " two", true},
        {temper + " 5 ", cs(SC_TEMPER, {0, 5}) + " ", true},
        {cs(CS_TONE, {2}), std::to_string(SESSION_DATA) + " " + std::to_string(SC_TONE) + " acct0 2", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.said);
        const size_t own = sent[0].size();
        say(0, row.said);
        ASSERT_FALSE(sent[1].empty());
        EXPECT_EQ(sent[1].back(), row.heard);
        EXPECT_EQ(sent[0].size() > own && sent[0].back() == row.heard, row.toSelf);
    }
    EXPECT_FALSE(logged("refused"));
}

TEST_F(PersonTable, ConcealedKongTakesItsReplacementFromTheRear) {
    // The banker (the person) is dealt four east winds; the rear's tiles are known.
    const std::vector<int> rear = {164, 165, 166, 167, 160, 161, 162, 163};
    open(1, 21, [&rear](Wall& w, int hand) {
        if (hand != 0)
            return;
        w.setHand("0", {256, 257, 258, 259, 4, 8, 12, 68, 72, 76, 132, 136, 140, 20, 24, 28, 100});
        w.setRear(rear);
    });
    ASSERT_TRUE(playUntil([&] { return game->awaited(0) == "turn"; }, 1));
    const std::string offer = linesOf(0, SC_MAHJONGOPTION).back();
    EXPECT_NE(offer.find(" 6 256 257 258 259"), std::string::npos) << offer;
    int left = game->tilesLeft();
    size_t replaced = 0; // tiles the opening flowers took from the rear
    for (int s = 0; s < 4; ++s)
        replaced += linesOf(s, SC_ADDTILE).size();
    say(0, cs(CS_MAKECONCEALEDQUADRUPLET, {256, 257, 258, 259}));
    EXPECT_EQ(linesOf(0, SC_ANGANG).back(), cs(SC_ANGANG, {256, 257, 258, 259}));
    EXPECT_EQ(linesOf(1, SC_ANGANG).back(), cs(SC_ANGANG)); // the others see it face down
    ASSERT_LT(replaced, rear.size());
    EXPECT_EQ(linesOf(0, SC_ADDTILE).back(), cs(SC_ADDTILE, {rear[replaced]})); // to the kong's owner only
    size_t after = 0;
    for (int s = 0; s < 4; ++s)
        after += linesOf(s, SC_ADDTILE).size();
    EXPECT_EQ(after, replaced + 1);
    EXPECT_EQ(game->tilesLeft(), left - 1);
    EXPECT_EQ(game->awaited(0), "turn");
    EXPECT_EQ(game->handOf(0).back(), rear[replaced]);
}

TEST_F(PersonTable, AnAddedKongIsRobbedByTheSeatWaitingOnItsTile) {
    // Seat 0 lets go of a 5 dots; seat 1 pungs it and later draws the last one;
    // seat 2 (a computer) then waits on exactly that tile and robs the kong.
    open(2, 5, [](Wall& w, int hand) {
        if (hand != 0)
            return;
        w.setHand("0", {84, 264, 265, 5, 9, 13, 69, 73, 77, 133, 137, 141, 21, 25, 29, 101, 161});
        w.setHand("1", {85, 86, 266, 6, 10, 14, 70, 74, 78, 134, 138, 142, 22, 26, 30, 102});
        w.setHand("2", {4, 8, 12, 16, 20, 24, 28, 32, 36, 132, 136, 140, 268, 320, 80, 88});
        w.setFront({271, 160, 324, 87}); // seat 2 draws its pair and waits on the 5 dots
    });
    ASSERT_TRUE(playUntil([&] { return game->awaited(0) == "turn"; }, 2));
    say(0, cs(CS_DISCARD, {84}));
    ASSERT_EQ(game->awaited(1), "claim");
    say(1, cs(CS_MAKETRIPLET, {85, 86}));
    ASSERT_EQ(game->awaited(1), "turn");
    EXPECT_EQ(linesOf(0, SC_PENGPAI).back(), cs(SC_PENGPAI, {85, 86}));
    say(1, cs(CS_DISCARD, {266}));
    ASSERT_TRUE(playUntil([&] { return game->awaited(1) == "turn" && game->handOf(1).back() == 87; }, 2))
        << "the course of the hand changed; the arranged wall needs another look";
    EXPECT_NE(linesOf(1, SC_MAHJONGOPTION).back().find(" 5 87"), std::string::npos);
    say(1, cs(CS_UPGRADETOQUADRUPLET, {87}));
    EXPECT_EQ(linesOf(0, SC_BUGANG).back(), cs(SC_BUGANG, {87}));
    ASSERT_FALSE(linesOf(0, SC_HUPAI).empty());
    EXPECT_EQ(linesOf(0, SC_HUPAI).back(), cs(SC_HUPAI, {2})); // no tile: it is the kong's fourth
    std::vector<std::string> bonus = splitAtBlanks(linesOf(0, SC_BONUS).back());
    EXPECT_EQ(bonus[3 + QIANGGANG], "1");
    std::vector<std::string> money = splitAtBlanks(linesOf(0, SC_MONEY).back());
    EXPECT_GT(std::stol(money[4]), 0); // seat 2 is paid
    EXPECT_LT(std::stol(money[3]), 0); // by the seat whose kong was robbed
    EXPECT_EQ(std::stol(money[2]), 0);
    EXPECT_EQ(std::stol(money[5]), 0);
}

TEST_F(PersonTable, ACutConnectionIsPlayedByTheComputerAndTheRejoinGetsTheTable) {
    open(1, 31, {}, 1000);
    ASSERT_TRUE(playUntil([&] { return game->awaited(0) == "turn" && game->tilesLeft() < 60; }, 1, 20000));
    game->leave(0, now);
    EXPECT_EQ(linesOf(1, SC_AUTO).back(), cs(SC_AUTO, {0, 1})); // the others learn a computer plays the seat
    wait(1000); // the computer lets go of a tile for the person
    EXPECT_NE(game->awaited(0), "turn");
    for (int i = 0; i < 5 && game->inHand(); ++i)
        wait(1000);
    ASSERT_TRUE(game->inHand());
    sent[0].clear();
    ASSERT_EQ(game->join("acct0", "Nick0", now), 0);
    const auto& lines = sent[0];
    auto line = [&](int code, int seq = -1) {
        for (const auto& l : lines)
            if (startsWith(l, code) && (seq < 0 || splitAtBlanks(l)[2] == std::to_string(seq)))
                return splitAtBlanks(l);
        ADD_FAILURE() << "no line " << code << " for " << seq;
        return std::vector<std::string>{};
    };
    EXPECT_EQ(lines[0], std::to_string(JOIN_SUCCESS) + " " + PROTOCOL_TAG + " x");
    line(SC_STARTGAME);
    EXPECT_EQ(line(SC_LISTROUND)[6], std::to_string(game->turnSeat()));
    EXPECT_EQ(line(SC_LISTSEAT)[2], "acct0");
    std::vector<std::string> stock = line(SC_LISTSTOCKPILE);
    EXPECT_EQ(std::stoi(stock[4]), game->tilesLeft());
    // Every seat's hand: the own one face up and exactly the server's, the others face down.
    for (int s = 0; s < 4; ++s) {
        std::vector<std::string> h = line(SC_LISTHAND, s);
        ASSERT_GE(h.size(), 4u);
        std::vector<int> server = game->handOf(s);
        ASSERT_EQ(std::stoul(h[3]), server.size());
        for (size_t i = 0; i < server.size(); ++i)
            EXPECT_EQ(std::stoi(h[4 + i]), s == 0 ? server[i] : 1024);
        line(SC_LISTSUIT, s);
        line(SC_LISTFLOWER, s);
    }
    // The game goes on with the person playing again.
    ASSERT_TRUE(playUntil([&] { return !game->inHand(); }, 1, 20000));
    EXPECT_GE(game->handsPlayed(), 1);
}

TEST_F(PersonTable, NobodyWinsTheHandIsDrawnAtTheTilesKeptBackAndTheBankerStays) {
    // Four people who only ever let the newest tile go and pass every claim.
    open(4, 13);
    ASSERT_TRUE(playUntil([&] { return game->drawnHands() == 1; }, 4, 20000));
    EXPECT_EQ(game->tilesLeft(), kTilesKeptBack);
    EXPECT_EQ(linesOf(2, SC_LIUJU).back(), cs(SC_LIUJU, {55})); // the wall is spent
    std::vector<std::string> money = splitAtBlanks(linesOf(2, SC_MONEY).back());
    EXPECT_EQ(money, splitAtBlanks(cs(SC_MONEY, {0, 0, 0, 0, 0, 0, 0, 0})));
    ASSERT_TRUE(playUntil([&] { return linesOf(0, SC_NEWHAND).size() == 2; }, 4));
    EXPECT_EQ(linesOf(0, SC_NEWHAND).back(), cs(SC_NEWHAND, {0, 1, 0, 0})); // banker 0 again, once more
}

TEST_F(PersonTable, AReadyHandIsDeclaredWithItsDiscardAndThenOnlyLetsTheDrawnTileGo) {
    // The banker holds five sets, a lone 7 bamboo and a north wind: without the wind he waits on the 7.
    open(1, 17, [](Wall& w, int hand) {
        if (hand == 0)
            w.setHand("0", {4, 8, 12, 16, 20, 24, 28, 32, 36, 68, 72, 76, 144, 148, 152, 156, 268});
    });
    ASSERT_TRUE(playUntil([&] { return game->awaited(0) == "turn"; }, 1));
    std::string offer = linesOf(0, SC_MAHJONGOPTION).back();
    std::vector<std::string> t = splitAtBlanks(offer);
    int mask = std::stoi(t[2]);
    EXPECT_TRUE(mask & (1 << MJO_READY)) << offer;
    EXPECT_TRUE(mask & (1 << MJO_READY_SHOWN)) << offer;
    say(0, cs(CS_DECLAREWINPATTERN, {5}));
    EXPECT_TRUE(logged("refused `103 130 5`"));
    say(0, cs(CS_DECLAREWINPATTERN, {3}));
    say(0, cs(CS_DISCARD, {268}));
    const auto& seen = sent[1];
    ASSERT_GE(seen.size(), 2u);
    auto drop = std::find(seen.begin(), seen.end(), cs(SC_DROPTILE, {268}));
    ASSERT_NE(drop, seen.end());
    ASSERT_NE(drop + 1, seen.end());
    EXPECT_EQ(*(drop + 1), cs(SC_TINGPAI, {1}));
    // At the next own turn only the drawn tile may go.
    ASSERT_TRUE(playUntil([&] { return game->awaited(0) == "turn" || !game->inHand(); }, 1));
    ASSERT_TRUE(game->inHand()) << "the hand ended before the next own turn";
    std::vector<int> hand = game->handOf(0);
    size_t before = log.size();
    say(0, cs(CS_DISCARD, {hand.front()}));
    ASSERT_EQ(log.size(), before + 1) << ::testing::PrintToString(log);
    EXPECT_NE(log.back().find("a ready hand lets go only the tile it drew"), std::string::npos);
    say(0, cs(CS_DISCARD, {hand.back()}));
    EXPECT_NE(game->awaited(0), "turn");
}

// ---- the common rules and their options ----

namespace {

std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> t = splitAtBlanks(line);
    t.erase(t.begin(), t.begin() + 2);
    return t;
}

const std::vector<int> kFlowers = {512, 516, 520, 524, 576, 580, 584, 588};

} // namespace

TEST_F(PersonTable, TheChiefsSeatDiceNameTheFirstBankerAndFixedSeatingKeepsTheJoinOrder) {
    for (auto seating : {TableOptions::Seating::Drawn, TableOptions::Seating::Fixed}) {
        std::set<int> chiefPlaces;
        std::map<uint64_t, std::vector<std::string>> seatings;
        for (uint64_t seed = 1; seed <= 24; ++seed) {
            rules.seating = seating;
            sent = {};
            open(1, seed);
            say(0, cs(CS_STARTPLAYING));
            ASSERT_EQ(linesOf(0, SC_ASSIGNSEAT).size(), 1u);
            std::vector<std::string> seats = fieldsOf(linesOf(0, SC_ASSIGNSEAT)[0]);
            std::vector<std::string> dice = fieldsOf(linesOf(0, SC_DICE)[0]);
            ASSERT_EQ(dice.size(), 8u);
            EXPECT_EQ(dice[0], "6"); // the first hand also carries the seat dice
            int sum = std::stoi(dice[4]) + std::stoi(dice[5]) + std::stoi(dice[6]);
            int chief = static_cast<int>(std::find(seats.begin(), seats.end(), "acct0") - seats.begin());
            ASSERT_LT(chief, 4);
            // Counted from the chief as one, in the order of play, the sum lands on east (sequence 0).
            EXPECT_EQ((chief + sum - 1) % 4, 0) << "seed " << seed;
            EXPECT_EQ(game->chiefSeat(), chief);
            EXPECT_EQ(fieldsOf(linesOf(0, SC_NEWHAND)[0])[0], "0"); // the first banker is east
            EXPECT_EQ(game->awaited(chief), "seats") << "the person's lines follow it to its seat";
            chiefPlaces.insert(chief);
            seatings[seed] = seats;
        }
        if (seating == TableOptions::Seating::Fixed) {
            EXPECT_EQ(chiefPlaces, std::set<int>{0});
            EXPECT_EQ(seatings[5], (std::vector<std::string>{"acct0", "cpu1", "cpu2", "cpu3"}));
        } else {
            EXPECT_EQ(chiefPlaces.size(), 4u) << "over the seeds the person sits at every place";
            std::vector<std::string> again = seatings[5];
            sent = {};
            open(1, 5);
            say(0, cs(CS_STARTPLAYING));
            EXPECT_EQ(fieldsOf(linesOf(0, SC_ASSIGNSEAT)[0]), again) << "the same seed draws the same seats";
        }
    }
}

TEST_F(PersonTable, EightFlowersWinAtOnceAndSevenRobTheEighth) {
    struct Case {
        bool flowerWin;
        bool seven; // seven flowers at the banker, the eighth at the next seat
    } cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
    for (const auto& c : cases) {
        rules.flowerWin = c.flowerWin;
        sent = {};
        rules.cycles = 1;
        open(
            0, 41,
            [&c](Wall& w, int hand) {
                if (hand != 0)
                    return;
                if (c.seven) {
                    w.setHand("0", std::vector<int>(kFlowers.begin(), kFlowers.end() - 1));
                    w.setHand("1", {kFlowers.back()});
                } else {
                    w.setHand("0", kFlowers);
                }
            },
            100);
        for (int i = 0; i < 5000 && linesOf(0, SC_MONEY).empty(); ++i)
            wait(100);
        ASSERT_FALSE(linesOf(0, SC_MONEY).empty());
        std::vector<std::string> money = fieldsOf(linesOf(0, SC_MONEY)[0]);
        std::vector<std::string> bonus = fieldsOf(linesOf(0, SC_BONUS)[0]);
        if (!c.flowerWin) {
            // The flowers are only an item of a won hand: the hand is played on past its opening.
            EXPECT_FALSE(linesOf(0, SC_BUHUAEND).empty());
            EXPECT_EQ(bonus[1 + QIQIANGYI], "0");
            continue;
        }
        EXPECT_TRUE(linesOf(0, SC_BUHUAEND).empty()) << "the hand ends in its opening";
        EXPECT_EQ(linesOf(0, SC_HUPAI)[0], cs(SC_HUPAI, {0}));
        EXPECT_EQ(bonus[1 + (c.seven ? QIQIANGYI : BAXIANGUOHAI)], "1");
        EXPECT_EQ(bonus[1 + ZHUANGJIA], "1"); // the banker wins
        EXPECT_EQ(std::stoi(bonus[0]), 8 + 1);
        long paid = 300 + 100 * 9;
        EXPECT_EQ(money[0], std::to_string(c.seven ? paid : 3 * paid));
        EXPECT_EQ(money[1], std::to_string(-paid)); // the seat that showed the eighth pays for the robbery
        EXPECT_EQ(money[2], c.seven ? "0" : std::to_string(-paid));
    }
}

TEST_F(PersonTable, AWinLetGoIsNotTakenOnTheSameKindBeforeTheSeatsNextTurn) {
    // Seat 3 waits on the 5 dots alone; the banker, seat 1 and the banker again let one go.
    auto arrange = [](Wall& w, int hand) {
        if (hand != 0)
            return;
        w.setHand("0", {84, 256, 257, 258, 260, 261, 262, 264, 265, 266, 320, 321, 322, 324, 325, 326, 328});
        w.setHand("1", {85, 5, 9, 13, 17, 21, 25, 29, 33, 37, 133, 137, 141, 145, 149, 161});
        w.setHand("2", {6, 10, 14, 18, 22, 26, 30, 34, 38, 134, 138, 142, 146, 150, 154, 329});
        w.setHand("3", {80, 88, 4, 8, 12, 16, 20, 24, 28, 32, 36, 132, 136, 140, 164, 165});
        w.setFront({268, 269, 270, 86});
    };
    auto winOffered = [this](int seat) {
        if (game->awaited(seat) != "claim")
            return false;
        return (std::stoi(fieldsOf(linesOf(seat, SC_MAHJONGOPTION).back())[0]) & (1 << MJO_WIN_FIRST)) != 0;
    };
    for (bool rule : {true, false}) {
        rules.passedWin = rule;
        sent = {};
        log.clear();
        detail.clear();
        open(4, 43, arrange);
        ASSERT_TRUE(playUntil([&] { return game->awaited(0) == "turn"; }, 4));
        say(0, cs(CS_DISCARD, {84}));
        ASSERT_TRUE(winOffered(3));
        say(3, cs(CS_PASS, {84}));
        ASSERT_EQ(game->awaited(1), "draw");
        // The claim dialog closed by the next line sends its pass again, or a choice clicked late:
        // the offer is over, nothing is refused.
        size_t logged = log.size();
        say(3, cs(CS_PASS, {84}));
        say(3, cs(CS_DECLAREWIN));
        EXPECT_EQ(log.size(), logged) << log.back();
        std::vector<std::string> late;
        for (const auto& d : detail)
            if (d.find("answers an offer that is over") != std::string::npos)
                late.push_back(d);
        ASSERT_EQ(late.size(), 2u);
        EXPECT_EQ(late[0].rfind("acct3: `103 132 84`", 0), 0u) << late[0];
        say(1, cs(CS_REQUESTDRAW));
        say(1, cs(CS_DISCARD, {85}));
        EXPECT_EQ(winOffered(3), !rule) << "the same kind before seat 3's next turn";
        if (!rule)
            say(3, cs(CS_PASS, {85}));
        for (int seat : {2, 3}) {
            ASSERT_EQ(game->awaited(seat), "draw");
            say(seat, cs(CS_REQUESTDRAW));
            say(seat, cs(CS_DISCARD, {game->handOf(seat).back()}));
        }
        say(0, cs(CS_REQUESTDRAW));
        say(0, cs(CS_DISCARD, {86}));
        EXPECT_TRUE(winOffered(3)) << "its own turn ended the rule";
        say(3, cs(CS_DECLAREWIN));
        EXPECT_EQ(linesOf(0, SC_HUPAI).back(), cs(SC_HUPAI, {3}));
        EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                [](const std::string& l) { return l.find("refused") != std::string::npos; }),
                  0)
            << ::testing::PrintToString(log);
    }
}

TEST_F(PersonTable, DrawnHandsSayWhy) {
    // Each seat holds one east wind and lets it go first.
    auto arrange = [](Wall& w, int hand) {
        if (hand != 0)
            return;
        for (int s = 0; s < 4; ++s)
            w.setHand(std::to_string(s), {256 + s});
    };
    for (bool special : {true, false}) {
        rules.specialDraws = special;
        sent = {};
        open(4, 47, arrange);
        for (int s = 0; s < 4; ++s) {
            ASSERT_TRUE(playUntil([&] { return game->awaited(s) == "turn"; }, 4));
            say(s, cs(CS_DISCARD, {256 + s}));
        }
        if (special)
            EXPECT_EQ(linesOf(0, SC_LIUJU).back(), cs(SC_LIUJU, {56})); // four seats let go the same wind
        else
            EXPECT_TRUE(linesOf(0, SC_LIUJU).empty());
    }
    // A wall spent gives reason 0 when the table gives no reasons.
    rules.drawnReasons = false;
    sent = {};
    open(4, 13);
    ASSERT_TRUE(playUntil([&] { return game->drawnHands() == 1; }, 4, 20000));
    EXPECT_EQ(linesOf(2, SC_LIUJU).back(), cs(SC_LIUJU, {0}));
}

TEST_F(PersonTable, FourKongsOfTwoSeatsAndThreeWinsOnOneTileDrawTheHand) {
    // The banker makes two concealed kongs and lets a 5 dots go; seat 1 makes a kong of it
    // and then a concealed one: the fourth kong of the hand.
    auto kongs = [](Wall& w, int hand) {
        if (hand != 0)
            return;
        w.setHand("0", {256, 257, 258, 259, 260, 261, 262, 263, 84, 4, 8, 12, 16, 20, 24, 28, 32});
        w.setHand("1", {85, 86, 87, 264, 265, 266, 267, 5, 9, 13, 17, 21, 25, 29, 33, 37});
        w.setHand("2", {6, 10, 14, 18, 22, 26, 30, 34, 38, 132, 136, 140, 144, 148, 152, 156});
        w.setHand("3", {7, 11, 15, 19, 23, 27, 31, 35, 39, 133, 137, 141, 145, 149, 153, 157});
    };
    // Seats 1, 2 and 3 all wait on the 5 dots the banker lets go.
    auto threeWins = [](Wall& w, int hand) {
        if (hand != 0)
            return;
        w.setHand("0", {84, 256, 257, 258, 264, 265, 266, 320, 321, 322, 324, 325, 326, 328, 329, 330, 268});
        w.setHand("1", {80, 88, 4, 8, 12, 16, 20, 24, 28, 32, 36, 132, 136, 140, 164, 165});
        w.setHand("2", {81, 89, 5, 9, 13, 17, 21, 25, 29, 33, 37, 133, 137, 141, 166, 167});
        w.setHand("3", {82, 90, 6, 10, 14, 18, 22, 26, 30, 34, 38, 134, 138, 142, 260, 261});
    };
    for (bool special : {true, false}) {
        rules.specialDraws = special;
        sent = {};
        open(4, 53, kongs);
        ASSERT_TRUE(playUntil([&] { return game->awaited(0) == "turn"; }, 4));
        say(0, cs(CS_MAKECONCEALEDQUADRUPLET, {256, 257, 258, 259}));
        say(0, cs(CS_MAKECONCEALEDQUADRUPLET, {260, 261, 262, 263}));
        say(0, cs(CS_DISCARD, {84}));
        ASSERT_EQ(game->awaited(1), "claim");
        say(1, cs(CS_MAKEQUADRUPLET, {85, 86, 87}));
        ASSERT_EQ(game->awaited(1), "turn");
        EXPECT_TRUE(linesOf(0, SC_LIUJU).empty()) << "three kongs play on";
        say(1, cs(CS_MAKECONCEALEDQUADRUPLET, {264, 265, 266, 267}));
        if (special)
            EXPECT_EQ(linesOf(0, SC_LIUJU).back(), cs(SC_LIUJU, {57}));
        else
            EXPECT_EQ(game->awaited(1), "turn");

        sent = {};
        open(4, 59, threeWins);
        ASSERT_TRUE(playUntil([&] { return game->awaited(0) == "turn"; }, 4));
        say(0, cs(CS_DISCARD, {84}));
        for (int s = 1; s < 4; ++s)
            say(s, cs(CS_DECLAREWIN));
        if (special) {
            EXPECT_EQ(linesOf(0, SC_LIUJU).back(), cs(SC_LIUJU, {58}));
            EXPECT_TRUE(linesOf(0, SC_HUPAI).empty());
        } else {
            EXPECT_EQ(linesOf(0, SC_HUPAI).back(), cs(SC_HUPAI, {1})); // the first seat after the discarder
        }
    }
}

// A money result still open when the hand-over's wait ran out is closed by the next
// deal and sends its ready line then: that one line is dropped as late, a second one
// is refused, and a ready line in time leaves nothing late behind.
TEST_F(PersonTable, AReadyLineAfterTheHandOverRanOutIsDroppedOnce) {
    open(1, 3);
    ASSERT_TRUE(playUntil([&] { return game->awaited(0) == "hand"; }, 1));
    const size_t dealt = linesOf(0, SC_DEALTILE).size();
    wait(30000); // the scene time runs out: the computer answers for the seat
    ASSERT_EQ(linesOf(0, SC_DEALTILE).size(), dealt + 1) << "the next hand is dealt";
    ASSERT_NE(game->awaited(0), "hand");
    const size_t before = log.size();
    say(0, cs(CS_READYTONEXTPLAY));
    EXPECT_EQ(log.size(), before) << "late, not refused";
    EXPECT_TRUE(std::any_of(detail.begin(), detail.end(), [](const std::string& d) {
        return d.find("answers a hand-over that is over; dropped") != std::string::npos;
    }));
    say(0, cs(CS_READYTONEXTPLAY));
    ASSERT_EQ(log.size(), before + 1);
    EXPECT_NE(log.back().find("acct0: refused `"), std::string::npos) << log.back();

    ASSERT_TRUE(playUntil([&] { return game->awaited(0) == "hand"; }, 1));
    say(0, cs(CS_READYTONEXTPLAY));
    ASSERT_NE(game->awaited(0), "hand");
    const size_t later = log.size();
    say(0, cs(CS_READYTONEXTPLAY));
    EXPECT_EQ(log.size(), later + 1) << "answered in time: a second line is refused";
}

TEST_F(PersonTable, APrivateTableStartsOnceTheChiefAcceptedEveryCandidate) {
    rules.privateTable = true;
    open(2, 7);
    auto answerLine = [](int code, const std::string& account) {
        return std::to_string(SESSION_DATA) + " " + std::to_string(code) + " " + account;
    };
    ASSERT_EQ(linesOf(1, SC_SERVERINFO).size(), 1u);
    EXPECT_EQ(splitAtBlanks(linesOf(1, SC_SERVERINFO)[0])[2], "1") << "the table says it is private";
    EXPECT_EQ(game->awaited(0), "start");
    wait(3600 * 1000);
    EXPECT_TRUE(linesOf(0, SC_STARTGAME).empty()) << "no start without the chief";
    say(0, cs(CS_STARTPLAYING));
    EXPECT_TRUE(logged("has not accepted every candidate"));
    EXPECT_TRUE(linesOf(0, SC_STARTGAME).empty());
    say(1, answerLine(CS_ACCEPTUSER, "cpu2"));
    EXPECT_TRUE(logged("only the chief of a private table answers candidates"));

    say(0, answerLine(CS_ACCEPTUSER, "acct1"));
    EXPECT_EQ(linesOf(1, SC_ACCEPT).size(), 1u) << "the candidate hears of it";
    say(0, answerLine(CS_REJECTUSER, "cpu2"));
    say(0, answerLine(CS_KICKUSER, "cpu2"));
    EXPECT_EQ(linesOf(0, SC_PLAYERLEAVE), std::vector<std::string>{answerLine(SC_PLAYERLEAVE, "cpu2")});
    ASSERT_EQ(linesOf(1, SC_PLAYERJOIN).size(), 1u);
    EXPECT_EQ(splitAtBlanks(linesOf(1, SC_PLAYERJOIN)[0])[2], "cpu4") << "the next candidate asks to sit";
    EXPECT_EQ(game->account(2), "cpu4");
    say(0, answerLine(CS_ACCEPTUSER, "cpu3"));
    say(0, cs(CS_STARTPLAYING));
    EXPECT_TRUE(linesOf(0, SC_STARTGAME).empty()) << "the new candidate is not accepted yet";
    say(0, answerLine(CS_ACCEPTUSER, "cpu4"));
    say(0, cs(CS_STARTPLAYING));
    EXPECT_EQ(linesOf(1, SC_STARTGAME).size(), 1u);
    say(0, answerLine(CS_REJECTUSER, "cpu3"));
    EXPECT_TRUE(logged("the game has started"));
}

// The item offer: the list at the join, the person's purchase answered and
// counted, each refusal answered as one and held long enough to be read, the
// tokens shown on every panel, and the buying's end before the ready line.
TEST_F(PersonTable, AnItemOfferSellsRefusesAndShowsTheTokensBeforeTheHand) {
    rules.items = true;
    open(1, 7);
    ASSERT_EQ(linesOf(0, SC_ITEMLIST).size(), 1u);
    const auto list = splitAtBlanks(linesOf(0, SC_ITEMLIST)[0]);
    ASSERT_EQ(list.size(), 5u + 3u * 4u);
    EXPECT_EQ(list[2], "0") << "status";
    EXPECT_EQ(list[3], "5") << "tokens";
    EXPECT_EQ(list[10], "2001");
    EXPECT_EQ(list[14], "2002");
    EXPECT_EQ(list[16], "0") << "the third item is not on sale";
    EXPECT_EQ(linesOf(0, SC_TOKENCOUNT), std::vector<std::string>{cs(SC_TOKENCOUNT, {0})});

    ASSERT_TRUE(playUntil([&] { return game->awaited(0) == "items"; }, 1));
    const size_t offered = sent[0].size();
    EXPECT_TRUE(startsWith(sent[0][offered - 1], SC_DEALTILE));
    struct Case {
        int item;
        const char* why;
    };
    const Case refused[] = {{2002, "the item is sold out"}, {1999, "no such item in the offer"}};
    for (const Case& c : refused) {
        say(0, cs(CS_USEITEM, {c.item}));
        EXPECT_EQ(sent[0].back(), cs(SC_REPLY, {CS_USEITEM, 0, 0})) << c.item;
        EXPECT_TRUE(logged(std::string("refused `103 144 ") + std::to_string(c.item) + "`: " + c.why))
            << c.item;
    }
    say(0, cs(CS_USEITEM, {2001}));
    say(0, cs(CS_USEITEM, {2000}));
    EXPECT_TRUE(logged("refused `103 144 2000`: one item a hand"));
    const std::vector<std::string> answers(sent[0].begin() + static_cast<long>(offered), sent[0].end());
    EXPECT_EQ(answers,
              (std::vector<std::string>{cs(SC_REPLY, {CS_USEITEM, 0, 0}), cs(SC_REPLY, {CS_USEITEM, 0, 0}),
                                        cs(SC_REPLY, {CS_USEITEM, 0, 1}), cs(SC_TOKENCOUNT, {1}),
                                        cs(SC_REPLY, {CS_USEITEM, 0, 0})}));

    // Done: the refusal's notice stays a while before the buying ends.
    say(0, cs(CS_ITEMSELECTED));
    wait(2900);
    EXPECT_TRUE(linesOf(0, SC_BUYDONE).empty());
    EXPECT_EQ(game->awaited(0), "");
    wait(100);
    ASSERT_EQ(linesOf(0, SC_SHOWTOKEN).size(), 1u);
    const auto shown = splitAtBlanks(linesOf(0, SC_SHOWTOKEN)[0]);
    ASSERT_EQ(shown.size(), 2u + 4u * 5u);
    EXPECT_EQ(std::vector<std::string>(shown.begin() + 2, shown.begin() + 7),
              (std::vector<std::string>{"acct0", "2001", "1", "0", "4"}));
    int computersBought = 0;
    for (int s = 1; s < 4; ++s)
        computersBought += shown[2 + 5 * s + 1] != "0";
    EXPECT_GT(computersBought, 0) << "the computer players buy too, so their panels show tokens";
    for (int s = 0; s < 4; ++s) {
        ASSERT_FALSE(sent[s].empty());
        EXPECT_EQ(sent[s].back(), cs(SC_BUYDONE)) << s;
    }
    EXPECT_EQ(game->awaited(0), "deal");
    say(0, cs(CS_READYTOPLAY));
    EXPECT_NE(game->awaited(0), "deal");
    // The offer is over; the client's late end of it is dropped quietly, a purchase refused.
    const size_t before = log.size();
    say(0, cs(CS_USEITEM, {2000}));
    EXPECT_EQ(log.size(), before + 1);
    EXPECT_TRUE(logged("refused `103 144 2000`: no item offer now"));
}

TEST_F(PersonTable, AnOfferNobodyAnswersEndsAfterTheSceneTimeAndItsLateEndIsDropped) {
    rules.items = true;
    open(1, 7);
    ASSERT_TRUE(playUntil([&] { return game->awaited(0) == "items"; }, 1));
    wait(30000);
    EXPECT_EQ(linesOf(0, SC_BUYDONE).size(), 1u);
    const size_t before = log.size();
    say(0, cs(CS_ITEMSELECTED));
    EXPECT_EQ(log.size(), before);
    EXPECT_EQ(game->awaited(0), "deal");
}

// Lucky tiles: the table says so at the join and sends three kinds after each
// deal, drawn apart from the walls, so the same seed deals the same game.
TEST_F(PersonTable, LuckyTilesFollowEachDealAndLeaveTheWallAsItWas) {
    open(1, 9);
    ASSERT_TRUE(playUntil([&] { return game->awaited(0) == "deal"; }, 1));
    const std::vector<int> plainHand = game->handOf(0);
    EXPECT_EQ(splitAtBlanks(linesOf(0, SC_SERVERINFO)[0]).back(), "0");
    EXPECT_TRUE(linesOf(0, SC_LUCKYTILE).empty());

    sent = {};
    rules.luckyTiles = true;
    open(1, 9);
    EXPECT_EQ(splitAtBlanks(linesOf(0, SC_SERVERINFO)[0]).back(), "1");
    ASSERT_TRUE(playUntil([&] { return game->awaited(0) == "deal"; }, 1));
    EXPECT_EQ(game->handOf(0), plainHand);
    for (int s = 0; s < 4; ++s) {
        ASSERT_GE(sent[s].size(), 4u);
        std::set<std::string> kinds;
        for (size_t i = sent[s].size() - 3; i < sent[s].size(); ++i) {
            ASSERT_TRUE(startsWith(sent[s][i], SC_LUCKYTILE)) << sent[s][i];
            const int kind = std::stoi(splitAtBlanks(sent[s][i])[2]);
            EXPECT_GE(kind, 9);
            EXPECT_LE(kind, 42);
            kinds.insert(splitAtBlanks(sent[s][i])[2]);
        }
        EXPECT_EQ(kinds.size(), 3u) << "three different kinds";
        EXPECT_TRUE(startsWith(sent[s][sent[s].size() - 4], SC_DEALTILE));
    }
}

// A risen stake: announced between the wall's break and the deal of every hand,
// and every payment is that many times the table's.
TEST_F(PersonTable, ARisenStakeIsAnnouncedAtEachDealAndMultipliesThePayments) {
    auto playHands = [&](double rate) {
        sent = {};
        rules.riseStake = rate;
        rules.cycles = 1;
        rules.rounds = 1;
        open(1, 3);
        EXPECT_TRUE(playUntil([&] { return game->handsPlayed() >= 3; }, 1, 20000));
        return game->tableMoney();
    };
    const std::array<long, 4> plain = playHands(0);
    EXPECT_TRUE(linesOf(0, SC_RISESTAKE).empty());
    const std::array<long, 4> risen = playHands(1.5);
    bool paid = false;
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(risen[s] * 2, plain[s] * 3) << s;
        paid = paid || plain[s] != 0;
    }
    EXPECT_TRUE(paid) << "a seed with a won hand";
    const auto& lines = sent[0];
    int announced = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!startsWith(lines[i], SC_RISESTAKE))
            continue;
        ++announced;
        EXPECT_EQ(lines[i], std::to_string(SESSION_DATA) + " " + std::to_string(SC_RISESTAKE) + " 1.5");
        ASSERT_GT(i, 0u);
        EXPECT_TRUE(startsWith(lines[i - 1], SC_BREAKWALL));
    }
    EXPECT_EQ(announced, static_cast<int>(linesOf(0, SC_DEALTILE).size()));
    EXPECT_GE(announced, 3);
}

// The person as a candidate at a computer owner's private table: the owner is the
// chief, answers after its pause (or at once when the candidate chats), and the
// game starts only once it has accepted; a rejected candidate gets no game.
TEST_F(PersonTable, ACandidateWaitsForTheComputerOwnersAnswer) {
    struct Case {
        const char* name;
        bool accepts;
        bool chats;
        TableOptions::Seating seating;
    };
    const auto drawn = TableOptions::Seating::Drawn, fixed = TableOptions::Seating::Fixed;
    // With places drawn by lot the computer owner throws the seat dice.
    for (const Case& c :
         {Case{"accepted after the pause", true, false, drawn}, Case{"accepted on a chat", true, true, fixed},
          Case{"rejected", false, false, fixed}}) {
        SCOPED_TRACE(c.name);
        sent = {};
        log.clear();
        rules.seating = c.seating;
        rules.candidate = true;
        rules.ownerAccepts = c.accepts;
        rules.ownerPauseMs = 60000;
        open(1, 7);
        ASSERT_EQ(linesOf(0, SC_SERVERINFO).size(), 1u);
        EXPECT_EQ(splitAtBlanks(linesOf(0, SC_SERVERINFO)[0])[2], "1") << "the table says it is private";
        EXPECT_EQ(linesOf(0, SC_PLAYERTYPE), std::vector<std::string>{cs(SC_PLAYERTYPE, {0})});
        EXPECT_EQ(linesOf(0, SC_CHIEF), std::vector<std::string>{std::to_string(SESSION_DATA) + " " +
                                                                 std::to_string(SC_CHIEF) + " cpu1"});
        EXPECT_EQ(game->chiefSeat(), 1);

        // The candidate can neither start the table nor answer for the owner.
        say(0, cs(CS_STARTPLAYING));
        EXPECT_TRUE(logged("only the chief starts the game"));
        say(0, std::to_string(SESSION_DATA) + " " + std::to_string(CS_ACCEPTUSER) + " acct0");
        EXPECT_TRUE(logged("only the chief of a private table answers candidates"));
        wait(59000);
        EXPECT_TRUE(linesOf(0, SC_ACCEPT).empty() && linesOf(0, SC_REJECT).empty())
            << "the owner still thinks";

        if (c.chats)
            say(0, std::to_string(SESSION_DATA) + " " + std::to_string(CS_CHAT) + " hello");
        else
            wait(1000);
        EXPECT_EQ(linesOf(0, SC_ACCEPT).size(), c.accepts ? 1u : 0u);
        EXPECT_EQ(linesOf(0, SC_REJECT).size(), c.accepts ? 0u : 1u);
        wait(3600 * 1000);
        EXPECT_EQ(linesOf(0, SC_STARTGAME).size(), c.accepts ? 1u : 0u);
        if (c.accepts) {
            EXPECT_TRUE(playUntil([&] { return game->handsPlayed() >= 1; }, 1)) << "the candidate plays";
            continue;
        }
        EXPECT_FALSE(game->finished()) << "the table waits for the candidate to go";
        say(0, std::to_string(QUIT_REQUEST));
        EXPECT_TRUE(game->finished());
        EXPECT_TRUE(linesOf(0, SC_STARTGAME).empty());
    }
}

namespace {

// The settings the table tells its seats: base and per-point stake, rounds,
// thinking time and table name, as the client reads them from SC_SERVERINFO.
struct ToldSettings {
    long base = 0, perPoint = 0, rounds = 0, seconds = 0;
    std::string tableName;
};

ToldSettings ReadServerInfo(const std::string& line) {
    const std::vector<std::string> t = splitAtBlanks(line);
    if (t.size() != 19)
        return {};
    return {std::stol(t[3]), std::stol(t[4]), std::stol(t[5]), std::stol(t[7]), t[11]};
}

} // namespace

// What the table says it plays is what it plays: the thinking time before the
// computer moves for a quiet person, each payment of the cycle (base plus the
// stake per point) and the wind rounds before the cycle's result.
class TableSettings : public PersonTable {
protected:
    void expectPlayed(const ToldSettings& told) {
        ASSERT_TRUE(playUntil([&] { return game->awaited(0) == "turn"; }, 1));
        wait(told.seconds * 1000 - 1);
        EXPECT_EQ(game->awaited(0), "turn") << "played for before the thinking time";
        wait(1);
        EXPECT_NE(game->awaited(0), "turn") << "not played for after the thinking time";

        std::set<int> winds;
        ASSERT_TRUE(playUntil(
            [&] {
                winds.insert(game->dealState().roundWind);
                return game->awaited(0) == "cycle";
            },
            1, 200000));
        std::set<int> played;
        for (int w = 0; w < told.rounds; ++w)
            played.insert(w);
        played.insert(static_cast<int>(told.rounds)); // the wind the cycle's end moved on to
        EXPECT_EQ(winds, played);

        int payments = 0;
        for (const std::string& line : linesOf(0, SC_MONEY)) {
            const std::vector<std::string> t = splitAtBlanks(line);
            ASSERT_EQ(t.size(), 10u) << line;
            for (int s = 0; s < 4; ++s) {
                const long money = std::stol(t[2 + s]), points = std::stol(t[6 + s]);
                if (money >= 0)
                    continue;
                ++payments;
                EXPECT_EQ(-money, told.base + told.perPoint * -points) << line;
            }
        }
        EXPECT_GT(payments, 0) << "no hand of the cycle was paid";
    }
};

TEST_F(TableSettings, TheTableTellsTheStakeRoundsAndThinkingTimeItPlays) {
    rules.rounds = 2;
    rules.base = 250;
    rules.perTai = 70;
    open(1, 31);
    ASSERT_EQ(linesOf(0, SC_SERVERINFO).size(), 1u);
    const ToldSettings told = ReadServerInfo(linesOf(0, SC_SERVERINFO)[0]);
    EXPECT_EQ(told.base, 250);
    EXPECT_EQ(told.perPoint, 70);
    EXPECT_EQ(told.rounds, 2);
    EXPECT_EQ(told.seconds, 15);
    expectPlayed(told);
}

TEST_F(TableSettings, ACreatedTablePlaysTheStakeRoundsAndThinkingTimeItsCreatorChose) {
    open(1, 32);
    const std::string setting = "103 " + std::to_string(CS_TABLESETTING) + " ";
    say(0, setting + "0 200 20 1 0 5 3 1 Lobby1 0 0 1 0 0 0");
    ASSERT_EQ(linesOf(0, SC_SERVERINFO).size(), 2u) << "the table tells the rules it took";
    const ToldSettings told = ReadServerInfo(linesOf(0, SC_SERVERINFO)[1]);
    EXPECT_EQ(told.base, 200);
    EXPECT_EQ(told.perPoint, 20);
    EXPECT_EQ(told.rounds, 1);
    EXPECT_EQ(told.seconds, 5);
    EXPECT_EQ(told.tableName, "Lobby1");
    expectPlayed(told);

    // Once the game runs its rules stay: a later block is refused and nothing is told.
    say(0, setting + "0 900 90 4 0 30 3 1 Other 0 0 1 0 0 0");
    EXPECT_TRUE(logged("the table's rules are set before its first game"));
    EXPECT_EQ(linesOf(0, SC_SERVERINFO).size(), 2u);
}
