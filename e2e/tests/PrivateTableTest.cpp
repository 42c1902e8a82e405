// A private table through the real host against the game server's playing mode:
// the person is the chief, the three other seats are the server's candidates. The
// person selects and accepts one, rejects another, whose seat the server gives to
// the next candidate, and accepts the rest by clicks on the acceptance dialog; the
// table then asks for the start and the game begins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogIds.h"
#include "GameProtocol.h"
#include "PrivateGameAcceptIds.h"
#include "SteppedPerson.h"

namespace {

int SelectButton(int slot) {
    return IDC_PRIVATE_GAME_ACCEPT_SELECT + PRIVATE_GAME_ACCEPT_SLOT_STEP * slot;
}

// One thing the chief does: once the traffic holds `after`, the clicks; done when
// the traffic holds `proof`, the client's line they send.
struct ChiefStep {
    std::string after;
    std::vector<int> clicks;
    std::string proof;
};

class Chief : public e2e::StepList<ChiefStep> {
public:
    using StepList::StepList;

protected:
    bool Give(size_t step, e2e::TableInput& input) override {
        // The table shows the candidates' records before the chief chooses.
        input.Pause(2000);
        for (int id : At(step).clicks) {
            input.Click(input.Control(IDC_PRIVATE_GAME_ACCEPT, id));
            input.Pause(500);
        }
        return true;
    }
    bool Finished(const e2e::ServerTraffic& traffic, e2e::TableInput& input) const override {
        return traffic.Contains("acct0 <- 103 152") && input.Idle();
    }
};

TEST(PrivateTable, TheChiefAcceptsOneCandidateRejectsAnotherAndTheGameStarts) {
    const std::vector<ChiefStep> steps = {
        // Every candidate's record is in: the slots show cpu1, cpu2 and cpu3.
        {"acct0 <- 103 163 cpu3", {SelectButton(0), IDC_PRIVATE_GAME_ACCEPT_ACCEPT}, "acct0 -> 103 103 cpu1"},
        {"acct0 -> 103 103 cpu1", {SelectButton(1), IDC_PRIVATE_GAME_ACCEPT_REJECT}, "acct0 -> 103 111 cpu2"},
        // The next candidate takes the freed seat, and so the second slot.
        {"acct0 <- 103 163 cpu4", {SelectButton(1), IDC_PRIVATE_GAME_ACCEPT_ACCEPT}, "acct0 -> 103 103 cpu4"},
        {"acct0 -> 103 103 cpu4", {SelectButton(2), IDC_PRIVATE_GAME_ACCEPT_ACCEPT}, "acct0 -> 103 108"},
    };
    Chief chief(steps);
    e2e::VisitOptions options;
    options.serverArgs = {"--play",  "--seed",          "3",        "--people", "1",
                          "--seats", "fixed",           "--rounds", "1",        "--decision-timeout",
                          "3600",    "--scene-timeout", "3600",     "--private"};
    e2e::Visit visit;
    e2e::RunVisit(options, chief, &visit);

    ASSERT_TRUE(chief.Problem().empty()) << chief.Problem();
    EXPECT_EQ(chief.Done(), steps.size());
    EXPECT_EQ(chief.Repeats(), 0) << "clicks that the table was not ready for";
    e2e::ExpectVisitEndedInOrder(visit);
    e2e::ExpectInOrder(visit.traffic,
                       {"acct0 <- 103 148 1 ", "acct0 <- 103 162 acct0", "acct0 -> 103 103 cpu1",
                        "acct0 -> 103 104 cpu2", "acct0 <- 103 158 cpu2", "acct0 <- 103 157 cpu4",
                        "acct0 -> 103 103 cpu4", "acct0 -> 103 103 cpu3", "acct0 -> 103 108",
                        "acct0 <- 103 152"});
    // The reject's kick follows it; the server has let the candidate go by then.
    e2e::ExpectInOrder(visit.traffic, {"acct0 -> 103 104 cpu2", "acct0 -> 103 111 cpu2",
                                       "(cpu2: kicked after the reject; already gone)"});
    EXPECT_NE(visit.traffic.find("(cpu2 is rejected by the chief)"), std::string::npos);
    EXPECT_EQ(visit.traffic.find("refused"), std::string::npos) << "every answer was the chief's to give";
    e2e::ExpectOnlyExpectedErrors(visit, {});
}

} // namespace
