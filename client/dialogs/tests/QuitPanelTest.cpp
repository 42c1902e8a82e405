// The quit panel loaded with the table: its slide out and back on the move job
// whatever the quit button's width, its buttons disabled until the move is done,
// and quitting through the table's message box while a game runs.
#include "CGDialog.h"
#include "CMJ16.h"
#include "DialogIds.h"
#include "GuiDialogStack.h"
#include "GuiFocus.h"
#include "GuiSendPost.h"
#include "GuiTimers.h"
#include "KeyCode.h"
#include "MessageBoxIds.h"
#include "QuitIds.h"
#include "ResultsFixture.h"
#include "TableNotices.h"

namespace dialogs_test {
namespace {

// The table's own root answers (the move done, the box's answer), recorded on the way.
GUIRESULT RecordedRoot(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    GUINOTIFY notify;
    if (message == GUIM_NOTIFY && lParam)
        notify = *guiParamPtr<GUINOTIFY>(lParam);
    toolkit_test::Inbox().push_back({object, message, wParam, lParam, notify});
    return CMJ16::MessageProc(object, message, wParam, lParam);
}

class QuitPanel : public ResultsTest {
protected:
    void SetUp() override {
        ResultsTest::SetUp();
        client->SetProc(&RecordedRoot);
        service.rcStrings[251] = "Leave the table now?";
        Drive(IDC_QUIT);
        ASSERT_EQ(client->LoadQuitButton(), 1);
        ASSERT_NE(Dialog(), nullptr);
        home = Dialog()->GetX();
    }
    // The host's passes: the clock on by a millisecond, the tasks run, the messages delivered.
    void Pass() {
        guiAdvanceClock(1);
        client->TaskUpdate();
        guiDispatchMessages();
    }
    int MoveToRest(int limit = 400) {
        int passes = 0;
        for (; passes < limit; ++passes) {
            Pass();
            if (Enabled(IDC_PUSHBUTTON_QUIT_SLIDE))
                break;
        }
        return passes;
    }
    bool BoxOpen() const {
        CGObject* top = guiGetTopDialog();
        return top && top->GetID() == IDC_MESSAGE_BOX && top->IsVisible() == 1;
    }
    int home = 0;
};

TEST_F(QuitPanel, SlidesOutAndBackByAQuitButtonWidthThatIsNoMultipleOfTheStep) {
    Item(IDC_PUSHBUTTON_QUIT_GAME)->SetWidth(30);
    for (int target : {home + 30, home}) {
        SCOPED_TRACE(target);
        Click(IDC_PUSHBUTTON_QUIT_SLIDE);
        EXPECT_FALSE(Enabled(IDC_PUSHBUTTON_QUIT_SLIDE));
        EXPECT_FALSE(Enabled(IDC_PUSHBUTTON_QUIT_GAME));
        const int from = Dialog()->GetX();
        for (int pass = 0; pass < 5 && Dialog()->GetX() == from; ++pass)
            Pass();
        EXPECT_EQ(Dialog()->GetX(), target == home ? home + 26 : home + 4) << "one step of 4";
        EXPECT_FALSE(Enabled(IDC_PUSHBUTTON_QUIT_SLIDE)) << "still moving";
        EXPECT_LT(MoveToRest(), 400) << "the move came to rest";
        EXPECT_EQ(Dialog()->GetX(), target);
        EXPECT_TRUE(Usable(IDC_PUSHBUTTON_QUIT_SLIDE));
        EXPECT_TRUE(Usable(IDC_PUSHBUTTON_QUIT_GAME));
    }
}

TEST_F(QuitPanel, TheTablesSlideOutWorksAtHomeOnlyAndAShowingKeepsTheHome) {
    const int width = Item(IDC_PUSHBUTTON_QUIT_GAME)->GetWidth();
    client->NotifyObject(Dialog(), TN_QUIT_SLIDE_OUT);
    for (int pass = 0; pass < 5 && Dialog()->GetX() == home; ++pass)
        Pass();
    EXPECT_EQ(Dialog()->GetX(), home + 2) << "the table's slide steps by 2";
    MoveToRest();
    EXPECT_EQ(Dialog()->GetX(), home + width);
    client->NotifyObject(Dialog(), TN_QUIT_SLIDE_OUT);
    EXPECT_TRUE(Enabled(IDC_PUSHBUTTON_QUIT_SLIDE)) << "out already: nothing";
    Pass();
    EXPECT_EQ(Dialog()->GetX(), home + width);

    // Hidden and shown again while out (a new init), the panel still slides back to
    // where it first opened.
    guiShowWindow(Dialog(), 0);
    guiShowWindow(Dialog(), 1);
    Click(IDC_PUSHBUTTON_QUIT_SLIDE);
    MoveToRest();
    EXPECT_EQ(Dialog()->GetX(), home);
}

TEST_F(QuitPanel, TheQuitButtonLeavesAtOnceWhenNoGameRuns) {
    Click(IDC_PUSHBUTTON_QUIT_SLIDE);
    MoveToRest();
    Click(IDC_PUSHBUTTON_QUIT_GAME);
    EXPECT_FALSE(BoxOpen());
    EXPECT_EQ(CountSent("105"), 1);
    EXPECT_EQ(client->IsQuitGame(), 1);
}

// While a game runs the table asks first: Space answers OK, Esc cancel, and the
// table quits once on OK.
TEST_F(QuitPanel, WhileAGameRunsTheMessageBoxAsksAndItsKeysAnswer) {
    const struct {
        int key;
        int command;
        int quits;
    } cases[] = {{KEY_ESCAPE, (1 << 16) | IDC_MESSAGE_BOX, 0}, {KEY_SPACE, IDC_MESSAGE_BOX, 1}};
    client->m_bGameStarted = 1;
    client->m_nPlayerType = 0;
    Click(IDC_PUSHBUTTON_QUIT_SLIDE);
    MoveToRest();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        toolkit_test::Inbox().clear();
        const int depth = guiDialogStackDepth();
        Click(IDC_PUSHBUTTON_QUIT_GAME);
        ASSERT_TRUE(BoxOpen());
        client->ClickQuitGame(); // the window closed while the box asks
        EXPECT_EQ(guiDialogStackDepth(), depth + 1) << "one box";
        Drive(IDC_MESSAGE_BOX);
        EXPECT_EQ(Text(IDC_TEXT_MESSAGE_BOX), "Leave the table now?");
        EXPECT_EQ(CountSent("105"), 0) << "nothing before the answer";
        client->GUIMessageCallback(GUIM_KEYDOWN, c.key, 0);
        guiDispatchMessages();
        EXPECT_FALSE(BoxOpen());
        EXPECT_EQ(guiDialogStackDepth(), depth);
        EXPECT_EQ(TableCommands(), std::vector<int>{c.command});
        EXPECT_EQ(CountSent("105"), c.quits);
        EXPECT_EQ(client->IsQuitGame(), c.quits);
        client->GUIMessageCallback(GUIM_KEYUP, c.key, 0);
        Drive(IDC_QUIT);
    }
    // Should the box's OK reach the panel too, the table has quit already.
    guiSendMessage(Dialog(), GUIM_COMMAND, IDC_MESSAGE_BOX, 0);
    EXPECT_EQ(CountSent("105"), 0);
}

} // namespace
} // namespace dialogs_test
