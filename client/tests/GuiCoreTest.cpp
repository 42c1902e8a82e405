// The message convention, the default procedure, the logic step's posted
// messages and timers, focus and coordinates.
#include <cstring>

#include "GuiGeometry.h"
#include "SeparateText.h"
#include "SysError.h"
#include "ToolkitFixture.h"

using namespace toolkit_test;

// Checked at compile time: renumbering one of these messages stops the build instead of failing a
// test.
static_assert(GUIM_COMMAND == 1 && GUIM_INPUTPUSH == 2 && GUIM_INPUTRELEASE == 3 && GUIM_INPUTPUSH_ALT == 4 &&
              GUIM_INPUTRELEASE_ALT == 5 && GUIM_INPUTMOVING == 6 && GUIM_INPUTLEAVE == 7 &&
              GUIM_ENDDIALOG == 8 && GUIM_CLOSE == 9 && GUIM_SETTEXT == 10 && GUIM_GETTEXT == 11 &&
              GUIM_GETTEXTLENGTH == 12 && GUIM_SETFOCUS == 13 && GUIM_KILLFOCUS == 14 && GUIM_KEYDOWN == 15 &&
              GUIM_KEYUP == 16 && GUIM_CHAR == 17 && GUIM_NOTIFY == 19 && GUIM_SETFONT == 20 &&
              GUIM_GETFONT == 21 && GUIM_INITDIALOG == 22 && GUIM_SHOWWINDOW == 23 && GUIM_ENABLE == 24 &&
              GUIM_TIMER == 25 && GUIM_INPUTDOUBLECLICK == 27 && GUIM_INPUTDOUBLECLICK_ALT == 28 &&
              GUIM_SCROLLBAR_SETSCROLLINFO == 34 && GUIM_NCINPUTMOVING == 35 && GUIM_BUTTON_GETSTATE == 101 &&
              GUIM_CHECKBOX_SETCHECK == 201 && GUIM_EDITBOX_SETCARET == 302 && GUIM_EDITBOX_GETLIMIT == 305 &&
              GUIM_SPIN_GETACCEL == 401 && GUIM_SPIN_SETRANGE == 406 && GUIM_ANIMATION_PLAY == 500 &&
              GUIM_ANIMATION_ADDFRAMEEVENT == 503 && GUIM_ANIMATION_GETFRAMECOUNT == 505 &&
              GUIM_ANIMATION_GETINTERVAL == 510 && GUIM_LISTBOX_ADDSTRING == 600 &&
              GUIM_LISTBOX_ITEMFROMPOINT == 612 && GUIM_LISTBOX_SETSEL == 617);
// Codes aren't unique across controls: GUIN_POPUP_HOVER and GUIN_FADEDONE are both 6. A handler
// must know which kind of control sent a code before it can read it.
static_assert(GUIN_POPUP_HOVER == 6 && GUIN_POPUP_LEAVE == 7 && GUIN_CLICKED == 100 &&
              GUIN_EDITCHANGE == 300 && GUIN_LISTBOX_DBLCLK == 618 && GUIN_LISTBOX_KILLFOCUS == 620 &&
              GUIN_LISTBOX_SETFOCUS == 623 && GUIN_FADEDONE == 6 && GUIN_MOVEDONE == 8 &&
              GUIN_SPIN_DELTAPOS == 400 && GUIN_ANIMATION_FRAMEEVENT == 504 && GUIN_TOOLTIP_NEEDTEXT == 700);
// The cast through int32_t makes the value negative, and a wider GUIRESULT keeps that sign.
// Widening the unsigned constant directly would give a large positive number that compares
// unequal.
static_assert(GUI_NOT_HANDLED == static_cast<GUIRESULT>(static_cast<int32_t>(0x80000000u)));
// Points: signed halves both ways, as the host's input and the table read them.
static_assert(guiPointX(guiMakePoint(-1, 5)) == -1 && guiPointY(guiMakePoint(-1, 5)) == 5);
// x is the low half and y the high half, so (3, 2) packs to 0x20003. A negative x must not spill
// its sign bits into y, which the pair (-1, 5) above checks.
static_assert(guiPointY(guiMakePoint(3, -2)) == -2 && guiMakePoint(3, 2) == 0x20003);
static_assert(guiMakePoint(-1, -1) == 0xFFFFFFFF && guiPointX(static_cast<int>(0xFFFF0005u)) == 5 &&
              guiPointY(static_cast<int>(0xFFFF0005u)) == -1);
