// The rise-stake announcement opened by the deal: the rise or the stake back to its
// base by the index, and its four seconds on the GUI clock, whose timer also goes
// when something else ends it.
#include "CGDialog.h"
#include "CMJ16.h"
#include "DialogIds.h"
#include "GuiDialogStack.h"
#include "GuiSendPost.h"
#include "GuiTimers.h"
#include "ResultsFixture.h"
#include "RiseStakeIds.h"
#include "RiseStakeProc.h"

namespace dialogs_test {
namespace {

class RiseStake : public ResultsTest {
protected:
    void SetUp() override {
        ResultsTest::SetUp();
        Drive(IDC_RISE_STAKE);
    }
    void TearDown() override {
        g_nRiseStakeIndex = 0;
        ResultsTest::TearDown();
    }
    bool Open() const {
        CGObject* top = guiGetTopDialog();
        return top && top->GetID() == IDC_RISE_STAKE && top->IsVisible() == 1;
    }
    void Advance(int ms) {
        guiAdvanceClock(ms);
        guiUpdateTimers();
        guiDispatchMessages();
    }
};

TEST_F(RiseStake, EndsByItselfFourSecondsAfterOpening) {
    client->ActivateRiseStake();
    ASSERT_TRUE(Open());
    Advance(3999);
    EXPECT_TRUE(Open());
    Advance(1);
    EXPECT_FALSE(Open());
    EXPECT_TRUE(TableCommands().empty()) << "no result command";
}

// Rises 0..5 by frame, 6 the base picture, any other index leaves both as they were.
TEST_F(RiseStake, TheIndexChoosesWhatShows) {
    struct Case {
        int index, frame; // -1: the rise hidden
        bool base;
    };
    const Case cases[] = {{0, 0, false}, {5, 5, false}, {6, -1, true},
                          {7, -1, true}, {2, 2, false}, {7, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        g_nRiseStakeIndex = c.index;
        client->ActivateRiseStake();
        ASSERT_TRUE(Open());
        EXPECT_EQ(ShownFrame(IDC_ANIMATION_RISE_STAKE), c.frame);
        EXPECT_EQ(Shown(IDC_STATIC_RISE_STAKE_BASE), c.base);
        Advance(RISE_STAKE_SHOWN_MS);
        ASSERT_FALSE(Open());
    }
}

TEST_F(RiseStake, AnEarlyEndTakesItsTimer) {
    const int before = guiTimerCount();
    client->ActivateRiseStake();
    ASSERT_TRUE(Open());
    EXPECT_EQ(guiTimerCount(), before + 1);
    Advance(1000);
    guiEndDialog(guiGetTopDialog());
    EXPECT_FALSE(Open());
    EXPECT_EQ(guiTimerCount(), before);
}

} // namespace
} // namespace dialogs_test
