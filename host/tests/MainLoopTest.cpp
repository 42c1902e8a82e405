// The main loop with an injected clock: frame pacing across the 32-bit wrap, the
// pass structure, the cursor rule and avatar polling.
#include <gtest/gtest.h>

#include "HostFakes.h"
#include "StringResource.h"
#include "graphics/ScreenBuffers.h"
#include "TraceClient.h"
#include "plat/Clock.h"
#include "plat/MessageQueue.h"

using namespace hosttest;

namespace {

uint32_t g_now = 0;
// A plain function over a global, so a test moves time by assigning g_now and no real waiting is
// involved.
uint32_t FakeClock() {
    return g_now;
}

// Sets up a 2 x 2 screen, a client and a server, and ties the loop's globals to them. The hooks
// capture this, so a fixture must stay where it was built.
struct LoopFixture : HostFixture {
    LoopFixture() {
        plat::setClockSource(&FakeClock);
        g_now = 1000;
        client.screen.assign(4, 0);
        steps.service.onGetScreenBuffer = [this] { return &buffer; };
        steps.service.onScreenBufferBits = [](ScreenBuffer* b) { return b->bits; };
        steps.service.onScreenBufferWidth = [](ScreenBuffer* b) { return b->width; };
        steps.service.onScreenBufferHeight = [](ScreenBuffer* b) { return b->height; };
        // The buffer must point at the client's own pixels, since Render presents nothing when the
        // two differ. A test that swaps the screen has to set this pointer again.
        buffer.bits = client.screen.data();
        buffer.width = 2;
        buffer.height = 2;
        // Each frame draws, as the table's frames draw while anything changes.
        client.onUpdateGraphic = [this] {
            MarkScreenBufferDrawn(&buffer);
            return 0;
        };
        MJEntry().SetServer(&server);
        MJEntry().SetClient(&client);
        Host().client = &client;
        plat::Msg msg;
        // The message queue outlives a single test. A leftover message would use up a pass and
        // shift the frame counts, so the queue is emptied first.
        while (plat::peekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE)) {
        }
    }
    ~LoopFixture() { plat::setClockSource(nullptr); }
    // Counts the frames the client was asked for. steps.draws counts presents instead, and the two
    // part ways when a frame draws nothing.
    int frames() const { return client.calls.count("UpdateGraphic"); }
    ScreenBuffer buffer;
};

TEST(FramePacing, FirstPassThenEvery66MsAcrossTheWrap) {
    LoopFixture f;
    CMainLoop& loop = MainLoop();
    struct Step {
        uint32_t now;
        // The running total after the pass, not the number of frames in that pass.
        int frames;
    };
    // First pass draws at once; 65 ms later nothing; 66 ms later a frame.
    for (Step s : {Step{1000, 1}, Step{1065, 1}, Step{1066, 2}, Step{1132, 3}, Step{1197, 3}}) {
        // Time is measured from the last frame: 1066 - 1000 and 1132 - 1066 are both 66 and draw,
        // while 1197 - 1132 is 65 and does not.
        g_now = s.now;
        loop.RunPass();
        EXPECT_EQ(f.frames(), s.frames) << s.now;
    }
    // Moves the last frame to just before the wrap. Unsigned subtraction gives 0x40 - 0xFFFFFFF0 =
    // 0x50, or 80 ms, so a frame is due.
    loop.State().lastFrameTime = 0xFFFFFFF0u;
    g_now = 0x40; // 0x50 ms after, across the wrap
    loop.RunPass();
    EXPECT_EQ(f.frames(), 4);
    // One millisecond later nothing is drawn, which shows that the last frame time became 0x40
    // after the wrap.
    g_now = 0x41;
    loop.RunPass();
    EXPECT_EQ(f.frames(), 4);
    // Presents match frames here because the fixture's client marks the buffer as drawn in each
    // frame.
    EXPECT_EQ(f.steps.draws, 4);
}

