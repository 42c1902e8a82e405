/*
 * Tests the per-thread message queue and the idle sleep that watches sockets. The queue tests
 * post, peek, dispatch and send to a window whose procedure records what reaches it in g_received,
 * so a direct call can be told from a queued one. Worker threads post to that window to show that
 * messages cross threads and wake a waiting reader. The socket test needs no window: it alternates
 * sleeps, writes and questions over a socket pair.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "plat/Clock.h"
#include "plat/MessageQueue.h"

namespace {

// Shared by the tests because the window procedure is a plain function with no fixture to reach.
// SetUp empties it.
std::vector<plat::Msg> g_received;

intptr_t recordingProc(plat::WindowHandle w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    g_received.push_back(plat::Msg{w, message, wParam, lParam, 0});
    // One message answers with twice its wParam, so a test can see that a send returns the
    // procedure's own result.
    return message == plat::WM_USER + 50 ? static_cast<intptr_t>(wParam * 2) : 0;
}

class MessageQueueTest : public testing::Test {
protected:
    void SetUp() override {
        plat::registerClass("QueueTestClass", recordingProc);
        window = plat::createMessageWindow("QueueTestClass", "queue");
        ASSERT_NE(window, nullptr);
        // Cleared after the window exists, so anything received during creation does not upset the
        // counts.
        g_received.clear();
    }
    void TearDown() override {
        plat::destroyWindow(window);
        plat::Msg m;
        // The queue belongs to the thread, not the window, so leftovers would show up in the next
        // test.
        while (plat::peekMessage(&m, nullptr, 0, 0, plat::PM_REMOVE)) {
        }
    }
    // Waits for a message at most a few seconds, so a lost post fails instead of hanging.
    bool waitFor(plat::Msg* m) {
        uint32_t start = plat::tickCount();
        // The unsigned difference stays right when the tick counter wraps past zero.
        while (plat::tickCount() - start < 5000) {
            if (plat::peekMessage(m, nullptr, 0, 0, plat::PM_REMOVE))
                return true;
            plat::waitMessage(100);
        }
        return false;
    }
    plat::WindowHandle window = nullptr;
};

TEST_F(MessageQueueTest, KeepsOrderAndRemovesOnlyWhenAsked) {
    // Message number, wParam and lParam all derive from i, and lParam is negative to show that its
    // sign survives.
    for (uintptr_t i = 1; i <= 3; ++i)
        ASSERT_TRUE(plat::postMessage(window, plat::WM_USER + static_cast<uint32_t>(i), i,
                                      -static_cast<intptr_t>(i)));
    plat::Msg m;
    ASSERT_TRUE(plat::peekMessage(&m, nullptr, 0, 0, plat::PM_NOREMOVE));
    EXPECT_EQ(m.message, plat::WM_USER + 1);
    ASSERT_TRUE(plat::peekMessage(&m, nullptr, 0, 0, plat::PM_NOREMOVE));
    EXPECT_EQ(m.message, plat::WM_USER + 1) << "a peek without removal leaves the message first";

    // A range filter takes the middle one out of turn.
    ASSERT_TRUE(plat::peekMessage(&m, nullptr, plat::WM_USER + 2, plat::WM_USER + 2, plat::PM_REMOVE));
    EXPECT_EQ(m.wParam, 2u);
    EXPECT_EQ(m.lParam, -2);
    EXPECT_EQ(m.window, window);

    std::vector<uint32_t> order;
    while (plat::peekMessage(&m, nullptr, 0, 0, plat::PM_REMOVE))
        order.push_back(m.message);
    EXPECT_EQ(order, (std::vector<uint32_t>{plat::WM_USER + 1, plat::WM_USER + 3}));
    EXPECT_FALSE(plat::peekMessage(&m, nullptr, 0, 0, plat::PM_REMOVE));
}

TEST_F(MessageQueueTest, DispatchAndSendReachTheProcedure) {
    // 21 doubled by the procedure comes straight back.
    EXPECT_EQ(plat::sendMessage(window, plat::WM_USER + 50, 21, 0), 42);
    ASSERT_EQ(g_received.size(), 1u) << "a send is a direct call";
    plat::postMessage(window, plat::WM_USER + 51, 5, 6);
    EXPECT_EQ(g_received.size(), 1u) << "a post waits in the queue";
    plat::Msg m;
    ASSERT_TRUE(plat::peekMessage(&m, nullptr, 0, 0, plat::PM_REMOVE));
    // Peeking hands the message to the caller. The procedure runs at this call.
    plat::dispatchMessage(&m);
    ASSERT_EQ(g_received.size(), 2u);
    EXPECT_EQ(g_received[1].message, plat::WM_USER + 51);
    EXPECT_EQ(g_received[1].lParam, 6);
}

TEST_F(MessageQueueTest, PostFromAnotherThreadArrives) {
    std::thread worker([w = window] { plat::postMessage(w, plat::WM_USER + 2, 77, 0x1234); });
    plat::Msg m;
    ASSERT_TRUE(waitFor(&m));
    worker.join();
    EXPECT_EQ(m.window, window);
    EXPECT_EQ(m.message, plat::WM_USER + 2);
    EXPECT_EQ(m.wParam, 77u);
    EXPECT_EQ(m.lParam, 0x1234);
}

TEST_F(MessageQueueTest, GetMessageWakesForAWorkerAndEndsOnQuit) {
    std::thread worker([w = window] {
        // The delay gives the main thread time to be waiting inside getMessage when the post
        // arrives.
        plat::sleepMs(20);
        plat::postMessage(w, plat::WM_USER + 9, 0, 0);
    });
    plat::Msg m;
    ASSERT_EQ(plat::getMessage(&m), 1);
    EXPECT_EQ(m.message, plat::WM_USER + 9);
    worker.join();
    // The exit code travels in wParam. getMessage returns 0 for the quit message and 1 for the
    // ordinary one above, which is how a message loop knows when to end.
    plat::postQuitMessage(3);
    ASSERT_EQ(plat::getMessage(&m), 0);
    EXPECT_EQ(m.message, plat::WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
}

TEST_F(MessageQueueTest, ThreadMessagesAndDeadTargets) {
    uint32_t self = plat::messageThreadId();
    EXPECT_TRUE(plat::postThreadMessage(self, plat::WM_USER + 4, 1, 2));
    plat::Msg m;
    ASSERT_TRUE(plat::peekMessage(&m, nullptr, 0, 0, plat::PM_REMOVE));
    // A message posted to a thread has no target window.
    EXPECT_EQ(m.window, nullptr);

    uint32_t finished = 0;
    // Joined before the post, so the id belongs to a thread that has already ended.
    std::thread([&] { finished = plat::messageThreadId(); }).join();
    EXPECT_FALSE(plat::postThreadMessage(finished, plat::WM_USER, 0, 0))
        << "no queue for a thread that has none";

    // A destroyed window takes its queued messages with it and its handle stays dead.
    plat::postMessage(window, plat::WM_USER + 5, 0, 0);
    plat::WindowHandle old = window;
    ASSERT_TRUE(plat::destroyWindow(window));
    EXPECT_FALSE(plat::peekMessage(&m, nullptr, 0, 0, plat::PM_REMOVE));
    EXPECT_FALSE(plat::isWindow(old));
    EXPECT_FALSE(plat::postMessage(old, plat::WM_USER, 0, 0));
    // A live window would answer 2 here. The 0, with WM_DESTROY still the last message recorded,
    // shows the procedure was not called.
    EXPECT_EQ(plat::sendMessage(old, plat::WM_USER + 50, 1, 0), 0);
    ASSERT_EQ(g_received.back().message, plat::WM_DESTROY);
    // TearDown destroys whatever window holds, so the test leaves it a live one.
    window = plat::createMessageWindow("QueueTestClass", "queue");
    EXPECT_NE(window, old) << "handles are never reused";
}

// The idle sleep answers for a watched socket until the owner asks once: nothing written
// is missed, whether it waits during the sleep, comes after a quiet one, or comes while
// the loop does not sleep at all; a close shows as readable too.
TEST(WatchedSocket, IdleSleepHidesNothingFromTheOwner) {
    int pair[2];
    // Non-blocking ends make the read loop in drain stop with an error once the socket is empty,
    // instead of hanging.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair), 0);
    const int mine = pair[0];
    char byte = 'x';
    auto drain = [&] {
        char chunk[16];
        while (::read(mine, chunk, sizeof chunk) > 0) {
        }
    };
    plat::watchSocket(mine);
    EXPECT_TRUE(plat::socketMayBeReadable(mine)) << "before any sleep";

    plat::idleSleepMs(0);
    EXPECT_FALSE(plat::socketMayBeReadable(mine)) << "after a quiet sleep";
    ASSERT_EQ(::write(pair[1], &byte, 1), 1);
    // The quiet answer was used up by the question before the write. Until another sleep looks at
    // the socket, the reply is "maybe".
    EXPECT_TRUE(plat::socketMayBeReadable(mine)) << "asked again before the next sleep";

    plat::idleSleepMs(0);
    EXPECT_TRUE(plat::socketMayBeReadable(mine)) << "waiting during the sleep";
    // Emptied so that the next sleep is a quiet one.
    drain();

    plat::idleSleepMs(0);
    ASSERT_EQ(::write(pair[1], &byte, 1), 1);
    // The quiet result of the previous sleep was never asked for, and this sleep has to replace it
    // with the new data.
    plat::idleSleepMs(0);
    EXPECT_TRUE(plat::socketMayBeReadable(mine)) << "came after a quiet sleep";
    drain();

    plat::idleSleepMs(0);
    ::close(pair[1]);
    plat::idleSleepMs(0);
    EXPECT_TRUE(plat::socketMayBeReadable(mine)) << "closed by the peer";

    // For a descriptor that is not watched the reply is true, so its owner goes on to read it. The
    // same holds again after unwatchSocket.
    EXPECT_TRUE(plat::socketMayBeReadable(mine + 100)) << "never watched";
    plat::unwatchSocket(mine);
    plat::idleSleepMs(0);
    EXPECT_TRUE(plat::socketMayBeReadable(mine)) << "no longer watched";
    ::close(mine);
}

} // namespace
