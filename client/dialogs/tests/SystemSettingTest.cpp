// The system setting dialog built from its shipped script and opened by the table:
// each switch's pair of choices against the switch's value, clicks writing the
// switch at once, and the keys that end it without a cancel; then what the table
// saves in the host's settings file.
#include <filesystem>
#include <string>

#include "CMJ16.h"
#include "DialogIds.h"
#include "GuiFocus.h"
#include "GuiSendPost.h"
#include "KeyCode.h"
#include "ResultsFixture.h"
#include "Settings.h"
#include "SystemSettingIds.h"
#include "TestEnv.h"
#include "plat/Paths.h"

namespace dialogs_test {
namespace {

// The check state these choices return runs opposite to the usual one: 0 is marked and 1 is clear.
constexpr int kMarked = 0;
constexpr int kClear = 1;

// A row points at the live global, so writing through value changes the setting the dialog itself
// reads.
struct SwitchRow {
    int* value;
    int choiceFor1;
    int choiceFor0;
    const char* key; // its line in the settings file
};

// The fixture saves and restores by walking this table, and the pair tests loop over it, so a
// switch added here is covered by both.
const SwitchRow kRows[] = {
    {&g_bBGMOn, IDC_SYSTEM_SETTING_BGM_ON, IDC_SYSTEM_SETTING_BGM_OFF, "BGM"},
    {&g_bSoundEffectOn, IDC_SYSTEM_SETTING_SOUND_EFFECT_ON, IDC_SYSTEM_SETTING_SOUND_EFFECT_OFF,
     "SoundEffect"},
    {&g_bSpeechEffectOn, IDC_SYSTEM_SETTING_SPEECH_EFFECT_ON, IDC_SYSTEM_SETTING_SPEECH_EFFECT_OFF,
     "SpeechEffect"},
    {&g_bFunnyAnimationOn, IDC_SYSTEM_SETTING_FUNNY_ANIMATION_ON, IDC_SYSTEM_SETTING_FUNNY_ANIMATION_OFF,
     "FunnyAnimation"},
    {&g_bChatBubbleOn, IDC_SYSTEM_SETTING_CHAT_BUBBLE_ON, IDC_SYSTEM_SETTING_CHAT_BUBBLE_OFF, "ChatBubble"},
    {&g_bPromptDiscardedTile, IDC_SYSTEM_SETTING_PROMPT_DISCARD_ON, IDC_SYSTEM_SETTING_PROMPT_DISCARD_OFF,
     "PromptDiscard"},
    // The pair the other way round: the total (1) is 2625.
    {&g_bMoneyDisplayTotal, 2625, 2624, "MoneyDisplay"},
};

class SystemSetting : public ResultsTest {
protected:
    void SetUp() override {
        ResultsTest::SetUp();
        for (const SwitchRow& row : kRows)
            saved_.push_back(*row.value);
    }
    // Values go back by position, which works because SetUp saved them in the order of kRows.
    // Without this a test's switches would leak into the next one.
    void TearDown() override {
        for (size_t i = 0; i < std::size(kRows); ++i)
            *kRows[i].value = saved_[i];
        ResultsTest::TearDown();
    }
    void Open() {
        Drive(IDC_SYSTEM_SETTING);
        client->ActivateSystemSettingDlg();
        ASSERT_TRUE(IsOpen());
    }
    bool IsOpen() const { return Dialog() && Dialog()->IsVisible() == 1; }
    int Check(int id) const {
        return static_cast<int>(guiSendMessage(Item(id), GUIM_CHECKBOX_GETCHECK, 0, 0));
    }
    // Dispatches first, because the dialog's command to the table may still be waiting in the
    // queue, then counts the commands carrying this dialog's id with a notification code of 0. The
    // count covers what has been recorded so far, so a looping test has to clear the record
    // between rounds.
    int Posted() {
        guiDispatchMessages();
        int count = 0;
        for (int command : TableCommands())
            count += command == static_cast<int>(guiMakeCommand(IDC_SYSTEM_SETTING, 0)) ? 1 : 0;
        return count;
    }

private:
    std::vector<int> saved_;
};

TEST_F(SystemSetting, EachPairMarksTheChoiceOfItsSwitchAndAnythingButOneCountsAsZero) {
    for (const SwitchRow& row : kRows) {
        // 7 stands for any value that is neither 0 nor 1: the dialog must mark the choice for 0
        // and leave the 7 in place.
        for (int value : {0, 1, 7}) {
            SCOPED_TRACE(std::string(row.key) + " = " + std::to_string(value));
            // The other switches are all set to 1, so a choice wired to the wrong switch shows up
            // as a missing mark in another pair.
            for (const SwitchRow& other : kRows)
                *other.value = 1;
            *row.value = value;
            Open();
            EXPECT_EQ(Check(row.choiceFor1), value == 1 ? kMarked : kClear);
            EXPECT_EQ(Check(row.choiceFor0), value == 1 ? kClear : kMarked);
            for (const SwitchRow& other : kRows)
                if (&other != &row) {
                    EXPECT_EQ(Check(other.choiceFor1), kMarked) << other.key;
                }
            EXPECT_EQ(*row.value, value) << "opening writes no switch";
            Click(IDC_SYSTEM_SETTING_OK);
            EXPECT_FALSE(IsOpen());
        }
    }
}

TEST_F(SystemSetting, AClickWritesItsSwitchAtOnceAndMovesTheMark) {
    for (const SwitchRow& row : kRows) {
        SCOPED_TRACE(row.key);
        *row.value = 7;
        // Opened with the switch at 7, the mark starts on the choice for 0, so the first click has
        // to move it as well as write the 1.
        Open();
        Click(row.choiceFor1);
        EXPECT_EQ(*row.value, 1);
        EXPECT_EQ(Check(row.choiceFor1), kMarked);
        EXPECT_EQ(Check(row.choiceFor0), kClear);
        Click(row.choiceFor0);
        EXPECT_EQ(*row.value, 0);
        EXPECT_EQ(Check(row.choiceFor1), kClear);
        EXPECT_EQ(Check(row.choiceFor0), kMarked);
        Click(row.choiceFor0);
        EXPECT_EQ(*row.value, 0) << "the marked choice again changes nothing";
        EXPECT_EQ(Check(row.choiceFor0), kMarked);
        Click(IDC_SYSTEM_SETTING_OK);
    }
}

TEST_F(SystemSetting, EscAndSpaceKeepTheChangesAndHandTheDialogBackOnce) {
    // The table's keys end it, or, when it has the focus, its own press OK on the key's release.
    for (bool focused : {false, true})
        for (int key : {KEY_ESCAPE, KEY_SPACE}) {
            SCOPED_TRACE(std::to_string(key) + (focused ? " focused" : ""));
            // Set again in every round, since the round before left it at 0 and the click would
            // then prove nothing.
            g_bBGMOn = 1;
            Open();
            Click(IDC_SYSTEM_SETTING_BGM_OFF);
            if (focused)
                guiSetFocus(Dialog());
            Press(key);
            EXPECT_FALSE(IsOpen());
            EXPECT_EQ(g_bBGMOn, 0) << "there is no cancel";
            // One command in both situations: with the focus on the dialog, the key must not end
            // it once through the dialog and again through the table.
            EXPECT_EQ(Posted(), 1);
            // Emptied so that the next round's Posted() counts from zero.
            toolkit_test::Inbox().clear();
        }
}

// The table saves through the host's own settings file, in a folder of the test's.
TEST_F(SystemSetting, TheSettingsFileHoldsTheSwitchesAfterOk) {
    const std::filesystem::path table = std::filesystem::current_path();
    const tilehall::test::TempDir temp;
    const std::filesystem::path home = temp.path();
    // The folder for the settings file has to exist before the table saves into it.
    std::filesystem::create_directories(home / "Data" / "Regular");
    // The leading :: picks the host's global functions, so the saves write a real file where the
    // fixture's service would otherwise answer.
    service.onSaveBGMConfig = [](int v) { return ::SaveBGMConfig(v); };
    service.onSaveSoundEffectConfig = [](int v) { return ::SaveSoundEffectConfig(v); };
    service.onSaveSpeechEffectConfig = [](int v) { return ::SaveSpeechEffectConfig(v); };
    service.onSaveFunnyAnimationConfig = [](int v) { return ::SaveFunnyAnimationConfig(v); };
    service.onSaveChatBubbleConfig = [](int v) { return ::SaveChatBubbleConfig(v); };
    service.onSavePromptDiscardedTileConfig = [](int v) { return ::SavePromptDiscardedTileConfig(v); };
    service.onSaveMoneyDisplayConfig = [](int v) { return ::SaveMoneyDisplayConfig(v); };
    for (const SwitchRow& row : kRows)
        *row.value = 1;
    // A value other than 1 must be saved as OFF, which is why SpeechEffect is the second OFF in
    // the expected file although nobody clicked it.
    g_bSpeechEffectOn = 7;
    Open();
    Click(IDC_SYSTEM_SETTING_BGM_OFF);
    // Moves the money switch from the total (1) to its other choice (0), which the file spells
    // ADD_ON.
    Click(IDC_SYSTEM_SETTING_MONEY_ADD_ON);
    Click(IDC_SYSTEM_SETTING_OK);
    EXPECT_EQ(Posted(), 1);
    // The fixture's table records its commands; the table's own routing takes this one.
    std::filesystem::current_path(home);
    // The folder changes after the dialog has been opened and closed, so its script was still
    // found in the table's folder. Flushing makes the relative path of the settings file resolve
    // anew in the temporary one.
    plat::flushPathCache();
    // Hands the table the same command that Posted() counted, which makes it save all seven
    // switches.
    CMJ16::MessageProc(client.get(), GUIM_COMMAND, guiMakeCommand(IDC_SYSTEM_SETTING, 0), 0);
    // Read before the folder is switched back, because the path is relative.
    const std::string file = tilehall::test::readFile("Data/Regular/config.ini");
    std::filesystem::current_path(table);
    plat::flushPathCache();
    // The whole file is compared, so the section name, the order of the keys and the CRLF line
    // ends count as well as the values.
    EXPECT_EQ(file, "[System Setting]\r\nBGM=OFF\r\nSoundEffect=ON\r\nSpeechEffect=OFF\r\n"
                    "FunnyAnimation=ON\r\nChatBubble=ON\r\nPromptDiscard=ON\r\nMoneyDisplay=ADD_ON\r\n");
}

} // namespace
} // namespace dialogs_test
