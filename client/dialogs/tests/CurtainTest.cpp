// The curtain and the ribbon through the real toolkit, from the runtime tree's
// scripts, on the table's clock: each picture runs its own path, the timer goes once
// both are run, a rise ends the dialog, and the ribbon ends itself on its last frame.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "CGDialog.h"
#include "CMJ16.h"
#include "ColoredRibbonProc.h"
#include "CurtainIds.h"
#include "CurtainProc.h"
#include "DialogIds.h"
#include "DialogsFixture.h"
#include "GuiSendPost.h"
#include "GuiTimers.h"
#include "TableNotices.h"

namespace dialogs_test {
namespace {

using Path = std::vector<CURTAIN_POINT>;

// Builds a short path with known corners: x climbs by 1 from x0 and y climbs by 10 until it is 0
// at the last point. Points(3, 200) gives (200, -20), (201, -10), (202, 0), and a count of 0 gives
// an empty path.
Path Points(int count, int x0) {
    Path path;
    for (int i = 0; i < count; ++i)
        path.push_back({x0 + i, -10 * (count - 1 - i)});
    return path;
}

// Starts every test with the curtain loaded but not dropped. The four paths are globals filled by
// LoadCurtain, so a test may overwrite them after SetUp and the next drop or rise runs the new
// points.
class Curtain : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        client->UpdateData(); // the table's clock from here
        ASSERT_EQ(client->LoadCurtain(), 1);
        Drive(IDC_CURTAIN);
        ASSERT_NE(Dialog(), nullptr);
        // Taken after the load, so that Running() sees only timers started later and does not
        // depend on how many the table already holds.
        timers = guiTimerCount();
    }
    void TearDown() override {
        // The paths are globals and outlive the client, so they are emptied here to keep one
        // test's points out of the next.
        for (Path* path :
             {&g_vCurtainPrimaryDown, &g_vCurtainPrimaryUp, &g_vCurtainSecondaryDown, &g_vCurtainSecondaryUp})
            path->clear();
        DialogsTest::TearDown();
    }
    // One step of the curtain's timer and its delivery.
    void Tick(uint32_t ms = CURTAIN_STEP_MS) {
        // The clock moves first so that the update finds the timer due; the dispatch comes last
        // because it delivers what the update queued.
        service.now += ms;
        client->UpdateData();
        guiDispatchMessages();
    }
    std::pair<int, int> At(int id) const {
        CGObject* picture = Item(id);
        // A missing picture gives (-9999, -9999), which lies on none of the paths made here, so a
        // comparison fails with readable numbers instead of following a null pointer.
        return picture ? std::pair{picture->GetX(), picture->GetY()} : std::pair{-9999, -9999};
    }
    bool Running() const { return guiTimerCount() > timers; }
    bool Open() const { return Dialog() && Dialog()->IsVisible() == 1; }

    int timers = 0;
};

TEST_F(Curtain, TheShippedPathsAreReadInTheirOrder) {
    EXPECT_FALSE(Open()) << "built hidden";
    for (const Path* path :
         {&g_vCurtainPrimaryDown, &g_vCurtainPrimaryUp, &g_vCurtainSecondaryDown, &g_vCurtainSecondaryUp})
        EXPECT_FALSE(path->empty());
    // Down ends where up starts, for each picture.
    EXPECT_EQ(g_vCurtainPrimaryDown.back().y, g_vCurtainPrimaryUp.front().y);
    EXPECT_EQ(g_vCurtainSecondaryDown.back().y, g_vCurtainSecondaryUp.front().y);
    // Unequal lengths mean the shipped scripts themselves need one picture to rest while the other
    // goes on.
    EXPECT_NE(g_vCurtainPrimaryDown.size(), g_vCurtainSecondaryDown.size()) << "paths of different lengths";
}