// Each half holds 16 signed bits: 32767 is the largest coordinate that survives, and 32768 comes
// back as -32768.
static_assert(guiPointX(guiMakePoint(32767, 0)) == 32767 && guiPointX(guiMakePoint(32768, 0)) == -32768);
static_assert(guiCommandId(guiMakeCommand(2510, GUIN_CLICKED)) == 2510 &&
              guiCommandCode(guiMakeCommand(2510, GUIN_CLICKED)) == GUIN_CLICKED);

class GuiCore : public ToolkitTest {};

TEST_F(GuiCore, NewObjectDefaultsAndDefaultProcedure) {
    CGObject object;
    EXPECT_EQ(object.GetID(), -1);
    EXPECT_EQ(object.IsVisible(), 0);
    EXPECT_EQ(object.IsEnabled(), 1);
    EXPECT_EQ(object.GetAlpha(), 255);
    EXPECT_TRUE(object.GetGraphic() == NULL_HANDLE);
    // The object has no procedure of its own, so the answers to the messages below come from the
    // default one.
    EXPECT_EQ(object.GetProc(), nullptr);
    EXPECT_EQ(guiSendMessage(&object, GUIM_SETTEXT, 0, guiPtrL("abcdef")), 1);
    EXPECT_STREQ(object.GetText(), "abcdef");
    // A null text is refused with 0 and leaves the old text in place, as the length of 6 shows.
    // That length doesn't include the terminator.
    EXPECT_EQ(guiSendMessage(&object, GUIM_SETTEXT, 0, 0), 0);
    EXPECT_EQ(guiSendMessage(&object, GUIM_GETTEXTLENGTH, 0, 0), 6);
    // An unknown message and a null object give the same answer, so a sender can't tell the two
    // apart.
    EXPECT_EQ(guiSendMessage(&object, 999, 0, 0), GUI_NOT_HANDLED);
    EXPECT_EQ(guiSendMessage(nullptr, GUIM_CLOSE, 0, 0), GUI_NOT_HANDLED);
    // A font travels whole through the pointer-sized words.
    auto* font = reinterpret_cast<tFont>(uintptr_t{0x123456789A});
    guiSendMessage(&object, GUIM_SETFONT, guiPtrW(font), 0);
    EXPECT_EQ(guiParamPtr<FontCell>(static_cast<GUILPARAM>(guiSendMessage(&object, GUIM_GETFONT, 0, 0))),
              font);
    // Takes the made-up pointer out again before the object is destroyed.
    object.SetFont(nullptr);
}

// The size in wParam includes the terminator, and the answer is the number of characters copied
// without it. A size of 4 gives "abc" and 3; 7 is the exact fit for "abcdef"; 0 writes nothing at
// all, not even a terminator.
TEST_F(GuiCore, GetTextNeverWritesPastTheBuffer) {
    CGObject object;
    object.SetText("abcdef");
    struct Row {
        int size;
        GUIRESULT answer;
        const char* text;
    };
    for (Row row : {Row{4, 3, "abc"}, Row{7, 6, "abcdef"}, Row{6, 5, "abcde"}, Row{0, 0, "#######"}}) {
        char buffer[8];
        // The filling shows which bytes were touched. The terminator in the last byte keeps the
        // buffer a readable string when GUIM_GETTEXT writes nothing, which is the "#######" of the
        // last row.
        std::memset(buffer, '#', sizeof buffer);
        buffer[7] = '\0';
        EXPECT_EQ(guiSendMessage(&object, GUIM_GETTEXT, static_cast<GUIWPARAM>(row.size), guiPtrL(buffer)),
                  row.answer);
        EXPECT_STREQ(buffer, row.text) << row.size;
    }
}

