// The wait-join dialog built from its shipped script: a seated user whose joining is
// pending opens it, its animations loop at 150 ms a frame, and the game's start ends
// it with the animations stopped.
#include "CMJ16.h"
#include "DialogIds.h"
#include "GuiSendPost.h"
#include "ResultsFixture.h"
#include "WaitJoinIds.h"

namespace dialogs_test {
namespace {

class WaitJoin : public ResultsTest {
protected:
    bool IsOpen() const { return Dialog() && Dialog()->IsVisible() == 1; }
};

TEST_F(WaitJoin, PendingJoinerLoopsUntilTheGameStarts) {
    Drive(IDC_WAIT_JOIN);
    Line("103 161 0");
    Line("103 163 acct1 0 1 21 98");
    ASSERT_TRUE(IsOpen());
    for (int id : kWaitJoinItems) {
        SCOPED_TRACE(id);
        const int frames = static_cast<int>(guiSendMessage(Item(id), GUIM_ANIMATION_GETFRAMECOUNT, 0, 0));
        ASSERT_GT(frames, 1);
        EXPECT_EQ(ShownFrame(id), 0);
        Item(id)->Update(WAIT_JOIN_FRAME_MS - 1);
        EXPECT_EQ(ShownFrame(id), 0) << "a frame lasts 150 ms";
        Item(id)->Update(1);
        EXPECT_EQ(ShownFrame(id), 1);
        for (int frame = 2; frame < frames; ++frame)
            Item(id)->Update(WAIT_JOIN_FRAME_MS);
        EXPECT_EQ(ShownFrame(id), frames - 1);
        for (int lap = 0; lap < 3; ++lap) {
            Item(id)->Update(WAIT_JOIN_FRAME_MS);
            EXPECT_EQ(ShownFrame(id), 0) << "after the last frame the first again, lap " << lap;
            for (int frame = 1; frame < frames; ++frame)
                Item(id)->Update(WAIT_JOIN_FRAME_MS);
        }
    }
    Line("103 152");
    EXPECT_FALSE(IsOpen());
    for (int id : kWaitJoinItems)
        EXPECT_EQ(guiSendMessage(Item(id), GUIM_ANIMATION_ISSTOPPED, 0, 0), 1) << id;
}

} // namespace
} // namespace dialogs_test