// The paths are read in order and the reading stops at the first missing script:
// the later paths stay empty and their scripts are not even opened.
TEST_F(Curtain, TheLoaderStopsAtTheFirstMissingScript) {
    std::vector<std::string> opened;
    // Kept for two uses: the replacement passes the other scripts on to it, and it is put back
    // after the load.
    const auto open = service.onOpenResourceScript;
    service.onOpenResourceScript = [&](const char* path) -> ResourceScript* {
        const std::string name = path ? path : "";
        // Keeps the bare file name. Without a separator find_last_of gives npos, and npos + 1
        // wraps to 0, so the whole name is kept.
        opened.push_back(name.substr(name.find_last_of("\\/") + 1));
        if (opened.back() == "curtain_primary_trace_up.txt")
            return nullptr;
        return open(path);
    };
    // SetUp has already loaded the curtain once; clearing the log makes the count below belong to
    // the second load alone.
    toolkit_test::TestLog().lines.clear();
    // The load in SetUp filled all four paths, so the empty ones below also show that a failed
    // load leaves no earlier points behind.
    EXPECT_EQ(client->LoadCurtain(), 0);
    // The replacement captures this test's locals by reference, so it must be gone before the body
    // returns and TearDown runs.
    service.onOpenResourceScript = open;
    EXPECT_FALSE(g_vCurtainPrimaryDown.empty());
    EXPECT_TRUE(g_vCurtainPrimaryUp.empty());
    EXPECT_TRUE(g_vCurtainSecondaryDown.empty());
    EXPECT_TRUE(g_vCurtainSecondaryUp.empty());
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "curtain_secondary_trace_down.txt"), 0);
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "curtain_secondary_trace_up.txt"), 0);
    const auto& lines = toolkit_test::TestLog().lines;
    EXPECT_EQ(
        std::count(lines.begin(), lines.end(), "CMJ16::LoadCurtain: curtain_primary_trace_up.txt missing!"),
        1);
}

TEST_F(Curtain, TheShorterPathRestsWhileTheLongerGoesOnAndTheTimerStopsWithBoth) {
    // The lengths are crossed: the primary path is the longer one going down (5 against 3) and the
    // shorter one going up (3 against 5), so each picture has to wait for the other once.
    g_vCurtainPrimaryDown = Points(5, 100);
    g_vCurtainSecondaryDown = Points(3, 200);
    g_vCurtainPrimaryUp = Points(3, 300);
    g_vCurtainSecondaryUp = Points(5, 400);
    client->DropCurtain();
    EXPECT_TRUE(Open());
    EXPECT_EQ(service.calls.argsOf("PlaySoundEffect"), std::vector<std::string>{"23"});
    // The first tick shows point 0, not point 1. Over the five ticks the primary x runs 100 to
    // 104, while the secondary goes 200, 201, 202 and then stays at 202.
    for (int tick = 0; tick < 5; ++tick) {
        SCOPED_TRACE(tick);
        // Checked before each tick: the timer has to be alive up to the fifth one, although the
        // secondary path has been run since the third.
        EXPECT_TRUE(Running());
        Tick();
        const size_t p = static_cast<size_t>(tick);
        const size_t s = static_cast<size_t>(std::min(tick, 2));
        EXPECT_EQ(At(IDC_STATIC_CURTAIN_PRIMARY), (std::pair{100 + tick, g_vCurtainPrimaryDown[p].y}));
        EXPECT_EQ(At(IDC_STATIC_CURTAIN_SECONDARY),
                  (std::pair{200 + static_cast<int>(s), g_vCurtainSecondaryDown[s].y}));
    }
    EXPECT_FALSE(Running()) << "both paths run";
    EXPECT_TRUE(Open()) << "a dropped curtain stays";
    // A long pass after the timer has stopped must move nothing, so the primary stays on its last
    // point, (104, 0).
    Tick(1000);
    EXPECT_EQ(At(IDC_STATIC_CURTAIN_PRIMARY), (std::pair{104, 0}));

    // Rising: now the secondary path is the longer one, and its end ends the dialog.
    client->RiseCurtain();
    // The calls were not cleared since the drop, so a size of 1 is that drop's own sound.
    EXPECT_EQ(service.calls.argsOf("PlaySoundEffect").size(), 1u) << "the rise is silent";
    // Four ticks finish the primary's three points at (302, 0) and put the secondary on index 3 of
    // 5, which is (403, -10). One point is left, so the dialog must still be open.
    for (int tick = 0; tick < 4; ++tick)
        Tick();
    EXPECT_EQ(At(IDC_STATIC_CURTAIN_PRIMARY), (std::pair{302, 0}));
    EXPECT_EQ(At(IDC_STATIC_CURTAIN_SECONDARY), (std::pair{403, -10}));
    EXPECT_TRUE(Open());
    Tick();
    EXPECT_FALSE(Open());
    EXPECT_FALSE(Running());
}

