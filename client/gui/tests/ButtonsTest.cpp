// Push, tile and popup buttons and the check box, driven through their procedures.
#include "CGCheckBox.h"
#include "CGPopupButton.h"
#include "CGPushButton.h"
#include "CTileButton.h"
#include "HandleTable.h"
#include "KeyCode.h"
#include "WidgetFixture.h"

using namespace widget_test;
using toolkit_test::TestLog;

namespace {

class Buttons : public WidgetTest {
protected:
    // The picture holds four rows of 20, enough for the largest frame count the tests use.
    CGPushButton* Button(int frames) {
        auto* b = Make<CGPushButton>(OBJ_PUSHBUTTON, 7, 10, 10, 40, 20);
        b->SetFrameCount(frames);
        b->SetGraphic(Picture(40, 20 * 4));
        return b;
    }
    // Counts over the whole inbox and skips other command codes, so a test that needs a count per
    // case must clear the inbox first.
    int Clicks() const {
        int n = 0;
        for (int code : CommandCodes())
            n += code == GUIN_CLICKED;
        return n;
    }
};

// Short names for the inputs of the state table; the switch in the test turns each into its
// messages.
enum Event { Move, Leave, Push, Release, ReleaseOutside, AltPush, AltRelease, Disable, Enter };

} // namespace

TEST_F(Buttons, StateTableByFrameCount) {
    struct Row {
        int frames;
        std::vector<Event> events;
        // State and row are separate: a pressed button the pointer has left stays in state 2 but
        // draws row 0, and clicks if the pointer returns before the release. One frame gives no
        // hover state, and state 3 needs a fourth frame. The alternate button presses without
        // clicking.
        int state, row, clicks;
    } rows[] = {
        {1, {Move}, 0, 0, 0},
        {3, {Move}, 1, 1, 0},
        {1, {Push, Release}, 0, 0, 1},
        {3, {Push}, 2, 2, 0},
        {3, {Push, Leave}, 2, 0, 0},
        {3, {Push, Leave, Move, Release}, 0, 0, 1},
        {3, {Push, ReleaseOutside}, 0, 0, 0},
        {4, {AltPush}, 2, 2, 0},
        {4, {AltPush, AltRelease}, 0, 0, 0},
        {4, {Disable}, 3, 3, 0},
        {3, {Disable}, 0, 0, 0},
        {3, {Disable, Push, Release}, 0, 0, 0},
        {4, {Enter}, 0, 0, 1},
    };
    for (const Row& r : rows) {
        // Clicks counts everything received so far, so a click from an earlier row would be added
        // to this one.
        toolkit_test::Inbox().clear();
        CGPushButton* b = Button(r.frames);
        for (Event e : r.events) {
            switch (e) {
            case Move:
                Send(b, GUIM_INPUTMOVING, 0, guiMakePoint(3, 3));
                break;
            case Leave:
                Send(b, GUIM_INPUTLEAVE);
                break;
            case Push:
                Send(b, GUIM_INPUTPUSH, 0, guiMakePoint(3, 3));
                break;
            case Release:
                // A point equal to the width and height still counts as inside the 40 x 20 button;
                // x = 41 in the next case is the first one outside.
                Send(b, GUIM_INPUTRELEASE, 0, guiMakePoint(40, 20));
                break;
            case ReleaseOutside:
                Send(b, GUIM_INPUTRELEASE, 0, guiMakePoint(41, 3));
                break;
            case AltPush:
                Send(b, GUIM_INPUTPUSH_ALT, 0, guiMakePoint(3, 3));
                break;
            case AltRelease:
                Send(b, GUIM_INPUTRELEASE_ALT, 0, guiMakePoint(3, 3));
                break;
            case Disable:
                b->Enable(0);
                break;
            case Enter:
                // The key needs both halves, down and up, to make up the single click the table
                // expects.
                Send(b, GUIM_KEYDOWN, KEY_RETURN);
                Send(b, GUIM_KEYUP, KEY_RETURN);
                break;
            }
        }
        SCOPED_TRACE(testing::Message() << "frames " << r.frames << " events " << r.events.size());
        EXPECT_EQ(b->GetState(), r.state);
        EXPECT_EQ(b->GetFrameRow(), r.row);
        EXPECT_EQ(Clicks(), r.clicks);
        DeleteGraphicObject(b);
    }
}

