// The example game played through the real host, the person's discards made with
// the own-hand keys and the claims with clicks on the claim dialog: the sample
// game (the join, two hands, the results, leaving), and one hand with every kind
// of move (the own flower, a triplet, a kong with its replacement, a sequence, a
// ready hand, the win). The scenario checks every line it expects.
#include <gtest/gtest.h>

#include "GameProtocol.h"
#include "TablePerson.h"
#include "TableVisit.h"
#include "TestEnv.h"
#include "plat/Messages.h"

namespace {

// The discard offer lifts the last tile: Left lifts the one before it and Right
// the last again, and Space plays the lifted tile. On the turn numbered
// `leftOnly` the person stops at Left.
struct KeyedPerson {
    int turns = 0;
    int leftOnly = -1;
    bool ready = false;

    bool operator()(e2e::TableInput& input, const e2e::TrafficLine& offer) {
        const long mask = offer.Int(2);
        if (mask == (1L << MJO_DRAW)) {
            // A ready hand draws with the draw key; any other the table draws for.
            if (!ready)
                return false;
            input.Key(plat::VK_SPACE);
            return true;
        }
        if (e2e::Offers(mask, MJO_EXPOSED_KONG)) {
            input.Click(input.ClaimButton(IDC_MAHJONG_OPTION_QUADRUPLET));
            return true;
        }
        if (e2e::Offers(mask, MJO_TRIPLET)) {
            input.Click(input.ClaimButton(IDC_MAHJONG_OPTION_TRIPLET));
            return true;
        }
        for (int id = MJO_SEQUENCE_FIRST; id <= MJO_SEQUENCE_LAST; ++id) {
            if (e2e::Offers(mask, id)) {
                input.Click(input.ClaimButton(IDC_MAHJONG_OPTION_SEQUENCE));
                return true;
            }
        }
        if (e2e::OpensClaimDialog(mask))
            return e2e::TablePerson::PlayTheDrawnTile(input, offer);
        if (!e2e::Offers(mask, MJO_DISCARD))
            return false;
        ++turns;
        if (e2e::Offers(mask, MJO_READY)) {
            // T declares the ready hand that the next discard leaves.
            input.Key('T');
            ready = true;
        }
        input.Key(plat::VK_LEFT);
        if (turns != leftOnly)
            input.Key(plat::VK_RIGHT);
        input.Pause(500);
        input.Key(plat::VK_SPACE);
        return true;
    }
};

struct KeyedGame {
    e2e::Visit visit;
    int turns = 0;
    int repeats = 0;
    std::string problem;
};

void PlayByKeys(const char* name, int leftOnly, KeyedGame* game) {
    KeyedPerson keys;
    keys.leftOnly = leftOnly;
    e2e::TablePerson person;
    person.SetAnswer(
        [&keys](e2e::TableInput& input, const e2e::TrafficLine& offer) { return keys(input, offer); });
    // The table has left the game (SC_EXIT): the quit button leaves without asking.
    person.QuitAfter("-> 103 143 207", false);
    e2e::VisitOptions options;
    options.scenario = e2e::ScenarioPath(name);
    e2e::RunVisit(options, person, &game->visit);
    game->turns = keys.turns;
    game->repeats = person.Repeats();
    game->problem = person.Problem();
}

void ExpectThePersonPlayedAndTheScenarioPassed(const KeyedGame& game) {
    const e2e::Visit& visit = game.visit;
    ASSERT_TRUE(game.problem.empty()) << game.problem;
    e2e::ExpectScenarioPassed(visit);
    EXPECT_EQ(game.repeats, 0) << "input that the table was not ready for";
}

TEST(ExampleGame, TheSampleGameDiscardsByKeysClaimsByClicksAndPasses) {
    KeyedGame game;
    // The first hand's discards are its last tiles (the east wind, then the 8 of
    // dots); the second hand's is the one before the last: the 6 of dots before
    // the south wind.
    PlayByKeys("sample-game.txt", 3, &game);
    EXPECT_EQ(game.turns, 3);
    ExpectThePersonPlayedAndTheScenarioPassed(game);
    e2e::ExpectInOrder(game.visit.traffic,
                       {"acct0 <- 103 184 512", "acct0 -> 103 122 256", "acct0 -> 103 126 101 102",
                        "acct0 <- 103 186 101 102", "acct0 -> 103 122 96", "acct0 -> 103 121",
                        "acct0 -> 103 131", "acct0 <- 103 198 1500 -500 -500 -500 6 -2 -2 -2",
                        "acct0 -> 103 120", "acct0 -> 103 122 88", "acct0 <- 103 196 0",
                        "acct0 <- 103 199 1500 -500 -500 -500 3 4 4 4 1 0 0 0", "acct0 -> 103 108",
                        "acct0 -> 103 143 207", "acct0 -> 105"});
}

TEST(ExampleGame, AHandWithFlowerMeldsKongAndReadyHandPlayedByKeysAndClicks) {
    KeyedGame game;
    PlayByKeys("hand-melds-ready.txt", -1, &game);
    EXPECT_EQ(game.turns, 4);
    ExpectThePersonPlayedAndTheScenarioPassed(game);
    e2e::ExpectInOrder(
        game.visit.traffic,
        {"acct0 -> 103 124 576", "acct0 <- 103 183 264", "acct0 -> 103 122 264", "acct0 -> 103 126 101 102",
         "acct0 -> 103 122 256", "acct0 -> 103 127 4 5 6", "acct0 <- 103 183 268", "acct0 -> 103 122 268",
         "acct0 -> 103 125 140 148", "acct0 -> 103 130 3", "acct0 -> 103 122 96", "acct0 <- 103 190 2",
         "acct0 -> 103 121", "acct0 <- 103 181 84", "acct0 -> 103 131", "acct0 <- 103 195 0 84",
         "acct0 <- 103 198 2100 -700 -700 -700 12 -4 -4 -4", "acct0 <- 103 199 ", "acct0 -> 103 143 207"});
}

} // namespace
