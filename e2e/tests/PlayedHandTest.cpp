// Hands played to their end against the game server's playing mode: three
// computer players and the person, whose every move is a click on the table (the
// server's decision time is far longer than the visit, so it never moves for
// the person). The hands' ends, their money, the cycle's result and the person's
// own requests, each money result and the cycle's result answered by a click,
// are checked in the server's traffic.
#include <gtest/gtest.h>

#include "FontService.h"
#include "HandleTable.h"
#include "GameProtocol.h"
#include "TablePerson.h"
#include "TableVisit.h"

namespace {

using e2e::TrafficLine;

struct PlayedGame {
    e2e::Visit visit;
    std::vector<TrafficLine> own; // the own seat's traffic, both ways
    int repeats = 0;
    std::string problem;
    // The objects the host's handles own and the fonts its service made, before the
    // visit and after it.
    int handlesBefore = 0, handlesAfter = 0;
    int fontsBefore = 0, fontsAfter = 0;
};

// Handles of the host's table that still own an object. The host frees them all as it
// ends; the handles of sounds the client still held stay behind, reaching nothing.
int OwnedObjects() {
    const HandleTable& table = ModuleHandleTable();
    int owned = 0;
    for (int i = 0; i < table.SlotCount(); ++i)
        owned += table.Slot(i)->callback != nullptr ? 1 : 0;
    return owned;
}

void Play(long seed, bool wholeCycle, PlayedGame* game) {
    e2e::TablePerson person;
    e2e::VisitOptions options;
    // The person is the first banker, and a cycle is the east round.
    options.serverArgs = {"--play",  "--seed", std::to_string(seed), "--people", "1",
                          "--seats", "fixed",  "--rounds",           "1"};
    // The server waits for the person far longer than any visit takes.
    options.serverArgs.insert(options.serverArgs.end(), {"--decision-timeout", "3600", "--scene-timeout",
                                                         "3600", "--computer-pause", "0"});
    // The person answers each hand's money result and the cycle's result: the
    // server, which would wait an hour for them, goes on at once.
    // The visit ends as the second cycle starts, the person having played on.
    if (wholeCycle) {
        options.serverArgs.insert(options.serverArgs.end(), {"--cycles", "2"});
        person.EndAfter("<- 103 200");
    } else {
        person.EndAfter("-> 103 134");
    }
    game->handlesBefore = OwnedObjects();
    game->fontsBefore = LiveFontCount();
    e2e::RunVisit(options, person, &game->visit);
    game->handlesAfter = OwnedObjects();
    game->fontsAfter = LiveFontCount();
    game->repeats = person.Repeats();
    game->problem = person.Problem();
    for (const std::string& text : e2e::Lines(game->visit.traffic)) {
        TrafficLine line;
        if (e2e::ParseTraffic(text, &line) && line.seat == "acct0")
            game->own.push_back(line);
    }
}

long Sum(const TrafficLine& line, size_t first) {
    long sum = 0;
    for (size_t i = first; i < first + 4; ++i)
        sum += line.Int(i, 1L << 30);
    return sum;
}

// Each turn the person discards the tile just drawn (or, as the banker's first
// move, the seventeenth), every discard answers a turn offer, every hand ends
// once with its money, and the money moves between the seats (it sums to zero).
// The number of hands.
int ExpectHandsPlayedByTheRules(const PlayedGame& game) {
    const e2e::Visit& visit = game.visit;
    EXPECT_TRUE(game.problem.empty()) << game.problem;
    e2e::ExpectVisitEndedInOrder(visit);
    EXPECT_EQ(visit.traffic.find("refused"), std::string::npos) << visit.traffic;
    EXPECT_EQ(game.repeats, 0) << "clicks that the table was not ready for";
    long drawn = -1;
    bool turnOffered = false;
    // An offer that the person has not answered yet: the server must not go on.
    bool pending = false;
    int discards = 0;
    int endings = 0;
    int hands = 0;
    int readies = 0;
    for (const TrafficLine& line : game.own) {
        const int code = line.Code();
        if (!line.sent && code != CS_ALIVEMESSAGE)
            pending = false;
        if (line.sent && (code == SC_TURN || code == SC_DROPTILE || code == SC_HUPAI || code == SC_LIUJU)) {
            EXPECT_FALSE(pending) << "the server moved for the person: " << e2e::Joined(line.tokens);
        }
        if (line.sent && code == SC_MAHJONGOPTION)
            pending = true;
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
        if (!line.sent && code == CS_READYTONEXTPLAY) {
            ++readies;
            EXPECT_EQ(readies, hands) << "one ready line after each hand's money";
        }
        if (line.sent && code == SC_DEALTILE) {
            EXPECT_EQ(readies, hands) << "the next deal comes after the ready line";
        }
        if (line.sent && code == SC_MONEY) {
            ++hands;
            EXPECT_EQ(endings, hands) << "one end line before each hand's money";
            // SC_MONEY: the money of the four winds, then their points.
            EXPECT_GE(line.tokens.size(), 10u);
            EXPECT_EQ(Sum(line, 2), 0);
        }
    }
    EXPECT_GT(discards, 0) << visit.traffic;
    EXPECT_EQ(readies, hands) << "every hand's money result answered";
    EXPECT_EQ(visit.traffic.find("no answer in time"), std::string::npos) << "the server waited in vain";
    return hands;
}

TEST(PlayedHand, EveryDiscardIsTheDrawnTileClickedAndTheHandEndsWithItsMoney) {
    PlayedGame game;
    Play(7, false, &game);
    EXPECT_EQ(ExpectHandsPlayedByTheRules(game), 1);
    // The cycle's result comes only after its last hand, past this visit.
    e2e::ExpectOnlyExpectedErrors(game.visit, {});
}

TEST(PlayedHand, ACycleOfHandsEndsWithTheResultAndThePersonPlaysOn) {
    PlayedGame game;
    Play(5, true, &game);
    EXPECT_GE(ExpectHandsPlayedByTheRules(game), 4) << "the deal goes round the four seats";
    const TrafficLine* result = nullptr;
    for (const TrafficLine& line : game.own)
        if (line.sent && line.Code() == SC_RESULT)
            result = &line;
    ASSERT_NE(result, nullptr) << game.visit.traffic;
    // The person played on, and the table goes on with the next cycle. The visit ends
    // once the next cycle is seen, and until the close lands the server may send more
    // of it: only what comes up to that line counts.
    std::vector<int> after;
    for (const TrafficLine* line = result + 1; line != game.own.data() + game.own.size(); ++line) {
        if (line->Code() == CS_ALIVEMESSAGE)
            continue;
        after.push_back(line->Code());
        if (line->Code() == SC_NEXTGAME)
            break;
    }
    EXPECT_EQ(after, (std::vector<int>{CS_READYTONEXTROUND, SC_NEXTGAME}));
    // SC_RESULT: the cycle's money by seat, the outcomes (3 won, 4 lost, 5 even)
    // and the wins of each seat.
    ASSERT_EQ(result->tokens.size(), 14u);
    EXPECT_EQ(Sum(*result, 2), 0);
    for (size_t seat = 0; seat < 4; ++seat) {
        const long money = result->Int(2 + seat);
        EXPECT_EQ(result->Int(6 + seat), money > 0 ? 3 : money < 0 ? 4 : 5) << seat;
    }
    e2e::ExpectOnlyExpectedErrors(game.visit, {});
    // A whole cycle on the real host, its results' dialogs and the next deal among it:
    // once the table has gone, every font made for it is deleted and every object
    // behind a host handle freed.
    EXPECT_EQ(game.fontsAfter, game.fontsBefore);
    EXPECT_EQ(game.handlesAfter, game.handlesBefore);
}

} // namespace