TEST_F(GuiCore, ChildrenEdgesAndLogging) {
    CGObject parent;
    parent.SetLog(&LogBridge());
    // SetLog hands back the log it replaces. The parent now has none of its own, yet the errors of
    // GetChild below still reach TestLog.
    EXPECT_EQ(parent.SetLog(nullptr), &LogBridge());
    CGObject child;
    parent.AddChild(&child);
    // Children aren't checked for duplicates: the same object takes two places, and RemoveChild
    // gives up one of them per call.
    parent.AddChild(&child);
    EXPECT_EQ(parent.GetChildCount(), 2);
    parent.RemoveChild(&child);
    EXPECT_EQ(parent.GetChildCount(), 1);
    // With one child left, 0 is the only valid index. Both calls throw and each logs a line,
    // whereas the FindChild below treats a miss as normal: null and no log line.
    EXPECT_THROW(parent.GetChild(-1), SysError);
    EXPECT_THROW(parent.GetChild(1), SysError);
    ASSERT_EQ(TestLog().lines.size(), 2u);
    EXPECT_EQ(TestLog().lines[0], "CGObject::GetChild(-1) catch exception!");
    EXPECT_EQ(parent.FindChild(42), nullptr);
    EXPECT_EQ(TestLog().lines.size(), 2u);
    // The far edges belong to the rectangle: 10 is inside a range from 0 to 10, and 11 is outside.
    EXPECT_EQ(CGObject::PtInRect(0, 0, 10, 10, 10, 10), 1);
    EXPECT_EQ(CGObject::PtInRect(0, 0, 10, 10, 11, 0), 0);
}

TEST_F(GuiCore, PostedMessageAndExpiredTimerArriveOneLogicStepLater) {
    Probe probe(7);
    // The logic step's order: advance the clock first, dispatch and timers last.
    auto logicStep = [](int elapsed) {
        guiAdvanceClock(elapsed);
        guiDispatchMessages();
        guiUpdateTimers();
    };
    guiSetTimer(&probe, 3, 1000, nullptr);
    guiPostMessage(&probe, GUIM_CLOSE, 0, 0);
    // Posting only queues; the procedure runs at the next dispatch.
    EXPECT_TRUE(MessagesOf(&probe).empty());
    logicStep(500);
    EXPECT_EQ(MessagesOf(&probe), std::vector<unsigned>{GUIM_CLOSE});
    logicStep(499); // clock 999
    // The timer posts after this step's dispatch has already run, so its message stays queued. The
    // next step delivers it even though no time passes.
    logicStep(1);   // clock 1000: the timer fires and posts
    EXPECT_EQ(MessagesOf(&probe).size(), 1u);
    logicStep(0);
    ASSERT_EQ(MessagesOf(&probe).size(), 2u);
    EXPECT_EQ(Inbox().back().message, GUIM_TIMER);
    // wParam carries the timer's id, by which an object with several timers tells them apart.
    EXPECT_EQ(Inbox().back().wParam, 3u);
    EXPECT_EQ(Inbox().back().lParam, 0);
}

TEST_F(GuiCore, TimersWorkAcrossTheClockWrapAndDoubleSetsFireTwice) {
    Probe probe;
    // 0x200 ticks from here the clock has wrapped to 0x100. At 0xFF the unsigned difference from
    // the start is 0x1FF, one short of the interval, so nothing may fire yet.
    guiSetClock(0xFFFFFF00u);
    guiSetTimer(&probe, 1, 0x200, nullptr);
    // Setting the same id again adds a second timer instead of replacing the first. Each posts its
    // own message, and each guiKillTimer removes one; the third call finds none and answers 0.
    guiSetTimer(&probe, 1, 0x200, nullptr);
    guiAdvanceClock(0x1FF);
    guiUpdateTimers();
    EXPECT_EQ(guiPostedMessageCount(), 0);
    guiAdvanceClock(1);
    guiUpdateTimers();
    EXPECT_EQ(guiPostedMessageCount(), 2);
    EXPECT_EQ(guiKillTimer(&probe, 1), 1);
    EXPECT_EQ(guiKillTimer(&probe, 1), 1);
    EXPECT_EQ(guiKillTimer(&probe, 1), 0);
}

