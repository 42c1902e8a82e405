// The effect list and the speech dialog built from their shipped scripts and opened
// by the option bar's operations: the effect of each button, the speech table's
// lookups by voice, tone and emotion, the wrapping of the next buttons, a tone from
// an edited settings file, and the tone saved however the dialog ends.
#include <filesystem>
#include <string>

#include "CMJ16.h"
#include "DialogIds.h"
#include "EffectListProc.h"
#include "EffectSpeechIds.h"
#include "GuiDialogStack.h"
#include "GuiSendPost.h"
#include "KeyCode.h"
#include "ResultsFixture.h"
#include "Settings.h"
#include "SpeechProc.h"
#include "TestEnv.h"
#include "plat/Paths.h"

namespace dialogs_test {
namespace {

// The dialog works on the global nSpeech values, which outlive it and the test, so they are reset
// both before and after each test.
class EffectAndSpeech : public ResultsTest {
protected:
    // Entry i of the text table gets the id 78 + i, so the text on screen reveals which index was
    // looked up.
    void SetUp() override {
        ResultsTest::SetUp();
        // The table's data loading fills the speech text table.
        for (int i = 0; i < 128; ++i)
            PhraseTextId[i] = 78 + i;
        nSpeechVoice = 0;
        nSpeechTone = nSpeechEmotion = nSpeechPhrase = 0;
    }
    void TearDown() override {
        nSpeechVoice = 0;
        nSpeechTone = nSpeechEmotion = nSpeechPhrase = 0;
        ResultsTest::TearDown();
    }
    // A failed ASSERT here leaves this helper but not the test that called it, so the checks after
    // it still run.
    void OpenSpeech() {
        Drive(IDC_SPEECH);
        client->ActivateSpeech();
        ASSERT_TRUE(IsOpen());
    }
    void OpenEffects() {
        Drive(IDC_EFFECT_LIST);
        client->ActivateEffect();
        ASSERT_TRUE(IsOpen());
    }
    bool IsOpen() const { return Dialog() && Dialog()->IsVisible() == 1; }
    // The text expected for a string id in these tests: id 78 reads "RC78".
    static std::string RC(int id) { return "RC" + std::to_string(id); }
};

TEST_F(EffectAndSpeech, EachEffectButtonAsksForItsEffectAndCloses) {
    for (int effect = 0; effect < EFFECT_COUNT; ++effect) {
        // Effect 11 has a button id of its own, outside the run that starts at IDC_EFFECT_FIRST.
        const int button = effect == 11 ? IDC_EFFECT_ELEVEN : IDC_EFFECT_FIRST + effect;
        SCOPED_TRACE(button);
        EXPECT_EQ(EffectOfButton(button), effect);
        OpenEffects();
        Click(button);
        EXPECT_FALSE(IsOpen());
        EXPECT_EQ(CountSent("103 139 " + std::to_string(effect)), 1);
    }
    // An id that belongs to no effect button gives -1, which cannot be mistaken for effect 0.
    EXPECT_EQ(EffectOfButton(2703), -1);
    OpenEffects();
    Click(IDC_EFFECT_LIST_CLOSE);
    EXPECT_FALSE(IsOpen());
    OpenEffects();
    Press(KEY_ESCAPE);
    EXPECT_FALSE(IsOpen());
    EXPECT_TRUE(SentLines().empty()) << "closing asks for nothing";
}

TEST_F(EffectAndSpeech, TheTextsLookUpTheSpeechTableByVoiceToneEmotionAndPhrase) {
    for (int voice = 0; voice < 2; ++voice)
        for (int tone = 0; tone < 4; ++tone)
            for (int emotion = 0; emotion < 4; ++emotion) {
                // Deriving the phrase from the other two covers all four phrases without a fourth
                // loop: tone 3 and emotion 2 give 5 % 4 = 1.
                const int phrase = (tone + emotion) % 4;
                SCOPED_TRACE(std::to_string(voice) + " " + std::to_string(tone) + " " +
                             std::to_string(emotion) + " " + std::to_string(phrase));
                nSpeechVoice = voice;
                nSpeechTone = tone;
                nSpeechEmotion = emotion;
                nSpeechPhrase = phrase;
                OpenSpeech();
                EXPECT_EQ(Text(IDC_SPEECH_TONE), RC((voice == 0 ? 210 : 214) + tone));
                EXPECT_EQ(Text(IDC_SPEECH_EMOTION), RC(206 + emotion));
                // The table is laid out as 64 entries per voice, 16 per tone, 4 per emotion, then
                // the phrase. Changing the order of these factors would make the dialog speak a
                // different phrase than it shows.
                EXPECT_EQ(Text(IDC_SPEECH_PHRASE), RC(78 + voice * 64 + tone * 16 + emotion * 4 + phrase));
                Click(IDC_SPEECH_CLOSE);
                EXPECT_FALSE(IsOpen());
            }
    nSpeechVoice = 1;
    nSpeechTone = 3;
    nSpeechEmotion = 2;
    nSpeechPhrase = 1;
    OpenSpeech();
    // Written out as a literal to check the formula itself: 78 + 64 + 3 * 16 + 2 * 4 + 1 = 199.
    EXPECT_EQ(Text(IDC_SPEECH_PHRASE), "RC199");
}

TEST_F(EffectAndSpeech, TheNextButtonsWrapAfterFourAndRewriteTheirTexts) {
    nSpeechTone = 1;
    nSpeechEmotion = 2;
    nSpeechPhrase = 3;
    OpenSpeech();
    const std::string start = Text(IDC_SPEECH_PHRASE);
    // Each row is the state after one more click: tone, emotion, phrase and the id of the phrase
    // text. The first click takes tone 1 to 2, giving 78 + 32 + 8 + 3 = 121.
    const int steps[][4] = {{2, 2, 3, 78 + 2 * 16 + 2 * 4 + 3},
                            {3, 2, 3, 78 + 3 * 16 + 2 * 4 + 3},
                            {0, 2, 3, 78 + 0 * 16 + 2 * 4 + 3},
                            {1, 2, 3, 78 + 1 * 16 + 2 * 4 + 3}};
    for (const auto& step : steps) {
        Click(IDC_SPEECH_NEXT_TONE);
        EXPECT_EQ(nSpeechTone, step[0]);
        EXPECT_EQ(Text(IDC_SPEECH_TONE), RC(210 + step[0]));
        EXPECT_EQ(Text(IDC_SPEECH_PHRASE), RC(step[3]));
    }
    EXPECT_EQ(Text(IDC_SPEECH_PHRASE), start) << "four clicks bring the tone back";
    // Two clicks take the emotion from 2 to 3 and round to 0.
    Click(IDC_SPEECH_NEXT_EMOTION);
    Click(IDC_SPEECH_NEXT_EMOTION);
    EXPECT_EQ(nSpeechEmotion, 0);
    EXPECT_EQ(Text(IDC_SPEECH_EMOTION), RC(206));
    Click(IDC_SPEECH_NEXT_PHRASE);
    EXPECT_EQ(nSpeechPhrase, 0);
    // Tone 1 with emotion and phrase both back at 0 leaves 78 + 16 = 94.
    EXPECT_EQ(Text(IDC_SPEECH_PHRASE), RC(78 + 16));
    Click(IDC_SPEECH_CLOSE);
    OpenSpeech();
    EXPECT_EQ(Text(IDC_SPEECH_PHRASE), RC(78 + 16)) << "the choice is kept between openings";
}

TEST_F(EffectAndSpeech, SpeakingSendsTheChoiceAndEveryEndingSavesTheTone) {
    nSpeechTone = 2;
    nSpeechEmotion = 1;
    nSpeechPhrase = 3;
    OpenSpeech();
    Click(IDC_SPEECH_SPEAK);
    EXPECT_FALSE(IsOpen());
    // The number sent is the table index without the base of 78, here 32 + 4 + 3 = 39.
    EXPECT_EQ(CountSent("103 138 " + std::to_string(2 * 16 + 1 * 4 + 3)), 1);
    EXPECT_EQ(service.calls.argsOf("SaveSpeechToneConfig"), std::vector<std::string>{"2"});
    OpenSpeech();
    Click(IDC_SPEECH_NEXT_TONE);
    // The dialog takes the focus so that it receives the Escape key itself.
    guiSetFocus(Dialog());
    Press(KEY_ESCAPE);
    EXPECT_FALSE(IsOpen());
    EXPECT_TRUE(SentLines().empty()) << "closing without speaking sends nothing";
    // The recorded calls accumulate, so the list holds the "2" saved on speaking and the "3" saved
    // when Escape closed the second opening.
    EXPECT_EQ(service.calls.argsOf("SaveSpeechToneConfig"), (std::vector<std::string>{"2", "3"}));
}

// A tone the player wrote into the settings file reaches the dialog through the host's
// reading and the game's start, clamped; one that got past both still wraps into range.
TEST_F(EffectAndSpeech, AConfiguredToneOfSevenIsClamped) {
    const std::filesystem::path table = std::filesystem::current_path();
    const tilehall::test::TempDir temp;
    tilehall::test::writeFile(temp.path() + "/Data/Regular/config.ini", "[Local Setting]\r\nTone=7\r\n");
    // The settings file is found relative to the current folder, so the folder is switched just
    // around the read and then put back for the table's other files. The path cache is flushed
    // after both switches, or paths resolved in the former folder could still be used. The lambda
    // refers to this test's locals and must not run after they are gone.
    service.onSpeechToneConfig = [&] {
        std::filesystem::current_path(temp.path());
        plat::flushPathCache();
        const int tone = ::SpeechToneConfig();
        std::filesystem::current_path(table);
        plat::flushPathCache();
        return tone;
    };
    Line("103 161 0"); // a player, not an observer
    Line("103 152");
    // The 7 from the file is clamped to 3 before it is sent and stored.
    EXPECT_EQ(CountSent("103 140 3"), 1);
    EXPECT_EQ(nSpeechTone, 3);
    OpenSpeech();
    EXPECT_EQ(Text(IDC_SPEECH_TONE), RC(213));
    Click(IDC_SPEECH_CLOSE);

    // Values set behind the reader's back are wrapped on opening, not clamped: 7 becomes 3, -5
    // becomes 3 and 9 becomes 1. The negative one needs care, since -5 % 4 is -1 in C++ and would
    // index before the table.
    nSpeechTone = 7;
    nSpeechEmotion = -5;
    nSpeechPhrase = 9;
    nSpeechVoice = 1;
    OpenSpeech();
    EXPECT_EQ(nSpeechTone, 3);
    EXPECT_EQ(nSpeechEmotion, 3);
    EXPECT_EQ(nSpeechPhrase, 1);
    EXPECT_EQ(Text(IDC_SPEECH_PHRASE), RC(78 + 64 + 3 * 16 + 3 * 4 + 1));
    Click(IDC_SPEECH_NEXT_TONE);
    EXPECT_EQ(nSpeechTone, 0) << "wraps modulo 4";
    // The lookup wraps the tone by itself, so it does not depend on the dialog having corrected
    // the globals: 7 and -1 both land on 3.
    EXPECT_EQ(SpeechEntry(1, 7, 2, 1), SpeechEntry(1, 3, 2, 1));
    EXPECT_EQ(SpeechEntry(5, -1, 2, 1), SpeechEntry(0, 3, 2, 1)) << "a voice other than 1 is voice 0";
}

} // namespace
} // namespace dialogs_test
