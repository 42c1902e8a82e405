// A private table through the real host against the game server's playing mode:
// the person is the chief, the three other seats are the server's candidates. The
// person selects and accepts one, rejects another, whose seat the server gives to
// the next candidate, and accepts the rest by clicks on the acceptance dialog; the
// table then asks for the start and the game begins.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "GameProtocol.h"
#include "PrivateGameAcceptIds.h"
#include "TableInput.h"
#include "TableVisit.h"

namespace {

constexpr int kAcceptDialog = 2626; // IDC_PRIVATE_GAME_ACCEPT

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

class Chief : public e2e::VisitWatch {
public:
    explicit Chief(std::vector<ChiefStep> steps) : m_steps(std::move(steps)) {}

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
            return traffic.Contains("acct0 <- 103 152") && m_input->Idle();
        const ChiefStep& step = m_steps[m_next];
        if (traffic.Contains(step.proof)) {
            ++m_next;
            m_clicked = false;
            return false;
        }
        const auto now = std::chrono::steady_clock::now();
        // A click the table was not ready for is given again, as a person would,
        // after a wait no busy machine comes near.
        if (m_clicked && now - m_clickedAt > std::chrono::seconds(30)) {
            ++m_repeats;
            m_clicked = false;
        }
        if (m_clicked || !m_input->Idle() || !traffic.Contains(step.after))
            return false;
        // The table shows the candidates' records before the chief chooses.
        m_input->Pause(2000);
        for (int id : step.clicks) {
            m_input->Click(m_input->Control(kAcceptDialog, id));
            m_input->Pause(500);
        }
        m_clicked = true;
        m_clickedAt = now;
        return false;
    }

    const std::string& Problem() const { return m_problem; }
    int Repeats() const { return m_repeats; }
    size_t Done() const { return m_next; }

private:
    std::vector<ChiefStep> m_steps;
    std::unique_ptr<e2e::TableInput> m_input;
    std::string m_problem;
    size_t m_next = 0;
    bool m_clicked = false;
    std::chrono::steady_clock::time_point m_clickedAt;
    int m_repeats = 0;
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