namespace {
int g_callbackRuns = 0;
CGObject* g_other = nullptr;
// Changes the timer list in three ways while guiUpdateTimers walks it: removes the timer that is
// running, removes one still to come, and adds a new one. g_other must be set before the pass.
void KillingCallback(CGObject* object, int, int id, uint32_t) {
    ++g_callbackRuns;
    guiKillTimer(object, id);
    guiKillTimer(g_other, 9);
    guiSetTimer(object, 5, 0, nullptr);
}
} // namespace

TEST_F(GuiCore, CallbacksMayKillAndSetTimersDuringTheWalk) {
    Probe a, b;
    g_other = &b;
    g_callbackRuns = 0;
    // An interval of 0 is due at the very next pass, so the clock needn't move. The timer of a is
    // set first and has its turn first, which lets its callback remove b's in time.
    guiSetTimer(&a, 1, 0, &KillingCallback);
    guiSetTimer(&b, 9, 0, nullptr);
    guiUpdateTimers();
    EXPECT_EQ(g_callbackRuns, 1);
    EXPECT_EQ(guiPostedMessageCount(), 0); // b's timer was killed before its turn
    EXPECT_EQ(guiTimerCount(), 1);         // the new one waits for the next pass
    // Timer 5 has no callback, so when its turn comes it posts a message; that is the one counted
    // below.
    guiUpdateTimers();
    EXPECT_EQ(guiPostedMessageCount(), 1);
}

namespace {
// Queues the message again while it is being handled. A dispatch that ran until the queue was
// empty would never return with this procedure.
GUIRESULT RepostingProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    RecordingProc(object, message, wParam, lParam);
    guiPostMessage(object, message, wParam, lParam);
    return 0;
}
// Records before it throws, so the test can count the deliveries of a message whose handler fails.
GUIRESULT ThrowingProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    RecordingProc(object, message, wParam, lParam);
    throw SysError("broken handler");
}
} // namespace

TEST_F(GuiCore, DispatchSendsOnlyWhatWasQueuedAndDropsAThrowingMessage) {
    Probe repost;
    repost.SetProc(&RepostingProc);
    guiPostMessage(&repost, GUIM_CLOSE, 0, 0);
    guiDispatchMessages();
    guiDispatchMessages();
    // One message for each dispatch: the copy posted during the first waits for the second.
    EXPECT_EQ(MessagesOf(&repost).size(), 2u);
    // The second dispatch left another copy queued. It would be sent along with the next object's
    // message and spoil the count of 0 below.
    guiClearPostedMessages();

    Probe broken;
    broken.SetProc(&ThrowingProc);
    broken.SetLog(&TestLog());
    guiPostMessage(&broken, GUIM_CLOSE, 0, 0);
    // The exception reaches the caller, but the message has already left the queue. The dispatch
    // after it therefore sends nothing, and a broken handler isn't called again for the same
    // message.
    EXPECT_THROW(guiDispatchMessages(), SysError);
    EXPECT_EQ(guiPostedMessageCount(), 0);
    guiDispatchMessages();
    EXPECT_EQ(MessagesOf(&broken).size(), 1u);
    ASSERT_FALSE(TestLog().lines.empty());
    EXPECT_NE(TestLog().lines[0].find("guiSendMessage("), std::string::npos);
}

