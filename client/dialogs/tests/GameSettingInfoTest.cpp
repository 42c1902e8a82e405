// The table-information panel built from its shipped script and loaded by the table:
// the settings list against a string table whose texts echo their id and arguments,
// the thinking-time countdown on the GUI clock with the own turn's warning, and the
// list's fades, whose buttons wait for their fade to end.
#include <string>
#include <vector>

#include "CMJ16.h"
#include "DialogIds.h"
#include "GameSetting.h"
#include "GameSettingInfoIds.h"
#include "GameSettingInfoProc.h"
#include "GuiTimers.h"
#include "ResultsFixture.h"
#include "TableNotices.h"

namespace dialogs_test {
namespace {

// Refreshes and countdowns act on globals and on the client, and the tests read the result off the
// panel's controls. The string table echoes ids and arguments, so one comparison shows both which
// text was chosen and what was passed to it.
class GameSettingInfo : public ResultsTest {
protected:
    void SetUp() override {
        ResultsTest::SetUp();
        // The settings and the sound switch are globals that the tests overwrite, so they are kept
        // here and put back in TearDown.
        saved = g_GameSetting;
        savedSound = g_bSoundEffectOn;
        // Each format names its id and shows its arguments; each word is its id.
        for (int id : {218, 23, 24, 27, 29})
            service.rcStrings[id] = std::to_string(id) + "[%s]";
        // Formats that take a number are kept apart from those that take a text, because the
        // argument has to match the conversion.
        for (int id : {26, 28})
            service.rcStrings[id] = std::to_string(id) + "[%d]";
        service.rcStrings[25] = "25[%d|%d]";
        service.rcStrings[30] = "30[%s|%s]";
        // As each word reads as its own id, "30[39|45]" says that format 30 received text 39 and
        // addition 45.
        for (int id : {31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 268, 269, 314})
            service.rcStrings[id] = std::to_string(id);
        ASSERT_EQ(client->LoadGameSettingInfo(), 1);
        Drive(IDC_GAME_SETTING_INFO);
        ASSERT_NE(Dialog(), nullptr);
        ASSERT_EQ(client->m_pGameSettingInfoDlg, Dialog());
        Dialog()->Show(1);
    }
    void TearDown() override {
        g_GameSetting = saved;
        g_bSoundEffectOn = savedSound;
        ResultsTest::TearDown();
    }
    // Counts from 0, as the line controls have consecutive ids: Line(8) is the ninth line, the
    // rules.
    std::string Line(int line) const { return Text(IDC_TEXT_SETTING_LINE1 + line); }
    // The panel does not watch the settings; a change to the global shows only after this notice.
    void Refresh() { client->NotifyObject(client->m_pGameSettingInfoDlg, TN_INFO_REFRESH); }
    // The digits as shown, tens then ones.
    std::string Digits() const {
        // Each digit is an animation whose frame number is the digit itself, so a count of 12
        // reads "1 2" and a count of 9 reads "0 9".
        return std::to_string(ShownFrame(IDC_ANIMATION_COUNTDOWN_TENS)) + " " +
               std::to_string(ShownFrame(IDC_ANIMATION_COUNTDOWN_ONES));
    }
    // Counts every sound since the calls were last cleared, so a test clears them before it relies
    // on the number.
    int Warnings() const { return service.calls.count("PlaySoundEffect"); }
    // Host passes of `ms` on the service clock: the fade tasks step and notify.
    void Pass(int ms) {
        // Time goes in steps of 20 ms, so Pass(200) makes ten updates and a fade is stepped as it
        // would be in play, not finished in one jump.
        for (int t = 0; t < ms; t += 20) {
            service.now += 20;
            client->UpdateData();
        }
    }
    GAME_SETTING saved;
    int savedSound = 0;
};

TEST_F(GameSettingInfo, TheRulesLineNamesItsTextsAndAdditions) {
    struct Case {
        int a, b, e, f14, lucky;
        const char* line;
    };
    // The first two values choose the text, and 41 appears only when the third is 0 as well. The
    // third adds 45 at exactly 1, and the last two append ",268" and ",314" at exactly 1. So {1,
    // 0, 1, 1, 1} gives "30[39|45],268,314", while a 2 in those places adds nothing. A pair
    // without a text, such as 2 and 2, leaves its place empty.
    const Case cases[] = {
        {0, 0, 0, 0, 0, "30[41|]"},     {1, 0, 0, 0, 0, "30[39|]"},
        {0, 1, 0, 0, 0, "30[40|]"},     {2, 1, 0, 0, 0, "30[40|]"},
        {2, 0, 0, 0, 0, "30[42|]"},     {0, 2, 0, 0, 0, "30[43|]"},
        {1, 2, 1, 0, 0, "30[44|45]"},   {2, 2, 0, 0, 0, "30[|]"},
        {0, 0, 1, 0, 0, "30[|45]"},     {0, 0, 2, 0, 0, "30[|]"},
        {1, 0, 2, 0, 0, "30[39|]"},     {0, 0, 0, 1, 0, "30[41|],268"},
        {0, 0, 0, 0, 1, "30[41|],314"}, {1, 0, 1, 1, 1, "30[39|45],268,314"},
        {0, 1, 0, 2, 2, "30[40|]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << c.b << c.e << c.f14 << c.lucky);
        g_GameSetting.nTableSettingField11A = static_cast<int16_t>(c.a);
        g_GameSetting.nTableSettingField11B = static_cast<int16_t>(c.b);
        g_GameSetting.nTableSettingField10 = static_cast<int16_t>(c.e);
        g_GameSetting.nTableSettingField14 = static_cast<int16_t>(c.f14);
        g_GameSetting.nLuckyTile = static_cast<int16_t>(c.lucky);
        Refresh();
        EXPECT_EQ(Line(8), c.line);
    }
}

TEST_F(GameSettingInfo, TheOtherLinesShowTheBlockAsArgumentsNeverAsFormats) {
    // Both names contain conversion signs. They must come out unchanged; used as formats they
    // would ask for arguments that nobody passed.
    g_GameSetting.strZoneName = "Zone%s";
    g_GameSetting.strTableName = "my%d%stable";
    g_GameSetting.nTableSettingField2 = 100;
    g_GameSetting.nTableSettingField3 = 20;
    g_GameSetting.nTableSettingField4 = 3;
    g_GameSetting.nCountDown = 15;
    struct Case {
        int privateGame, kind, field8;
        const char* kindLine;
        const char* templateLine;
        const char* field8Line;
    };
    // The last two rows hold values outside the known ones. An unknown game type leaves its word
    // empty, an unknown template kind falls back to text 269, and the last setting gives 37 for 1
    // and 38 for anything else.
    const Case cases[] = {
        {0, 0, 1, "23[31]", "27[33]", "29[37]"},
        {1, 3, 0, "23[32]", "27[36]", "29[38]"},
        {2, 4, 2, "23[]", "27[269]", "29[38]"},
        {-1, -1, 1, "23[]", "27[269]", "29[37]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kindLine);
        g_GameSetting.nPrivateGame = static_cast<int16_t>(c.privateGame);
        g_GameSetting.nScoreTemplateKind = static_cast<int16_t>(c.kind);
        g_GameSetting.nTableSettingField8 = c.field8;
        Refresh();
        EXPECT_EQ(Line(0), "218[Zone%s]");
        EXPECT_EQ(Line(1), c.kindLine);
        EXPECT_EQ(Line(2), "24[my%d%stable]");
        EXPECT_EQ(Line(3), "25[100|20]");
        EXPECT_EQ(Line(4), "26[3]");
        EXPECT_EQ(Line(5), c.templateLine);
        EXPECT_EQ(Line(6), "28[15]");
        EXPECT_EQ(Line(7), c.field8Line);
    }
}

TEST_F(GameSettingInfo, ALineWhoseFormatIsMissingKeepsItsText) {
    // Turned off because the test needs an id erased from the table to yield no text at all.
    service.rcNumbered = false;
    g_GameSetting.strTableName = "before";
    // A first refresh with all formats present gives the lines a known text, which the second one
    // must then leave alone.
    Refresh();
    ASSERT_EQ(Line(2), "24[before]");
    service.rcStrings.erase(24);
    service.rcStrings.erase(30);
    g_GameSetting.strTableName = "after";
    g_GameSetting.nCountDown = 9;
    Refresh();
    // The table name has changed to "after", so the old text shows that the line was skipped, not
    // written again or blanked.
    EXPECT_EQ(Line(2), "24[before]");
    EXPECT_EQ(Line(8), "30[41|]");
    EXPECT_EQ(Line(6), "28[9]") << "the others are written";
}

// Twelve seconds run down a second a tick; the ticks that reach 2, 1 and 0, and the
// one that stops the count at 0, warn on the own turn only, with sound on.
TEST_F(GameSettingInfo, TheCountdownRunsDownAndWarnsOnTheOwnTurnOnly) {
    struct Case {
        int turnSeat, sound, warnings;
    };
    // Only the first row meets both conditions, seat 0 to move and sound on. Another seat, no seat
    // (-1) or sound off must each silence all four warnings.
    const Case cases[] = {{0, 1, 4}, {1, 1, 0}, {0, 0, 0}, {-1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "turn " << c.turnSeat << " sound " << c.sound);
        client->m_nTurnSeat = c.turnSeat;
        g_bSoundEffectOn = c.sound;
        service.calls.clear();
        client->StartGameSettingInfoCountDown(12);
        // The start shows the full count at once, without waiting for the first tick.
        EXPECT_EQ(Digits(), "1 2");
        std::vector<std::string> shown;
        std::vector<int> warnedAt;
        // Two ticks more than the count. Tick 10 shows 2, tick 11 shows 1 and tick 12 shows 0;
        // tick 13 warns once more and stops the timer, so tick 14 must change nothing.
        for (int tick = 1; tick <= 14; ++tick) {
            // The sounds are compared around each single tick, which tells when a warning came and
            // not just how many there were.
            const int before = Warnings();
            Tick();
            shown.push_back(Digits());
            if (Warnings() > before)
                warnedAt.push_back(tick);
        }
        EXPECT_EQ(shown, (std::vector<std::string>{"1 1", "1 0", "0 9", "0 8", "0 7", "0 6", "0 5", "0 4",
                                                   "0 3", "0 2", "0 1", "0 0", "0 0", "0 0"}));
        EXPECT_EQ(Warnings(), c.warnings);
        if (c.warnings) {
            EXPECT_EQ(warnedAt, (std::vector<int>{10, 11, 12, 13}))
                << "the final 0 warns, then the timer stops";
        }
        for (const std::string& args : service.calls.argsOf("PlaySoundEffect"))
            EXPECT_EQ(args, std::to_string(GAME_SETTING_INFO_WARNING_SOUND));
    }
}

TEST_F(GameSettingInfo, ARestartOrAStopTakesOverTheCount) {
    client->m_nTurnSeat = 0;
    g_bSoundEffectOn = 1;
    client->StartGameSettingInfoCountDown(5);
    Tick();
    EXPECT_EQ(Digits(), "0 4");
    // The second start comes while the first count is still running and has to replace it. The
    // next tick must read 29; two live timers would take off two.
    client->StartGameSettingInfoCountDown(30);
    EXPECT_EQ(Digits(), "3 0");
    Tick();
    EXPECT_EQ(Digits(), "2 9");
    // The stop sets the digits to 0 at once. It is the own turn with sound on, so a tick still
    // arriving at that low count would be heard as a warning.
    client->StopGameSettingInfoCountDown();
    EXPECT_EQ(Digits(), "0 0");
    service.calls.clear();
    for (int i = 0; i < 5; ++i)
        Tick();
    EXPECT_EQ(Digits(), "0 0");
    EXPECT_EQ(Warnings(), 0) << "a stopped count no longer ticks";
}

// Open and close the list quickly: each button does nothing until its fade ends.
TEST_F(GameSettingInfo, TheListsButtonsWaitForTheirFade) {
    EXPECT_FALSE(Shown(IDC_STATIC_SETTING_BACKGROUND));
    EXPECT_TRUE(Usable(IDC_PUSHBUTTON_SETTING_OPEN));
    // The click disables its own button at once and shows the background and the close button. The
    // close button stays disabled and the lines stay hidden until the fade is over.
    Click(IDC_PUSHBUTTON_SETTING_OPEN);
    EXPECT_FALSE(Enabled(IDC_PUSHBUTTON_SETTING_OPEN));
    EXPECT_TRUE(Shown(IDC_STATIC_SETTING_BACKGROUND));
    EXPECT_TRUE(Shown(IDC_PUSHBUTTON_SETTING_CLOSE));
    EXPECT_FALSE(Enabled(IDC_PUSHBUTTON_SETTING_CLOSE)) << "fading in";
    EXPECT_FALSE(Shown(IDC_TEXT_SETTING_LINE1));
    // 200 ms is still inside the fade, so the close click that follows meets a disabled button and
    // must have no effect.
    Pass(200);
    Click(IDC_PUSHBUTTON_SETTING_CLOSE);
    EXPECT_FALSE(Shown(IDC_TEXT_SETTING_LINE1));
    // 600 ms after the opening the fade has ended: both pictures are at full alpha, and only now
    // do the lines appear and the close button work.
    Pass(400);
    EXPECT_EQ(Item(IDC_PUSHBUTTON_SETTING_CLOSE)->GetAlpha(), 255);
    EXPECT_EQ(Item(IDC_STATIC_SETTING_BACKGROUND)->GetAlpha(), 255);
    EXPECT_TRUE(Usable(IDC_PUSHBUTTON_SETTING_CLOSE));
    for (int line = 0; line < GAME_SETTING_INFO_LINES; ++line)
        EXPECT_TRUE(Shown(IDC_TEXT_SETTING_LINE1 + line)) << line;
    // While the list is open its open button stays off, so the list can only be closed from here.
    EXPECT_FALSE(Enabled(IDC_PUSHBUTTON_SETTING_OPEN));

    Click(IDC_PUSHBUTTON_SETTING_CLOSE);
    EXPECT_FALSE(Shown(IDC_TEXT_SETTING_LINE1)) << "the lines go at once";
    EXPECT_FALSE(Enabled(IDC_PUSHBUTTON_SETTING_CLOSE));
    EXPECT_TRUE(Shown(IDC_STATIC_SETTING_BACKGROUND)) << "fading out";
    Pass(200);
    // The same test the other way: the fade out is still running, so this click must neither
    // reopen the list nor be remembered.
    Click(IDC_PUSHBUTTON_SETTING_OPEN);
    EXPECT_FALSE(Shown(IDC_TEXT_SETTING_LINE1));
    Pass(400);
    EXPECT_FALSE(Shown(IDC_STATIC_SETTING_BACKGROUND));
    EXPECT_FALSE(Shown(IDC_PUSHBUTTON_SETTING_CLOSE));
    EXPECT_TRUE(Usable(IDC_PUSHBUTTON_SETTING_OPEN));
    // Waits a further 400 ms after the fade out, long enough for a wrongly remembered click to
    // show the list again.
    Pass(400);
    EXPECT_FALSE(Shown(IDC_STATIC_SETTING_BACKGROUND)) << "the click while fading out opened nothing";
}

TEST_F(GameSettingInfo, TheStakeRiseShowsItsFrameAndHidesForNone) {
    struct Case {
        int index, frame; // -1 hidden
    };
    // The order of the rows matters, as some keep what the row before left. 0 to 5 show the frame
    // of that number and 6 hides the picture. Values outside 0 to 6 change nothing: 7 and -1 leave
    // frame 3 showing, and 9 after a 6 leaves it hidden.
    const Case cases[] = {{0, 0}, {5, 5}, {6, -1}, {3, 3}, {7, 3}, {-1, 3}, {6, -1}, {9, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        g_nRiseStakeIndex = c.index;
        client->NotifyObject(client->m_pGameSettingInfoDlg, TN_INFO_RISE_STAKE);
        EXPECT_EQ(ShownFrame(IDC_STATIC_RISE_STAKE), c.frame);
    }
    // This index is a global that the fixture does not restore, so the test sets it back itself.
    g_nRiseStakeIndex = 0;
}

} // namespace
} // namespace dialogs_test
