// The game setting built from its shipped script and opened by the table's create
// mode: the lobby's allowed lists against clicks on every kind of box, the
// countdown's limits, the table name that reaches the request line, the defaults
// each template kind starts from, and the dialog's end handed to the table.
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "CGDialog.h"
#include "CMJ16.h"
#include "DialogIds.h"
#include "DialogsFixture.h"
#include "GameProtocol.h"
#include "GameSetting.h"
#include "GameSettingIds.h"
#include "GameSettingProc.h"
#include "GuiDialogStack.h"
#include "GuiSendPost.h"
#include "KeyCode.h"
#include "ScoreTemplates.h"
#include "plat/Text.h"

namespace dialogs_test {
namespace {

// Frees the old contents first, so a case can replace a list that SetUp or an earlier case filled.
// An empty set of values stops after Free_, so the list is left empty and Alloc_ is not asked for
// zero entries. T has to be named by the caller, as nested braces such as {{1, 2}, {1, 3}} give
// nothing to deduce it from.
template <class T> void SetList(CAryE_<T>& list, std::initializer_list<T> values) {
    list.Free_();
    if (values.size() == 0)
        return;
    list.Alloc_(static_cast<int>(values.size()));
    int i = 0;
    for (const T& v : values)
        list[i++] = v;
}

// Check states as the toolkit reports them, not field values: a marked box answers 0 and a clear
// one 1, so a result of Check must be compared with these names and not tested as true or false.
constexpr int kMarked = 0;
constexpr int kClear = 1;
constexpr int kThird = 2;

// The commands the table is expected to get when the dialog ends: the dialog's id with 0 for OK,
// and with 1 for the cancel button, Escape and the window's close alike.
const GUIWPARAM kOk = guiMakeCommand(IDC_GAME_SETTING, 0);
const GUIWPARAM kCancel = guiMakeCommand(IDC_GAME_SETTING, 1);

class GameSettingDialog : public DialogsTest {
protected:
    // The lobby's options live in a global, so both records are reset before this baseline is laid
    // down; a test then changes just the lists it is about. Defaults not set here, such as those
    // of fields 10, 11A and 11B, stay as the reset leaves them.
    void SetUp() override {
        DialogsTest::SetUp();
        ResetGameRecords();
        ResetScoreTemplates();
        GAME_OPTION& o = g_GameOption;
        o.nPrivateGameDefault = 0;
        SetList<int16_t>(o.vPrivateGameAllowed, {0, 1});
        std::snprintf(o.szTableNameDefault, sizeof o.szTableNameDefault, "Lobby");
        o.nPairDefault[0] = 100;
        o.nPairDefault[1] = 20;
        SetList<IntPair>(o.vPairAllowed, {{100, 20}, {300, 50}, {1000, 200}});
        o.nField4Default = 1;
        SetList<int16_t>(o.vField4Allowed, {1, 2, 3, 4});
        SetList<int16_t>(o.vField10Allowed, {0, 1, 2});
        SetList<int16_t>(o.vField11AAllowed, {0, 1, 2});
        SetList<int16_t>(o.vField11BAllowed, {0, 1, 2});
        o.nScoreTemplateKindDefault = 0;
        SetList<int16_t>(o.vScoreTemplateKindAllowed, {0, 1, 2, 3});
        o.nCountDownDefault = 8;
        o.nCountDownMin = 5;
        o.nCountDownMax = 30;
        o.nField7Default = 3;
        SetList<int16_t>(o.vField7Allowed, {0, 1, 2, 3});
        o.nField8Default = 1;
        SetList<int>(o.vField8Allowed, {0, 1});
        SetList<int16_t>(o.vField14Allowed, {0, 1});
        SetList<int16_t>(o.vLuckyTileAllowed, {0, 1});
        // Slot 0 is the format of the pair's text, so the pair 100, 20 reads "base 100, tai 20".
        // Slot 21 is the name an empty table name falls back to; its blank is there on purpose,
        // since the fallback is cleaned too and arrives as "Opentable".
        service.rcStrings[0] = "base %d, tai %d";
        service.rcStrings[21] = "Open table";
        Drive(IDC_GAME_SETTING);
    }
    // The option, setting and template records outlive the fixture, so they are reset here as
    // well, or edits made in one test would reach the next.
    void TearDown() override {
        ResetGameRecords();
        ResetScoreTemplates();
        DialogsTest::TearDown();
    }
    // The table's create mode, which opens the dialog first.
    CGObject* Open() {
        // Ends whatever an earlier case left open, topmost first, so Open can be called repeatedly
        // in one test. A dialog that refuses to end would stay on top and keep the loop running,
        // hence the break on 0.
        while (CGObject* top = guiGetTopDialog())
            if (guiEndDialog(top) == 0)
                break;
        client->ExecuteMode(1);
        EXPECT_EQ(client->OnInitial(), 1);
        return Dialog();
    }
    int Check(int id) { return static_cast<int>(guiSendMessage(Item(id), GUIM_CHECKBOX_GETCHECK, 0, 0)); }
    std::vector<int> Checks(std::initializer_list<int> ids) {
        std::vector<int> out;
        for (int id : ids)
            out.push_back(Check(id));
        return out;
    }
    // The buffer starts zeroed, so a message that writes nothing reads back as an empty string.
    // The bytes are returned in the box's own encoding, which is why Chinese text is compared
    // after utf8ToCp950.
    std::string Text(int id) {
        char text[4096] = {};
        guiSendMessage(Item(id), GUIM_GETTEXT, sizeof text, guiPtrL(text));
        return text;
    }
    // What typing leaves in a box: its new text, then the change it reports.
    void Type(int id, const std::string& text) {
        guiSendMessage(Item(id), GUIM_SETTEXT, 0, guiPtrL(text.c_str()));
        guiSendMessage(Dialog(), GUIM_COMMAND, guiMakeCommand(id, GUIN_EDITCHANGE), guiPtrL(Item(id)));
    }
    // Sends the notification of a spin control directly, with the step in nValue[1]. The step is
    // relative: with the count at 12, Spin(25) asks for 37 before the limits are applied.
    void Spin(int delta) {
        GUINOTIFY notify;
        notify.pSender = Item(IDC_GAME_SETTING_COUNTDOWN_SPIN);
        notify.nSenderId = IDC_GAME_SETTING_COUNTDOWN_SPIN;
        notify.nCode = GUIN_SPIN_DELTAPOS;
        notify.nValue[1] = delta;
        guiSendMessage(Dialog(), GUIM_NOTIFY, IDC_GAME_SETTING_COUNTDOWN_SPIN, guiPtrL(&notify));
    }
    // Takes a half-open range, so Scores(0, SCORE_TEMPLATE_VALUES) has the same length as Values
    // and the two can be compared directly.
    std::vector<int16_t> Scores(int from, int to) {
        return std::vector<int16_t>(g_GameSetting.nScoreTemplate + from, g_GameSetting.nScoreTemplate + to);
    }
    static std::vector<int16_t> Values(const SCORE_TEMPLATE& t) {
        return std::vector<int16_t>(t.nValue, t.nValue + SCORE_TEMPLATE_VALUES);
    }
};

TEST_F(GameSettingDialog, NextAllowedCyclesTheListAndKeepsTheValueOfAnEmptyOne) {
    struct Case {
        std::initializer_list<int16_t> list;
        int current;
        int next;
        int allowed;
    };
    // Keep this a plain array. Its braces extend the life of the arrays behind the
    // initializer_list members to that of cases; copied into a std::vector, the lists would refer
    // to arrays that end with the statement.
    const Case cases[] = {
        {{1, 2, 3}, 1, 2, 1}, {{1, 2, 3}, 3, 1, 1}, {{1, 2, 3}, 9, 2, 0}, // not listed: the second entry
        {{4}, 4, 4, 1},       {{4}, 1, 4, 0},       {{}, 3, 3, 0},        // empty: kept, nothing allowed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "current " << c.current << ", " << c.list.size() << " listed");
        // A value that is not listed behaves as if it stood first: 9 in {1, 2, 3} gives the second
        // entry, 2, and 1 in {4} wraps round to 4.
        SetList<int16_t>(g_GameOption.vField4Allowed, c.list);
        EXPECT_EQ(NextAllowedGameOption(GAME_OPTION_FIELD4, c.current), c.next);
        EXPECT_EQ(IsGameOptionAllowed(GAME_OPTION_FIELD4, c.current), c.allowed);
    }
    // Two pairs share their first value on purpose. {1, 3} is the last entry, so the next one
    // wraps to {1, 2}; a match on the first value alone would stop at {1, 2} and give {1, 3}
    // instead.
    SetList<IntPair>(g_GameOption.vPairAllowed, {{1, 2}, {1, 3}});
    EXPECT_EQ(NextAllowedGameOption(IntPair{1, 3}).nSecond, 2) << "both values compared, then the first";
    EXPECT_EQ(NextAllowedGameOption(IntPair{2, 2}).nSecond, 3) << "not listed: the second";
    SetList<IntPair>(g_GameOption.vPairAllowed, {});
    EXPECT_EQ(NextAllowedGameOption(IntPair{7, 8}).nFirst, 7);
}

TEST_F(GameSettingDialog, AChoiceIsTakenWhenAllowedAndTheGroupShowsTheField) {
    struct Case {
        const char* name;
        std::initializer_list<int16_t> field4;
        int click;
        int value;
        std::vector<int> marks; // boxes 1006..1009
    };
    // Boxes 1006 to 1009 stand for the values 1 to 4, so a click on 1008 asks for 3. An empty list
    // refuses the choice; it does not mean that everything is allowed.
    const Case cases[] = {
        {"allowed", {1, 3}, 1008, 3, {kClear, kClear, kMarked, kClear}},
        {"not allowed", {1, 3}, 1007, 1, {kMarked, kClear, kClear, kClear}},
        {"the marked one again", {1, 3}, 1006, 1, {kMarked, kClear, kClear, kClear}},
        {"single value", {1}, 1009, 1, {kMarked, kClear, kClear, kClear}},
        {"empty list", {}, 1008, 1, {kMarked, kClear, kClear, kClear}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetList<int16_t>(g_GameOption.vField4Allowed, c.field4);
        // Opening again puts the field back to its default of 1, so the 3 taken in the first case
        // does not carry over into the refused ones.
        ASSERT_NE(Open(), nullptr);
        Click(c.click);
        EXPECT_EQ(g_GameSetting.nTableSettingField4, c.value);
        EXPECT_EQ(Checks({1006, 1007, 1008, 1009}), c.marks);
    }
    // The pairs whose second box stands for every other value, and the private pair.
    SetList<int>(g_GameOption.vField8Allowed, {1});
    ASSERT_NE(Open(), nullptr);
    Click(IDC_GAME_SETTING_FIELD8_NO);
    EXPECT_EQ(g_GameSetting.nTableSettingField8, 1);
    EXPECT_EQ(Checks({IDC_GAME_SETTING_FIELD8_YES, IDC_GAME_SETTING_FIELD8_NO}),
              (std::vector{kMarked, kClear}));
    Click(IDC_GAME_SETTING_PRIVATE);
    EXPECT_EQ(g_GameSetting.nPrivateGame, 1);
    EXPECT_EQ(Checks({IDC_GAME_SETTING_PUBLIC, IDC_GAME_SETTING_PRIVATE}), (std::vector{kClear, kMarked}));
    Click(IDC_GAME_SETTING_LUCKY_TILE);
    EXPECT_EQ(g_GameSetting.nLuckyTile, 1);
    // The list is changed while the dialog is open, and the clicks must obey the new one. From 1 a
    // click asks for 0, which is no longer listed, so the field falls back to 1 and the box stays
    // marked.
    SetList<int16_t>(g_GameOption.vField14Allowed, {1});
    Click(IDC_GAME_SETTING_FIELD14);
    EXPECT_EQ(g_GameSetting.nTableSettingField14, 1) << "refused 0 takes the other value";
    Click(IDC_GAME_SETTING_FIELD14);
    EXPECT_EQ(g_GameSetting.nTableSettingField14, 1);
    EXPECT_EQ(Check(IDC_GAME_SETTING_FIELD14), kMarked);
}

// Starting from 100, 20, two clicks pass 300, 50 and reach 1000, 200; the third wraps to the start
// of the list. Both numbers must move together, as an entry is one choice.
TEST_F(GameSettingDialog, ThePairButtonStepsThroughTheListAndRedrawsItsText) {
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Text(IDC_GAME_SETTING_PAIR_TEXT), "base 100, tai 20");
    Click(IDC_GAME_SETTING_PAIR_NEXT);
    Click(IDC_GAME_SETTING_PAIR_NEXT);
    EXPECT_EQ(g_GameSetting.nTableSettingField2, 1000);
    EXPECT_EQ(g_GameSetting.nTableSettingField3, 200);
    EXPECT_EQ(Text(IDC_GAME_SETTING_PAIR_TEXT), "base 1000, tai 200");
    Click(IDC_GAME_SETTING_PAIR_NEXT);
    EXPECT_EQ(g_GameSetting.nTableSettingField2, 100);
    SetList<IntPair>(g_GameOption.vPairAllowed, {});
    Click(IDC_GAME_SETTING_PAIR_NEXT);
    EXPECT_EQ(g_GameSetting.nTableSettingField2, 100) << "an empty list keeps the pair";
}

// A three-state box goes clear -> marked -> third -> clear on each click.
TEST_F(GameSettingDialog, TheThreeStateBoxesFollowTheirAllowedListsAndCouple) {
    struct Case {
        const char* name;
        std::initializer_list<int16_t> list10, list11A, list11B;
        int start10, start11A, start11B;
        int click;
        int field10, field11A, field11B;
        std::vector<int> boxes; // 1010, 1011, 1012
    };
    // The coupling runs one way for each value: 11A taking 2 carries 11B to 2, and 11B taking 1
    // carries 11A to 1, while 11A at 1 and 11B at 2 leave the other alone. The carried value is
    // not held to the other box's list; in "11A takes 2 and so does 11B" the list of 11B is {0}.
    // It also follows a skip: 11A refused 1 lands on 2 and takes 11B along.
    const Case cases[] = {
        {"10 takes 1", {0, 1, 2}, {0}, {0}, 0, 0, 0, 1010, 1, 0, 0, {kMarked, kClear, kClear}},
        {"10 refused 1 steps to 2", {0, 2}, {0}, {0}, 0, 0, 0, 1010, 2, 0, 0, {kThird, kClear, kClear}},
        {"10 empty keeps 0", {}, {0}, {0}, 0, 0, 0, 1010, 0, 0, 0, {kClear, kClear, kClear}},
        {"11A takes 1", {0}, {0, 1, 2}, {0, 2}, 0, 0, 0, 1011, 0, 1, 0, {kClear, kMarked, kClear}},
        {"11A takes 2 and so does 11B",
         {0},
         {0, 1, 2},
         {0},
         0,
         1,
         0,
         1011,
         0,
         2,
         2,
         {kClear, kThird, kThird}},
        {"11A refused 2 steps to 0", {0}, {0, 1}, {0}, 0, 1, 0, 1011, 0, 0, 0, {kClear, kClear, kClear}},
        {"11A refused 1 steps to 2", {0}, {0, 2}, {0, 2}, 0, 0, 0, 1011, 0, 2, 2, {kClear, kThird, kThird}},
        {"11A refused 0 steps to 1", {0}, {1, 2}, {0}, 0, 2, 0, 1011, 0, 1, 0, {kClear, kMarked, kClear}},
        {"11B takes 1 and so does 11A",
         {0},
         {0},
         {0, 1, 2},
         0,
         0,
         0,
         1012,
         0,
         1,
         1,
         {kClear, kMarked, kMarked}},
        {"11B takes 2 alone", {0}, {0}, {0, 1, 2}, 0, 0, 1, 1012, 0, 0, 2, {kClear, kClear, kThird}},
        {"11B refused 1 steps to 2", {0}, {0}, {0, 2}, 0, 0, 0, 1012, 0, 0, 2, {kClear, kClear, kThird}},
        {"11B refused 0 steps to 1", {0}, {0}, {1, 2}, 0, 0, 2, 1012, 0, 1, 1, {kClear, kMarked, kMarked}},
        {"11B refused 2 steps to 0", {0}, {0}, {0, 1}, 0, 0, 1, 1012, 0, 0, 0, {kClear, kClear, kClear}},
        {"11B empty keeps 0", {0}, {0}, {}, 0, 0, 0, 1012, 0, 0, 0, {kClear, kClear, kClear}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetList<int16_t>(g_GameOption.vField10Allowed, c.list10);
        SetList<int16_t>(g_GameOption.vField11AAllowed, c.list11A);
        SetList<int16_t>(g_GameOption.vField11BAllowed, c.list11B);
        // The starting values go in as lobby defaults and must be set before Open, since the
        // dialog starts its fields from them.
        g_GameOption.nField10Default = static_cast<int16_t>(c.start10);
        g_GameOption.nField11ADefault = static_cast<int16_t>(c.start11A);
        g_GameOption.nField11BDefault = static_cast<int16_t>(c.start11B);
        ASSERT_NE(Open(), nullptr);
        Click(c.click);
        EXPECT_EQ(g_GameSetting.nTableSettingField10, c.field10);
        EXPECT_EQ(g_GameSetting.nTableSettingField11A, c.field11A);
        EXPECT_EQ(g_GameSetting.nTableSettingField11B, c.field11B);
        EXPECT_EQ(Checks({1010, 1011, 1012}), c.boxes);
    }
}

TEST_F(GameSettingDialog, TheCountDownStaysWithinTheLobbysLimits) {
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Text(IDC_GAME_SETTING_COUNTDOWN), "8");
    // 0 lies under the minimum of 5, so the count is raised and the box rewritten to match, while
    // 12 lies within 5 to 30 and is left as typed.
    Type(IDC_GAME_SETTING_COUNTDOWN, "0");
    EXPECT_EQ(g_GameSetting.nCountDown, 5);
    EXPECT_EQ(Text(IDC_GAME_SETTING_COUNTDOWN), "5");
    Type(IDC_GAME_SETTING_COUNTDOWN, "12");
    EXPECT_EQ(g_GameSetting.nCountDown, 12);
    EXPECT_EQ(Text(IDC_GAME_SETTING_COUNTDOWN), "12");
    Type(IDC_GAME_SETTING_COUNTDOWN, "");
    EXPECT_EQ(g_GameSetting.nCountDown, 12) << "an emptied box changes nothing";
    // 12 + 25 = 37 is cut to 30, and 30 - 100 = -70 is raised to 5, so a large step stops at the
    // limit instead of being refused.
    Spin(25);
    EXPECT_EQ(g_GameSetting.nCountDown, 30);
    EXPECT_EQ(Text(IDC_GAME_SETTING_COUNTDOWN), "30");
    Spin(-100);
    EXPECT_EQ(g_GameSetting.nCountDown, 5);
    // The limits must be applied to the full int: cut to 16 bits first, INT32_MAX would read as -1
    // and come out as 5.
    EXPECT_EQ(ClampCountDown(INT32_MAX), 30);
}

// The limit is twenty characters, not bytes: twenty Big5 characters fill 40 bytes and are kept
// whole, while 21 single bytes lose one. A lead byte at the end with no trail is dropped, as half
// a character cannot be shown or sent.
TEST_F(GameSettingDialog, TheTableNameLosesBlanksAndControlBytesAndCountsCharacters) {
    const std::string big5 = "\xB3\xC1"; // one Big5 character
    std::string twenty;
    for (int i = 0; i < 20; ++i)
        twenty += big5;
    struct Case {
        const char* name;
        std::string typed;
        std::string kept;
    };
    // The control bytes are joined on separately because a hex escape takes in every hex digit
    // that follows: "\x01d" would be the single byte 0x1D, and "\x7Fe" would not fit a char.
    const Case cases[] = {
        {"blanks", " my table ", "mytable"},
        {"controls", std::string("a\tb\r\nc") + '\x01' + "d\x7F" + "e", "abcde"},
        {"Big5 around a blank", big5 + " " + big5, big5 + big5},
        {"twenty Big5 and more", twenty + big5 + "x", twenty},
        {"a lead without its trail", "ab\xB3", "ab"},
        {"twenty-one bytes", std::string(21, 'n'), std::string(20, 'n')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CleanTableName(c.typed.c_str()), c.kept);
    }
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Text(IDC_GAME_SETTING_TABLE_NAME), "Lobby");
    Type(IDC_GAME_SETTING_TABLE_NAME, "a b" + big5 + " c");
    EXPECT_EQ(Text(IDC_GAME_SETTING_TABLE_NAME), "ab" + big5 + "c");
    // A name set without a change report is cleaned at OK as well.
    guiSendMessage(Item(IDC_GAME_SETTING_TABLE_NAME), GUIM_SETTEXT, 0, guiPtrL("x y\tz"));
    Click(IDC_GAME_SETTING_OK);
    EXPECT_STREQ(g_GameSetting.strTableName.c_str(), "xyz");
    // And where the request line is formatted, whatever the block holds.
    g_GameSetting.strTableName = "p q\nr";
    client->SendTableSetting();
    const std::vector<std::string> sent = SentLines();
    ASSERT_FALSE(sent.empty());
    EXPECT_NE(sent.back().find(" pqr "), std::string::npos) << sent.back();

