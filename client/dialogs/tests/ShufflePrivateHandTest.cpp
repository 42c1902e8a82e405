// The private-hand shuffle dialog driven by the server's lines through the table:
// the slots follow the accepted and taken-back tiles, the confirm button is usable
// exactly at four, the countdown confirms by itself, and the new tiles shuffle
// their faces before the table reports them shown.
#include <cstdio>
#include <string>
#include <vector>

#include "DialogKit.h"
#include "CMJ16.h"
#include "DialogIds.h"
#include "GuiSendPost.h"
#include "GuiTimers.h"
#include "ResultsFixture.h"
#include "ShufflePrivateHandIds.h"
#include "ShufflePrivateHandProc.h"
#include "TableNotices.h"
#include "TileCodes.h"

namespace dialogs_test {
namespace {

// Exact lines the client is expected to send: this one confirms the offer, kShown reports that the
// new tiles have been displayed. CountSent looks at what was sent since the previous look, so a
// count of 1 followed by 0 means sent once and not repeated.
const std::string kConfirm = "103 223";
const std::string kShown = "103 222";

unsigned g_nFixedRandom = 0;
// Stands in for the dialog's random source, so a test picks the next face by setting
// g_nFixedRandom before it moves the clock. The value is global and SetUp does not reset it.
unsigned FixedRandom() {
    return g_nFixedRandom;
}

class ShuffleDialog : public ResultsTest {
protected:
    // The random source goes in before the dialog is driven, so no draw escapes it. Whatever the
    // opening sent is thrown away at the end, and the tests count from a clean record.
    void SetUp() override {
        ResultsTest::SetUp();
        SetDialogRandom(&FixedRandom);
        Drive(IDC_SHUFFLE_PRIVATE_HAND);
        Line("103 229");
        sent.clear();
        SentLines();
    }
    // FixedRandom is unhooked before the base fixture goes down, so later fixtures do not draw
    // from this file's global.
    void TearDown() override {
        SetDialogRandom(nullptr);
        ResultsTest::TearDown();
    }
    // The order matters: the timers are checked against the clock already moved, and the messages
    // waiting after that are delivered before the test looks at the dialog.
    void Advance(int ms) {
        guiAdvanceClock(ms);
        guiUpdateTimers();
        guiDispatchMessages();
    }
    // Reads the codes the dialog holds, with -1 for an empty slot. These can differ from what is
    // on screen, which ExpectSlotsShown checks separately.
    std::vector<int> Slots() const {
        std::vector<int> slots;
        for (int i = 0; i < SHUFFLE_SLOTS; ++i)
            slots.push_back(ShuffleSlotCode(i));
        return slots;
    }
    // Slot i's picture and take-back button show only for a filled slot.
    void ExpectSlotsShown(const std::vector<int>& slots) {
        for (int i = 0; i < SHUFFLE_SLOTS; ++i) {
            SCOPED_TRACE(i);
            const bool filled = slots[static_cast<size_t>(i)] != -1;
            EXPECT_EQ(Shown(IDC_SHUFFLE_SLOT + i), filled);
            EXPECT_EQ(Enabled(IDC_SHUFFLE_TAKE_BACK + i), filled);
        }
    }
};

TEST_F(ShuffleDialog, SlotsFollowTheAcceptedAndTakenBackTiles) {
    struct Case {
        const char* name;
        std::vector<std::string> lines; // "+c" accepted, "-c" taken back
        std::vector<int> slots;
        bool confirm;
    };
    const Case cases[] = {
        {"accept", {"+4"}, {4, -1, -1, -1}, false},
        {"the same code twice", {"+4", "+4"}, {4, 4, -1, -1}, false},
        {"take back the first slot holding it", {"+4", "+8", "+4", "-4"}, {-1, 8, 4, -1}, false},
        {"a freed slot is filled first", {"+4", "+8", "-4", "+12"}, {12, 8, -1, -1}, false},
        {"four filled", {"+4", "+8", "+12", "+16"}, {4, 8, 12, 16}, true},
        {"a fifth ignored", {"+4", "+8", "+12", "+16", "+20"}, {4, 8, 12, 16}, true},
        {"three after a take-back", {"+4", "+8", "+12", "+16", "-8"}, {4, -1, 12, 16}, false},
        {"three by accepting", {"+4", "+8", "+12"}, {4, 8, 12, -1}, false},
        {"four again after a take-back", {"+4", "+8", "+12", "+16", "-8", "+20"}, {4, 20, 12, 16}, true},
        {"a code in no slot changes nothing", {"+4", "+8", "-12"}, {4, 8, -1, -1}, false},
        {"everything taken back", {"+4", "-4"}, {-1, -1, -1, -1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This pair of lines gives every case an empty dialog; without it the tiles of the case
        // before would still occupy slots.
        Line("103 224");
        Line("103 229");
        // The sign picks the command and the rest is the tile code: "+12" becomes "103 225 12" and
        // "-8" becomes "103 226 8".
        for (const std::string& step : c.lines)
            Line(std::string("103 ") + (step[0] == '+' ? "225 " : "226 ") + step.substr(1));
        EXPECT_EQ(Slots(), c.slots);
        // The count is worked out from the expected slots. For {4, -1, 12, 16} it is 3, so
        // confirming is disabled while taking everything back is still enabled.
        int filled = 0;
        for (int code : c.slots)
            filled += code != -1;
        EXPECT_EQ(ShuffleSlotCount(), filled);
        EXPECT_EQ(Enabled(IDC_SHUFFLE_OK), c.confirm);
        EXPECT_EQ(Enabled(IDC_SHUFFLE_TAKE_ALL_BACK), filled > 0);
        ExpectSlotsShown(c.slots);
        for (int i = 0; i < SHUFFLE_SLOTS; ++i)
            if (c.slots[static_cast<size_t>(i)] != -1) {
                EXPECT_EQ(ShownFrame(IDC_SHUFFLE_SLOT + i),
                          TileCodeToGraphicIndex(c.slots[static_cast<size_t>(i)]));
            }
    }
}

TEST_F(ShuffleDialog, ACodeThatIsNoTileFillsNoSlot) {
    // The table refuses such a line itself; the dialog checks what reaches it anyway.
    CGObject* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    // The code -1 is also the mark of an empty slot, so storing it would leave Slots() looking
    // right; the separate count is what would show it.
    for (int code : {-1, 0, 3, 1024, 4000}) {
        SCOPED_TRACE(code);
        // Notifies the dialog directly, skipping the table's parsing of the line, so the dialog's
        // own check is what gets tested.
        client->NotifyObject(dialog, TN_SHUFFLE_GIVEN, 1, code);
        EXPECT_EQ(ShuffleSlotCount(), 0);
        EXPECT_EQ(Slots(), (std::vector<int>{-1, -1, -1, -1}));
    }
    Line("103 225 4000");
    EXPECT_EQ(ShuffleSlotCount(), 0);
}

TEST_F(ShuffleDialog, TheButtonsAskTheServerToTakeTilesBack) {
    Line("103 225 4");
    Line("103 225 68");
    SentLines();
    Click(IDC_SHUFFLE_TAKE_BACK + 1);
    EXPECT_EQ(SentLines(), (std::vector<std::string>{"103 221 68"}));
    Click(IDC_SHUFFLE_TAKE_ALL_BACK);
    // 68 is asked for again because no "103 226 68" has arrived: the single take-back sends a
    // request and leaves the slot filled. Taking all back sends one request for each filled slot,
    // in slot order, and hides the pictures without waiting for an answer.
    EXPECT_EQ(SentLines(), (std::vector<std::string>{"103 221 4", "103 221 68"}));
    ExpectSlotsShown({-1, -1, -1, -1});
    // A code the server never accepted is not asked back.
    client->RetractPrivateHandFromShuffleByCode(8);
    EXPECT_TRUE(SentLines().empty());
}

TEST_F(ShuffleDialog, TheCountdownConfirmsTheOfferByItself) {
    EXPECT_EQ(Text(IDC_SHUFFLE_COUNTDOWN), "20");
    Line("103 225 4");
    // Twenty ticks bring the label from "20" to "00", padded to two digits as in "09". Reaching
    // "00" sends nothing yet; the tick after it confirms, even with a single tile offered.
    for (int left = 19; left >= 0; --left) {
        Tick();
        char expected[4];
        std::snprintf(expected, sizeof expected, "%02d", left);
        ASSERT_EQ(Text(IDC_SHUFFLE_COUNTDOWN), expected);
    }
    EXPECT_EQ(CountSent(kConfirm), 0);
    Tick();
    EXPECT_EQ(CountSent(kConfirm), 1);
    EXPECT_FALSE(Enabled(IDC_SHUFFLE_OK));
    EXPECT_FALSE(Enabled(IDC_SHUFFLE_TAKE_BACK));
    EXPECT_FALSE(Enabled(IDC_SHUFFLE_TAKE_ALL_BACK));
    Tick();
    EXPECT_EQ(CountSent(kConfirm), 0) << "the countdown has stopped";
}

TEST_F(ShuffleDialog, ConfirmingByTheButtonSendsOnce) {
    for (const char* code : {"4", "8", "12", "16"})
        Line(std::string("103 225 ") + code);
    Click(IDC_SHUFFLE_OK);
    EXPECT_EQ(CountSent(kConfirm), 1);
    EXPECT_FALSE(Enabled(IDC_SHUFFLE_OK));
    // Runs past the full countdown plus the extra tick that would confirm, so a timer still alive
    // after the click would be caught sending a second line.
    for (int i = 0; i < SHUFFLE_COUNTDOWN_SECONDS + 5; ++i)
        Tick();
    EXPECT_EQ(CountSent(kConfirm), 0) << "the countdown does not confirm again";
    EXPECT_FALSE(Enabled(IDC_SHUFFLE_OK));
}

// The new tiles: random faces every 50 ms for 3 s (never the back), then the true
// faces, and 2 s later the report; slots past the count stay hidden throughout.
TEST_F(ShuffleDialog, NewTilesShuffleTheirFacesThenTheTableReports) {
    Line("103 225 4");
    Click(IDC_SHUFFLE_OK);
    Line("103 227 1 4");
    Line("103 228 3 68 132 256");
    EXPECT_EQ(Slots(), (std::vector<int>{68, 132, 256, -1}));
    EXPECT_EQ(ShuffleSlotCount(), 3);
    EXPECT_EQ(Text(IDC_SHUFFLE_COUNTDOWN), "00");
    // The new codes are stored as soon as the line arrives, but the pictures stay hidden until the
    // first shuffling step draws a face.
    ExpectSlotsShown({-1, -1, -1, -1});
    g_nFixedRandom = 35; // 35 mod 35 = 0 becomes face 1
    Advance(SHUFFLE_FACES_MS);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ShownFrame(IDC_SHUFFLE_SLOT + i), 1);
    g_nFixedRandom = 7;
    Advance(SHUFFLE_FACES_MS);
    EXPECT_EQ(ShownFrame(IDC_SHUFFLE_SLOT), 7);
    EXPECT_EQ(ShownFrame(IDC_SHUFFLE_SLOT + 3), -1);
    // Two steps have already run, so this jump lands exactly on SHUFFLE_FACES_END_MS.
    Advance(SHUFFLE_FACES_END_MS - 2 * SHUFFLE_FACES_MS);
    const int trueFaces[] = {ShownFrame(IDC_SHUFFLE_SLOT), ShownFrame(IDC_SHUFFLE_SLOT + 1),
                             ShownFrame(IDC_SHUFFLE_SLOT + 2)};
    // With a fixed random source all the slots would draw the same face, so differing neighbours
    // show that the true faces have replaced the random ones.
    EXPECT_NE(trueFaces[0], trueFaces[1]);
    EXPECT_NE(trueFaces[1], trueFaces[2]);
    // A new random value, so that one more shuffling step would change the picture.
    g_nFixedRandom = 3;
    Advance(SHUFFLE_FACES_MS);
    EXPECT_EQ(ShownFrame(IDC_SHUFFLE_SLOT), trueFaces[0]) << "the faces have stopped";
    EXPECT_EQ(ShownFrame(IDC_SHUFFLE_SLOT + 3), -1);
    EXPECT_EQ(CountSent(kShown), 0);
    // One step was already spent after the faces ended, so it is taken off to reach exactly
    // SHUFFLE_REPORT_MS after them.
    Advance(SHUFFLE_REPORT_MS - SHUFFLE_FACES_MS);
    EXPECT_EQ(CountSent(kShown), 1);
    Advance(SHUFFLE_REPORT_MS);
    EXPECT_EQ(CountSent(kShown), 0);
}

// Nine new tiles fill four slots; more than a hand, or a negative count, is refused
// by the table before the dialog hears of it.
TEST_F(ShuffleDialog, NewTileCountsAreBounded) {
    struct Case {
        const char* line;
        // A list starting with 9 is a marker, not a set of codes: the line must be refused and the
        // slots stay as they were before it.
        std::vector<int> slots;
        // The whole batch goes to the hand though four tiles at most are displayed: nine codes
        // give a hand count of 9 and slots 4, 8, 12, 16. A line announcing three tiles but
        // carrying two adds none.
        int handAdded;
    };
    const Case cases[] = {
        {"103 228 9 4 8 12 16 20 24 28 32 36", {4, 8, 12, 16}, 9},
        {"103 228 0", {-1, -1, -1, -1}, 0},
        {"103 228 -1", {9, 9, 9, 9}, 0},
        {"103 228 18 4 8 12 16 20 24 28 32 36 68 72 76 80 84 88 92 96 100", {9, 9, 9, 9}, 0},
        {"103 228 3 4 8", {9, 9, 9, 9}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Line("103 224");
        // Zeroed so that handAdded can be compared with the hand count directly.
        client->QueryPlayer(0)->nHandCount = 0;
        Line("103 229");
        std::vector<int> before = Slots();
        Line(c.line);
        EXPECT_EQ(Slots(), c.slots[0] == 9 ? before : c.slots);
        EXPECT_EQ(client->QueryPlayer(0)->nHandCount, c.handAdded);
        int filled = 0;
        for (int code : Slots())
            filled += code != -1;
        EXPECT_EQ(ShuffleSlotCount(), filled);
    }
}

} // namespace
} // namespace dialogs_test
