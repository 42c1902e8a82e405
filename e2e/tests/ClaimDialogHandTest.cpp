// The scenarios of one hand each (a win on a discard after a claimed triplet, a
// win on the own draw, a drawn hand) played through the real host: the discards
// are clicks on the own hand and the claims and wins clicks on the claim
// dialog's buttons; the scenario checks every line it expects and the server
// ends with 0.
#include <gtest/gtest.h>

#include <cctype>

#include "GameProtocol.h"
#include "TablePerson.h"
#include "TableVisit.h"
#include "TestEnv.h"

namespace {

struct HandCase {
    const char* scenario;
    // The own seat's lines checked in order, beyond what the scenario checks itself.
    std::vector<std::string> lines;
};

void PrintTo(const HandCase& c, std::ostream* os) {
    *os << c.scenario;
}

class ClaimDialogHand : public ::testing::TestWithParam<HandCase> {};

TEST_P(ClaimDialogHand, PlaysThroughTheDialogAndTheScenarioPasses) {
    const HandCase& c = GetParam();
    e2e::TablePerson person;
    // Sort order of the own hand: suits, then honours, then flowers, so the
    // scenarios' discards (the east wind, then the 8 of dots) stand at place 16.
    person.SetAnswer([](e2e::TableInput& input, const e2e::TrafficLine& offer) {
        if (!e2e::Offers(offer.Int(2), MJO_TRIPLET))
            return e2e::TablePerson::PlayTheDrawnTile(input, offer);
        input.Click(input.ClaimButton(IDC_MAHJONG_OPTION_TRIPLET));
        return true;
    });
    // Left through the quit panel once the server has ended the game.
    person.QuitAfter("-> 103 143 207", false);
    e2e::VisitOptions options;
    options.scenario = e2e::ScenarioPath(c.scenario);
    e2e::Visit visit;
    e2e::RunVisit(options, person, &visit);

    ASSERT_TRUE(person.Problem().empty()) << person.Problem();
    EXPECT_EQ(person.Repeats(), 0) << "clicks that the table was not ready for";
    e2e::ExpectInOrder(visit.traffic, c.lines);
    e2e::ExpectScenarioPassed(visit);
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, ClaimDialogHand,
    ::testing::Values(HandCase{"hand-claim-discard-win.txt",
                               {"acct0 -> 103 122 256", "acct0 <- 103 230 133120 0 2 11 101 102 17",
                                "acct0 -> 103 126 101 102", "acct0 <- 103 186 101 102", "acct0 -> 103 122 96",
                                "acct0 <- 103 230 131080 0 2 3 17", "acct0 -> 103 131", "acct0 <- 103 195 0",
                                "acct0 <- 103 198 400 0 -400 0 1 0 -1 0 400 0 -400 0", "acct0 <- 103 199 ",
                                "acct0 -> 103 143 207"}},
                      HandCase{"hand-self-drawn.txt",
                               {"acct0 -> 103 122 256", "acct0 <- 103 230 8192 0 1 13", "acct0 -> 103 121",
                                "acct0 <- 103 230 5 0 2 0 0 2", "acct0 -> 103 131", "acct0 <- 103 195 0 ",
                                "acct0 <- 103 198 2100 -700 -700 -700 12 -4 -4 -4", "acct0 <- 103 199 ",
                                "acct0 -> 103 143 207"}},
                      HandCase{"hand-drawn.txt",
                               {"acct0 -> 103 122 256", "acct0 <- 103 196 55",
                                "acct0 <- 103 198 0 0 0 0 0 0 0 0",
                                "acct0 <- 103 199 0 0 0 0 5 5 5 5 0 0 0 0", "acct0 -> 103 143 207"}}),
    [](const ::testing::TestParamInfo<HandCase>& param) {
        std::string name;
        for (const char* p = param.param.scenario; *p && *p != '.'; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p)))
                name += *p;
        return name;
    });

} // namespace
