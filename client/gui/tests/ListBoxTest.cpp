// The list box: selection rules of single and multiple boxes, insert bounds,
// scrolling by line and to the bottom, double clicks, and the bounded text copy.
#include <cstring>

#include "CGListBox.h"
#include "WidgetFixture.h"

using namespace widget_test;

namespace {

class ListBoxes : public WidgetTest {
protected:
    // With lines of 16 pixels the default three fill the default height of 48 exactly, so nothing
    // scrolls. Each text is a temporary that dies once its Send returns; the box must have its own
    // copy by then.
    CGListBox* Box(bool multiple, int lines = 3, int height = 48) {
        auto* box = Make<CGListBox>(OBJ_LISTBOX, 41, 0, 0, 80, height);
        box->SetMultipleSel(multiple ? 1 : 0);
        box->OnInit();
        for (int i = 0; i < lines; ++i)
            Send(box, GUIM_LISTBOX_ADDSTRING, 0, guiPtrL(("line" + std::to_string(i)).c_str()));
        return box;
    }
};

} // namespace

// Each row sends one message to a new box and checks both the answer and the selection left
// behind. On a single box, SETCURSEL with -1 clears and answers 0, while index 5 clears too but
// answers -1. For SETSEL, wParam switches the selection on and lParam is the item, with -1 meaning
// all of them.
TEST_F(ListBoxes, SelectionTable) {
    struct Row {
        const char* name;
        bool multiple;
        unsigned message;
        GUIWPARAM wParam;
        GUILPARAM lParam;
        GUIRESULT answer;
        std::vector<int> selected; // GETSEL of each item afterwards
    } rows[] = {
        {"cursel", false, GUIM_LISTBOX_SETCURSEL, 1, 0, 0, {0, 1, 0}},
        {"cursel out of range", false, GUIM_LISTBOX_SETCURSEL, 5, 0, -1, {0, 0, 0}},
        {"cursel -1", false, GUIM_LISTBOX_SETCURSEL, static_cast<GUIWPARAM>(-1), 0, 0, {0, 0, 0}},
        {"cursel on multiple", true, GUIM_LISTBOX_SETCURSEL, 1, 0, -1, {0, 0, 0}},
        {"select string",
         false,
         GUIM_LISTBOX_SELECTSTRING,
         static_cast<GUIWPARAM>(-1),
         guiPtrL("line2"),
         2,
         {0, 0, 1}},
        {"select missing", false, GUIM_LISTBOX_SELECTSTRING, 0, guiPtrL("nope"), -1, {0, 0, 0}},
        {"select on multiple", true, GUIM_LISTBOX_SELECTSTRING, 0, guiPtrL("line1"), -1, {0, 0, 0}},
        {"setsel all", true, GUIM_LISTBOX_SETSEL, 1, -1, 0, {1, 1, 1}},
        {"setsel one", true, GUIM_LISTBOX_SETSEL, 1, 2, 0, {0, 0, 1}},
        {"setsel on single", false, GUIM_LISTBOX_SETSEL, 1, 2, -1, {0, 0, 0}},
        {"setsel bad index", true, GUIM_LISTBOX_SETSEL, 1, 3, -1, {0, 0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CGListBox* box = Box(r.multiple);
        // On a single box this selects item 0, so the all-zero rows show that a failed search or
        // index also drops the old selection. A multiple box refuses SETCURSEL, so its rows start
        // with nothing selected.
        if (r.message == GUIM_LISTBOX_SELECTSTRING || r.message == GUIM_LISTBOX_SETCURSEL)
            Send(box, GUIM_LISTBOX_SETCURSEL, 0); // a selection to clear first
        EXPECT_EQ(Send(box, r.message, r.wParam, r.lParam), r.answer);
        std::vector<int> selected;
        for (int i = 0; i < 3; ++i)
            selected.push_back(static_cast<int>(Send(box, GUIM_LISTBOX_GETSEL, static_cast<GUIWPARAM>(i))));
        EXPECT_EQ(selected, r.selected);
    }
}

TEST_F(ListBoxes, CountsItemsDataAndInsertBounds) {
    CGListBox* single = Box(false);
    // The count and the item list belong to multiple boxes; a single box answers -1 to both.
    EXPECT_EQ(Send(single, GUIM_LISTBOX_GETSELCOUNT), -1);
    int items[3] = {};
    EXPECT_EQ(Send(single, GUIM_LISTBOX_GETSELITEMS, 3, guiPtrL(items)), -1);
    EXPECT_EQ(Send(single, GUIM_LISTBOX_GETSEL, 3), -1);

    CGListBox* multi = Box(true);
    Send(multi, GUIM_LISTBOX_SETSEL, 1, 0);
    Send(multi, GUIM_LISTBOX_SETSEL, 1, 2);
    EXPECT_EQ(Send(multi, GUIM_LISTBOX_GETSELCOUNT), 2);
    // Two items are selected but there is room for one, so only index 0 is copied and the answer
    // is the number copied.
    EXPECT_EQ(Send(multi, GUIM_LISTBOX_GETSELITEMS, 1, guiPtrL(items)), 1);
    EXPECT_EQ(items[0], 0);
    EXPECT_EQ(Send(multi, GUIM_LISTBOX_GETCURSEL), -1);

    // An insert index must name an existing item: with three lines, 3 is refused, and appending
    // takes -1.
    EXPECT_EQ(Send(single, GUIM_LISTBOX_INSERTSTRING, 3, guiPtrL("x")), -1);
    EXPECT_EQ(Send(single, GUIM_LISTBOX_INSERTSTRING, static_cast<GUIWPARAM>(-1), guiPtrL("tail")), 3);
    EXPECT_EQ(Send(single, GUIM_LISTBOX_INSERTSTRING, 0, guiPtrL("head")), 0);
    // The items are now head, line0, line1, line2, tail, which puts tail at 4.
    EXPECT_EQ(Send(single, GUIM_LISTBOX_FINDSTRING, 1, guiPtrL("tail")), 4);
    // -7 rather than -1, so stored data cannot be mistaken for the error answer.
    EXPECT_EQ(Send(single, GUIM_LISTBOX_SETITEMDATA, 4, -7), 0);
    EXPECT_EQ(Send(single, GUIM_LISTBOX_GETITEMDATA, 4), -7);
    EXPECT_EQ(Send(single, GUIM_LISTBOX_GETITEMDATA, 5), -1);
    // Delete answers the number of items left, 5 - 1 = 4, so index 4 no longer exists on the next
    // line.
    EXPECT_EQ(Send(single, GUIM_LISTBOX_DELETESTRING, 0), 4);
    EXPECT_EQ(Send(single, GUIM_LISTBOX_DELETESTRING, 4), -1);
    EXPECT_EQ(Send(single, GUIM_LISTBOX_ADDSTRING, 0, 0), -1);
}

TEST_F(ListBoxes, GetTextNeverWritesPastTheBuffer) {
    CGListBox* box = Box(false, 0);
    Send(box, GUIM_LISTBOX_ADDSTRING, 0, guiPtrL("a long chat line"));
    char buffer[8];
    // The fill makes untouched bytes visible after the copy.
    std::memset(buffer, 'x', sizeof buffer);
    char guard[4] = {'g', 'g', 'g', 'g'};
    // The size includes the terminator: 6 gives five characters and a zero at index 5, leaving
    // index 6 alone.
    EXPECT_EQ(guiListBoxGetText(box, 0, buffer, 6), 5);
    EXPECT_STREQ(buffer, "a lon");
    EXPECT_EQ(buffer[6], 'x');
    EXPECT_EQ(guard[0], 'g');
    EXPECT_EQ(guiListBoxGetText(box, 0, buffer, sizeof buffer), 7);
    EXPECT_EQ(guiListBoxGetText(box, 1, buffer, sizeof buffer), -1);
    EXPECT_EQ(guiListBoxGetText(box, 0, buffer, 0), -1);
    EXPECT_EQ(Send(box, GUIM_LISTBOX_GETTEXT, 0, 0), -1);
    // The full length of the text, not what fitted into a buffer.
    EXPECT_EQ(Send(box, GUIM_LISTBOX_GETTEXTLEN, 0), 16);
}

TEST_F(ListBoxes, ScrollingAndDrawing) {
    // Three one-line items of 16 in a box 40 high: 8 pixels are hidden.
    CGListBox* box = Box(false, 3, 40);
    EXPECT_EQ(box->GetLineHeight(), 16);
    // Offsets run from 0 at the top down to box height minus content height, 40 - 48 = -8. A line
    // step is 16.
    Send(box, GUIM_TIMER, SCROLL_LINEUP);
    EXPECT_EQ(box->GetScrollOffset(), 0);
    Send(box, GUIM_TIMER, SCROLL_LINEDOWN);
    EXPECT_EQ(box->GetScrollOffset(), 0); // a partial last step is refused
    Send(box, GUIM_TIMER, SCROLL_BOTTOM);
    EXPECT_EQ(box->GetScrollOffset(), -8);
    blts.clear();
    box->Blt(screen, 100, 200, 0, 0, 80, 40, 255, 0);
    ASSERT_EQ(blts.size(), 3u);
    // At offset -8 the first line loses its upper 8 rows and shows the other 8 at 200. The second
    // follows at 208 and the third at 224, whole, ending at the box's lower edge of 240.
    EXPECT_EQ(blts[0].dstY, 200);
    EXPECT_EQ(blts[0].srcY, 8);
    EXPECT_EQ(blts[0].height, 8);
    EXPECT_EQ(blts[2].dstY, 224);
    EXPECT_EQ(blts[2].height, 16);

    Send(box, GUIM_LISTBOX_RESETCONTENT);
    EXPECT_EQ(box->GetScrollOffset(), -8); // kept
    Send(box, GUIM_LISTBOX_ADDSTRING, 0, guiPtrL(""));
    // One line of 16 fits in 40, so there is no bottom to move to.
    Send(box, GUIM_TIMER, SCROLL_BOTTOM);
    EXPECT_EQ(box->GetScrollOffset(), -8); // content fits: unchanged
}

TEST_F(ListBoxes, DoubleClickAndFocusNotifications) {
    CGListBox* box = Box(false);
    // Sent before SetNotify, so it must leave no command.
    Send(box, GUIM_INPUTDOUBLECLICK, 0, guiMakePoint(5, 5));
    box->SetNotify(1);
    Send(box, GUIM_INPUTDOUBLECLICK_ALT, 0, guiMakePoint(5, 5));
    // x = 200 lies outside the box, which is 80 wide.
    Send(box, GUIM_INPUTDOUBLECLICK, 0, guiMakePoint(200, 5));
    Send(box, GUIM_INPUTDOUBLECLICK, 0, guiMakePoint(5, 5));
    Send(box, GUIM_SETFOCUS);
    Send(box, GUIM_KILLFOCUS);
    // The exact list proves that the first three double clicks, including the ALT one, reported
    // nothing.
    EXPECT_EQ(CommandCodes(),
              (std::vector<int>{GUIN_LISTBOX_DBLCLK, GUIN_LISTBOX_SETFOCUS, GUIN_LISTBOX_KILLFOCUS}));
}
