// The real host's window on a real X display, destroyed by another X client as a
// desktop tool may: the host leaves the table and ends well. Run by ctest under an
// X server of its own (scripts/lib/on-xvfb), never discovered into the headless runs.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "ProcessHarness.h"

using namespace tilehall::proctest;
using tilehall::test::readFile;

namespace {

// The top-level window whose _NET_WM_PID is pid, 0 while there is none.
unsigned long WindowOfProcess(Display* display, pid_t pid) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return 0;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    unsigned long found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                               &items, &after, &data) == Success &&
            data && format == 32 && items == 1 && static_cast<pid_t>(*reinterpret_cast<long*>(data)) == pid)
            found = children[i];
        if (data)
            XFree(data);
    }
    XFree(children);
    return found;
}

TEST(HostOnX, AWindowDestroyedFromOutsideLeavesTheTableAndEndsWell) {
    const char* display = std::getenv("DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // The test sandbox asks for SDL's headless driver unless told another.
    if (!display || !*display || !driver || std::strcmp(driver, "x11") != 0)
        GTEST_FAIL() << "needs an X display and SDL_VIDEODRIVER=x11: ctest runs it under Xvfb";
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr) << "no connection to " << display;

    RuntimeTree tree;
    Process host({Host(tree), "-join"}, tree.table, {"PROCTEST_CLIENT_LOG=client.log"},
                 tree.table + "/host.out");
    ASSERT_GT(host.pid, 0);
    ASSERT_TRUE(WaitFor([&] { return Contains(readFile(tree.table + "/client.log"), "UpdateGraphic"); }))
        << readFile(tree.table + "/host.out");
    unsigned long window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = WindowOfProcess(x, host.pid)) != 0; }))
        << "no window of the host on " << display;

    XDestroyWindow(x, window);
    XSync(x, False);
    XCloseDisplay(x);

    EXPECT_EQ(host.wait(std::chrono::seconds(60)), 0) << readFile(tree.table + "/host.out");
    const std::string log = readFile(tree.table + "/client.log");
    EXPECT_TRUE(Contains(log, "OnExit")) << log;
    EXPECT_TRUE(Contains(log, "ReleaseClient")) << log;
    EXPECT_FALSE(Contains(readFile(tree.table + "/host.out"), "X Error"))
        << readFile(tree.table + "/host.out");
}

} // namespace