TEST_F(Buttons, ClickCarriesIdAndButtonAndPressIsAnsweredZero) {
    CGPushButton* b = Button(3);
    // 0 means the button took the message; one it does not take answers GUI_NOT_HANDLED, as the
    // hidden button does below.
    EXPECT_EQ(Send(b, GUIM_INPUTPUSH, 0, guiMakePoint(1, 1)), 0);
    EXPECT_EQ(Send(b, GUIM_INPUTRELEASE, 0, guiMakePoint(1, 1)), 0);
    ASSERT_EQ(toolkit_test::Inbox().size(), 1u);
    // The parent gets the id and the notification code packed in wParam, and the button itself in
    // lParam.
    EXPECT_EQ(toolkit_test::Inbox()[0].wParam, guiMakeCommand(7, GUIN_CLICKED));
    EXPECT_EQ(toolkit_test::Inbox()[0].lParam, guiPtrL(b));
    EXPECT_EQ(Send(b, GUIM_BUTTON_GETSTATE), 3); // normal reads as 3
    b->Show(0);
    EXPECT_EQ(Send(b, GUIM_KEYDOWN, KEY_RETURN), GUI_NOT_HANDLED);
}

TEST_F(Buttons, BltReadsTheFrameRowAndLogsANarrowPictureOnce) {
    CGPushButton* b = Button(3);
    Send(b, GUIM_INPUTPUSH, 0, guiMakePoint(1, 1));
    EXPECT_EQ(b->Blt(screen, 5, 6, 0, 0, 40, 20, 255, 0), 1);
    ASSERT_EQ(blts.size(), 1u);
    // The pressed row is 2 and rows are 20 high, so the source starts at 40.
    EXPECT_EQ(blts[0].srcY, 40);

    // SetGraphic hands back the handle it replaced, and the caller has to release it.
    Handle__ old = b->SetGraphic(Picture(30, 80));
    ReleaseHandle(old);
    // A picture 30 wide cannot fill a button 40 wide, so each draw is refused with 0, while the
    // five draws together log one line.
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_EQ(b->Blt(screen, 0, 0, 0, 0, 40, 20, 255, 0), 0);
    EXPECT_EQ(std::count(TestLog().lines.begin(), TestLog().lines.end(),
                         std::string("CGPushButton::Blt: nWidth=40 > nGraphicW=30")),
              1);
}

TEST_F(Buttons, TileLiftsUntilResetAndPopupReportsEveryMove) {
    auto* tile = Make<CTileButton>(OBJ_TILEBUTTON, 3, 0, 0, 30, 40);
    tile->SetFrameCount(1);
    tile->SetGraphic(Picture(30, 40));
    Send(tile, GUIM_INPUTMOVING, 0, guiMakePoint(1, 1));
    Send(tile, GUIM_INPUTLEAVE);
    // The lift outlasts the leave, and drawing subtracts it from y: 100 - 5 = 95.
    EXPECT_EQ(tile->GetLift(), 5);
    tile->Blt(screen, 10, 100, 0, 0, 30, 40, 255, 0);
    EXPECT_EQ(blts.back().dstY, 95);
    Send(tile, GUIM_INPUTPUSH, 0, guiMakePoint(1, 1));
    // Resetting the lift must not end the press, so the state stays 2.
    tile->ResetLift();
    EXPECT_EQ(tile->GetState(), 2);
    EXPECT_EQ(tile->GetLift(), 0);

    auto* popup = Make<CGPopupButton>(OBJ_POPUPBUTTON, 4, 0, 0, 30, 30);
    // A disabled popup still reports, and two moves in a row give two hover codes. The list covers
    // the whole inbox, so it also shows that the tile's press above sent no command.
    popup->Enable(0);
    Send(popup, GUIM_INPUTMOVING, 0, guiMakePoint(1, 1));
    Send(popup, GUIM_INPUTMOVING, 0, guiMakePoint(2, 1));
    Send(popup, GUIM_INPUTLEAVE);
    EXPECT_EQ(CommandCodes(), (std::vector<int>{GUIN_POPUP_HOVER, GUIN_POPUP_HOVER, GUIN_POPUP_LEAVE}));
}

namespace {

// Derives from Buttons to reuse Clicks, since a check box reports a press with the same
// GUIN_CLICKED code.
class CheckBoxes : public Buttons {
protected:
    // The picture is 64 high whatever the number of rows, so the row height depends on the row
    // count: two rows are 32 high each.
    CGCheckBox* Box(int states, bool pushLike = false) {
        auto* box = Make<CGCheckBox>(OBJ_CHECKBOX, 8, 0, 0, 80, 32);
        box->SetGraphic(Picture(16, 16 * 4));
        box->StateCount(states);
        if (pushLike)
            box->SetPushLike(1);
        return box;
    }
};

} // namespace

