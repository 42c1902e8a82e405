// Windows on a real X display, where another client can restack or destroy them:
// ctest runs these under a server of their own (xvfb-run), without a window
// manager, so the tests restack and destroy from a second X connection as one would.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "plat/Clock.h"
#include "plat/Dialogs.h"
#include "plat/MessageQueue.h"
#include "plat/Window.h"

namespace {

using Clock = std::chrono::steady_clock;
// Bounds only a wait that would never end: far above what a loaded machine takes.
constexpr auto kGiveUp = std::chrono::seconds(30);

int g_closesSent = 0;

intptr_t tableProc(plat::WindowHandle w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == plat::WM_CLOSE) {
        ++g_closesSent;
        return 0; // as the table does: the close box only asks
    }
    return plat::defWindowProc(w, message, wParam, lParam);
}

class OnX : public testing::Test {
public:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        // The test sandbox asks for SDL's headless driver unless told another.
        if (!display || !*display || !driver || std::strcmp(driver, "x11") != 0)
            GTEST_FAIL() << "needs an X display and SDL_VIDEODRIVER=x11: ctest runs these under xvfb-run";
        other = XOpenDisplay(nullptr);
        ASSERT_NE(other, nullptr) << "no second connection to " << display;
        plat::registerClass("XTestTable", tableProc, 0);
        g_closesSent = 0;
    }
    void TearDown() override {
        if (other)
            XCloseDisplay(other);
    }

    plat::WindowHandle ShownTable(int x, int y) {
        plat::WindowHandle w =
            plat::createWindow("XTestTable", "table", plat::WS_CAPTION | plat::WS_SYSMENU, x, y, 400, 300);
        if (w) {
            plat::showWindow(w, plat::SW_SHOW);
            Present(w);
        }
        return w;
    }
    static void Present(plat::WindowHandle w) {
        std::vector<uint32_t> pixels(400 * 300, 0x00336699u);
        plat::presentFrame(w, pixels.data(), 400, 300, 32, 400 * 4);
    }
    // The top-level windows bottom to top, as the server stacks them.
    std::vector<unsigned long> Stacking() {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        std::vector<unsigned long> order;
        if (XQueryTree(other, DefaultRootWindow(other), &root, &parent, &children, &count)) {
            order.assign(children, children + count);
            XFree(children);
        }
        return order;
    }
    bool IsAbove(unsigned long upper, unsigned long lower) {
        std::vector<unsigned long> order = Stacking();
        auto u = std::find(order.begin(), order.end(), upper),
             l = std::find(order.begin(), order.end(), lower);
        return u != order.end() && l != order.end() && u > l;
    }

    Display* other = nullptr;
};

TEST_F(OnX, AWindowDestroyedByAnotherClientIsClosedAsAQueuedClose) {
    plat::WindowHandle w = ShownTable(100, 100);
    ASSERT_NE(w, nullptr);
    const unsigned long xid = plat::nativeWindowId(w);
    ASSERT_NE(xid, 0u);
    XDestroyWindow(other, xid);
    XSync(other, False);

    // A GC made for it now fails, and so does freeing it (SDL does both for a surface it
    // makes anew): neither ends the process.
    Display* own = XOpenDisplay(nullptr);
    ASSERT_NE(own, nullptr);
    GC gc = XCreateGC(own, xid, 0, nullptr);
    XSync(own, False);
    XFreeGC(own, gc);
    XSync(own, False);
    XCloseDisplay(own);

    // Drawn on meanwhile, as the host draws its frames: X's errors about it are no end.
    bool closed = false;
    for (auto end = Clock::now() + kGiveUp; !closed && Clock::now() < end;) {
        Present(w);
        plat::Msg msg;
        if (!plat::peekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE)) {
            plat::waitMessage(10);
            continue;
        }
        if (msg.window == w && msg.message == plat::WM_CLOSE)
            closed = true;
        else
            plat::dispatchMessage(&msg);
    }
    EXPECT_TRUE(closed) << "the lost window is closed through the queue";
    EXPECT_EQ(g_closesSent, 0) << "not the close box's close, which only asks";
    Present(w);
    EXPECT_TRUE(plat::destroyWindow(w));

    // The process and its display go on.
    plat::WindowHandle next = ShownTable(120, 120);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(plat::nativeWindowId(next), 0u);
    XSync(other, False);
    plat::Msg msg;
    while (plat::peekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE))
        plat::dispatchMessage(&msg);
    EXPECT_TRUE(plat::destroyWindow(next));
}

