// Frame animations and medal animations: play ranges, counted and endless plays,
// frame events reported to the parent, and the step table of medals.
#include "CGAnimation.h"
#include "CMedalAnimation.h"
#include "WidgetFixture.h"

using namespace widget_test;

namespace {

class Animations : public WidgetTest {
protected:
    // The id 31 given here is what a frame event later carries in wParam.
    CGAnimation* Strip(int frames, uint32_t interval = 100) {
        auto* a = Make<CGAnimation>(OBJ_ANIMATION, 31, 0, 0, 20, 10);
        a->SetFrameCount(frames);
        a->SetInterval(interval);
        return a;
    }
    // Both ends of the range share wParam, first frame first, and lParam holds the number of
    // plays, with -1 for endless.
    GUIRESULT Play(CGAnimation* a, int from, int to, int loops) {
        return Send(a, GUIM_ANIMATION_PLAY, guiMakeCommand(from, to), loops);
    }
    // The frames after each update of `ms`, while it plays (at most `steps`).
    std::vector<int> Run(CGAnimation* a, int steps, int ms = 100) {
        std::vector<int> frames;
        // The stop test comes before the update, so the update that ends the play still adds its
        // frame to the list.
        for (int i = 0; i < steps && !Send(a, GUIM_ANIMATION_ISSTOPPED); ++i) {
            a->Update(ms);
            frames.push_back(static_cast<int>(Send(a, GUIM_ANIMATION_GETFRAME)));
        }
        return frames;
    }
    // Pairs the frame with the key it was registered under, in the order the events fired.
    std::vector<std::pair<int, int>> Events() const {
        std::vector<std::pair<int, int>> out;
        for (const auto& r : Notifies()) {
            EXPECT_EQ(r.notify.nCode, GUIN_ANIMATION_FRAMEEVENT);
            out.emplace_back(static_cast<int>(r.notify.nValue[0]), static_cast<int>(r.notify.nValue[1]));
        }
        return out;
    }
};

} // namespace