TEST_F(CheckBoxes, PressCyclesAndNotifiesAtOnce) {
    struct Row {
        int states;
        // The box starts checked, at 1. Two states alternate 1, 0, 1, 0; three states go 1, 0, 2,
        // 1, 0, so the third state comes between unchecked and checked.
        std::vector<int> cycle;
    } rows[] = {{2, {0, 1, 0}}, {3, {0, 2, 1, 0}}};
    for (const Row& r : rows) {
        toolkit_test::Inbox().clear();
        CGCheckBox* box = Box(r.states);
        EXPECT_EQ(Send(box, GUIM_CHECKBOX_GETCHECK), 1);
        std::vector<int> seen;
        for (size_t i = 0; i < r.cycle.size(); ++i) {
            // No release follows: the push alone changes the check and sends the click.
            Send(box, GUIM_INPUTPUSH, 0, guiMakePoint(1, 1));
            seen.push_back(static_cast<int>(Send(box, GUIM_CHECKBOX_GETCHECK)));
        }
        EXPECT_EQ(seen, r.cycle);
        EXPECT_EQ(Clicks(), static_cast<int>(r.cycle.size()));
    }
}

TEST_F(CheckBoxes, SetCheckAnswers) {
    CGCheckBox* two = Box(2);
    EXPECT_EQ(Send(two, GUIM_CHECKBOX_SETCHECK, 0), 0);
    // The third state is refused on a two-state box. The value 7 answers 0 instead, and the check
    // still reads 0 after it.
    EXPECT_EQ(Send(two, GUIM_CHECKBOX_SETCHECK, 2), GUI_NOT_HANDLED);
    EXPECT_EQ(Send(two, GUIM_CHECKBOX_SETCHECK, 7), 0);
    EXPECT_EQ(Send(two, GUIM_CHECKBOX_GETCHECK), 0);
    two->Enable(0);
    EXPECT_EQ(Send(two, GUIM_CHECKBOX_SETCHECK, 1), GUI_NOT_HANDLED);
    Send(two, GUIM_INPUTPUSH, 0, guiMakePoint(1, 1));
    EXPECT_EQ(Send(two, GUIM_KEYDOWN, KEY_RETURN), GUI_NOT_HANDLED);
    EXPECT_TRUE(CommandCodes().empty()); // SETCHECK and a disabled press say nothing
    // State counts of 0 and 4 throw. A count of 1 is accepted, but answers 2 and leaves two rows.
    EXPECT_THROW(two->StateCount(0), SysError);
    EXPECT_THROW(two->StateCount(4), SysError);
    EXPECT_EQ(two->StateCount(1), 2);
    EXPECT_EQ(two->GetRowCount(), 2);
}

TEST_F(CheckBoxes, RowsAndCaption) {
    // A push-like box with three states uses row 0 for checked, 1 for hover, 2 for unchecked and 3
    // for the third state.
    CGCheckBox* push = Box(3, true);
    EXPECT_EQ(push->GetFrameRow(), 0); // checked
    Send(push, GUIM_INPUTMOVING, 0, guiMakePoint(1, 1));
    EXPECT_EQ(push->GetFrameRow(), 1);
    Send(push, GUIM_INPUTLEAVE);
    EXPECT_EQ(push->GetFrameRow(), 0);
    Send(push, GUIM_CHECKBOX_SETCHECK, 0);
    EXPECT_EQ(push->GetFrameRow(), 2);
    Send(push, GUIM_CHECKBOX_SETCHECK, 2);
    EXPECT_EQ(push->GetFrameRow(), 3);

    // 80 wide = 10 bytes a line; 32 high = two lines of 16.
    CGCheckBox* box = Box(2);
    // The 24 bytes wrap to 10, 10 and 4, and the third line is dropped because two lines fill the
    // height.
    EXPECT_EQ(Send(box, GUIM_SETTEXT, 0, guiPtrL("aaaaaaaaaabbbbbbbbbbcccc")), 1);
    EXPECT_EQ(TextOf(box->GetCaptionPicture()), "aaaaaaaaaa\nbbbbbbbbbb\n");
    // A height below one line of 16 still keeps one line, so the caption does not vanish.
    box->SetHeight(4);
    Send(box, GUIM_SETTEXT, 0, guiPtrL("aaaaaaaaaabbbb"));
    EXPECT_EQ(TextOf(box->GetCaptionPicture()), "aaaaaaaaaa\n");
    blts.clear();
    EXPECT_EQ(box->Blt(screen, 10, 20, 0, 0, 80, 32, 255, 0), 1);
    ASSERT_EQ(blts.size(), 2u);
    EXPECT_EQ(blts[0].srcY, 32); // row 1 of a two-row picture 64 high
    EXPECT_EQ(blts[0].width, 16);
    // The caption starts right after the box picture: 10 + 16 = 26.
    EXPECT_EQ(blts[1].dstX, 26);
    EXPECT_EQ(blts[1].dstY, 28); // (32 - 16) / 2 below the top
}