    ASSERT_NE(Open(), nullptr);
    // Blanks and a tab clean down to nothing, so OK takes string 21, and that string goes through
    // the same cleaning before it is stored.
    Type(IDC_GAME_SETTING_TABLE_NAME, " \t ");
    Click(IDC_GAME_SETTING_OK);
    EXPECT_STREQ(g_GameSetting.strTableName.c_str(), "Opentable") << "an empty name takes the string table's";
}

// The host hands a double-byte character over as two character messages, lead then
// trail, each reporting a change in between.
TEST_F(GameSettingDialog, ChineseTextTypedThroughTheHostsWindowKeepsEveryCharacter) {
    ASSERT_NE(Open(), nullptr);
    Click(IDC_GAME_SETTING_TABLE_NAME);
    ASSERT_EQ(Focused(), IDC_GAME_SETTING_TABLE_NAME);
    // One backspace for each letter of the default name. The assertion after it also shows that
    // the click left the caret where backspaces can reach the whole name.
    TypeAtHost(std::string(std::string("Lobby").size(), '\b'));
    ASSERT_EQ(Text(IDC_GAME_SETTING_TABLE_NAME), "");
    // The host is given UTF-8 and the box holds code page 950, so the expected text is converted.
    // A cleaning run between lead and trail would see a lone lead byte, and dropping it there
    // would lose the character.
    const std::string typed = plat::utf8ToCp950("ab中文cd");
    TypeAtHost("ab中文cd");
    EXPECT_EQ(Text(IDC_GAME_SETTING_TABLE_NAME), typed);
    // A blank typed between two characters still goes; the characters stay whole.
    TypeAtHost(" 桌");
    EXPECT_EQ(Text(IDC_GAME_SETTING_TABLE_NAME), typed + plat::utf8ToCp950("桌"));
    // Backspace takes the last character whole, both its bytes.
    TypeAtHost("\b\b\b");
    EXPECT_EQ(Text(IDC_GAME_SETTING_TABLE_NAME), plat::utf8ToCp950("ab中文"));
    TypeAtHost("桌");
    Click(IDC_GAME_SETTING_OK);
    EXPECT_EQ(std::string(g_GameSetting.strTableName.c_str()), plat::utf8ToCp950("ab中文桌"));
}

// The twentieth character of the name may be a double-byte one; a twenty-first is
// refused whole, neither byte left behind.
TEST_F(GameSettingDialog, AChineseTwentiethCharacterTypedAtTheHostFitsAndATwentyFirstDoesNot) {
    ASSERT_NE(Open(), nullptr);
    Click(IDC_GAME_SETTING_TABLE_NAME);
    TypeAtHost(std::string(std::string("Lobby").size(), '\b'));
    // Nineteen letters and one Chinese character make 20 characters in 21 bytes, so a limit
    // counted in bytes would refuse the trail byte here. Once the name is full, a single-byte x is
    // refused as well.
    TypeAtHost(std::string(19, 'n') + "桌");
    const std::string twenty = std::string(19, 'n') + plat::utf8ToCp950("桌");
    EXPECT_EQ(Text(IDC_GAME_SETTING_TABLE_NAME), twenty);
    TypeAtHost("中x");
    EXPECT_EQ(Text(IDC_GAME_SETTING_TABLE_NAME), twenty);
}

// The count-down box takes digits only: a Chinese character typed there leaves
// neither of its bytes, and the digit typed between two counts.
TEST_F(GameSettingDialog, TheCountDownBoxTypedAtTheHostTakesNoByteOfAChineseCharacter) {
    ASSERT_NE(Open(), nullptr);
    Click(IDC_GAME_SETTING_COUNTDOWN);
    ASSERT_EQ(Focused(), IDC_GAME_SETTING_COUNTDOWN);
    TypeAtHost("\b");
    ASSERT_EQ(Text(IDC_GAME_SETTING_COUNTDOWN), "");
    // 9 lies within the limits of 5 to 30, so the clamp does not rewrite the box and the text
    // shows just what the typing left.
    TypeAtHost("中9中");
    EXPECT_EQ(Text(IDC_GAME_SETTING_COUNTDOWN), "9");
    EXPECT_EQ(g_GameSetting.nCountDown, 9);
}

TEST_F(GameSettingDialog, OkCancelEscapeAndCloseHandTheEndToTheTable) {
    enum End { OK_BUTTON, CANCEL_BUTTON, ESCAPE, WINDOW_CLOSE };
    struct Case {
        const char* name;
        End end;
        GUIWPARAM command;
    };
    const Case cases[] = {
        {"ok", OK_BUTTON, kOk},
        {"cancel", CANCEL_BUTTON, kCancel},
        {"escape", ESCAPE, kCancel},
        {"the window's close", WINDOW_CLOSE, kCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Open(), nullptr);
        // Cleared after opening, so the commands counted below belong to this end alone. Each way
        // out must give exactly one.
        toolkit_test::Inbox().clear();
        // Changes field 4 from 1 to 3 before the end. The same 3 is expected after OK and after a
        // cancel: choices are written to g_GameSetting at once, and cancelling does not roll them
        // back.
        Click(1008);
        if (c.end == OK_BUTTON)
            Click(IDC_GAME_SETTING_OK);
        else if (c.end == CANCEL_BUTTON)
            Click(IDC_GAME_SETTING_CANCEL);
        else if (c.end == ESCAPE)
            Press(KEY_ESCAPE);
        else
            guiSendMessage(Dialog(), GUIM_CLOSE, 0, 0);
        // The end reaches the table as a posted message, so the queue has to be run before the
        // inbox is read.
        guiDispatchMessages();
        EXPECT_EQ(TableCommands(), std::vector<int>{static_cast<int>(c.command)});
        EXPECT_EQ(guiGetTopDialog(), nullptr);
        EXPECT_EQ(g_GameSetting.nTableSettingField4, 3) << "the block keeps what was chosen";
    }
    // Space is the counterpart to Escape: it must neither post a command nor close the dialog.
    ASSERT_NE(Open(), nullptr);
    toolkit_test::Inbox().clear();
    Press(KEY_SPACE);
    guiDispatchMessages();
    EXPECT_EQ(TableCommands(), std::vector<int>{});
    EXPECT_EQ(guiGetTopDialog(), Dialog());
}

TEST_F(GameSettingDialog, TemplateChoicesCopyTheirTemplateAndKindTwoShowsOnItsSecondBox) {
    // Five boxes for four kinds: kind 2 has two, and its mark goes to the second even when the
    // first was clicked, so the clicked box itself stays clear.
    const int boxes[] = {IDC_GAME_SETTING_TEMPLATE0, IDC_GAME_SETTING_TEMPLATE1, IDC_GAME_SETTING_TEMPLATE2,
                         IDC_GAME_SETTING_TEMPLATE2B, IDC_GAME_SETTING_TEMPLATE3};
    auto marks = [&] {
        std::vector<int> out;
        for (int id : boxes)
            out.push_back(Check(id));
        return out;
    };
    SetList<int16_t>(g_GameOption.vScoreTemplateKindAllowed, {0, 2});
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(marks(), (std::vector{kMarked, kClear, kClear, kClear, kClear}));
    Click(IDC_GAME_SETTING_TEMPLATE2);
    EXPECT_EQ(g_GameSetting.nScoreTemplateKind, 2);
    // The first box of kind 2 copies the CUSTOMIZE form, whereas kind 2 as the lobby's default and
    // the 2B detail button work with CUSTOMIZE2.
    EXPECT_EQ(Scores(0, SCORE_TEMPLATE_VALUES), Values(ScoreTemplateTable[SCORE_CHOICE_CUSTOMIZE]));
    EXPECT_EQ(marks(), (std::vector{kClear, kClear, kClear, kMarked, kClear}));
    EXPECT_EQ(g_GameSetting.nTableSettingField12, 1);
    EXPECT_EQ(g_GameSetting.nTableSettingField13, 0);
    Click(IDC_GAME_SETTING_TEMPLATE3);
    EXPECT_EQ(g_GameSetting.nScoreTemplateKind, 2) << "kind 3 is not allowed";
    EXPECT_EQ(marks(), (std::vector{kClear, kClear, kClear, kMarked, kClear}));
    Click(IDC_GAME_SETTING_DETAIL1);
    EXPECT_EQ(g_GameSetting.nScoreTemplateKind, 2) << "a detail button of a refused kind does nothing";
}

TEST_F(GameSettingDialog, TheDefaultsFillTheScoresByTheDefaultKind) {
    // Entry i holds 100 + i, so a copied score shows where it came from: the lobby's part is 100
    // to 151, and entries 52 to 57 are 152 to 157.
    SetList<int16_t>(g_GameOption.vScoreDefault, {});
    g_GameOption.vScoreDefault.Alloc_(SCORE_TEMPLATE_COUNT);
    for (int i = 0; i < SCORE_TEMPLATE_COUNT; ++i)
        g_GameOption.vScoreDefault[i] = static_cast<int16_t>(100 + i);
    const std::vector<int16_t> lobby(g_GameOption.vScoreDefault.Data_(),
                                     g_GameOption.vScoreDefault.Data_() + SCORE_TEMPLATE_VALUES);
    const std::vector<int16_t> kept(SCORE_TEMPLATE_VALUES, 7);
    struct Case {
        int kind;
        std::vector<int16_t> scores;
    };
    // Kinds 0 to 3 take a shipped template, 4 leaves the scores as they were, and 9 takes the
    // lobby's own. Neither 4 nor 9 is in the allowed list, yet both are kept as the kind: the
    // default is not checked against it.
    const Case cases[] = {
        {0, Values(ShippedScoreTemplate(SCORE_CHOICE_TAIWAN))},
        {1, Values(ShippedScoreTemplate(SCORE_CHOICE_CHAR_FLOWER))},
        {2, Values(ShippedScoreTemplate(SCORE_CHOICE_CUSTOMIZE2))},
        {3, Values(ShippedScoreTemplate(SCORE_CHOICE_LOWERLIMIT))},
        {4, kept},
        {9, lobby},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        GAME_SETTING setting;
        // The 7s and the lucky tile's 1 are planted so that a value the call leaves alone can be
        // told from one it writes.
        for (int16_t& v : setting.nScoreTemplate)
            v = 7;
        setting.nLuckyTile = 1;
        g_GameOption.nScoreTemplateKindDefault = static_cast<int16_t>(c.kind);
        ClaimAvaibleDefaultGameOption(&setting);
        EXPECT_EQ(
            std::vector<int16_t>(setting.nScoreTemplate, setting.nScoreTemplate + SCORE_TEMPLATE_VALUES),
            c.scores);
        EXPECT_EQ(std::vector<int16_t>(setting.nScoreTemplate + SCORE_TEMPLATE_VALUES,
                                       setting.nScoreTemplate + SCORE_TEMPLATE_COUNT),
                  (std::vector<int16_t>{152, 153, 154, 155, 156, 157}))
            << "52..57 always from the lobby";
        EXPECT_EQ(setting.nScoreTemplateKind, c.kind);
        EXPECT_STREQ(setting.strTableName.c_str(), "Lobby");
        EXPECT_EQ(setting.nCountDown, 8);
        EXPECT_EQ(setting.nLuckyTile, 1) << "the lucky tile keeps its value";
    }
}

// Looks for the detail dialog's script in the runtime tree. The test that needs it fails at once
// with that reason when it is absent, instead of being skipped or stopping later at a missing
// dialog.
bool ShipsScoreDetail() {
    return std::filesystem::exists(std::filesystem::path(TILEHALL_RUN_DIR) / "table" / "Data" / "Regular" /
                                   "dlg_1028_score_detail_unicode.txt");
}

TEST_F(GameSettingDialog, DetailButtonsFillTheRecordAndKindThreeOnlyConfirms) {
    if (!ShipsScoreDetail())
        GTEST_FAIL() << "the score detail dialog's script is not in the runtime tree (the target rundata)";
    // Entry i limits item i, so item 1 has a maximum of 8 and item 2, beyond the end of the list,
    // gets 0.
    SetList<ShortRange>(g_GameOption.vScoreLimit, {{0, 9}, {1, 8}});
    ASSERT_NE(Open(), nullptr);
    // Leftovers of an earlier opening, planted in the shared record: the detail button has to
    // clear the record before filling it.
    g_ScoreDetail.nItemValue[53] = 5;
    g_ScoreDetail.bItemEnabled[55] = 1;
    Click(IDC_GAME_SETTING_DETAIL2B);
    EXPECT_EQ(g_GameSetting.nScoreTemplateKind, 2);
    EXPECT_EQ(g_ScoreDetail.nDetailKind, 2);
    EXPECT_EQ(g_ScoreDetail.nTemplateChoice, SCORE_CHOICE_CUSTOMIZE2) << "its edits go back to the 2802 form";
    EXPECT_EQ(g_ScoreDetail.nItemValue[53], 0) << "nothing of an earlier opening stays";
    EXPECT_EQ(g_ScoreDetail.bItemEnabled[55], 0);
    EXPECT_EQ(g_ScoreDetail.nItemMax[1], 8);
    EXPECT_EQ(g_ScoreDetail.nItemMax[2], 0);
    CGObject* detail = guiGetTopDialog();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->GetID(), IDC_SCORE_DETAIL);
    // An edit confirmed there goes back into the form that opened it, and only there.
    const int16_t firstForm = ScoreTemplateTable[SCORE_CHOICE_CUSTOMIZE].nValue[0];
    // The helpers act on the dialog named here, so each change of dialog needs its own Drive call
    // before typing or clicking. The 7 typed next lies within item 0's limit of 0 to 9.
    Drive(IDC_SCORE_DETAIL);
    Type(1032, "7");
    Click(0);
    EXPECT_EQ(ScoreTemplateTable[SCORE_CHOICE_CUSTOMIZE2].nValue[0], 7);
    EXPECT_EQ(ScoreTemplateTable[SCORE_CHOICE_CUSTOMIZE].nValue[0], firstForm);
    EXPECT_EQ(g_GameSetting.nScoreTemplate[0], 7);
    Drive(IDC_GAME_SETTING);
    Click(IDC_GAME_SETTING_DETAIL2B);
    EXPECT_EQ(g_ScoreDetail.nItemValue[0], 7) << "a second opening shows the edit";
    // Ends the second detail dialog so that the click on the kind 3 button is made with the game
    // setting on top again.
    guiEndDialog(guiGetTopDialog());

    Drive(IDC_GAME_SETTING);
    Click(IDC_GAME_SETTING_DETAIL3);
    EXPECT_EQ(g_GameSetting.nTableSettingField12, 2);
    EXPECT_EQ(g_GameSetting.nTableSettingField13, 3);
    Drive(IDC_SCORE_DETAIL);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_TRUE(Enabled(0)) << "OK confirms";
    // Kind 3 opens the detail dialog for confirming: OK stays usable, while button 1 and the
    // sampled score controls must be disabled.
    for (int id : {1, 1032, 1033, 1064, 1065, 1081, 1082})
        EXPECT_FALSE(Enabled(id)) << id;
}

} // namespace
} // namespace dialogs_test
