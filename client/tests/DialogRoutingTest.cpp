// Input routing inside a dialog, the modal dialog stack, and deleting objects
// while the GUI still refers to them.
#include "LayerTable.h"
#include "ToolkitFixture.h"
#include "KeyCode.h"

#include <algorithm>
#include <map>

using namespace toolkit_test;

namespace {

// A visible dialog at 100, 100, sized 200 by 100, with two focusable children of 30 by 20: a at
// 10, 10 and b at 60, 10. All three record their messages.
class DialogRouting : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        dialog = MakeDialog(500, 100, 100, 200, 100);
        dialog->Show(1);
        a = Child(11, 10, 10, 30, 20, true);
        b = Child(12, 60, 10, 30, 20, true);
        Inbox().clear();
    }
    // Positions are relative to the dialog. A later child lies above earlier ones and comes after
    // them in the tab order, so the order of calls matters.
    CGObject* Child(int id, int x, int y, int w, int h, bool focusable) {
        auto* child = static_cast<CGObject*>(CreateObject(OBJ_STATIC));
        child->SetProc(&RecordingProc);
        child->SetID(id);
        child->SetPosition(x, y, 0);
        child->SetWidth(w);
        child->SetHeight(h);
        child->SetFocusable(focusable ? 1 : 0);
        child->SetTabStop(1);
        child->Show(1);
        dialog->AddChild(child);
        return child;
    }
    GUIRESULT Send(unsigned message, int x, int y) {
        return guiSendMessage(dialog, message, 0, guiMakePoint(x, y));
    }
    GUIRESULT Key(unsigned message, int key) {
        return guiSendMessage(dialog, message, static_cast<GUIWPARAM>(key), 0);
    }

public:
    // Public because a test forms &DialogRouting::a, which a derived test class may not do with a
    // protected member of its base.
    CGDialog* dialog = nullptr;
    CGObject* a = nullptr;
    CGObject* b = nullptr;
};

std::vector<unsigned> Without(std::vector<unsigned> messages, unsigned drop) {
    std::erase(messages, drop);
    return messages;
}

} // namespace

TEST_F(DialogRouting, PressAndReleaseScenarios) {
    struct Row {
        const char* name;
        int pressX, pressY, releaseX, releaseY;
        std::vector<unsigned> toA, toB;
        bool dialogSeesRelease;
        // A pointer to member, because a and b are created anew for each row and may be looked up
        // only then. Null means no focus item.
        CGObject* DialogRouting::*focus;
    };
    // A press gives the child under it the focus, and a release over another child still goes to
    // the focus item: pressed on a and let go over b, a gets both. Over an empty area the release
    // reaches the dialog alone, and a keeps the focus.
    const Row rows[] = {
        {"same button", 20, 20, 25, 25, {GUIM_INPUTPUSH, GUIM_INPUTRELEASE}, {}, true, &DialogRouting::a},
        {"press A release over B",
         20,
         20,
         70,
         20,
         {GUIM_INPUTPUSH, GUIM_INPUTRELEASE},
         {},
         true,
         &DialogRouting::a},
        {"press A release on empty area", 20, 20, 150, 80, {GUIM_INPUTPUSH}, {}, true, &DialogRouting::a},
        {"press and release on empty area", 150, 80, 150, 80, {}, {}, true, nullptr},
    };
    for (const Row& row : rows) {
        if (&row != rows) {
            TearDown();
            SetUp();
        }
        Send(GUIM_INPUTPUSH, row.pressX, row.pressY);
        EXPECT_EQ(CGDialog::IsButtonHeld(), 1);
        Send(GUIM_INPUTRELEASE, row.releaseX, row.releaseY);
        EXPECT_EQ(CGDialog::IsButtonHeld(), 0);
        EXPECT_EQ(Without(MessagesOf(a), GUIM_SETFOCUS), row.toA) << row.name;
        EXPECT_EQ(Without(MessagesOf(b), GUIM_SETFOCUS), row.toB) << row.name;
        EXPECT_EQ(dialog->GetFocus(), row.focus ? this->*row.focus : nullptr) << row.name;
        std::vector<unsigned> seen = MessagesOf(dialog);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), GUIM_INPUTRELEASE), row.dialogSeesRelease ? 1 : 0)
            << row.name;
    }
}

