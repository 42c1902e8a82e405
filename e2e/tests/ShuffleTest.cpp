// The private-hand shuffle through the real host: the person offers four tiles of
// the own hand by clicks, takes the fourth back with its slot's button in the
// shuffle dialog, offers another and confirms; the scenario checks every line and
// the server ends with 0 once the table has shown the new tiles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogIds.h"
#include "ShufflePrivateHandIds.h"
#include "SteppedPerson.h"

namespace {

// One thing the person does: once the traffic holds `after`, the click; done when
// the traffic holds `proof`, the line the click sends.
struct ShuffleStep {
    std::string after;
    int place; // a tile of the own hand, or -1 for the dialog's control
    int control;
    std::string proof;
};

class Shuffler : public e2e::StepList<ShuffleStep> {
public:
    using StepList::StepList;

protected:
    bool Give(size_t step, e2e::TableInput& input) override {
        const ShuffleStep& s = At(step);
        input.Pause(500);
        input.Click(s.place >= 0 ? input.OwnTile(s.place)
                                 : input.Control(IDC_SHUFFLE_PRIVATE_HAND, s.control));
        return true;
    }
    bool Finished(const e2e::ServerTraffic& traffic, e2e::TableInput& input) const override {
        return traffic.Contains("acct0 <- 103 224") && input.Idle();
    }
};

TEST(Shuffle, ThePersonOffersTakesOneBackAndConfirms) {
    // The dealt hand stands sorted: 1..9 of characters (4, 8, ... 36) at places 0..8.
    const std::vector<ShuffleStep> steps = {
        {"acct0 <- 103 229", 0, 0, "acct0 -> 103 220 4"},
        {"acct0 <- 103 225 4", 1, 0, "acct0 -> 103 220 8"},
        {"acct0 <- 103 225 8", 2, 0, "acct0 -> 103 220 12"},
        {"acct0 <- 103 225 12", 3, 0, "acct0 -> 103 220 16"},
        {"acct0 <- 103 225 16", -1, IDC_SHUFFLE_TAKE_BACK + 3, "acct0 -> 103 221 16"},
        {"acct0 <- 103 226 16", 4, 0, "acct0 -> 103 220 20"},
        {"acct0 <- 103 225 20", -1, IDC_SHUFFLE_OK, "acct0 -> 103 223"},
    };
    Shuffler person(steps);
    e2e::VisitOptions options;
    options.scenario = e2e::ScenarioPath("hand-shuffle.txt");
    e2e::Visit visit;
    e2e::RunVisit(options, person, &visit);

    ASSERT_TRUE(person.Problem().empty()) << person.Problem();
    EXPECT_EQ(person.Done(), steps.size());
    EXPECT_EQ(person.Repeats(), 0) << "clicks that the table was not ready for";
    e2e::ExpectInOrder(visit.traffic,
                       {"acct0 <- 103 229", "acct0 -> 103 220 4", "acct0 -> 103 221 16",
                        "acct0 -> 103 220 20", "acct0 -> 103 223", "acct0 <- 103 227 4 4 8 12 20",
                        "acct0 <- 103 228 4 132 136 140 144", "acct0 -> 103 222", "acct0 <- 103 224"});
    e2e::ExpectScenarioPassed(visit);
}

} // namespace
