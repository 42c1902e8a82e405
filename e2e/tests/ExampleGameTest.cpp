// The example game (sample-game.txt: the join, two hands, the results, leaving)
// played through the real host, the person's discards made with the own-hand
// keys and the claims with clicks on the claim dialog; the scenario checks every
// line it expects.
#include <gtest/gtest.h>

#include <fstream>

#include "GameProtocol.h"
#include "TablePerson.h"
#include "TableVisit.h"
#include "TestEnv.h"
#include "plat/Messages.h"

namespace {

// The money and cycle result dialogs and the quit button are not built yet, and
// they are what sends CS_READYTONEXTPLAY, CS_READYTONEXTROUND and QUIT_REQUEST.
const std::vector<std::string> kUnbuiltDialogLines = {"C> 103 134", "C> 103 135", "C> 105"};

std::string WithoutUnbuiltDialogs(const std::string& scenario, int* dropped) {
    std::string out;
    for (const std::string& line : e2e::Lines(tilehall::test::readFile(scenario))) {
        bool drop = false;
        for (const std::string& d : kUnbuiltDialogLines)
            drop = drop || (e2e::StartsWith(line, d) && (line.size() == d.size() || line[d.size()] == ' '));
        *dropped += drop ? 1 : 0;
        if (!drop)
            out += line + "\n";
    }
    return out;
}

TEST(ExampleGame, DiscardsByKeysClaimsByClicksAndTheScenarioPasses) {
    tilehall::test::TempDir temp;
    const std::string scenario = temp.file("sample-game.txt");
    int dropped = 0;
    {
        std::ofstream out(scenario, std::ios::binary);
        out << WithoutUnbuiltDialogs(e2e::ScenarioPath("sample-game.txt"), &dropped);
    }
    EXPECT_EQ(dropped, 4) << "two hands' money, one cycle, leaving";

    e2e::TablePerson person;
    int turns = 0;
    person.SetAnswer([&turns](e2e::TableInput& input, const e2e::TrafficLine& offer) {
        const long mask = offer.Int(2);
        if (e2e::Offers(mask, MJO_TRIPLET)) {
            input.Click(input.ClaimButton(e2e::kClaimTriplet));
        } else if (e2e::OpensClaimDialog(mask)) {
            e2e::TablePerson::PlayTheDrawnTile(input, offer);
        } else if (e2e::Offers(mask, MJO_DISCARD)) {
            // The discard offer lifts the last tile; Left lifts the one before it
            // and Right the last again. The first hand's discards are its last
            // tiles (the east wind, then the 8 of dots); the second hand's is the
            // tile before the last: the 6 of dots before the south wind.
            ++turns;
            input.Key(plat::VK_LEFT);
            if (turns < 3)
                input.Key(plat::VK_RIGHT);
            input.Pause(500);
            input.Key(plat::VK_SPACE);
        }
    });
    person.EndAfter("-> 103 143 207");
    e2e::VisitOptions options;
    options.serverArgs = {scenario};
    e2e::Visit visit;
    e2e::RunVisit(options, person, &visit);

    ASSERT_TRUE(person.Problem().empty()) << person.Problem();
    EXPECT_FALSE(visit.gaveUp) << visit.traffic;
    EXPECT_EQ(visit.result, 0);
    EXPECT_TRUE(visit.boxes.empty()) << visit.boxes.front();
    EXPECT_EQ(turns, 3);
    EXPECT_EQ(person.Repeats(), 0) << "input that the table was not ready for";
    e2e::ExpectInOrder(visit.traffic,
                       {"acct0 <- 103 184 512", "acct0 -> 103 122 256", "acct0 -> 103 126 101 102",
                        "acct0 <- 103 186 101 102", "acct0 -> 103 122 96", "acct0 -> 103 121",
                        "acct0 -> 103 131", "acct0 <- 103 198 300 -100 -100 -100 3 -1 -1 -1",
                        "acct0 -> 103 120", "acct0 -> 103 122 88", "acct0 <- 103 196 0",
                        "acct0 <- 103 199 1 2 3 4 3 4 5 0 0 0 0 0", "acct0 -> 103 108",
                        "acct0 -> 103 143 207"});
    EXPECT_NE(visit.serverOutput.find("scenario passed"), std::string::npos) << visit.serverOutput;
    EXPECT_EQ(visit.serverExit, 0) << visit.serverOutput;
    e2e::ExpectOnlyExpectedErrors(
        visit, {"CMJ16::MessageEvent: SC_ASSIGNSEAT seat 0 has no panel, the seat ceremony starts at once",
                "CMJ16::UpdateSceneAnimation(False) QuerySeatOnPersonalInfo(Nick0) fail",
                "CMJ16::UpdateSceneAnimation: seat 0 has no panel, the fold is passed over",
                "CMJServer::Update connection closed by the server"});
}

} // namespace