TEST_F(DialogRouting, ReleasePointIsRelativeToTheFocusItemAndAZeroAnswerEndsTheMessage) {
    Send(GUIM_INPUTPUSH, 20, 20);
    // Set after the press, so the press still reaches the dialog and only the release is stopped.
    SetAnswer(a, 0);
    EXPECT_EQ(Send(GUIM_INPUTRELEASE, 70, 15), 0);
    const Received& release = Inbox().back();
    ASSERT_EQ(release.object, a);
    // The point 70, 15 lies over b but arrives relative to a at 10, 10, as 60, 5.
    EXPECT_EQ(guiPointX(release.lParam), 60);
    EXPECT_EQ(guiPointY(release.lParam), 5);
    EXPECT_EQ(MessagesOf(dialog).size(), 1u); // only the press got through
}

TEST_F(DialogRouting, OverlapHiddenChildrenAndTheAltSearch) {
    // Covers 15 to 25 both ways, so 20, 20 lies inside a as well; the child added last gets the
    // press.
    CGObject* top = Child(13, 15, 15, 10, 10, true);
    Inbox().clear();
    Send(GUIM_INPUTPUSH, 20, 20);
    EXPECT_EQ(MessagesOf(top), (std::vector<unsigned>{GUIM_INPUTPUSH, GUIM_SETFOCUS}));
    EXPECT_EQ(dialog->GetFocus(), top);
    top->Show(0);
    Inbox().clear();
    // An ordinary press passes over the hidden child to a; the old focus item only hears that it
    // lost the focus.
    Send(GUIM_INPUTPUSH, 20, 20);
    EXPECT_EQ(MessagesOf(top), std::vector<unsigned>{GUIM_KILLFOCUS});
    EXPECT_EQ(dialog->GetFocus(), a);
    Inbox().clear();
    Send(GUIM_INPUTPUSH_ALT, 20, 20);
    EXPECT_TRUE(MessagesOf(a).empty()); // the hidden child stops the ALT search
    EXPECT_EQ(MessagesOf(dialog), std::vector<unsigned>{GUIM_INPUTPUSH_ALT});
}

TEST_F(DialogRouting, DraggingNeedsAHeldButtonNoFocusItemAndTheFlag) {
    dialog->SetDraggable(1);
    // An empty spot, so no item takes the focus and the dialog can be dragged. The move to 160, 85
    // shifts it by 10, 5.
    Send(GUIM_INPUTPUSH, 150, 80);
    Send(GUIM_INPUTMOVING, 160, 85);
    EXPECT_EQ(dialog->GetX(), 110);
    EXPECT_EQ(dialog->GetY(), 105);
    // Points arrive relative to the dialog where it now stands.
    Send(GUIM_INPUTMOVING, 155, 80);
    // The point counts from the new corner at 110, so the step is 155 - 150 = 5.
    EXPECT_EQ(dialog->GetX(), 115);
    EXPECT_EQ(Without(MessagesOf(dialog), GUIM_INPUTPUSH), std::vector<unsigned>{}); // no move reached it
    Send(GUIM_INPUTRELEASE, 150, 80);

    Send(GUIM_INPUTPUSH, 20, 20); // a focus item now
    Send(GUIM_INPUTMOVING, 30, 20);
    EXPECT_EQ(dialog->GetX(), 115);
}