// The host peeks a thousand times a second with a 1 ms sleep between: an idle peek
// leaves X alone, and what another client sends still arrives at the next peeks.
TEST_F(OnX, IdlePeeksPumpOnlyWhatXSends) {
    plat::WindowHandle w = ShownTable(140, 140);
    ASSERT_NE(w, nullptr);
    const unsigned long xid = plat::nativeWindowId(w);
    ASSERT_NE(xid, 0u);
    plat::Msg msg;
    auto idle = [&](int passes) {
        for (int i = 0; i < passes; ++i) {
            while (plat::peekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE))
                plat::dispatchMessage(&msg);
            plat::sleepMs(1);
        }
    };
    idle(200); // what showing the window brought

    const uint32_t pumpsBefore = plat::sdlPumpCount();
    const uint32_t start = plat::tickCount();
    idle(400);
    const uint32_t elapsed = plat::tickCount() - start;
    // Only SDL's own deadlines, every 100 ms; a pump on every few peeks would be
    // a hundred and more here, however slow the machine.
    EXPECT_LE(plat::sdlPumpCount() - pumpsBefore, elapsed / 100 + 3) << "over " << elapsed << " ms";

    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = xid;
    close.xclient.message_type = XInternAtom(other, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(other, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(other, xid, False, NoEventMask, &close);
    XSync(other, False);
    for (auto end = Clock::now() + kGiveUp; g_closesSent == 0 && Clock::now() < end;)
        idle(1);
    EXPECT_EQ(g_closesSent, 1) << "the close box's close comes through the peeks";
    EXPECT_TRUE(plat::destroyWindow(w));
}

// Steps run inside the box's own loop, one per posted message.
struct BoxSteps {
    OnX* test = nullptr;
    plat::WindowHandle owner = nullptr, helper = nullptr, box = nullptr;
    unsigned long ownerX = 0, boxX = 0;
    int phase = 0;
    Clock::time_point end;
    bool ownerWasOnTop = false, boxCameBack = false, forced = false;
};
BoxSteps* g_steps = nullptr;

intptr_t stepProc(plat::WindowHandle w, uint32_t message, uintptr_t wParam, intptr_t lParam);

TEST_F(OnX, TheBoxStaysAboveItsOwnerAndTheOwnersCloseAnswersIt) {
    plat::registerClass("XTestStep", stepProc, 0);
    BoxSteps steps;
    steps.test = this;
    steps.owner = ShownTable(100, 100);
    ASSERT_NE(steps.owner, nullptr);
    steps.ownerX = plat::nativeWindowId(steps.owner);
    steps.helper = plat::createMessageWindow("XTestStep", "");
    ASSERT_NE(steps.helper, nullptr);
    steps.end = Clock::now() + kGiveUp;
    g_steps = &steps;
    plat::postMessage(steps.helper, plat::WM_USER + 1, 0, 0);
    const int answer = plat::messageBox(steps.owner, "lost", "caption", plat::MB_OK | plat::MB_ICONERROR);
    g_steps = nullptr;

    EXPECT_TRUE(steps.ownerWasOnTop) << "the owner was raised over its box";
    EXPECT_TRUE(steps.boxCameBack) << "a press on the owner brings its box back on top";
    EXPECT_FALSE(steps.forced) << "the owner's close answers its box";
    EXPECT_EQ(answer, plat::IDOK);
    EXPECT_EQ(g_closesSent, 0) << "the close went to the box, not to the owner";
    plat::destroyWindow(steps.helper);
    plat::destroyWindow(steps.owner);
}

intptr_t stepProc(plat::WindowHandle w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    BoxSteps* s = g_steps;
    if (message != plat::WM_USER + 1 || !s)
        return plat::defWindowProc(w, message, wParam, lParam);
    const bool late = Clock::now() >= s->end;
    switch (s->phase) {
    case 0:
        s->box = plat::getForegroundWindow();
        s->boxX = s->box && s->box != s->owner ? plat::nativeWindowId(s->box) : 0;
        if (s->boxX && s->test->IsAbove(s->boxX, s->ownerX)) {
            // As a window manager does on a click: the owner goes on top, then the press.
            XRaiseWindow(s->test->other, s->ownerX);
            XSync(s->test->other, False);
            s->ownerWasOnTop = s->test->IsAbove(s->ownerX, s->boxX);
            plat::simulateMouseButton(s->owner, 1, true, 1, 20, 20);
            plat::simulateMouseButton(s->owner, 1, false, 1, 20, 20);
            s->phase = 1;
        } else if (late) {
            s->phase = 1;
        }
        break;
    case 1:
        s->boxCameBack = s->boxX && s->test->IsAbove(s->boxX, s->ownerX);
        if (s->boxCameBack || late) {
            plat::simulateCloseBox(s->owner);
            s->phase = 2;
        }
        break;
    default:
        // The box is still open: without its answer the test would never end.
        if (late && s->box && plat::isWindow(s->box)) {
            s->forced = true;
            plat::postMessage(s->box, plat::WM_CLOSE, 0, 0);
            return 0;
        }
        break;
    }
    plat::postMessage(w, plat::WM_USER + 1, 0, 0);
    return 0;
}

} // namespace