TEST_F(GuiCore, FocusShowEnableAndCoordinates) {
    Probe a(1), b(2);
    EXPECT_EQ(guiSetFocus(&a), nullptr);
    EXPECT_EQ(MessagesOf(&a), std::vector<unsigned>{GUIM_SETFOCUS});
    // Giving the focus to the object that has it sends no message.
    guiSetFocus(&a);
    EXPECT_EQ(MessagesOf(&a).size(), 1u);
    // The answer is the object that had the focus. It gets GUIM_KILLFOCUS, and the last message of
    // the change is GUIM_SETFOCUS to b, with a in wParam.
    EXPECT_EQ(guiSetFocus(&b), &a);
    EXPECT_EQ(MessagesOf(&a).back(), GUIM_KILLFOCUS);
    EXPECT_EQ(Inbox().back().object, &b);
    EXPECT_EQ(guiParamPtr<CGObject>(Inbox().back().wParam), &a);

    Inbox().clear();
    // This call sends nothing, while the hiding below sends GUIM_SHOWWINDOW.
    EXPECT_EQ(guiShowWindow(&a, 1), 1);
    EXPECT_TRUE(Inbox().empty());
    EXPECT_EQ(guiShowWindow(&a, 0), 1);
    EXPECT_EQ(MessagesOf(&a), std::vector<unsigned>{GUIM_SHOWWINDOW});
    EXPECT_EQ(a.IsVisible(), 0);
    EXPECT_EQ(guiEnableWindow(&a, 0), 1);
    EXPECT_EQ(MessagesOf(&a).back(), GUIM_ENABLE);

    CGObject root, mid, leaf;
    root.SetPosition(100, 50, 0);
    mid.SetPosition(10, 5, 0);
    root.AddChild(&mid);
    mid.AddChild(&leaf);
    int x = 115, y = 60;
    // Positions are relative to the parent and add up: 100 + 10 and 50 + 5 put the leaf at (110,
    // 55), so (115, 60) becomes (5, 5). Both functions change x and y in place, which is why the
    // way back starts from the converted values.
    EXPECT_EQ(guiScreenToClient(&leaf, &x, &y), 1);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 5);
    guiClientToScreen(&leaf, &x, &y);
    EXPECT_EQ(x, 115);
    EXPECT_EQ(guiScreenToClient(nullptr, &x, &y), 0);

    int cx, cy, cw, ch;
    // A rectangle of 50 by 20 at (-10, 90) against an area of 100 by 100: ten columns are lost on
    // the left, leaving x 0 and width 40, and ten rows at the bottom, leaving height 10.
    Clipper(0, 0, 100, 100, -10, 90, 50, 20, &cx, &cy, &cw, &ch);
    EXPECT_EQ(std::vector<int>({cx, cy, cw, ch}), std::vector<int>({0, 90, 40, 10}));
}

// At 24 pixels three bytes fit, so "abcdef" breaks after "abc". At 16 pixels "a" leaves room for
// one byte, so the whole Big5 pair moves to the next line, fills it, and the final "b" still joins
// it. The literals of that row are split because "b" is a hex digit and would be read as part of
// the escape.
TEST_F(GuiCore, SeparateTextWrapsBetweenCharactersAndNeverInsideOne) {
    struct Row {
        const char* text;
        int width;
        const char* expected;
    };
    // 8 pixels a byte.
    const Row rows[] = {
        {"ab\ncd", 100, "ab\ncd"},
        {"abcdef", 100, "abcdef"},
        {"abcdef", 24, "abc\ndef"},
        // A Big5 pair whose trail byte is a backslash stays whole.
        {"a\xA5\x5C"
         "b",
         16,
         "a\n\xA5\x5C"
         "b"},
        // A character wider than the line on an empty line: a lone newline first.
        {"\xA4\x40", 8, "\n\xA4\x40"},
        // The last byte is measured without itself, so it joins the full line.
        {"abc", 16, "abc"},
    };
    for (const Row& row : rows) {
        char buffer[64];
        int count = SeparateText(row.text, nullptr, row.width, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, row.expected) << row.text;
        EXPECT_EQ(count, static_cast<int>(std::strlen(row.expected)));
        // A null buffer only measures. That answer includes the terminator, one more than the
        // count returned when text is written, so it can be used as the buffer size.
        EXPECT_EQ(SeparateText(row.text, nullptr, row.width, nullptr, 0), count + 1);
    }
    char small[4];
    // Text that doesn't fit is cut and still terminated: four bytes hold three characters.
    EXPECT_EQ(SeparateText("abcdef", nullptr, 100, small, sizeof small), 3);
    EXPECT_STREQ(small, "abc");
}

TEST_F(GuiCore, RequireServiceThrowsOnceTheServiceIsGone) {
    // Kept so the same service can be attached again at the end.
    IServiceClient* attached = guiRequireService();
    ASSERT_NE(attached, nullptr);
    guiDetachService();
    try {
        guiRequireService();
        // Records the failure without leaving the test, so the service is attached again either
        // way.
        ADD_FAILURE() << "no throw";
    } catch (const SysError& e) {
        EXPECT_STREQ(e.Text(), "guiQueryService fail!");
    }
    guiAttachService(attached);
}