TEST_F(DialogRouting, DraggingLeftOfOrAboveTheStartMovesByTheStep) {
    dialog->SetDraggable(1);
    Send(GUIM_INPUTPUSH, 5, 5);
    // Negative points have to keep their sign through the message parameter. The step is -15 - 5 =
    // -20 and -25 - 5 = -30, which takes 100, 100 to 80, 70.
    Send(GUIM_INPUTMOVING, -15, -25); // the cursor has left the dialog's top-left corner
    EXPECT_EQ(dialog->GetX(), 80);
    EXPECT_EQ(dialog->GetY(), 70);
    // The press point 5, 5 stays the reference for the whole drag: -5 - 5 = -10 and 5 - 5 = 0.
    Send(GUIM_INPUTMOVING, -5, 5); // relative to where the dialog now stands
    EXPECT_EQ(dialog->GetX(), 70);
    EXPECT_EQ(dialog->GetY(), 70);
    Send(GUIM_INPUTMOVING, 10, 2); // back to the right and up
    EXPECT_EQ(dialog->GetX(), 75);
    EXPECT_EQ(dialog->GetY(), 67);
    Send(GUIM_INPUTRELEASE, 5, 5);
}

TEST_F(DialogRouting, HoverAndLeave) {
    Send(GUIM_INPUTMOVING, 20, 20);
    EXPECT_EQ(MessagesOf(a), std::vector<unsigned>{GUIM_INPUTMOVING});
    // The dialog has to remember a as the hovered item, since the second point alone does not say
    // who gets the leave message.
    Send(GUIM_INPUTMOVING, 70, 20);
    EXPECT_EQ(MessagesOf(b), std::vector<unsigned>{GUIM_INPUTMOVING});
    EXPECT_EQ(MessagesOf(a).back(), GUIM_INPUTLEAVE);
}

TEST_F(DialogRouting, TabOrderKeysAndCharacters) {
    CGObject* c = Child(14, 120, 10, 30, 20, true);
    b->SetTabStop(0);
    Key(GUIM_KEYDOWN, KEY_TAB); // no focus item: the first child, tab stop or not
    EXPECT_EQ(dialog->GetFocus(), a);
    Key(GUIM_KEYDOWN, KEY_TAB);
    EXPECT_EQ(dialog->GetFocus(), c); // b is no tab stop
    Key(GUIM_KEYDOWN, KEY_DOWN);
    EXPECT_EQ(dialog->GetFocus(), a); // wraps
    Key(GUIM_KEYDOWN, KEY_UP);
    EXPECT_EQ(dialog->GetFocus(), c);

    Inbox().clear();
    Key(GUIM_KEYDOWN, KEY_A);
    EXPECT_EQ(MessagesOf(c), std::vector<unsigned>{GUIM_KEYDOWN});
    // The focus moves between key-down and key-up. The key-up belongs to the item that got the
    // key-down, so a must not receive half a keystroke.
    dialog->SetFocus(a);
    Inbox().clear();
    Key(GUIM_KEYUP, KEY_A); // its key-down went to c
    EXPECT_TRUE(MessagesOf(a).empty());
    EXPECT_TRUE(MessagesOf(c).empty());
    EXPECT_EQ(MessagesOf(dialog), std::vector<unsigned>{GUIM_KEYUP});

    Inbox().clear();
    // Tab already acts on its key-down, so its character is swallowed before any procedure sees
    // it.
    EXPECT_EQ(Key(GUIM_CHAR, CHAR_TAB), 0);
    EXPECT_TRUE(Inbox().empty());
    dialog->SetFocus(nullptr);
    Inbox().clear();
    EXPECT_EQ(Key(GUIM_CHAR, 'x'), 0);
    EXPECT_TRUE(Inbox().empty());
    Key(GUIM_KEYDOWN, KEY_UP); // no focus item: backwards starts at the last child
    EXPECT_EQ(dialog->GetFocus(), c);
}