TEST_F(Curtain, EmptyPathsStopAtTheFirstTick) {
    g_vCurtainPrimaryDown.clear();
    g_vCurtainSecondaryDown.clear();
    g_vCurtainPrimaryUp.clear();
    g_vCurtainSecondaryUp.clear();
    client->DropCurtain();
    // With no points there is nothing to place; the tick only finds both paths run and stops the
    // timer. What follows depends on the direction: the drop stays open and the rise closes.
    Tick();
    EXPECT_FALSE(Running());
    EXPECT_TRUE(Open());
    client->RiseCurtain();
    Tick();
    EXPECT_FALSE(Running());
    EXPECT_FALSE(Open()) << "a rise ends the dialog";
}

TEST_F(Curtain, ARiseWithoutADropRunsHiddenAndLeavesNoTimer) {
    client->RiseCurtain();
    EXPECT_TRUE(Running());
    // The sum of both lengths is at least the longer one, so the loop covers the whole rise
    // whatever the scripts hold.
    for (size_t tick = 0; tick < g_vCurtainPrimaryUp.size() + g_vCurtainSecondaryUp.size(); ++tick)
        Tick();
    EXPECT_FALSE(Running());
    EXPECT_FALSE(Open());
}

TEST_F(Curtain, AnEndByAnotherWayTakesTheTimer) {
    client->DropCurtain();
    Tick();
    ASSERT_TRUE(Running());
    // Ended in the middle of the drop, when no path has reached the end that would normally stop
    // the timer.
    guiEndDialog(Dialog());
    EXPECT_FALSE(Running());
}

TEST_F(Curtain, OnlyTheTablesNoticesMoveIt) {
    GUINOTIFY notify;
    // The code is the right one here and only the sender is wrong, so it is the sender check that
    // must turn it away.
    notify.nSenderId = 2000;
    notify.nCode = TN_CURTAIN_DROP;
    guiSendMessage(Dialog(), GUIM_NOTIFY, 2000, guiPtrL(&notify));
    EXPECT_FALSE(Running()) << "a seat panel's notice is not the table's";
    // Now the notice comes by the table's own way but with a code that is not the curtain's, so
    // again no timer may start.
    client->NotifyObject(Dialog(), 31);
    EXPECT_FALSE(Running());
}

TEST_F(Curtain, TheRibbonPlaysOnceAndEndsItselfEveryTimeItIsReleased) {
    Drive(IDC_COLORED_RIBBON);
    // The second round shows that the animation starts over from its beginning and does not stay
    // on the last frame of the first.
    for (int release = 0; release < 2; ++release) {
        SCOPED_TRACE(release);
        service.calls.clear();
        client->ReleaseColoredRibbon();
        ASSERT_NE(Dialog(), nullptr);
        EXPECT_TRUE(Dialog()->IsVisible());
        EXPECT_EQ(service.calls.argsOf("PlaySoundEffect"), std::vector<std::string>{"24"});
        EXPECT_EQ(Item(IDC_ANIMATION_RIBBON_MIRRORED)->GetMirror(), 1);
        // The count is asked of the control, so the test follows the shipped animation and not a
        // fixed number.
        const int frames =
            static_cast<int>(guiSendMessage(Item(IDC_ANIMATION_RIBBON), GUIM_ANIMATION_GETFRAMECOUNT, 0, 0));
        ASSERT_GT(frames, 1);
        // With 10 frames, 8 ticks must leave the ribbon showing and 10 must have ended it. The
        // check that there is more than one frame keeps this bound from going negative.
        for (int f = 0; f < frames - 2; ++f)
            Tick(RIBBON_FRAME_MS);
        EXPECT_TRUE(Dialog()->IsVisible()) << "still falling";
        Tick(RIBBON_FRAME_MS);
        Tick(RIBBON_FRAME_MS);
        EXPECT_FALSE(Dialog()->IsVisible()) << "ended on its last frame";
    }
}

} // namespace
} // namespace dialogs_test
