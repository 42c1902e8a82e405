// The edit box: Big5-safe caret moves and deletes, typing rules and the limit,
// change notifications and the caret drawn while focused.
#include <cstring>

#include "CGEditBox.h"
#include "SceneChanges.h"
#include "KeyCode.h"
#include "WidgetFixture.h"

using namespace widget_test;

namespace {

// "A" then the Big5 pair A4 A4.
const char kMixed[] = "A\xA4\xA4";

// The boxes are 100 x 24, and the drawing test relies on glyphs 8 wide and 16 high.
class EditBoxes : public WidgetTest {
protected:
    CGEditBox* Box(const char* text = "") {
        auto* box = Make<CGEditBox>(OBJ_EDITBOX, 21, 0, 0, 100, 24);
        box->SetGraphic(Picture(100, 24));
        box->OnInit();
        if (*text)
            Send(box, GUIM_SETTEXT, 0, guiPtrL(text));
        // Drops whatever the set-up sent, so Changes counts from zero for the test's own actions.
        toolkit_test::Inbox().clear();
        return box;
    }
    int Changes() const { return static_cast<int>(CommandCodes().size()); }
    // Sends one message a byte, so a Big5 character arrives as lead and then trail. The unsigned
    // cast keeps A4 at 164; as a signed char it would be negative.
    void Type(CGEditBox* box, const char* bytes) {
        for (const char* p = bytes; *p; ++p)
            Send(box, GUIM_CHAR, static_cast<unsigned char>(*p));
    }
};

} // namespace

TEST_F(EditBoxes, Big5CaretAndDelete) {
    struct Row {
        // Caret positions are byte offsets, and the pair fills bytes 1 and 2, so the arrows stop
        // at 0, 1 and 3. Up acts as left and down as right. Home also works from 2, inside the
        // pair.
        const char* name;
        int caret;
        int key;
        int caretAfter;
        const char* textAfter;
    } rows[] = {
        {"left from the end over a pair", 3, KEY_LEFT, 1, kMixed},
        {"right from 0 over a single", 0, KEY_RIGHT, 1, kMixed},
        {"right from 1 over a pair", 1, KEY_RIGHT, 3, kMixed},
        {"right at the end", 3, KEY_DOWN, 3, kMixed},
        {"left at 0", 0, KEY_UP, 0, kMixed},
        {"delete before a pair", 1, KEY_DELETE, 1, "A"},
        {"delete at the end", 3, KEY_DELETE, 3, kMixed},
        {"home", 2, KEY_HOME, 0, kMixed},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CGEditBox* box = Box(kMixed);
        Send(box, GUIM_EDITBOX_SETCARET, r.caret);
        EXPECT_EQ(Send(box, GUIM_KEYDOWN, r.key), 0);
        EXPECT_EQ(box->GetCaret(), r.caretAfter);
        EXPECT_STREQ(box->GetText(), r.textAfter);
        // A key that leaves the text alone, such as an arrow or a delete at the end, must not
        // report a change.
        EXPECT_EQ(Changes(), std::strcmp(r.textAfter, kMixed) != 0 ? 1 : 0);
    }
}

TEST_F(EditBoxes, BackspaceTypingAndFlags) {
    CGEditBox* box = Box(kMixed);
    // The caret stands at the end after SETTEXT, so one backspace removes both bytes of the pair
    // and reports one change.
    Send(box, GUIM_CHAR, CHAR_BACK);
    EXPECT_STREQ(box->GetText(), "A");
    Send(box, GUIM_EDITBOX_SETCARET, 0);
    Send(box, GUIM_CHAR, CHAR_BACK);
    EXPECT_EQ(Changes(), 1); // backspace at 0 is silent
    // Unhandled keys stay available to others. Return becomes text once SetWantReturn is on,
    // stored as a carriage return at the caret, here before the A.
    EXPECT_EQ(Send(box, GUIM_CHAR, CHAR_ESCAPE), GUI_NOT_HANDLED);
    EXPECT_EQ(Send(box, GUIM_CHAR, CHAR_RETURN), GUI_NOT_HANDLED);
    box->SetWantReturn(1);
    EXPECT_EQ(Send(box, GUIM_CHAR, CHAR_RETURN), 0);
    EXPECT_STREQ(box->GetText(), "\rA");

    CGEditBox* number = Box();
    number->SetNumber(1);
    // The letter is skipped without ending the input, so the digits on both sides of it join to
    // 12.
    Type(number, "1a2");
    EXPECT_STREQ(number->GetText(), "12");

    CGEditBox* readOnly = Box("xy");
    readOnly->SetReadOnly(1);
    Type(readOnly, "z");
    Send(readOnly, GUIM_CHAR, CHAR_BACK);
    Send(readOnly, GUIM_KEYDOWN, KEY_HOME);
    Send(readOnly, GUIM_KEYDOWN, KEY_DELETE);
    EXPECT_STREQ(readOnly->GetText(), "xy");
    EXPECT_EQ(readOnly->GetCaret(), 0); // arrows still move the caret
}