TEST_F(DialogRouting, EveryShowSendsInitDialogAndItemHelpers) {
    // The dialog is visible since SetUp, yet each further Show sends the init message again, so a
    // handler for it has to bear running more than once.
    dialog->Show(1);
    dialog->Show(1);
    std::vector<unsigned> seen = MessagesOf(dialog);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), GUIM_INITDIALOG), 2);
    EXPECT_EQ(guiGetDlgItem(dialog, 12), b);
    // A missing item gives GUI_NOT_HANDLED, a missing dialog gives 0.
    EXPECT_EQ(guiSendDlgItemMessage(dialog, 99, GUIM_CLOSE, 0, 0), GUI_NOT_HANDLED);
    EXPECT_EQ(guiSendDlgItemMessage(nullptr, 12, GUIM_CLOSE, 0, 0), 0);
}

namespace {

// The creator is a plain function pointer and cannot carry the fixture, so the dialogs it hands
// out wait in this static map, which outlives a single test.
std::map<int, CGObject*>& PrebuiltDialogs() {
    static std::map<int, CGObject*> dialogs;
    return dialogs;
}

// Hands out the dialog stored under the id and gives it the caller's procedure; the second
// argument is ignored. An unknown id gives null, and guiDialogBox then throws.
CGObject* PrebuiltCreator(int id, CGObject*, GUIPROC proc) {
    auto it = PrebuiltDialogs().find(id);
    if (it == PrebuiltDialogs().end())
        return nullptr;
    it->second->SetProc(proc);
    return it->second;
}

} // namespace

class DialogStack : public ToolkitTest {
protected:
    CGDialog* Prebuilt(int id, int w, int h) {
        CGDialog* dialog = MakeDialog(id, 0, 0, w, h);
        PrebuiltDialogs()[id] = dialog;
        return dialog;
    }
    void SetUp() override {
        ToolkitTest::SetUp();
        // Entries from an earlier test would point to that test's dialogs.
        PrebuiltDialogs().clear();
        guiSetDialogCreator(&PrebuiltCreator);
    }
};

TEST_F(DialogStack, OpenCentresAndReopeningTheTopOnlyRecentres) {
    CGDialog* d = Prebuilt(1, 200, 100);
    EXPECT_EQ(guiDialogBox(1, nullptr, &RecordingProc), d);
    // The centred corner for a screen of 800 by 600: (800 - 200) / 2 = 300 and (600 - 100) / 2 =
    // 250.
    EXPECT_EQ(d->GetX(), 300);
    EXPECT_EQ(d->GetY(), 250);
    EXPECT_EQ(guiGetFocus(), d);
    d->SetPosition(0, 0, 0);
    Inbox().clear();
    guiDialogBox(1, nullptr, &RecordingProc);
    EXPECT_EQ(d->GetX(), 300);
    EXPECT_EQ(guiDialogStackDepth(), 1);
    EXPECT_TRUE(MessagesOf(d).empty());
    EXPECT_THROW(guiDialogBox(77, nullptr, nullptr), SysError);
}

TEST_F(DialogStack, EndingADialogBelowTheTopTakesItOffTheStack) {
    CGDialog* lower = Prebuilt(1, 100, 100);
    CGDialog* upper = Prebuilt(2, 100, 100);
    guiDialogBox(1, nullptr, &RecordingProc);
    guiDialogBox(2, nullptr, &RecordingProc);
    // lower lies under upper here. Its entry must go at once; if it stayed on the stack, the
    // hidden dialog would become the top one when upper ends.
    EXPECT_EQ(guiEndDialog(lower), 1);
    EXPECT_EQ(lower->IsVisible(), 0);
    EXPECT_EQ(guiDialogStackDepth(), 1);
    EXPECT_EQ(guiEndDialog(upper), 1);
    EXPECT_EQ(guiGetTopDialog(), nullptr); // no hidden dialog left to swallow input
    EXPECT_EQ(guiEndDialog(upper), 0);
}

