// The player's own dialogs through the real host: at the first turn the person opens
// the effect list from the option bar and sends effect 11 by its out-of-run button,
// opens the speech dialog, steps the tone and speaks, opens the tempers and sends the
// second one, each dialog reached by clicks at the places its script gives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "DialogIds.h"
#include "EffectSpeechIds.h"
#include "OptionIds.h"
#include "SteppedPerson.h"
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

class Person : public e2e::StepList<Step> {
public:
    using StepList::StepList;

protected:
    bool Proven(size_t step, bool clicked, const e2e::ServerTraffic& traffic,
                e2e::TableInput& input) const override {
        const std::string& proof = At(step).proof;
        return clicked && (proof.empty() ? input.Idle() : traffic.Contains(proof));
    }
    bool Give(size_t step, e2e::TableInput& input) override {
        const e2e::Box box = input.Control(At(step).dialog, At(step).control);
        if (!input.Ready())
            return false;
        input.Pause(500);
        input.Click(box);
        // The dialog a click opens draws before the next click.
        input.Pause(500);
        return true;
    }
    bool Finished(const e2e::ServerTraffic&, e2e::TableInput& input) const override { return input.Idle(); }
    // A click that only opens a dialog is not waited for; an unproven one is given
    // again from the click that opened its dialog.
    bool Repeatable(size_t step) const override { return !At(step).proof.empty(); }
    size_t RepeatFrom(size_t step) const override {
        while (step > 0 && At(step).dialog != IDC_OPTION)
            --step;
        return step;
    }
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