TEST_F(Animations, PlaySequences) {
    struct Row {
        const char* name;
        int from, to, loops;
        // The update that ends a play repeats the last frame: 0 to 2 played twice gives 1, 2, 0,
        // 1, 2 and then 2 again. A count of 0 acts as one play, since the backwards row holds 0
        // and does not return to 5.
        std::vector<int> frames;
    } rows[] = {
        {"backwards", 5, 0, 0, {4, 3, 2, 1, 0, 0}},
        {"from equals to", 2, 2, 1, {2}},
        {"counted twice", 0, 2, 2, {1, 2, 0, 1, 2, 2}},
        {"endless wraps", 0, 1, -1, {1, 0, 1, 0, 1, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CGAnimation* a = Strip(6);
        ASSERT_EQ(Play(a, r.from, r.to, r.loops), 1);
        EXPECT_EQ(Run(a, 6), r.frames);
    }
}

TEST_F(Animations, CountedPlayAfterEndlessStopsAndEventsFire) {
    CGAnimation* a = Strip(3);
    Play(a, 0, 2, -1);
    // Four updates leave the endless play on frame 1, so the next play must reset both the frame
    // and the count.
    Run(a, 4);
    Play(a, 0, 2, 3);
    // Three plays of three frames take 9 updates, well short of the cap of 20, so the play itself
    // ended the run.
    EXPECT_EQ(Run(a, 20).size(), 9u);
    EXPECT_EQ(Send(a, GUIM_ANIMATION_ISSTOPPED), 1);

    toolkit_test::Inbox().clear();
    EXPECT_EQ(Send(a, GUIM_ANIMATION_ADDFRAMEEVENT, 2, guiMakeCommand(77, 2)), 1);
    EXPECT_EQ(Send(a, GUIM_ANIMATION_ADDFRAMEEVENT, 1, guiMakeCommand(5, 0)), 1);
    Play(a, 0, 2, 1);
    Run(a, 10);
    // Frame 1 once; frame 2 on arrival and again at the stop.
    EXPECT_EQ(Events(), (std::vector<std::pair<int, int>>{{1, 5}, {2, 77}, {2, 77}}));
    EXPECT_EQ(Notifies()[0].wParam, 31u);
}

TEST_F(Animations, EventSlotsAndFrames) {
    CGAnimation* a = Strip(4);
    for (int key = 0; key < 3; ++key)
        EXPECT_EQ(Send(a, GUIM_ANIMATION_ADDFRAMEEVENT, 1, guiMakeCommand(key, 1)), 1);
    // Three events fill frame 1. The fourth is refused until the one with key 1 is removed.
    EXPECT_EQ(Send(a, GUIM_ANIMATION_ADDFRAMEEVENT, 1, guiMakeCommand(9, 1)), 0);
    EXPECT_EQ(Send(a, GUIM_ANIMATION_REMOVEFRAMEEVENT, 1, 1), 1);
    EXPECT_EQ(Send(a, GUIM_ANIMATION_ADDFRAMEEVENT, 1, guiMakeCommand(9, 1)), 1);
    // A strip of 4 frames ends at frame 3, so frame 4 can take no event.
    EXPECT_EQ(Send(a, GUIM_ANIMATION_ADDFRAMEEVENT, 4, guiMakeCommand(9, 1)), 0);

    Play(a, 0, 3, -1);
    EXPECT_EQ(Send(a, GUIM_ANIMATION_SETFRAME, 9), 0);
    EXPECT_EQ(Send(a, GUIM_ANIMATION_ISSTOPPED), 1); // refused, still stopped
    EXPECT_EQ(a->SetFrame(3), 1);
    Play(a, 3, 1, -1);
    EXPECT_EQ(a->SetFrame(2), 0); // a reversed range admits no frame
    EXPECT_THROW(a->SetFrameCount(0), SysError);
}

TEST_F(Animations, OneFramePerUpdateAndIntervalZero) {
    CGAnimation* a = Strip(5);
    Play(a, 0, 4, -1);
    // 1000 ms is worth ten intervals of 100, but one update moves one frame. The 900 ms left over
    // let the next update step even with 0 ms.
    a->Update(1000);
    EXPECT_EQ(a->GetFrame(), 1);
    a->Update(0);
    EXPECT_EQ(a->GetFrame(), 2); // the remainder carries over

    // With no interval to wait for, each update moves one frame: 0 to 1 to 2.
    CGAnimation* zero = Strip(3, 0);
    Play(zero, 0, 2, -1);
    EXPECT_NO_THROW(zero->Update(16));
    EXPECT_NO_THROW(zero->Update(16));
    EXPECT_EQ(zero->GetFrame(), 2);
}

TEST_F(Animations, MedalStepsAndBlt) {
    auto* medal = Make<CMedalAnimation>(OBJ_MEDALANIMATION, 40, 0, 0, 24, 24);
    medal->SetGraphic(Picture(24 * 4, 24));
    medal->SetFrameCount(4);
    // Each step is a frame and its delay in ms. 99 + 1 ms ends step 0 and shows frame 3, 50 ms
    // ends step 1, 100 ms ends step 2 and shows frame 1, and the next 1 ms wraps to frame 0.
    MEDALSTEP steps[] = {{0, 100}, {3, 50}, {9, 100}, {1, 0}};
    medal->SetFrameDelay(steps, 4);
    medal->Play(0, 3, -1);
    std::vector<int> frames;
    for (int ms : {99, 1, 50, 100, 1, 1}) {
        medal->Update(ms);
        frames.push_back(medal->GetFrame());
    }
    // Step 2's frame 9 lies outside the range: frame 3 stays for its delay; delay 0 steps at once.
    EXPECT_EQ(frames, (std::vector<int>{0, 3, 3, 1, 0, 0}));
    blts.clear();
    // The frames lie side by side, 24 wide, so frame 2 is read from x = 2 x 24 = 48.
    medal->SetFrame(2);
    medal->Blt(screen, 0, 0, 0, 0, 24, 24, 255, 0);
    ASSERT_EQ(blts.size(), 1u);
    EXPECT_EQ(blts[0].srcX, 48);
}