// Only the dialog that holds the focus, or the modal top, hands it on when it ends.
TEST_F(DialogStack, AModelessDialogEndingLeavesAFocusItDoesNotHold) {
    // Both dialogs are opened with Show and not guiDialogBox, so no modal dialog waits beneath to
    // take over the focus.
    CGDialog* typing = MakeDialog(1, 0, 0, 100, 20);
    CGDialog* other = MakeDialog(2, 0, 50, 100, 20);
    typing->Show(1);
    other->Show(1);
    guiSetFocus(typing);
    EXPECT_EQ(guiEndDialog(other), 1);
    EXPECT_EQ(guiGetFocus(), typing);
    EXPECT_EQ(guiEndDialog(typing), 1);
    EXPECT_EQ(guiGetFocus(), nullptr);
}

TEST_F(DialogStack, OwnedDialogsEndDeepestFirst) {
    CGDialog* outer = Prebuilt(1, 100, 100);
    CGDialog* middle = Prebuilt(2, 50, 50);
    CGDialog* inner = Prebuilt(3, 20, 20);
    guiDialogBox(1, nullptr, &RecordingProc);
    // The second argument names the owner: outer owns middle, and middle owns inner, so ending
    // outer takes both along.
    guiDialogBox(2, outer, &RecordingProc);
    guiDialogBox(3, middle, &RecordingProc);
    Inbox().clear();
    guiEndDialog(outer);
    std::vector<CGObject*> ended;
    for (const auto& r : Inbox())
        if (r.message == GUIM_ENDDIALOG)
            ended.push_back(r.object);
    EXPECT_EQ(ended, (std::vector<CGObject*>{inner, middle, outer}));
    EXPECT_EQ(guiDialogStackDepth(), 0);
    EXPECT_EQ(guiGetFocus(), nullptr);
}

TEST_F(DialogStack, DeletingObjectsMidFrameLeavesNothingDangling) {
    CGDialog* d = Prebuilt(1, 200, 100);
    guiDialogBox(1, nullptr, &RecordingProc);
    LayerPush(5, d);
    auto* child = static_cast<CGObject*>(CreateObject(OBJ_STATIC));
    child->SetProc(&RecordingProc);
    child->SetFocusable(1);
    child->SetWidth(10);
    child->SetHeight(10);
    child->Show(1);
    d->AddChild(child);
    // From here several holders come to refer to the child: the press gives it the focus, the
    // key-down makes it the key target, then follow a timer, a posted message and the capture
    // pointer.
    guiSendMessage(d, GUIM_INPUTPUSH, 0, guiMakePoint(5, 5));
    ASSERT_EQ(d->GetFocus(), child);
    guiSendMessage(d, GUIM_KEYDOWN, KEY_A, 0);
    guiSetTimer(child, 1, 0, nullptr);
    guiPostMessage(child, GUIM_CLOSE, 0, 0);
    client->m_pCaptureObject = child;

    EXPECT_EQ(DeleteGraphicObject(child), 1);
    // The object is gone by now, so the pointer may only be looked up by address, not followed.
    EXPECT_EQ(DeleteGraphicObject(child), 0);
    EXPECT_EQ(d->GetChildCount(), 0);
    EXPECT_EQ(d->GetFocus(), nullptr);
    EXPECT_EQ(d->GetKeyTarget(), nullptr);
    EXPECT_EQ(client->m_pCaptureObject, nullptr);
    EXPECT_EQ(guiTimerCount(), 0);
    EXPECT_EQ(guiPostedMessageCount(), 0);
    // The routes that led to the child are run once more: key target, timers, posted messages and
    // drawing.
    guiSendMessage(d, GUIM_KEYUP, KEY_A, 0);
    guiUpdateTimers();
    guiDispatchMessages();
    client->DrawLayers();

    guiPostMessage(d, GUIM_CLOSE, 0, 0);
    EXPECT_EQ(DeleteGraphicObject(d), 1);
    EXPECT_EQ(guiGetTopDialog(), nullptr);
    EXPECT_EQ(guiGetFocus(), nullptr);
    EXPECT_TRUE(LayerList(5, 0).empty());
    // The message posted to d must be gone, or this would deliver it to a deleted object.
    guiDispatchMessages();
    client->DrawLayers();
}