TEST_F(EditBoxes, LimitNeverLeavesHalfACharacter) {
    CGEditBox* box = Box();
    // The limit counts bytes, not characters: A and one Big5 pair fill it.
    Send(box, GUIM_EDITBOX_SETLIMIT, 3);
    EXPECT_EQ(Send(box, GUIM_EDITBOX_GETLIMIT), 3);
    Type(box, "AB");
    Type(box, "\xA4\xA4"); // one byte of room: the lead is refused, so is the trail
    EXPECT_STREQ(box->GetText(), "AB");
    // Removing the B leaves two bytes of room, just enough for the pair.
    Send(box, GUIM_CHAR, CHAR_BACK);
    Type(box, "\xA4\xA4");
    EXPECT_STREQ(box->GetText(), kMixed);
    Type(box, "C");
    EXPECT_STREQ(box->GetText(), kMixed); // full: typing refused
    Send(box, GUIM_KEYDOWN, KEY_HOME);
    Send(box, GUIM_KEYDOWN, KEY_DELETE);
    EXPECT_STREQ(box->GetText(), "\xA4\xA4"); // deleting still works

    Send(box, GUIM_EDITBOX_SETLIMIT, 4);
    // A cut at 4 bytes would keep the lead without its trail, so the text ends at 3. The plain
    // text below is cut at exactly 4.
    Send(box, GUIM_SETTEXT, 0, guiPtrL("ABC\xA4\xA4"));
    EXPECT_STREQ(box->GetText(), "ABC");
    EXPECT_EQ(box->GetCaret(), 3);
    Send(box, GUIM_SETTEXT, 0, guiPtrL("ABCDEFG"));
    EXPECT_STREQ(box->GetText(), "ABCD");
    int start = -1, end = -1;
    // With nothing selected, start and end both equal the caret. The answer packs the two into its
    // high and low words and also writes them through the pointers.
    EXPECT_EQ(Send(box, GUIM_EDITBOX_GETSEL, guiPtrW(&start), guiPtrL(&end)), (4 << 16) | 4);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 4);
}

TEST_F(EditBoxes, DrawsTextAndBlinkingCaretWhileFocused) {
    CGEditBox* box = Box("abc");
    Send(box, GUIM_EDITBOX_SETCARET, 2);
    box->Blt(screen, 10, 20, 0, 0, 100, 24, 255, 0);
    // An unfocused box draws its text but no caret line.
    EXPECT_EQ(service.calls.count("LineTo"), 0);
    Send(box, GUIM_SETFOCUS);
    blts.clear();
    box->Blt(screen, 10, 20, 0, 0, 100, 24, 255, 0);
    ASSERT_EQ(blts.size(), 2u);
    // The text starts 4 to the right of the box's left edge: 10 + 4 = 14.
    EXPECT_EQ(blts[1].dstX, 14);
    EXPECT_EQ(blts[1].dstY, 24); // (24 - 16) / 2
    ASSERT_EQ(service.calls.count("LineTo"), 2);
    EXPECT_NE(service.calls.argsOf("MoveTo")[0].find("30, 22"), std::string::npos); // 10 + 4 + 2 x 8
    // 500 ms is one blink phase, so this update turns the caret off and the next draw adds no
    // line.
    box->Update(500);
    int before = service.calls.count("LineTo");
    box->Blt(screen, 10, 20, 0, 0, 100, 24, 255, 0);
    EXPECT_EQ(service.calls.count("LineTo"), before); // the caret's off phase

    box->SetAlign(2);
    box->UpdateText();
    blts.clear();
    box->Blt(screen, 0, 0, 0, 0, 100, 24, 255, 0);
    // Right alignment puts the text's 3 x 8 = 24 pixels against a margin of 2, at x = 74.
    EXPECT_EQ(blts[1].dstX, 100 - 24 - 2);
}

// A still table redraws for a blink only where a caret is drawn.
TEST_F(EditBoxes, OnlyAFocusedBoxThatTakesTypingRedrawsForItsCaret) {
    CGEditBox* box = Box("abc");
    // Reads the version right before the update, so a change made by the focus or read-only call
    // itself is not taken for a blink.
    auto blinkChanges = [&] {
        const uint64_t before = guiSceneVersion();
        box->Update(500);
        return guiSceneVersion() != before;
    };
    EXPECT_FALSE(blinkChanges()) << "not focused";
    Send(box, GUIM_SETFOCUS);
    EXPECT_TRUE(blinkChanges());
    // The box keeps the focus here, so being read-only is enough to stop the redraws.
    box->SetReadOnly(1);
    EXPECT_FALSE(blinkChanges()) << "read only";
}
