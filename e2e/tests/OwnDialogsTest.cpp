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

using Step = e2e::DialogClick;
using Person = e2e::DialogClicker;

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
    options.serverArgs = e2e::PatientPlayServer(1);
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
