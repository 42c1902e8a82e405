// A hand played to its end against the game server's playing mode: three
// computer players and the person, whose every move is a click on the table (the
// server's decision time is far longer than the visit, so it never moves for
// the person). The hand's end, its money and the person's own requests are
// checked in the server's traffic.
#include <gtest/gtest.h>

#include <numeric>

#include "GameProtocol.h"
#include "TablePerson.h"
#include "TableVisit.h"

namespace {

using e2e::TrafficLine;

struct PlayedHand {
    e2e::Visit visit;
    std::vector<TrafficLine> own; // the own seat's traffic, both ways
    int answers = 0;
    int repeats = 0;
    std::string problem;
};

// The seat panels are not built yet: the ceremony starts without them.
const std::vector<std::string> kSeatPanelLines = {
    "CMJ16::MessageEvent: SC_ASSIGNSEAT seat 0 has no panel, the seat ceremony starts at once",
    "CMJ16::UpdateSceneAnimation(False) QuerySeatOnPersonalInfo(Nick0) fail",
    "CMJ16::UpdateSceneAnimation: seat 0 has no panel, the fold is passed over"};

void PlayHand(long seed, PlayedHand* hand) {
    e2e::TablePerson person;
    e2e::VisitOptions options;
    options.serverArgs = {"--play",           "--seed", std::to_string(seed), "--decision-timeout", "3600",
                          "--computer-pause", "0"};
    e2e::RunVisit(options, person, &hand->visit);
    hand->answers = person.Answers();
    hand->repeats = person.Repeats();
    hand->problem = person.Problem();
    for (const std::string& text : e2e::Lines(hand->visit.traffic)) {
        TrafficLine line;
        if (e2e::ParseTraffic(text, &line) && line.seat == "acct0")
            hand->own.push_back(line);
    }
}

TEST(PlayedHand, EveryDiscardIsTheDrawnTileClickedAndTheHandEndsWithItsMoney) {
    PlayedHand hand;
    PlayHand(7, &hand);
    const e2e::Visit& visit = hand.visit;
    ASSERT_TRUE(hand.problem.empty()) << hand.problem;
    EXPECT_FALSE(visit.gaveUp) << visit.traffic;
    EXPECT_EQ(visit.result, 0);
    EXPECT_TRUE(visit.boxes.empty()) << visit.boxes.front();
    EXPECT_EQ(visit.traffic.find("no answer in time"), std::string::npos)
        << "the server moved for the person";
    EXPECT_EQ(visit.traffic.find("refused"), std::string::npos) << visit.traffic;

    // Each turn the person discards the tile just drawn (or, as the banker's first
    // move, the seventeenth), and every discard answers a turn offer.
    long drawn = -1;
    bool turnOffered = false;
    int discards = 0;
    int endings = 0;
    const TrafficLine* money = nullptr;
    for (const TrafficLine& line : hand.own) {
        const int code = line.Code();
        if (line.sent && (code == SC_DRAWTILE || code == SC_ADDTILE) && line.tokens.size() == 3)
            drawn = line.Int(2);
        // The opening flowers' replacements are sorted into the hand.
        if (line.sent && code == SC_BUHUAEND)
            drawn = -1;
        if (line.sent && code == SC_MAHJONGOPTION)
            turnOffered = e2e::Offers(line.Int(2), MJO_DISCARD);
        if (!line.sent && code == CS_DISCARD) {
            ++discards;
            EXPECT_TRUE(turnOffered) << "a discard without its offer";
            if (drawn >= 0) {
                EXPECT_TRUE(e2e::SameKind(line.Int(2), drawn)) << line.Int(2) << " after drawing " << drawn;
            }
            drawn = -1;
            turnOffered = false;
        }
        if (line.sent && (code == SC_HUPAI || code == SC_LIUJU))
            ++endings;
        if (line.sent && code == SC_MONEY)
            money = &line;
    }
    EXPECT_GT(discards, 0) << visit.traffic;
    EXPECT_EQ(hand.repeats, 0) << "clicks that the table was not ready for";
    EXPECT_EQ(endings, 1) << visit.traffic;
    ASSERT_NE(money, nullptr) << visit.traffic;
    // SC_MONEY: the money of the four winds, then their points; the money moves
    // between the seats, so it sums to zero.
    ASSERT_GE(money->tokens.size(), 10u);
    long sum = 0;
    for (size_t i = 2; i < 6; ++i)
        sum += money->Int(i, 1 << 30);
    EXPECT_EQ(sum, 0) << e2e::Lines(visit.traffic).back();
    // The cycle's result comes only after its last hand, past this visit.
    e2e::ExpectOnlyExpectedErrors(visit, kSeatPanelLines);
}

} // namespace
