// The score detail built from its shipped script and opened by the table: the
// pages over the listed items, typed and stepped values within each item's range,
// the exclusions keyed by the changed item, the drawn-game conditions, the kind's
// template file through the host, OK's write-backs per kind and the viewing mode.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ClientFonts.h"
#include "DialogIds.h"
#include "DialogsFixture.h"
#include "GameSetting.h"
#include "GuiDialogStack.h"
#include "GuiSendPost.h"
#include "KeyCode.h"
#include "ScoreDetailIds.h"
#include "ScoreDetailProc.h"
#include "ScoreTemplates.h"
#include "SysError.h"
#include "TableDialogs.h"

namespace dialogs_test {
namespace {

// Drives the score detail dialog through a table client and reads the outcome from the dialog's
// own items, from the shared g_ScoreDetail state and from the settings block with its template
// table. A test lists items and sets their values, calls Open with a kind, types, steps or clicks,
// and ends with OK, cancel or a look at the state. These globals outlive a dialog, so the fixture
// resets them around each test, and loops that open it repeatedly set again what the next case
// depends on. A second fixture puts an in-memory store behind the host's template save and load.
constexpr int kMax = 16;

class ScoreDetail : public DialogsTest {
protected:
    // The globals are cleared after the base fixture is up and before Drive names the dialog that
    // the item helpers work on.
    void SetUp() override {
        DialogsTest::SetUp();
        ResetScoreTemplates();
        g_GameSetting = GAME_SETTING{};
        g_ScoreDetail = SCORE_DETAIL{};
        // The fresh SCORE_DETAIL has 0 as every maximum, so each item gets a ceiling of 16 for the
        // typed and stepped values to run against.
        for (int i = 0; i < SCORE_TEMPLATE_COUNT; ++i)
            g_ScoreDetail.nItemMax[i] = kMax;
        // Strings 315 to 318 belong to kinds 0 to 3, so kind 3 must show "desc318". Kind 4 gets no
        // string and its description is expected to be empty.
        for (int k = 0; k < 4; ++k)
            service.rcStrings[315 + k] = "desc" + std::to_string(315 + k);
        Drive(IDC_SCORE_DETAIL);
    }
    // The template table and g_ScoreDetail are shared by the whole test program, so a changed
    // value left here would reach the next suite.
    void TearDown() override {
        ResetScoreTemplates();
        g_ScoreDetail = SCORE_DETAIL{};
        DialogsTest::TearDown();
    }
    // Replaces the listing rather than adding to it, which lets a loop call it once per case. The
    // flags are kept by item index, so the order of the vector is lost and the rows come out in
    // ascending item order.
    void List(const std::vector<int>& items) {
        for (int i = 0; i < SCORE_TEMPLATE_COUNT; ++i)
            g_ScoreDetail.bItemEnabled[i] = 0;
        for (int item : items)
            g_ScoreDetail.bItemEnabled[item] = 1;
    }
    // The kind must be stored before the opening because the dialog takes its picture and
    // description from it. A failed ASSERT returns from this helper alone, and the calling test
    // goes on to its next statement.
    void Open(int kind = 0) {
        g_ScoreDetail.nDetailKind = kind;
        ASSERT_NE(OpenTableDialog(IDC_SCORE_DETAIL, client.get(), DialogOpening::Modal), nullptr);
        ASSERT_NE(Dialog(), nullptr);
    }
    // The dialog shown; posted commands reach the table first.
    bool IsOpen() {
        guiDispatchMessages();
        return Dialog() && Dialog()->IsVisible() == 1;
    }
    // The boxes of neighbouring rows lie SCORE_DETAIL_ROW_STEP ids apart, and the spin and name
    // items follow the same step.
    static int Edit(int row) { return IDC_SCORE_DETAIL_ITEM_EDIT + SCORE_DETAIL_ROW_STEP * row; }
    static int Spin(int row) { return IDC_SCORE_DETAIL_ITEM_SPIN + SCORE_DETAIL_ROW_STEP * row; }
    // The buffer starts as an empty string, so a missing item and an item without text both read
    // as "".
    std::string Text(int id) const {
        char text[64] = "";
        if (CGObject* item = Item(id))
            guiSendMessage(item, GUIM_GETTEXT, sizeof text, guiPtrL(text));
        return text;
    }
    // Gives -1 for a missing or hidden item, which no real frame uses. For a row's name item the
    // frame is the number of the listed item, and that is how the tests tell which item a row
    // shows.
    int Frame(int id) const {
        CGObject* item = Item(id);
        return item && item->IsVisible() == 1
                   ? static_cast<int>(guiSendMessage(item, GUIM_ANIMATION_GETFRAME, 0, 0))
                   : -1;
    }
    // The nine rows as "item:value", "-" for a row not in use.
    std::string Rows() const {
        // The item number comes from the name's frame and the value from the row's text. The text
        // ids are consecutive, unlike the stepped ids of the names: item 5 with value 3 in the
        // second row gives " 5:3".
        std::string out;
        for (int row = 0; row < SCORE_DETAIL_ROWS; ++row) {
            const int item = Frame(IDC_SCORE_DETAIL_ITEM_NAME + SCORE_DETAIL_ROW_STEP * row);
            out +=
                (row ? " " : "") +
                (item < 0 ? std::string("-") : std::to_string(item) + ":" + Text(IDC_TEXT_BONUS_UNIT1 + row));
        }
        return out;
    }
    // Typed into a row's box a byte at a time, as the host hands keys in.
    void Type(int row, const std::string& text) {
        // The box is emptied first, so the typed text replaces the old value instead of being
        // added to it. With an empty text this is the whole input. The unsigned byte keeps values
        // above 127 from turning negative on their way into the message.
        guiSendMessage(Item(Edit(row)), GUIM_SETTEXT, 0, guiPtrL(""));
        for (unsigned char byte : text)
            guiSendMessage(Item(Edit(row)), GUIM_CHAR, byte, 0);
    }
    // The two helpers differ in height alone: y 3 hits the half that steps up, y 18 the half that
    // steps down.
    void SpinUp(int row) { ClickAt(Spin(row), 8, 3); }
    void SpinDown(int row) { ClickAt(Spin(row), 8, 18); }
    int Check(int id) const {
        return static_cast<int>(guiSendMessage(Item(id), GUIM_CHECKBOX_GETCHECK, 0, 0));
    }
    // These are the dialog's working conditions, which change at the click. BlockConditions reads
    // slots 54 to 57 of the settings block, which change on OK.
    std::vector<int> Conditions() const {
        return {g_ScoreDetail.bEndCondition[0], g_ScoreDetail.bEndCondition[1],
                g_ScoreDetail.bEndCondition[2], g_ScoreDetail.bEndCondition[3]};
    }
    std::vector<int> BlockConditions() const {
        return {g_GameSetting.nScoreTemplate[54], g_GameSetting.nScoreTemplate[55],
                g_GameSetting.nScoreTemplate[56], g_GameSetting.nScoreTemplate[57]};
    }
};

// Items 0 and 57 hold the value 0 and must still take a row, since the listing decides the rows
// and not the value. Five of the nine rows stay unused.
TEST_F(ScoreDetail, OpeningShowsTheKindItsDescriptionAndTheFirstPage) {
    struct Case {
        int kind;
        std::string description;
    };
    for (const Case& c : std::vector<Case>{{0, "desc315"}, {3, "desc318"}, {4, ""}}) {
        SCOPED_TRACE(c.kind);
        List({0, 5, 30, 57});
        g_ScoreDetail.nItemValue[5] = 3;
        g_ScoreDetail.nItemValue[30] = 2;
        Open(c.kind);
        EXPECT_EQ(Frame(IDC_SCORE_DETAIL_KIND), c.kind);
        EXPECT_EQ(Text(IDC_TEXT_SCORE_TEMPLATE_DESC), c.description);
        EXPECT_EQ(Rows(), "0:0 5:3 30:2 57:0 - - - - -");
        // Two characters are enough for the maximum of 16 and still let "99" be typed, which the
        // range has to catch.
        EXPECT_EQ(guiSendMessage(Item(Edit(0)), GUIM_EDITBOX_GETLIMIT, 0, 0), 2);
        Click(IDC_SCORE_DETAIL_CANCEL);
        EXPECT_FALSE(IsOpen());
    }
}

// Next: first + 9 while first + 18 is below the length, else length - 9 for more
// than 8 items, else 0; previous: first - 9, not below 0.
TEST_F(ScoreDetail, PagesFollowTheListLength) {
    struct Case {
        int length;
        std::vector<int> firsts; // after next, next, next, previous, previous, previous
    };
    // With 20 items the first click goes to 9 because 0 + 18 is below 20. The second finds 27 not
    // below 20 and goes to 20 - 9 = 11, where the third stays. Going back gives 11 - 9 = 2, then 0
    // instead of -7, and 0 again.
    const std::vector<Case> cases = {
        {0, {0, 0, 0, 0, 0, 0}},     {5, {0, 0, 0, 0, 0, 0}},  {9, {0, 0, 0, 0, 0, 0}},
        {10, {1, 1, 1, 0, 0, 0}},    {18, {9, 9, 9, 0, 0, 0}}, {20, {9, 11, 11, 2, 0, 0}},
        {58, {9, 18, 27, 18, 9, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // The last `length` items, so a row's frame tells the item from its index.
        std::vector<int> items;
        // For a length of 20 these are items 38 to 57, so row 3 on a page starting at 9 must show
        // frame 38 + 9 + 3 = 50.
        for (int i = SCORE_TEMPLATE_COUNT - c.length; i < SCORE_TEMPLATE_COUNT; ++i)
            items.push_back(i);
        List(items);
        Open();
        EXPECT_EQ(ScoreDetailListedCount(Dialog()), c.length);
        std::vector<int> firsts;
        // Three clicks each way are enough to run into both ends for the lengths up to 20, so the
        // clicks that must change nothing are checked too.
        for (int click = 0; click < 6; ++click) {
            Click(click < 3 ? IDC_SCORE_DETAIL_NEXT : IDC_SCORE_DETAIL_PREVIOUS);
            firsts.push_back(ScoreDetailFirstIndex(Dialog()));
            const int first = firsts.back();
            for (int row = 0; row < SCORE_DETAIL_ROWS; ++row) {
                const int shown = Frame(IDC_SCORE_DETAIL_ITEM_NAME + SCORE_DETAIL_ROW_STEP * row);
                // Rows past the end of the list are hidden: with 5 items, rows 5 to 8 expect -1.
                EXPECT_EQ(shown, first + row < c.length ? SCORE_TEMPLATE_COUNT - c.length + first + row : -1)
                    << "click " << click << " row " << row;
            }
        }
        EXPECT_EQ(firsts, c.firsts);
        Click(IDC_SCORE_DETAIL_CANCEL);
    }
}

// Item 3 has the range 1 to 16 and sits in row 0. Item 6 keeps the minimum 0, starts one below its
// maximum and sits in row 1.
TEST_F(ScoreDetail, TypedAndSteppedValuesStayInTheItemsRange) {
    List({3, 6});
    g_ScoreDetail.nItemMin[3] = 1;
    g_ScoreDetail.nItemValue[3] = 4;
    g_ScoreDetail.nItemValue[6] = kMax - 1;
    Open();
    struct Case {
        std::string typed;
        int value;
        std::string box;
    };
    // The cases follow one another in the same open dialog. "99" becomes 16 and "0" becomes the
    // minimum 1, with the box rewritten to match. An empty text also gives the value 1 but leaves
    // the box empty, so the box and the row's text differ there.
    for (const Case& c : std::vector<Case>{{"99", kMax, "16"}, {"7", 7, "7"}, {"0", 1, "1"}, {"", 1, ""}}) {
        SCOPED_TRACE(c.typed);
        Type(0, c.typed);
        EXPECT_EQ(g_ScoreDetail.nItemValue[3], c.value);
        EXPECT_EQ(Text(Edit(0)), c.box);
        EXPECT_EQ(Text(IDC_TEXT_BONUS_UNIT1), std::to_string(c.value));
    }
    // The value goes from 15 to 16, stays at 16 on the second step and returns to 15. The value,
    // the box or the row's text is checked along the way, since a step has to reach all three.
    SpinUp(1);
    EXPECT_EQ(g_ScoreDetail.nItemValue[6], kMax);
    EXPECT_EQ(Text(Edit(1)), "16");
    SpinUp(1);
    EXPECT_EQ(g_ScoreDetail.nItemValue[6], kMax) << "the maximum holds";
    SpinDown(1);
    EXPECT_EQ(g_ScoreDetail.nItemValue[6], kMax - 1);
    EXPECT_EQ(Text(IDC_TEXT_BONUS_UNIT1 + 1), "15");
}

// An item's box takes digits only: a Chinese character typed at the host's window
// leaves neither of its bytes, and the digit after it counts.
TEST_F(ScoreDetail, AnItemBoxTypedAtTheHostTakesNoByteOfAChineseCharacter) {
    List({3});
    g_ScoreDetail.nItemValue[3] = 4;
    Open();
    // Keys from the host go to the focused item, so the box needs the focus before anything is
    // typed. The backspace then takes away the 4 it opened with, and the 7 stands alone.
    Click(Edit(0));
    ASSERT_EQ(Focused(), Edit(0));
    TypeAtHost("\b中7");
    EXPECT_EQ(Text(Edit(0)), "7");
    EXPECT_EQ(g_ScoreDetail.nItemValue[3], 7);
}

// Only the rule of the item that changed applies, and only when it is above 0; an
// unrelated edit leaves 30 and 33 both above 0 as a loaded template had them.
TEST_F(ScoreDetail, AChangedItemZeroesOnlyTheItemsItsRuleNames) {
    // Six items fit on one page, and their ascending order makes an item's position in this vector
    // its row.
    const std::vector<int> listed = {20, 30, 31, 32, 33, 34};
    struct Case {
        int item;
        std::string typed;
        std::vector<int> zeroed;
    };
    // The last column holds the items expected at 0. For item 33 typed as "0" that is item 33
    // itself, because a typed 0 sets off no rule and item 30 keeps its 1.
    const std::vector<Case> cases = {
        {33, "2", {30}}, {33, "0", {33}},     {30, "3", {33}}, {31, "2", {34}},
        {32, "2", {34}}, {34, "2", {31, 32}}, {20, "5", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Each case starts with every listed item at 1, so a zero left by the case before cannot
        // pass for the work of this one.
        List(listed);
        for (int item : listed)
            g_ScoreDetail.nItemValue[item] = 1;
        Open();
        const int row = static_cast<int>(std::find(listed.begin(), listed.end(), c.item) - listed.begin());
        Type(row, c.typed);
        for (int r = 0; r < static_cast<int>(listed.size()); ++r) {
            const int item = listed[static_cast<size_t>(r)];
            const bool zero = std::find(c.zeroed.begin(), c.zeroed.end(), item) != c.zeroed.end();
            // With 34 typed as "2", items 31 and 32 expect 0, item 34 expects 2, and items 20, 30
            // and 33 keep their 1.
            const int expected = zero ? 0 : item == c.item ? std::stoi(c.typed) : 1;
            EXPECT_EQ(g_ScoreDetail.nItemValue[item], expected) << item;
            EXPECT_EQ(Text(IDC_TEXT_BONUS_UNIT1 + r), std::to_string(expected)) << "row of " << item;
        }
        Click(IDC_SCORE_DETAIL_CANCEL);
    }
}

// The yes boxes have the ids 1068, 1071, 1074 and 1077, and each no box has the id after its yes.
// Exactly one box of a pair is marked.
TEST_F(ScoreDetail, ConditionBoxesWorkAsYesNoPairs) {
    g_ScoreDetail.bEndCondition[1] = 1;
    Open();
    for (int j = 0; j < 4; ++j) {
        const int yes = IDC_SCORE_DETAIL_END_YES + SCORE_DETAIL_END_STEP * j;
        EXPECT_EQ(Check(yes), j == 1 ? 1 : 0) << j;
        EXPECT_EQ(Check(yes + 1), j == 1 ? 0 : 1) << j;
    }
    // The conditions start as 0, 1, 0, 0. This click makes them 0, 1, 1, 0, the two on condition 0
    // change nothing as its no was already marked, and the last takes condition 1 away.
    Click(1074); // yes of condition 2
    Click(1069); // no of condition 0
    Click(1069); // again: stays marked
    Click(1072); // no of condition 1
    EXPECT_EQ(Conditions(), (std::vector<int>{0, 0, 1, 0}));
    EXPECT_EQ(Check(1074), 1);
    EXPECT_EQ(Check(1075), 0);
    EXPECT_EQ(Check(1069), 1);
    EXPECT_EQ(Check(1068), 0);
}

// The host's template files as the fake keeps them: whole lines by kind.
class ScoreTemplateFiles : public ScoreDetail {
protected:
    void SetUp() override {
        ScoreDetail::SetUp();
        // The values are copied out of the caller's array and replace whatever was kept for the
        // kind.
        service.onSaveScoretemplate = [this](int kind, const int* values, int count) {
            files[kind].assign(values, values + count);
        };
        // On entry the count is the room in the caller's array, so copying stops at the shorter of
        // the two lengths. Without a file the array is left untouched, and the test of loading
        // without a file relies on that.
        service.onLoadScoretemplate = [this](int kind, int* values, int* count) {
            auto file = files.find(kind);
            if (file == files.end())
                return;
            for (int i = 0; i < *count && i < static_cast<int>(file->second.size()); ++i)
                values[i] = file->second[static_cast<size_t>(i)];
        };
    }
    // Indexing creates an empty entry for a kind that was not saved, so a test for absence has to
    // use count.
    std::map<int, std::vector<int>> files;
};

TEST_F(ScoreTemplateFiles, SaveThenLoadGivesBackTheValues) {
    std::vector<int> all;
    for (int i = 0; i < SCORE_TEMPLATE_COUNT; ++i) {
        all.push_back(i);
        // The remainders run from 0 to 12 and stay under the maximum of 16, so the range check on
        // loading cannot alter them.
        g_ScoreDetail.nItemValue[i] = static_cast<int16_t>(i % 13);
    }
    List(all);
    g_ScoreDetail.bEndCondition[0] = 1;
    g_ScoreDetail.bEndCondition[3] = 1;
    Open(1);
    Click(IDC_SCORE_DETAIL_SAVE);
    // The array holds 54 item values followed by the four conditions in slots 54 to 57.
    ASSERT_EQ(files[1].size(), 58u);
    for (int i = 0; i < 54; ++i)
        EXPECT_EQ(files[1][static_cast<size_t>(i)], i % 13) << i;
    EXPECT_EQ(std::vector<int>(files[1].begin() + 54, files[1].end()), (std::vector<int>{1, 0, 0, 1}));

    // The dialog is moved away from what was saved before loading: row 0 is typed over, condition
    // 0 becomes no, condition 1 becomes yes and the values are zeroed. Whatever matches afterwards
    // came from the file.
    Type(0, "9");
    Click(1069);
    Click(1071);
    for (int i = 0; i < SCORE_TEMPLATE_COUNT; ++i)
        g_ScoreDetail.nItemValue[i] = 0;
    Click(IDC_SCORE_DETAIL_LOAD);
    for (int i = 0; i < 54; ++i)
        EXPECT_EQ(g_ScoreDetail.nItemValue[i], i % 13) << i;
    EXPECT_EQ(Conditions(), (std::vector<int>{1, 0, 0, 1}));
    EXPECT_EQ(Check(1068), 1);
    // Each of these rows takes four characters with its blank, so twelve characters cover the
    // first three.
    EXPECT_EQ(Rows().substr(0, 12), "0:0 1:1 2:2 ");
    EXPECT_TRUE(files.count(0) == 0) << "only the kind's own file";
}

TEST_F(ScoreTemplateFiles, LoadClampsListedItemsAndIgnoresTheOthers) {
    // The value 99 comes down to 16 and -5 goes up to item 1's minimum of 2. Item 5 is not listed,
    // so the 12 in the file does not replace its 4. Slot 55 sets condition 1, since conditions do
    // not depend on the listing.
    List({0, 1, 2});
    g_ScoreDetail.nItemMin[1] = 2;
    g_ScoreDetail.nItemValue[5] = 4; // not listed
    std::vector<int> file(58, 0);
    file[0] = 99;
    file[1] = -5;
    file[2] = 0x10003; // the low 16 bits: 3
    file[5] = 12;
    file[55] = 1;
    files[2] = file;
    Open(2);
    Click(IDC_SCORE_DETAIL_LOAD);
    EXPECT_EQ(g_ScoreDetail.nItemValue[0], kMax);
    EXPECT_EQ(g_ScoreDetail.nItemValue[1], 2);
    EXPECT_EQ(g_ScoreDetail.nItemValue[2], 3);
    EXPECT_EQ(g_ScoreDetail.nItemValue[5], 4);
    EXPECT_EQ(Conditions(), (std::vector<int>{0, 1, 0, 0}));
    EXPECT_EQ(Rows(), "0:16 1:2 2:3 - - - - - -");
}

// The store has no entry for kind 3, so the host's answer leaves the array as it was given. The
// call count shows that the host was asked and that the click was not simply ignored.
TEST_F(ScoreTemplateFiles, LoadWithoutAFileKeepsTheValuesAndConditions) {
    List({0, 1, 2});
    for (int i = 0; i < 3; ++i)
        g_ScoreDetail.nItemValue[i] = static_cast<int16_t>(5 + i);
    g_ScoreDetail.bEndCondition[2] = 1;
    Open(3);
    Click(IDC_SCORE_DETAIL_LOAD);
    EXPECT_EQ(service.calls.count("LoadScoretemplate"), 1);
    EXPECT_EQ(Rows(), "0:5 1:6 2:7 - - - - - -");
    EXPECT_EQ(Conditions(), (std::vector<int>{0, 0, 1, 0}));
}

// Kind 4 has no template file of its own, so neither button may reach the host.
TEST_F(ScoreTemplateFiles, TheViewingKindLoadsAndSavesNothing) {
    Open(4);
    Click(IDC_SCORE_DETAIL_LOAD);
    Click(IDC_SCORE_DETAIL_SAVE);
    EXPECT_EQ(service.calls.count("LoadScoretemplate"), 0);
    EXPECT_EQ(service.calls.count("SaveScoretemplate"), 0);
}

// OK writes items 0..51 into the block and into the template of the choice that
// opened the dialog (kind 2 has two), and the conditions into 54..57 for every
// kind; the viewing kind writes only the conditions.
TEST_F(ScoreDetail, OkWritesTheBlockAndTheOpeningChoicesTemplate) {
    struct Case {
        int kind;
        int choice;  // what the opener set
        int written; // the template that changes, -1 none
    };
    // A choice is used when it belongs to the kind. Otherwise the kind's own template is written:
    // kind 2 with -1 falls back to SCORE_CHOICE_CUSTOMIZE.
    const std::vector<Case> cases = {
        {0, -1, SCORE_CHOICE_TAIWAN},
        {1, SCORE_CHOICE_CHAR_FLOWER, SCORE_CHOICE_CHAR_FLOWER},
        {2, SCORE_CHOICE_CUSTOMIZE, SCORE_CHOICE_CUSTOMIZE},
        {2, SCORE_CHOICE_CUSTOMIZE2, SCORE_CHOICE_CUSTOMIZE2},
        {2, -1, SCORE_CHOICE_CUSTOMIZE},
        {3, SCORE_CHOICE_TAIWAN, SCORE_CHOICE_LOWERLIMIT}, // a choice of another kind is not taken
        {4, SCORE_CHOICE_CUSTOMIZE2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << "/" << c.choice);
        // OK changes the template table and the block, so both are put back before each case.
        // Otherwise the comparison with the shipped templates would see the writes of earlier
        // cases.
        ResetScoreTemplates();
        g_GameSetting = GAME_SETTING{};
        // Item 51 gets 40 + 51 % 3 = 40. That is above the maximum of 16 and is expected to arrive
        // as it is, because an item that is not listed is not brought into range.
        for (int i = 0; i < SCORE_TEMPLATE_COUNT; ++i)
            g_ScoreDetail.nItemValue[i] = static_cast<int16_t>(40 + i % 3);
        g_ScoreDetail.nTemplateChoice = c.choice;
        g_ScoreDetail.bEndCondition[0] = 1;
        g_ScoreDetail.bEndCondition[2] = 1;
        List({0});
        Open(c.kind);
        Type(0, "9");
        const auto before = TableCommands().size();
        Press(KEY_SPACE);
        EXPECT_FALSE(IsOpen());
        ASSERT_EQ(TableCommands().size(), before + 1);
        // The high word is 0 for OK, whereas a cancel sends 1 there.
        EXPECT_EQ(TableCommands().back(), IDC_SCORE_DETAIL);
        const bool writes = c.kind < 4;
        EXPECT_EQ(g_GameSetting.nScoreTemplate[0], writes ? 9 : 0);
        EXPECT_EQ(g_GameSetting.nScoreTemplate[51], writes ? 40 : 0);
        // Item 52 held 40 + 52 % 3 = 41, so the 0 in the block shows that the writing stops after
        // item 51.
        EXPECT_EQ(g_GameSetting.nScoreTemplate[52], 0);
        EXPECT_EQ(BlockConditions(), (std::vector<int>{1, 0, 1, 0}));
        for (int t = 0; t < SCORE_CHOICE_COUNT; ++t) {
            // Each template other than the written one must still equal its shipped copy, and the
            // enabled flags must do so in the written one too.
            const SCORE_TEMPLATE& shipped = ShippedScoreTemplate(t);
            const SCORE_TEMPLATE& now = ScoreTemplateTable[static_cast<size_t>(t)];
            if (t == c.written) {
                EXPECT_EQ(now.nValue[0], 9) << t;
                EXPECT_EQ(now.nValue[51], 40) << t;
            } else {
                EXPECT_TRUE(
                    std::equal(std::begin(now.nValue), std::end(now.nValue), std::begin(shipped.nValue)))
                    << "template " << t << " changed";
            }
            EXPECT_TRUE(
                std::equal(std::begin(now.bEnabled), std::end(now.bEnabled), std::begin(shipped.bEnabled)));
        }
    }
}

// Both the typed value and the clicked condition change the dialog's working state, but neither
// may reach the block or the template table. The 1 in the command's high word tells the table it
// was a cancel.
TEST_F(ScoreDetail, CancelAndEscapeWriteNothing) {
    List({0});
    Open(0);
    Type(0, "9");
    Click(1068);
    Press(KEY_ESCAPE);
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(TableCommands().back(), IDC_SCORE_DETAIL | (1 << 16));
    EXPECT_EQ(g_GameSetting.nScoreTemplate[0], 0);
    EXPECT_EQ(BlockConditions(), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(ScoreTemplateTable[0].nValue[0], ShippedScoreTemplate(0).nValue[0]);
}

// Each opening replaces the fonts of its ten texts.
TEST_F(ScoreDetail, FontsAreReplacedPerOpening) {
    Open();
    // Both counts are taken with the dialog open. Fonts left over from the first showing would
    // make the second count higher.
    const int fonts = ClientFontCount();
    Click(IDC_SCORE_DETAIL_CANCEL);
    EXPECT_FALSE(IsOpen());
    Open();
    EXPECT_EQ(ClientFontCount(), fonts);
}

// A font that cannot be made ends the opening with its text's name.
TEST_F(ScoreDetail, AFontFailureNamesItsText) {
    // The two texts ask for different font sizes, so refusing one size picks out which text fails.
    struct Case {
        int tenths;
        std::string text;
    };
    // A copy of the original maker is kept because the member is replaced below. Calling through
    // the member would make the replacement call itself.
    const auto made = service.onCreatePointFont_;
    for (const Case& c : std::vector<Case>{{122, "Font create for IDC_TEXT_BONUS_UNIT1 failed!"},
                                           {123, "Font create for IDC_TEXT_SCORE_TEMPLATE_DESC failed!"}}) {
        SCOPED_TRACE(c.tenths);
        service.onCreatePointFont_ = [&, made](int tenths, const char* face) {
            return tenths == c.tenths ? nullptr : made(tenths, face);
        };
        // It stays empty when nothing is thrown, and the comparison then fails as well.
        std::string thrown;
        try {
            // An opening is needed when no dialog is up yet. It stands inside the try block, so a
            // throw from the opening and one from the direct call are both caught.
            ScoreDetailProc(Dialog()
                                ? Dialog()
                                : OpenTableDialog(IDC_SCORE_DETAIL, client.get(), DialogOpening::Modeless),
                            GUIM_INITDIALOG, 0, 0);
        } catch (const SysError& e) {
            thrown = e.Text();
        }
        EXPECT_EQ(thrown, c.text);
    }
}

// The table's viewing mode: the active game's values as their own ranges, the
// editing read-only; OK changes only the block's conditions and the table quits.
TEST_F(ScoreDetail, TheViewingModeChangesOnlyTheConditions) {
    // The host reports kind 4 with 3 for items 0 to 51, and the 1 in slot 57 is condition 3.
    service.onLoadActiveGameScore = [](int* kind, int* values, int* count) {
        *kind = 4;
        for (int i = 0; i < 58; ++i)
            values[i] = i < 52 ? 3 : 0;
        values[57] = 1;
        *count = 58;
        return 1;
    };
    // The 7 differs from the host's 3, so a value copied from the view into the block would show
    // in slots 0 to 53.
    for (int i = 0; i < SCORE_TEMPLATE_COUNT; ++i)
        g_GameSetting.nScoreTemplate[i] = 7;
    // The mode has to be set before OnInitial, which is what brings up the dialog here.
    client->ExecuteMode(4);
    ASSERT_EQ(client->OnInitial(), 1);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Frame(IDC_SCORE_DETAIL_KIND), 4);
    EXPECT_EQ(Rows().substr(0, 8), "0:3 1:3 ");
    // The sample takes in the first row's box and the last row's spin along with the buttons.
    for (int id : std::vector<int>{IDC_SCORE_DETAIL_LOAD, IDC_SCORE_DETAIL_SAVE, IDC_SCORE_DETAIL_CANCEL,
                                   Edit(0), Spin(8)})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Usable(IDC_SCORE_DETAIL_OK));
    Press(KEY_ESCAPE);
    ASSERT_TRUE(IsOpen()) << "no cancel in the view";
    EXPECT_EQ(Check(1077), 1);
    // Condition 0 is set to yes and condition 3 to no, so OK must write 1, 0, 0, 0 although the
    // view opened with condition 3 marked.
    Click(1068);
    Click(1078);
    Click(IDC_SCORE_DETAIL_OK);
    EXPECT_FALSE(IsOpen());
    for (int i = 0; i < 54; ++i)
        EXPECT_EQ(g_GameSetting.nScoreTemplate[i], 7) << i;
    EXPECT_EQ(BlockConditions(), (std::vector<int>{1, 0, 0, 0}));
    for (int t = 0; t < SCORE_CHOICE_COUNT; ++t)
        EXPECT_EQ(ScoreTemplateTable[static_cast<size_t>(t)].nValue[0], ShippedScoreTemplate(t).nValue[0]);
}

} // namespace
} // namespace dialogs_test
