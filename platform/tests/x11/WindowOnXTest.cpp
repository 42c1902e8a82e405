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

} // namespace
