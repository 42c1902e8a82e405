// The private-hand shuffle through the real host: the person offers four tiles of
// the own hand by clicks, takes the fourth back with its slot's button in the
// shuffle dialog, offers another and confirms; the scenario checks every line and
// the server ends with 0 once the table has shown the new tiles.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "ShufflePrivateHandIds.h"
#include "TableInput.h"
#include "TableVisit.h"

namespace {

constexpr int kShuffleDialog = 2745; // IDC_SHUFFLE_PRIVATE_HAND

// One thing the person does: once the traffic holds `after`, the click; done when
// the traffic holds `proof`, the line the click sends.
struct ShuffleStep {
    std::string after;
    int place; // a tile of the own hand, or -1 for the dialog's control
    int control;
    std::string proof;
};

class Shuffler : public e2e::VisitWatch {
public:
    explicit Shuffler(std::vector<ShuffleStep> steps) : m_steps(std::move(steps)) {}

    void OnStart(const std::string& tableDir) override {
        m_input = std::make_unique<e2e::TableInput>(tableDir);
        if (!m_input->Ready())
            m_problem = m_input->Problem();
    }

    bool OnIdle(const e2e::ServerTraffic& traffic) override {
        if (!m_input || !m_problem.empty())
            return true;
        m_input->Step();
        if (m_next >= m_steps.size())
            return traffic.Contains("acct0 <- 103 224") && m_input->Idle();
        const ShuffleStep& step = m_steps[m_next];
        if (traffic.Contains(step.proof)) {
            ++m_next;
            m_clicked = false;
            return false;
        }
        const auto now = std::chrono::steady_clock::now();
        // A click the table was not ready for is given again, after a wait no busy
        // machine comes near.
        if (m_clicked && now - m_clickedAt > std::chrono::seconds(30)) {
            ++m_repeats;
            m_clicked = false;
        }
        if (m_clicked || !m_input->Idle() || !traffic.Contains(step.after))
            return false;
        m_input->Pause(500);
        m_input->Click(step.place >= 0 ? m_input->OwnTile(step.place)
                                       : m_input->Control(kShuffleDialog, step.control));
        m_clicked = true;
        m_clickedAt = now;
        return false;
    }

    const std::string& Problem() const { return m_problem; }
    int Repeats() const { return m_repeats; }
    size_t Done() const { return m_next; }

private:
    std::vector<ShuffleStep> m_steps;
    std::unique_ptr<e2e::TableInput> m_input;
    std::string m_problem;
    size_t m_next = 0;
    bool m_clicked = false;
    std::chrono::steady_clock::time_point m_clickedAt;
    int m_repeats = 0;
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
