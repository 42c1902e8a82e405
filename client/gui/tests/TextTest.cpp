// Text and text view: the wrap rule, the lines that fit, and the view's window.
#include "CGText.h"
#include "CGTextView.h"
#include "GuiGeometry.h"
#include "GuiPictures.h"
#include "GuiSendPost.h"
#include "SceneChanges.h"
#include "WidgetFixture.h"

using namespace widget_test;

namespace {

class Texts : public WidgetTest {
protected:
    CGText* Text(int w, int h) { return Make<CGText>(OBJ_TEXT, 61, 0, 0, w, h); }
    // A view 48 high (three lines) and 80 wide (ten bytes).
    CGTextView* View(const std::string& text) {
        auto* view = Make<CGTextView>(OBJ_TEXTVIEW, 62, 0, 0, 80, 48);
        Send(view, GUIM_SETTEXT, 0, guiPtrL(text.c_str()));
        return view;
    }
    std::string Lines(int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "L" + std::to_string(i) + (i + 1 < count ? "\n" : "");
        return text;
    }
};

} // namespace

// At 8 pixels a byte, a width of 24 holds three bytes. A last single byte may hang over the edge,
// so "abcd" stays whole, while "abcde" breaks because d is not the last. A last pair gets no such
// grace: "ab" plus a pair is 32 wide and breaks before the pair. A width of 4 holds no byte, yet
// the characters still come out, after an empty first line.
TEST_F(Texts, WrapRule) {
    struct Row {
        const char* name;
        int width;
        const char* text;
        std::vector<std::string> lines;
    } rows[] = {
        {"final single byte stays", 24, "abcd", {"abcd"}},
        {"single byte wraps before the end", 24, "abcde", {"abc\n", "de"}},
        {"final pair wraps", 24, "ab\xA4\xA4", {"ab\n", "\xA4\xA4"}},
        {"pair never split", 24, "a\xA4\xA4\xA4\xA4", {"a\xA4\xA4\n", "\xA4\xA4"}},
        {"lone lead at the end", 24, "ab\xA4", {"ab\xA4"}},
        {"newlines and an empty line", 80, "a\n\nb", {"a\n", "\n", "b"}},
        {"too wide a character", 4, "ab", {"\n", "a\n", "b"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CGText* text = Text(r.width, 100);
        text->SeparateText(r.text);
        EXPECT_EQ(text->GetLines(), r.lines);
    }
}

// A height of 32 fits two 16-pixel lines. At height 5 none fits, and a text still shows its first
// line where a view shows nothing.
TEST_F(Texts, TextShowsTheLinesThatFitAndAlwaysTheFirst) {
    CGText* text = Text(80, 32);
    EXPECT_EQ(Send(text, GUIM_SETTEXT, 0, guiPtrL("one\ntwo\nthree")), 1);
    EXPECT_EQ(TextOf(text->GetGraphic()), "one\ntwo\n");
    text->SetHeight(5);
    text->UpdateText();
    EXPECT_EQ(TextOf(text->GetGraphic()), "one\n");
    blts.clear();
    EXPECT_EQ(text->Blt(screen, 1, 2, 9, 9, 800, 600, 255, 0), 1);
    // The source x of 9 passed in does not reach the host, and the 800 by 600 asked for is cut to
    // the picture's 3 * 8 = 24 and the widget's 5.
    EXPECT_EQ(blts[0].srcX, 0);
    EXPECT_EQ(blts[0].width, 24); // the picture's width; the widget is wider
    EXPECT_EQ(blts[0].height, 5);

    auto* view = Make<CGTextView>(OBJ_TEXTVIEW, 62, 0, 0, 80, 5);
    Send(view, GUIM_SETTEXT, 0, guiPtrL("one"));
    EXPECT_EQ(guiPictureOf(view->GetGraphic()), nullptr); // a view shows nothing then
    EXPECT_EQ(view->Blt(screen, 0, 0, 0, 0, 80, 5, 255, 0), 1);
}

TEST_F(Texts, ViewScrollTable) {
    struct Row {
        const char* name;
        int lines;
        std::vector<int> actions;
        int first, last, follow;
    } rows[] = {
        {"anchored to the end", 6, {}, 3, 5, 1},
        {"line up leaves the end", 6, {SCROLL_LINEUP}, 2, 4, 0},
        {"line down at the end", 6, {SCROLL_LINEDOWN}, 3, 5, 1},
        {"page up", 6, {SCROLL_PAGEUP}, 0, 2, 0},
        {"page up, page down", 6, {SCROLL_PAGEUP, SCROLL_PAGEDOWN}, 3, 5, 1},
        {"top then bottom", 6, {SCROLL_TOP, SCROLL_BOTTOM}, 3, 5, 1},
        {"line up at the top", 2, {SCROLL_LINEUP}, 0, 1, 0},
        {"ignored actions", 6, {1, 6, 7}, 3, 5, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CGTextView* view = View(Lines(r.lines));
        for (int action : r.actions)
            EXPECT_EQ(Send(view, GUIM_TIMER, static_cast<GUIWPARAM>(action)), 0);
        EXPECT_EQ(view->GetFirstLine(), r.first);
        EXPECT_EQ(view->GetLastLine(), r.last);
        EXPECT_EQ(view->IsFollowEnd(), r.follow);
    }
}

TEST_F(Texts, NewTextFollowsTheEndOnlyWhileAnchored) {
    CGTextView* view = View(Lines(6));
    Send(view, GUIM_SETTEXT, 0, guiPtrL(Lines(8).c_str()));
    EXPECT_EQ(TextOf(view->GetGraphic()), "L5\nL6\nL7");
    Send(view, GUIM_TIMER, SCROLL_LINEUP);
    Send(view, GUIM_SETTEXT, 0, guiPtrL(Lines(9).c_str()));
    EXPECT_EQ(view->GetFirstLine(), 4);
    EXPECT_EQ(TextOf(view->GetGraphic()), "L4\nL5\nL6\n");
    EXPECT_EQ(Send(view, 26, 1, 1), 0);
}

namespace {

// Behaves like CGTextProc but has another address, so the second half of the test turns on which
// procedure is installed, not on what it does.
GUIRESULT HandledElsewhere(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    return CGTextProc(object, message, wParam, lParam);
}

} // namespace

// A text's own procedure changes only the text, within its rectangle: a new text
// counts as that place of the screen. A text another procedure handles may change
// anything, so its message counts as the whole scene.
TEST_F(Texts, ANewTextCountsAsItsOwnPlace) {
    CGText* text = Text(80, 16);
    text->SetPosition(30, 40, 0);
    int x = 0, y = 0;
    guiClientToScreen(text, &x, &y);
    // Drops the areas that making and moving the text may have left, so the next take holds the
    // new text's area alone.
    guiTakeChangedAreas();
    uint64_t before = guiSceneVersion();
    Send(text, GUIM_SETTEXT, 0, guiPtrL("abc"));
    EXPECT_EQ(guiSceneVersion(), before) << "not the whole scene";
    const std::vector<GuiArea> areas = guiTakeChangedAreas();
    // One area in screen coordinates, as large as the widget's 80 by 16 although "abc" is just 24
    // wide.
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(std::vector<int>({areas[0].left, areas[0].top, areas[0].right, areas[0].bottom}),
              std::vector<int>({x, y, x + 80, y + 16}));
    EXPECT_EQ(TextOf(text->GetGraphic()), "abc");

    text->SetProc(&HandledElsewhere);
    before = guiSceneVersion();
    Send(text, GUIM_SETTEXT, 0, guiPtrL("de"));
    EXPECT_NE(guiSceneVersion(), before);
}
