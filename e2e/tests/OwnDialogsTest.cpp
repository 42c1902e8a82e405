// The player's own dialogs through the real host: at the first turn the person opens
// the effect list from the option bar and sends effect 11 by its out-of-run button,
// opens the speech dialog, steps the tone and speaks, opens the tempers and sends the
// second one, each dialog reached by clicks at the places its script gives.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DialogIds.h"
#include "EffectSpeechIds.h"
#include "OptionIds.h"
#include "TableInput.h"
#include "TableVisit.h"
#include "TemperIds.h"

namespace {

// One click: once the traffic holds `after`, the control; done when the traffic
// holds `proof`, or, for a click that only opens a dialog (no proof), once given.
struct Step {
    std::string after;
    int dialog;
    int control;
    std::string proof;
};

class Person : public e2e::VisitWatch {
public:
    explicit Person(std::vector<Step> steps) : m_steps(std::move(steps)) {}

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
            return m_input->Idle();
        const Step& step = m_steps[m_next];
        if (m_clicked && (step.proof.empty() ? m_input->Idle() : traffic.Contains(step.proof))) {
            ++m_next;
            m_clicked = false;
            return false;
        }
        const auto now = std::chrono::steady_clock::now();
        // A click the table was not ready for is given again from the click that opened
        // the dialog, after a wait no busy machine comes near.
        if (m_clicked && !step.proof.empty() && now - m_clickedAt > std::chrono::seconds(30)) {
            ++m_repeats;
            m_clicked = false;
            while (m_next > 0 && m_steps[m_next].dialog != IDC_OPTION)
                --m_next;
            return false;
        }
        if (m_clicked || !m_input->Idle() || !traffic.Contains(step.after))
            return false;
        const e2e::Box box = m_input->Control(step.dialog, step.control);
        if (!m_input->Ready()) {
            m_problem = m_input->Problem();
            return true;
        }
        m_input->Pause(500);
        m_input->Click(box);
        // The dialog a click opens draws before the next click.
        m_input->Pause(500);
        m_clicked = true;
        m_clickedAt = now;
        return false;
    }

    const std::string& Problem() const { return m_problem; }
    int Repeats() const { return m_repeats; }
    size_t Done() const { return m_next; }

private:
    std::vector<Step> m_steps;
    std::unique_ptr<e2e::TableInput> m_input;
    std::string m_problem;
    size_t m_next = 0;
    bool m_clicked = false;
    std::chrono::steady_clock::time_point m_clickedAt;
    int m_repeats = 0;
};

TEST(OwnDialogs, ThePersonSendsAnEffectASpeechAndATemperThroughTheirDialogs) {
    const std::string turn = "acct0 <- 103 180";
    const std::vector<Step> steps = {
        {turn, IDC_OPTION, IDC_PUSHBUTTON_OPTION_EFFECT, ""},
        {turn, IDC_EFFECT_LIST, IDC_EFFECT_ELEVEN, "acct0 -> 103 139 11"},
        {turn, IDC_OPTION, IDC_PUSHBUTTON_OPTION_SPEECH, ""},
        {turn, IDC_SPEECH, IDC_SPEECH_NEXT_TONE, ""},
        {turn, IDC_SPEECH, IDC_SPEECH_NEXT_EMOTION, ""},
        {turn, IDC_SPEECH, IDC_SPEECH_SPEAK, "acct0 -> 103 138 "},
        {turn, IDC_OPTION, IDC_PUSHBUTTON_OPTION_TEMPER, ""},
        {turn, IDC_TEMPER, IDC_PUSHBUTTON_TEMPER1 + 1, "acct0 -> 103 218 2 "},
    };
    Person person(steps);
    e2e::VisitOptions options;
    options.serverArgs = {"--play", "--seed",           "5", "--people",           "1",    "--seats",
                          "fixed",  "--rounds",         "1", "--decision-timeout", "3600", "--scene-timeout",
                          "3600",   "--computer-pause", "0"};
    options.serverExitMs = 3000;
    options.giveUpSeconds = 600;
    e2e::Visit visit;
    e2e::RunVisit(options, person, &visit);

    ASSERT_TRUE(person.Problem().empty()) << person.Problem();
    EXPECT_FALSE(visit.gaveUp) << "step " << person.Done() << "\n" << visit.traffic;
    EXPECT_EQ(person.Done(), steps.size());
    EXPECT_EQ(person.Repeats(), 0) << "clicks that the table was not ready for";
    // The speech: the second emotion and the first phrase, in the tone the settings
    // gave stepped once, and the own character's voice.
    const size_t at = visit.traffic.find("acct0 -> 103 138 ");
    ASSERT_NE(at, std::string::npos);
    const int packed = std::atoi(visit.traffic.c_str() + at + 17);
    EXPECT_EQ(packed & 15, 1 * 4 + 0) << visit.traffic.substr(at, 40);
    e2e::ExpectInOrder(visit.traffic, {"acct0 -> 103 139 11", "acct0 -> 103 138 ", "acct0 -> 103 218 2 "});
}

} // namespace
