// The tooltip's clock per tool, the text asked from the parent, and where tips go.
#include "CGToolTip.h"
#include "GuiSendPost.h"
#include "WidgetFixture.h"

using namespace widget_test;

namespace {

class ToolTips : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        tip = Make<CGToolTip>(OBJ_TOOLTIP, 0, 0, 0, 0, 0);
        tip->Create(parent);
        tool = Make<CGObject>(OBJ_STATIC, 71, 100, 100, 50, 20);
    }
    void Move(int x, int y) {
        GUIMESSAGE message;
        message.nMessage = GUIM_INPUTMOVING;
        message.lParam = guiMakePoint(x, y);
        tip->RelayEvent(&message);
    }
    CGToolTip* tip = nullptr;
    CGObject* tool = nullptr;
};

std::string g_answer = "dynamic";

// The pointer handed back is g_answer's own buffer, so the string must stay unchanged until the
// tooltip has rendered it. An empty g_answer plays a parent that has no text to give.
GUIRESULT AnswerText(CGObject*, unsigned message, GUIWPARAM, GUILPARAM lParam) {
    if (message != GUIM_NOTIFY)
        return GUI_NOT_HANDLED;
    auto* notify = guiParamPtr<GUINOTIFY>(lParam);
    if (g_answer.empty())
        return 0;
    notify->nValue[0] = reinterpret_cast<intptr_t>(g_answer.c_str());
    return 1;
}

} // namespace

// The tip appears 500 ms after the pointer enters the tool, 499 + 1, and goes 3000 ms later, 2999
// + 1. Leaving the tool and entering again restarts the clock.
TEST_F(ToolTips, Timeline) {
    tip->AddTool(tool, "fixed");
    Move(110, 110);
    struct Step {
        int ms;
        int visible;
    } steps[] = {{499, 0}, {1, 1}, {2999, 1}, {1, 0}};
    for (const Step& s : steps) {
        tip->Update(s.ms);
        EXPECT_EQ(tip->GetTool(0)->bVisible, s.visible);
    }
    Move(111, 111); // moving within does not restart
    tip->Update(1);
    EXPECT_EQ(tip->GetTool(0)->bVisible, 0);
    Move(10, 10);
    Move(110, 110);
    tip->Update(500);
    EXPECT_EQ(tip->GetTool(0)->bVisible, 1);
    EXPECT_EQ(TextOf(tip->GetTool(0)->hPicture), "fixed");

    tip->Show(0);
    Move(10, 10);
    Move(110, 110);
    tip->Update(600);
    EXPECT_EQ(tip->GetTool(0)->bVisible, 0); // a hidden tooltip keeps no time
}

TEST_F(ToolTips, CallbackTextAndPlacement) {
    parent->SetProc(&AnswerText);
    tip->AddTool(tool, TOOLTIP_TEXT_CALLBACK);
    Move(110, 110);
    // The picture is there before any Update: the text is asked for on entering the tool, not when
    // the tip appears.
    EXPECT_EQ(TextOf(tip->GetTool(0)->hPicture), "dynamic");
    g_answer.clear();
    Move(0, 0);
    Move(110, 110);
    EXPECT_EQ(TextOf(tip->GetTool(0)->hPicture), "dynamic"); // an answer of 0 keeps the old picture
    g_answer = "dynamic";
    tip->Update(500);
    blts.clear();
    tip->Blt(screen, 0, 0, 0, 0, 0, 0, 255, 0);
    ASSERT_EQ(blts.size(), 1u);
    EXPECT_EQ(blts[0].dstX, 110);
    // The tip hangs 32 below the point: 110 + 32 = 142.
    EXPECT_EQ(blts[0].dstY, 142);

    // Near the bottom of the 600-high screen the tip sits right above the point.
    tool->SetPosition(100, 560, 0);
    Move(0, 0);
    Move(110, 570);
    tip->Update(500);
    blts.clear();
    tip->Blt(screen, 0, 0, 0, 0, 0, 0, 255, 0);
    ASSERT_EQ(blts.size(), 1u);
    // Below the point would start at 570 + 32 = 602, past the screen, so the tip's height is taken
    // off instead: 16 for the line plus the 4 the fixture adds.
    EXPECT_EQ(blts[0].dstY, 570 - 20);
}

TEST_F(ToolTips, ToolGoneWithItsOwner) {
    tip->AddTool(tool, "x");
    EXPECT_EQ(tip->AddTool(nullptr, "x"), 0);
    DeleteGraphicObject(tool);
    EXPECT_EQ(tip->GetToolCount(), 0);
    // Relays a move over the deleted tool's old place, where the tooltip must no longer reach for
    // the object.
    Move(110, 110);
}