TEST(FramePacing, ARedrawRequestDrawsOnEveryIdlePass) {
    LoopFixture f;
    // With an empty hook the request flag stays set. The clock stands still at 1000, so after the
    // first pass the request alone causes the frames.
    f.client.onClearRedrawRequest = [] {}; // the client keeps asking
    f.client.redrawRequested = 1;
    for (int i = 0; i < 5; ++i)
        MainLoop().RunPass();
    EXPECT_EQ(f.frames(), 5);
    EXPECT_EQ(f.client.calls.count("ClearRedrawRequest"), 4); // not before the first frame
}

TEST(FramePacing, QueuedMessagesStarveFrames) {
    LoopFixture f;
    // One message for each of the five passes below, so none of them finds the queue empty.
    for (int i = 0; i < 5; ++i)
        plat::postThreadMessage(plat::messageThreadId(), plat::WM_USER + 50, 0, 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(MainLoop().RunPass(), CMainLoop::Pass::Continue);
    // The server is updated on each pass, also when a message is taken; polling keys and drawing
    // wait for a pass without one.
    EXPECT_EQ(f.server.calls.count("Update"), 5);
    EXPECT_EQ(f.frames(), 0);
    EXPECT_EQ(f.steps.calls.count("UpdateKeyState"), 0);
    MainLoop().RunPass();
    EXPECT_EQ(f.frames(), 1);
}

// The shipped sleep also watches what the next peek would poll; through it the loop
// still takes one message a pass, and only a pass without one polls keys, draws when
// due and sleeps its 1 ms.
TEST(FramePacing, OneMessageAPassThroughTheIdleSleep) {
    LoopFixture f;
    // Runs the real idle wait with 0 ms, so its look at the queue is exercised without slowing the
    // test. The fake platform still records the requested sleep.
    f.platform.onSleep = [](uint32_t) { plat::idleSleepMs(0); };
    CMainLoop& loop = MainLoop();
    loop.RunPass();
    for (int i = 0; i < 2; ++i)
        plat::postThreadMessage(plat::messageThreadId(), plat::WM_USER + 50, 0, 0);
    // A frame is now due, yet the next two passes each take a message, so the sleep and the key
    // poll of the first pass remain the only ones.
    g_now += kFrameIntervalMs;
    loop.RunPass();
    loop.RunPass();
    EXPECT_EQ(f.platform.sleeps, std::vector<uint32_t>{1});
    EXPECT_EQ(f.steps.calls.count("UpdateKeyState"), 1);
    EXPECT_EQ(f.frames(), 1);
    // The queue is empty again, so this pass polls keys, draws the overdue frame and sleeps. A
    // message still waiting would have prevented all three.
    loop.RunPass();
    EXPECT_EQ(f.platform.sleeps, (std::vector<uint32_t>{1, 1})) << "both messages were taken";
    EXPECT_EQ(f.steps.calls.count("UpdateKeyState"), 2);
    EXPECT_EQ(f.frames(), 2);
}

TEST(FramePacing, PostedCloseOrQuitEndsTheLoop) {
    for (uint32_t message : {plat::WM_CLOSE, plat::WM_QUIT}) {
        // A new fixture for each message, so the second one starts with an empty queue and a fresh
        // loop.
        LoopFixture f;
        plat::postThreadMessage(plat::messageThreadId(), message, 0, 0);
        EXPECT_EQ(MainLoop().RunPass(), CMainLoop::Pass::Leave);
    }
}

TEST(LostConnection, TheBoxIsShownOnceAndTheTableLeavesAsQuittingDoes) {
    LoopFixture f;
    ASSERT_EQ(MJEntry().Connect("127.0.0.1", 7000), 1);
    // While the connection lives, a pass neither shows a box nor leaves.
    EXPECT_EQ(MainLoop().RunPass(), CMainLoop::Pass::Continue);
    EXPECT_TRUE(f.platform.boxes.empty());
    f.server.finished = 1; // the game server closed the connection
    // The pass that notices the loss still returns Continue: it shows the box and calls QuitGame,
    // and the pass after it leaves.
    EXPECT_EQ(MainLoop().RunPass(), CMainLoop::Pass::Continue);
    ASSERT_EQ(f.platform.boxes.size(), 1u);
    EXPECT_EQ(f.platform.boxes[0].text, StringResourceText(16));
    EXPECT_EQ(f.platform.boxes[0].caption, StringResourceText(2));
    EXPECT_EQ(f.client.calls.count("QuitGame"), 1);
    EXPECT_EQ(MainLoop().RunPass(), CMainLoop::Pass::Leave);
    // finished is still 1 during the last pass, so a second box would have shown up here.
    EXPECT_EQ(f.platform.boxes.size(), 1u);
}

TEST(LostConnection, NoBoxWhenThePlayerLeftOrNeverConnected) {
    {
        LoopFixture f;
        ASSERT_EQ(MJEntry().Connect("127.0.0.1", 7000), 1);
        // Quitting comes before the lost connection: with both flags set the loop leaves without a
        // box.
        f.client.quitGame = 1;
        f.server.finished = 1;
        EXPECT_EQ(MainLoop().RunPass(), CMainLoop::Pass::Leave);
        EXPECT_TRUE(f.platform.boxes.empty());
    }
    {
        LoopFixture f;
        // finished matters only after a successful Connect. Without that condition a table that
        // never reached its server would report a lost connection.
        f.server.connectResult = 0;
        EXPECT_EQ(MJEntry().Connect("127.0.0.1", 7000), 0);
        f.server.finished = 1; // a failed connect: the table stays as it is
        EXPECT_EQ(MainLoop().RunPass(), CMainLoop::Pass::Continue);
        EXPECT_TRUE(f.platform.boxes.empty());
    }
}

TEST(FramePacing, RenderTakesBitsAndSizeFromOneBuffer) {
    LoopFixture f;
    Render();
    EXPECT_EQ(f.steps.calls.argsOf("DrawPic16"), std::vector<std::string>{"0, 0, 2, 2, 2, 2"});
    uint16_t other[4];
    f.buffer.bits = other; // the presented buffer is not the client's
    Render();
    f.client.screen.clear(); // no picture
    Render();
    // Of the three calls only the first presents: the other two have foreign pixels and an empty
    // screen.
    EXPECT_EQ(f.steps.draws, 1);
}

TEST(FramePacing, AFrameThatDrewNothingPresentsNothing) {
    LoopFixture f;
    CMainLoop& loop = MainLoop();
    loop.RunPass();
    ASSERT_EQ(f.steps.draws, 1);
    f.client.onUpdateGraphic = [] { return 0; }; // a still table: the scene drew nothing
    // The times are 66 ms apart, so each pass is due for a frame. The frame total grows from 1 to
    // 4 while the presents stay at 1.
    for (uint32_t now : {1066u, 1132u, 1198u}) {
        g_now = now;
        loop.RunPass();
    }
    EXPECT_EQ(f.frames(), 4) << "frames keep their pace";
    EXPECT_EQ(f.steps.draws, 1) << "and present nothing";
    MarkScreenBufferDrawn(&f.buffer); // a change drawn outside a frame is presented with the next
    g_now = 1264;
    loop.RunPass();
    EXPECT_EQ(f.steps.draws, 2);
    // Another buffer of the same version still counts as new pixels.
    std::vector<uint16_t> other(4, 0);
    // Swapping gives the client other storage without marking anything drawn, so only the changed
    // address can cause the next present.
    f.client.screen.swap(other);
    f.buffer.bits = f.client.screen.data();
    g_now = 1330;
    loop.RunPass();
    EXPECT_EQ(f.steps.draws, 3);
}

// A present of the pixels presented last looks only at the rows drawn into since; other
// pixels, and rows a failed present did not take, are looked at whole.
TEST(FramePacing, APresentIsLimitedToTheRowsDrawnSinceTheLast) {
    LoopFixture f;
    // Nothing has been presented yet, so the first present covers the whole height, rows 0 to 2.
    // The second number of a range is exclusive: 1, 2 means row 1 alone.
    Render();
    MarkScreenBufferDrawn(&f.buffer, 1, 2);
    Render();
    MarkScreenBufferDrawn(&f.buffer, 0, 1);
    // This present fails, so row 0 stays unshown. After the next mark, of row 1 alone, the limit
    // is therefore 0, 2 and not 1, 2.
    f.steps.presents = 0;
    Render();
    f.steps.presents = 1;
    MarkScreenBufferDrawn(&f.buffer, 1, 2);
    Render();
    std::vector<uint16_t> other(4, 0);
    f.client.screen.swap(other);
    f.buffer.bits = f.client.screen.data();
    // Only row 1 is marked, but the pixels are at a new address, so the limit is again the whole
    // height.
    MarkScreenBufferDrawn(&f.buffer, 1, 2);
    Render();
    EXPECT_EQ(f.steps.calls.argsOf("LimitNextPresentToRows"),
              (std::vector<std::string>{"0, 2", "1, 2", "0, 1", "0, 2", "0, 2"}));
    // Rows drawn apart are limited run by run.
    f.steps.calls = {};
    f.buffer.ForgetDrawn();
    f.buffer.version = 0;
    MarkScreenBufferDrawn(&f.buffer, 0, 1);
    MarkScreenBufferDrawn(&f.buffer, 3, 4);
    // One Render gives two limits here. A single range from 0 to 4 would also take in rows 1 and
    // 2, which were not drawn.
    Render();
    EXPECT_EQ(f.steps.calls.argsOf("LimitNextPresentToRows"), (std::vector<std::string>{"0, 1", "3, 4"}));
}

TEST(Cursor, EdgesAreInsideAndStatesFollowTheCrossings) {
    struct Row {
        int x, y;
        int systemCursor; // SystemCursorConfig: 1 hides over the client area
        // The states the cursor is set to, in order; empty when no crossing was seen.
        std::vector<bool> states;
    };
    // The area is 800 x 600 and its far edge counts as inside, so 800, 600 changes nothing while
    // 801 does. The pointer is taken to start inside, which is why a first position outside
    // already counts as a crossing.
    for (const Row& row : {Row{800, 600, 1, {}}, Row{801, 10, 1, {true}}, Row{-1, 10, 1, {true}},
                           Row{10, -1, 0, {true}}, Row{10, 601, 0, {true}}}) {
        LoopFixture f;
        f.steps.service.onSystemCursorConfig = [&] { return row.systemCursor; };
        f.platform.cursor = {row.x, row.y};
        MainLoop().CursorStep();
        EXPECT_EQ(f.platform.cursorStates, row.states) << row.x << "," << row.y;
    }
    for (int config : {1, 0}) {
        LoopFixture f;
        f.steps.service.onSystemCursorConfig = [&] { return config; };
        // Six positions give four crossings: out at -5, in at 5, out at 900 and in at 0. The steps
        // to -6 and to 6, 6 stay on the same side and set nothing.
        for (plat::Point p : {plat::Point{-5, 0}, plat::Point{-6, 0}, plat::Point{5, 5}, plat::Point{6, 6},
                              plat::Point{900, 5}, plat::Point{0, 0}}) {
            f.platform.cursor = p;
            MainLoop().CursorStep();
        }
        // Leaving shows the cursor under either setting; entering hides it only when the setting
        // is 1.
        std::vector<bool> expected{true, config != 1, true, config != 1};
        EXPECT_EQ(f.platform.cursorStates, expected) << config;
    }
}

// A pass looks at the pointer only when the display has been read since it last did:
// the pointer and the window move only as the display's events tell.
TEST(Cursor, APassLooksAtThePointerOnlyAfterTheDisplayWasRead) {
    LoopFixture f;
    // Holds the count of display reads, so that raising it by hand below is the one sign that new
    // events came in.
    f.platform.displayReadsHeld = true;
    f.platform.cursor = {-5, 0};
    MainLoop().RunPass();
    EXPECT_EQ(f.platform.cursorStates, std::vector<bool>{true}) << "the first pass looks";
    f.platform.cursor = {5, 5};
    MainLoop().RunPass();
    MainLoop().RunPass();
    EXPECT_EQ(f.platform.cursorStates, std::vector<bool>{true}) << "nothing read: not looked at";
    ++f.platform.displayReads;
    MainLoop().RunPass();
    EXPECT_EQ(f.platform.cursorStates.size(), 2u) << "read since: the crossing is seen";
}

// Adds one queued avatar, 42, with two layers, and replaces the calls that post a request and
// fetch its answer. Tests steer it through postResult, listResult and layerLimit, which the hooks
// read at call time, so they can be changed after construction.
struct AvatarFixture : LoopFixture {
    AvatarFixture() {
        AVATAR_CACHE entry;
        entry.nQORID = 42;
        steps.cache.push_back(entry);
        steps.queuedIds = {42};
        steps.service.now = 5000;
        steps.service.onGetAvatarLayerCount = [](int) { return 2; };
        steps.service.onGetAvatarData = [this](int, int index, int* layer, int* x, int*, tGraphic*,
                                               int* frames, IntList* order) {
            *layer = index + 1;
            *x = 7;
            *frames = 1;
            // Appends to the list and does not replace it, so a list that was not emptied between
            // layers would show up as 3, 3.
            order->push_back(3);
            return index < layerLimit ? 1 : 0;
        };
        Parts().listPost = [this](const char* id) {
            posts.push_back(id);
            return postResult;
        };
        Parts().avatarList = [this](const char*, char* out) {
            std::snprintf(out, 256, "42 100 101");
            return listResult;
        };
        Host().murres.exports[5] = platform.libraries["..\\Murres.dll"].symbols["GetAvatarListPost"];
        Host().murres.exports[4] = platform.libraries["..\\Murres.dll"].symbols["GetAvatarList"];
    }
    // 1 means the answer is there at once; 0 leaves the avatar pending until a later delivery or a
    // timeout.
    int postResult = 0;
    int listResult = 1;
    // Layers from this index on fail; 2 lets both succeed.
    int layerLimit = 2;
    std::vector<std::string> posts;
};

TEST(AvatarPolling, AnImmediateAnswerIsDeliveredInTheSamePass) {
    AvatarFixture f;
    f.postResult = 1;
    // The numbers are copied out inside the hook, so the check does not depend on how long the
    // pointer stays good.
    std::vector<std::vector<int>> orders; // as the client reads them, during the call
    f.client.onOnAvatarLayerReceived = [&](int, int, int, int, tGraphic, int, const int* order, int count) {
        orders.emplace_back(order, order + count);
    };
    EXPECT_TRUE(MainLoop().AvatarPolling());
    EXPECT_EQ(f.posts, std::vector<std::string>{"42"});
    EXPECT_EQ(orders, (std::vector<std::vector<int>>{{3}, {3}}));
    EXPECT_EQ(f.client.calls.argsOf("OnAvatarReceived"), std::vector<std::string>{"42"});
    // The layer data is released once for the avatar, not once for each layer.
    EXPECT_EQ(f.steps.service.calls.argsOf("FreeAvatarData"), std::vector<std::string>{"42"});
    EXPECT_FALSE(MainLoop().State().avatarPending);
    EXPECT_STREQ(f.steps.cache.front().szHandle, "42 100 101");
}

TEST(AvatarPolling, SilenceRepostsOnceThenRelines) {
    AvatarFixture f;
    CMainLoop& loop = MainLoop();
    ASSERT_TRUE(loop.AvatarPolling());
    EXPECT_TRUE(loop.State().avatarPending);
    EXPECT_EQ(f.steps.cache.front().requestTime, 5000u);
    // The request went out at 5000 and the timeout needs more than 50000 ms: 55000 is still in
    // time, 55001 is not.
    f.steps.service.now = 5000 + 50000;
    loop.AvatarPolling();
    EXPECT_EQ(f.posts.size(), 1u); // exactly 50 s is not yet a timeout
    f.steps.service.now = 5000 + 50001;
    loop.AvatarPolling();
    EXPECT_EQ(f.posts.size(), 2u);
    EXPECT_EQ(f.steps.cache.front().retryCount, 1);
    // The repost restarted the wait, so another 50001 ms are needed. With the one retry used up,
    // the avatar goes back into the queue and no third request is posted in this pass.
    f.steps.service.now += 50001;
    loop.AvatarPolling();
    EXPECT_EQ(f.posts.size(), 2u);
    EXPECT_EQ(f.steps.calls.argsOf("RelineAvatar"), std::vector<std::string>{"42"});
    EXPECT_FALSE(loop.State().avatarPending);
    EXPECT_EQ(f.steps.cache.front().queued, 1);
    // Requested afresh when it comes up again.
    loop.AvatarPolling();
    EXPECT_EQ(f.posts.size(), 3u);
}

TEST(AvatarPolling, PendingTimeoutWorksAcrossTheWrap) {
    AvatarFixture f;
    f.steps.service.now = 0xFFFFFF00u;
    MainLoop().AvatarPolling();
    // 0x100 - 0xFFFFFF00 is 0x200 in unsigned arithmetic, far below the timeout. Taken as a plain
    // comparison, the request would seem to lie in the future.
    f.steps.service.now = 0x100; // 512 ms later
    MainLoop().AvatarPolling();
    EXPECT_EQ(f.posts.size(), 1u);
}

TEST(AvatarPolling, APostedAnswerClearsThePendingAvatar) {
    AvatarFixture f;
    MainLoop().AvatarPolling();
    ASSERT_TRUE(MainLoop().State().avatarPending);
    EXPECT_TRUE(DeliverAvatar(42)); // what LM_AVATAR_ARRIVAL runs
    EXPECT_FALSE(MainLoop().State().avatarPending);
}

TEST(AvatarPolling, AFailedLayerStillFinishesTheAvatar) {
    AvatarFixture f;
    // Layer 0 succeeds and layer 1 fails: one layer is delivered and one box shown, yet the client
    // still hears that the avatar is done and its data is released.
    f.layerLimit = 1;
    EXPECT_TRUE(DeliverAvatar(42));
    ASSERT_EQ(f.platform.boxes.size(), 1u);
    EXPECT_EQ(f.platform.boxes[0].text, "Acquire avatar data error!");
    EXPECT_EQ(f.client.calls.count("OnAvatarLayerReceived"), 1);
    EXPECT_EQ(f.client.calls.count("OnAvatarReceived"), 1);
    EXPECT_EQ(f.steps.service.calls.count("FreeAvatarData"), 1);
}

TEST(AvatarPolling, AnAvatarTheCacheCannotBuildEndsTheLoop) {
    AvatarFixture f;
    // The immediate answer brings the failing build into this same pass, which must then end the
    // loop.
    f.postResult = 1;
    f.steps.avatarReceivedResult = 0;
    EXPECT_EQ(MainLoop().RunPass(), CMainLoop::Pass::Leave);
    ASSERT_EQ(f.platform.boxes.size(), 1u);
    EXPECT_EQ(f.platform.boxes[0].text, "Avatar received process error!");
    EXPECT_TRUE(f.platform.boxes[0].owned || Host().mainWindow == nullptr);
}

} // namespace
