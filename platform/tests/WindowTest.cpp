/*
 * Drives the window layer with simulated input and checks what reaches the window procedure and
 * the screen. A test simulates an event, then calls pump(), which peeks each message, records it
 * and dispatches it. windowTestProc records every call it gets in g_seen, so a test can tell
 * messages that went through the queue from those sent directly. The fixture gives each test a
 * fresh hidden window and an empty record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "plat/MessageQueue.h"
#include "plat/Text.h"
#include "plat/Window.h"

namespace {

struct Seen {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    bool sent; // arrived by a direct call, not from the queue
};

// Filled by windowTestProc for all windows of both test classes; SetUp empties it once the
// creation messages are through.
std::vector<Seen> g_seen;
// True only while pump() is inside dispatchMessage. A call nested in a dispatch is therefore
// recorded as not sent.
bool g_dispatching = false;
// Selects how the procedure treats WM_CLOSE; SetUp puts it back to false so that one test cannot
// affect the next.
bool g_closeDestroys = false;

intptr_t windowTestProc(plat::WindowHandle w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // Recorded before anything else, so a message that destroys the window is still counted.
    g_seen.push_back(Seen{message, wParam, lParam, !g_dispatching});
    if (message == plat::WM_CLOSE && !g_closeDestroys)
        return 0; // as the table does: the close box only asks
    return plat::defWindowProc(w, message, wParam, lParam);
}

class WindowTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The last argument 0 keeps a driver already chosen in the environment. This has to come
        // before the first window, as SDL reads the variable when its video part starts.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        // Both classes share one procedure and differ only in CS_DBLCLKS, which lets the mouse
        // test compare them.
        plat::registerClass("WindowTestClass", windowTestProc, plat::CS_DBLCLKS);
        plat::registerClass("NoDoubleClicks", windowTestProc, 0);
    }
    void SetUp() override {
        window = plat::createWindow("WindowTestClass", "test", plat::WS_CAPTION | plat::WS_SYSMENU, 10, 20,
                                    200, 150);
        ASSERT_NE(window, nullptr);
        g_closeDestroys = false;
        // Messages caused by creating the window are drained and forgotten here, so the counts in
        // a test cover only its own actions.
        pump();
        g_seen.clear();
    }
    void TearDown() override {
        // The close test has already destroyed its window by now. The pump that follows keeps
        // leftover events from reaching the next test.
        if (plat::isWindow(window))
            plat::destroyWindow(window);
        pump();
    }
    // Turns pending SDL events into messages and dispatches the queued ones.
    std::vector<Seen> pump() {
        std::vector<Seen> queued;
        plat::Msg m;
        // The null window and the range 0, 0 filter nothing, which the mouse test needs because it
        // pumps messages of a second window.
        while (plat::peekMessage(&m, nullptr, 0, 0, plat::PM_REMOVE)) {
            queued.push_back(Seen{m.message, m.wParam, m.lParam, false});
            g_dispatching = true;
            plat::dispatchMessage(&m);
            g_dispatching = false;
        }
        return queued;
    }
    // Keeps the order of arrival. The listed messages must differ, since one listed twice would
    // copy its matches twice.
    static std::vector<Seen> only(const std::vector<Seen>& all, std::initializer_list<uint32_t> messages) {
        std::vector<Seen> out;
        for (const Seen& s : all)
            for (uint32_t m : messages)
                if (s.message == m)
                    out.push_back(s);
        return out;
    }
    plat::WindowHandle window = nullptr;
};

TEST_F(WindowTest, StartsHiddenAndKeepsItsPlacement) {
    EXPECT_FALSE(plat::isWindowVisible(window));
    EXPECT_FALSE(plat::showWindow(window, plat::SW_SHOW)) << "answers the visibility before";
    // Hiding answers true because the window was visible until this call.
    EXPECT_TRUE(plat::showWindow(window, plat::SW_HIDE));
    plat::Rect r;
    ASSERT_TRUE(plat::getClientRect(window, &r));
    EXPECT_EQ(r.right, 200);
    EXPECT_EQ(r.bottom, 150);
    // The size given is that of the whole window, and the client area starts at the same corner:
    // client point 5, 6 in a window at 30, 40 is screen point 35, 46, with nothing added for the
    // caption.
    ASSERT_TRUE(plat::setWindowPos(window, 30, 40, 800, 600, plat::SWP_NOZORDER));
    ASSERT_TRUE(plat::getWindowRect(window, &r));
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, 40);
    EXPECT_EQ(r.width(), 800);
    EXPECT_EQ(r.height(), 600);
    plat::Point p{5, 6};
    ASSERT_TRUE(plat::clientToScreen(window, &p));
    EXPECT_EQ(p.x, 35);
    EXPECT_EQ(p.y, 46);
    ASSERT_TRUE(plat::screenToClient(window, &p));
    EXPECT_EQ(p.x, 5);
    EXPECT_GT(plat::getSystemMetrics(plat::SM_CXSCREEN), 0);
    EXPECT_GT(plat::getSystemMetrics(plat::SM_CYSCREEN), 0);
    plat::setWindowText(window, plat::cp950("麻將"));
    EXPECT_EQ(plat::getWindowText(window), plat::cp950("麻將"));
    EXPECT_EQ(plat::getClassName(window), "WindowTestClass");
}

TEST_F(WindowTest, KeyStateFollowsKeyEvents) {
    // The toggle bit may be set already by an earlier press, so the test compares against its
    // starting value instead of assuming 0.
    int16_t toggleBefore = plat::getKeyState('A') & 1;
    ASSERT_TRUE(plat::simulateKey(window, plat::VK_LSHIFT, true));
    ASSERT_TRUE(plat::simulateKey(window, 'A', true));
    pump();
    // Pressing the left shift sets both VK_LSHIFT and the shared VK_SHIFT, but not VK_RSHIFT.
    EXPECT_LT(plat::getKeyState(plat::VK_SHIFT), 0) << "high bit: down";
    EXPECT_LT(plat::getKeyState(plat::VK_LSHIFT), 0);
    EXPECT_GE(plat::getKeyState(plat::VK_RSHIFT), 0);
    EXPECT_LT(plat::getKeyState('A'), 0);
    EXPECT_NE(plat::getKeyState('A') & 1, toggleBefore) << "a press flips the toggle bit";

    ASSERT_TRUE(plat::simulateKey(window, 'A', true, true)); // auto-repeat
    ASSERT_TRUE(plat::simulateKey(window, 'A', false));
    ASSERT_TRUE(plat::simulateKey(window, plat::VK_LSHIFT, false));
    std::vector<Seen> q = pump();
    EXPECT_GE(plat::getKeyState(plat::VK_SHIFT), 0);
    EXPECT_GE(plat::getKeyState(plat::VK_LSHIFT), 0);
    EXPECT_GE(plat::getKeyState('A'), 0);
    EXPECT_NE(plat::getKeyState('A') & 1, toggleBefore) << "repeats and releases do not toggle";

    auto keys = only(q, {plat::WM_KEYDOWN, plat::WM_KEYUP});
    // The three are the repeated press of A, its release and the release of shift; the first
    // presses were taken by the earlier pump.
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].message, plat::WM_KEYDOWN);
    EXPECT_EQ(keys[0].wParam, static_cast<uintptr_t>('A'));
    // Bit 30 of lParam holds the state of the key before the message.
    EXPECT_NE(keys[0].lParam & (1 << 30), 0) << "a repeat says the key was down";
    EXPECT_EQ(keys[2].message, plat::WM_KEYUP);
    EXPECT_EQ(keys[2].wParam, static_cast<uintptr_t>(plat::VK_SHIFT)) << "sides share VK_SHIFT in messages";
}

// The peek asks SDL's queue only when something was added to it; a push from another thread
// counts as well.
TEST_F(WindowTest, AnEventPushedFromAnotherThreadIsSeenAtTheNextPeek) {
    for (bool down : {true, false}) {
        // The join makes sure the push is complete before the peek. An ASSERT inside the lambda
        // ends only the lambda, so the checks below still run.
        std::thread([&] { ASSERT_TRUE(plat::simulateKey(window, 'B', down)); }).join();
        auto keys = only(pump(), {plat::WM_KEYDOWN, plat::WM_KEYUP});
        ASSERT_EQ(keys.size(), 1u) << (down ? "down" : "up");
        EXPECT_EQ(keys[0].message, down ? plat::WM_KEYDOWN : plat::WM_KEYUP);
        EXPECT_EQ(keys[0].wParam, static_cast<uintptr_t>('B'));
    }
}

TEST_F(WindowTest, CharactersArriveAsCp950Bytes) {
    struct Case {
        const char* what;
        int key;          // a key press, or 0
        const char* text; // text input, or null
        // The expected WM_CHAR values in order, one message per byte: a double-byte character
        // arrives as two messages, lead byte first. A letter key alone gives none, because letters
        // come from text input, while backspace, tab, enter and escape produce their control codes
        // from the key press.
        std::vector<uint8_t> chars;
    };
    std::string ma = plat::cp950("麻");
    // Checked before the table below indexes both bytes.
    ASSERT_EQ(ma.size(), 2u);
    const Case cases[] = {
        {"ascii text", 0, "a", {'a'}},
        {"double-byte text", 0, "麻", {static_cast<uint8_t>(ma[0]), static_cast<uint8_t>(ma[1])}},
        {"backspace", plat::VK_BACK, nullptr, {8}},
        {"escape", plat::VK_ESCAPE, nullptr, {27}},
        {"enter", plat::VK_RETURN, nullptr, {13}},
        {"tab", plat::VK_TAB, nullptr, {9}},
        {"a letter key alone", 'B', nullptr, {}},
    };
    for (const Case& c : cases) {
        // Press and release are both sent, so a character produced by the release as well would
        // show up as an extra value.
        if (c.key) {
            plat::simulateKey(window, c.key, true);
            plat::simulateKey(window, c.key, false);
        }
        if (c.text) {
            ASSERT_TRUE(plat::simulateText(window, c.text));
        }
        std::vector<uint8_t> got;
        for (const Seen& s : only(pump(), {plat::WM_CHAR}))
            got.push_back(static_cast<uint8_t>(s.wParam));
        EXPECT_EQ(got, c.chars) << c.what;
    }
}

TEST_F(WindowTest, MouseButtonsBecomeWindowsMessages) {
    struct Case {
        const char* className;
        int button;
        int clicks;
        uint32_t down, up;
        uintptr_t downFlags;
    };
    // With CS_DBLCLKS only the second click becomes a double-click message, and the third is a
    // plain press again. A class without the style gets a plain press for the second click too.
    // Button 1 is the left one and 3 the right, as SDL numbers them.
    const Case cases[] = {
        {"WindowTestClass", 1, 1, plat::WM_LBUTTONDOWN, plat::WM_LBUTTONUP, plat::MK_LBUTTON},
        {"WindowTestClass", 1, 2, plat::WM_LBUTTONDBLCLK, plat::WM_LBUTTONUP, plat::MK_LBUTTON},
        {"WindowTestClass", 1, 3, plat::WM_LBUTTONDOWN, plat::WM_LBUTTONUP, plat::MK_LBUTTON},
        {"WindowTestClass", 3, 1, plat::WM_RBUTTONDOWN, plat::WM_RBUTTONUP, plat::MK_RBUTTON},
        {"WindowTestClass", 3, 2, plat::WM_RBUTTONDBLCLK, plat::WM_RBUTTONUP, plat::MK_RBUTTON},
        {"NoDoubleClicks", 1, 2, plat::WM_LBUTTONDOWN, plat::WM_LBUTTONUP, plat::MK_LBUTTON},
    };
    for (const Case& c : cases) {
        plat::WindowHandle w = plat::createWindow(c.className, "mouse", 0, 0, 0, 100, 100);
        ASSERT_NE(w, nullptr);
        plat::simulateMouseButton(w, c.button, true, c.clicks, 17, 42);
        plat::simulateMouseButton(w, c.button, false, c.clicks, 18, 43);
        // Only the expected pair is kept, so a press reported under another message leaves fewer
        // than two entries and fails the size check.
        auto q = only(pump(), {c.down, c.up});
        ASSERT_EQ(q.size(), 2u) << c.className << " button " << c.button << " clicks " << c.clicks;
        EXPECT_EQ(q[0].message, c.down);
        EXPECT_EQ(q[0].wParam, c.downFlags);
        // The y coordinate is in the high 16 bits and x in the low ones: 42 * 65536 + 17 =
        // 2752529.
        EXPECT_EQ(q[0].lParam, (42 << 16) | 17);
        EXPECT_EQ(q[1].message, c.up);
        EXPECT_EQ(q[1].wParam, 0u) << "the released button is no longer in the flags";
        EXPECT_EQ(q[1].lParam, (43 << 16) | 18);
        plat::destroyWindow(w);
    }
    plat::simulateMouseMove(window, 3, 4);
    auto moves = only(pump(), {plat::WM_MOUSEMOVE});
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].lParam, (4 << 16) | 3);
    plat::simulateMouseLeave(window);
    // Leaving the window is reported as a mouse move outside the client area.
    EXPECT_EQ(only(pump(), {plat::WM_NCMOUSEMOVE}).size(), 1u);
}

TEST_F(WindowTest, CloseBoxSendsCloseAndDoesNotDestroyByItself) {
    ASSERT_TRUE(plat::simulateCloseBox(window));
    std::vector<Seen> queued = pump();
    EXPECT_TRUE(only(queued, {plat::WM_CLOSE}).empty()) << "never queued";
    // The queue returned by pump() holds no close message, so the record made by the procedure is
    // the place to find it.
    auto closes = only(g_seen, {plat::WM_CLOSE});
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_TRUE(closes[0].sent);
    EXPECT_TRUE(plat::isWindow(window)) << "the procedure answered 0";

    g_closeDestroys = true;
    // Cleared so that the count of WM_DESTROY covers the second close only.
    g_seen.clear();
    plat::simulateCloseBox(window);
    pump();
    EXPECT_FALSE(plat::isWindow(window)) << "defWindowProc destroys on WM_CLOSE";
    EXPECT_EQ(only(g_seen, {plat::WM_DESTROY}).size(), 1u);
}

TEST_F(WindowTest, FocusChangesAreSent) {
    plat::simulateFocus(window, true);
    pump();
    EXPECT_EQ(plat::getForegroundWindow(), window);
    EXPECT_EQ(plat::getFocus(), window);
    // ASSERT stops the test on an empty list, which the index on the next line depends on.
    ASSERT_EQ(only(g_seen, {plat::WM_SETFOCUS}).size(), 1u);
    EXPECT_TRUE(only(g_seen, {plat::WM_SETFOCUS})[0].sent);
    plat::simulateFocus(window, false);
    pump();
    EXPECT_EQ(plat::getFocus(), nullptr);
    EXPECT_EQ(plat::getForegroundWindow(), nullptr);
    EXPECT_EQ(only(g_seen, {plat::WM_KILLFOCUS}).size(), 1u);
}

TEST_F(WindowTest, CursorDisplayCounter) {
    // showCursor answers the counter after the change, so subtracting 1 gives the value before.
    // From 0 the calls answer 1, 0, -1 and 0, which also leaves the counter as it was found.
    int start = plat::showCursor(true) - 1;
    EXPECT_EQ(plat::showCursor(false), start);
    EXPECT_EQ(plat::showCursor(false), start - 1);
    EXPECT_EQ(plat::showCursor(true), start);
}

TEST_F(WindowTest, PresentsFramesOfEachDepth) {
    // Capture is switched on before the first frame, so that each one can be read back, and off
    // again at the end of the test.
    plat::setFrameCapture(true);
    for (int bits : {16, 24, 32}) {
        // Five pixels take 10, 15 and 20 bytes at 16, 24 and 32 bits, so the padding per row is
        // 10, 5 and 0 bytes.
        const int w = 5, h = 3, pitch = 20; // rows wider than the pixels
        std::vector<uint8_t> pixels(pitch * h);
        // Adding the depth gives each frame different bytes, so a capture left from the previous
        // depth cannot match.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint8_t>(i * 7 + bits);
        ASSERT_TRUE(plat::presentFrame(window, pixels.data(), w, h, bits, pitch)) << bits;
        plat::PresentedFrame f;
        ASSERT_TRUE(plat::lastPresentedFrame(window, &f));
        EXPECT_EQ(f.width, w);
        EXPECT_EQ(f.bitsPerPixel, bits);
        // The captured frame is packed: its rows follow each other without the padding, so the
        // comparison steps by row on one side and by pitch on the other.
        const int row = w * bits / 8;
        ASSERT_EQ(f.pixels.size(), static_cast<size_t>(row * h));
        for (int y = 0; y < h; ++y)
            EXPECT_EQ(std::memcmp(f.pixels.data() + row * y, pixels.data() + pitch * y, row), 0)
                << bits << " row " << y;
    }
    std::vector<uint8_t> small(8);
    EXPECT_FALSE(plat::presentFrame(window, small.data(), 4, 1, 8, 4)) << "no 8-bit frames";
    // Four 16-bit pixels need 8 bytes, more than the pitch of 6.
    EXPECT_FALSE(plat::presentFrame(window, small.data(), 4, 1, 16, 6)) << "pitch shorter than a row";
    EXPECT_FALSE(plat::presentFrame(window, nullptr, 4, 1, 16, 8));
    plat::setFrameCapture(false);
}

// A frame that names its changed rows reaches the window's picture in those rows only;
// rows it leaves out keep the frame before, and rows outside the frame are clipped.
TEST_F(WindowTest, PresentedRowsReachTheWindowAndTheRestStays) {
    const int w = 6, h = 4;
    plat::WindowHandle small = plat::createWindow("WindowTestClass", "rows", 0, 0, 0, w, h);
    ASSERT_NE(small, nullptr);
    // Different seeds give different pictures, so a row drawn from the wrong frame is noticed. The
    // top byte is masked off here and in shown(), which leaves only the colour bits to compare.
    auto frameOf = [&](uint32_t seed) {
        std::vector<uint32_t> f(w * h);
        for (size_t i = 0; i < f.size(); ++i)
            f[i] = (seed * 2654435761u + static_cast<uint32_t>(i) * 40503u) & 0x00FFFFFFu;
        return f;
    };
    auto shown = [&] {
        std::vector<uint32_t> picture;
        int pw = 0, ph = 0;
        EXPECT_TRUE(plat::readWindowPicture(small, &picture, &pw, &ph));
        EXPECT_EQ(pw, w);
        EXPECT_EQ(ph, h);
        for (uint32_t& p : picture)
            p &= 0x00FFFFFFu;
        return picture;
    };
    // Models what the window should show. It is carried from step to step, so later steps also
    // check that rows drawn earlier are still there.
    std::vector<uint32_t> expected = frameOf(1);
    ASSERT_TRUE(plat::presentFrame(small, expected.data(), w, h, 32, 4 * w));
    EXPECT_EQ(shown(), expected) << "the first frame, whole";
    // A run is a first row and a count. {-3, 4} covers rows -3 to 0, of which only row 0 exists,
    // and {3, 9} is cut to row 3. A count of zero or less draws nothing. With {3, INT32_MAX} the
    // end does not fit in an int, yet the run must still give row 3.
    struct Step {
        const char* what;
        std::vector<plat::FrameRows> rows;
        std::vector<int> taken; // the rows of the new frame the window then shows
    } steps[] = {
        {"one row", {{2, 1}}, {2}},
        {"two runs", {{0, 1}, {3, 1}}, {0, 3}},
        {"nothing changed", {}, {}},
        {"runs past both ends, clipped", {{-3, 4}, {3, 9}}, {0, 3}},
        {"empty and reversed runs", {{1, 0}, {2, -1}}, {}},
        {"runs at the ends of int", {{INT32_MIN, 2}, {3, INT32_MAX}, {INT32_MAX, 5}}, {3}},
    };
    // Seed 1 was used for the first frame, and each step takes a new one.
    uint32_t seed = 2;
    for (const Step& step : steps) {
        const std::vector<uint32_t> next = frameOf(seed++);
        // Only the taken rows move into the model, while the call below is handed the complete new
        // frame, so drawing too many rows fails as surely as drawing too few.
        for (int row : step.taken)
            std::copy_n(next.begin() + row * w, w, expected.begin() + row * w);
        // The call must succeed even when the list of runs is empty or nothing in it lies inside
        // the frame.
        ASSERT_TRUE(plat::presentFrameRows(small, next.data(), w, h, 32, 4 * w, step.rows.data(),
                                           static_cast<int>(step.rows.size())))
            << step.what;
        EXPECT_EQ(shown(), expected) << step.what;
    }
    plat::destroyWindow(small);
}

} // namespace
