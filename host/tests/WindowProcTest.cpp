// The main window's procedure: messages in, GUI messages and entry calls out,
// through direct calls and through the platform's real event path.
#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

#include "CServiceClientW32.h"
#include "HostFakes.h"
#include "KeyInput.h"
#include "TestEnv.h"
#include "ErrorLog.h"
#include "TraceClient.h"
#include "WindowProc.h"
#include "plat/Bitmap.h"
#include "plat/MessageQueue.h"
#include "plat/Text.h"

using namespace hosttest;

namespace {

// Collects trace texts in memory. It keeps only messages with code 1 and copies the text, so the
// lines outlive the call.
class TraceLines : public ITraceTransport {
public:
    std::vector<std::string> lines;
    bool FindViewer() override { return true; }
    void Send(uint32_t code, const char* data, uint32_t, uint32_t) override {
        if (code == 1)
            lines.emplace_back(data);
    }
};

// Points the process-wide entry at the fake server and client and sends traces to its own member.
// Key state is reset too, so that a key pressed in one test does not colour the next.
struct ProcFixture : HostFixture {
    TraceLines trace;
    ProcFixture() {
        MJEntry().SetServer(&server);
        MJEntry().SetClient(&client);
        SetTraceTransport(&trace);
        ResetKeyInput();
    }
    ~ProcFixture() {
        // The transport is a member of this object, so the global pointer to it must be withdrawn
        // before the object goes.
        SetTraceTransport(nullptr);
        ResetTraceClient();
    }
};

// One message and the single client call expected from it. args is the recorded argument list as
// text: for GUIMessageCallback the GUI message number, then its two parameters.
struct Row {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    const char* call; // the client's call, "" for none
    const char* args;
    intptr_t result;
};

TEST(WindowProcTable, MessagesBecomeTheClientsCalls) {
    // Packs y into the high 16 bits and x into the low ones: 20 * 65536 + 10 = 1310730.
    const intptr_t point = (20 << 16) | 10;
    // Mouse rows pass the button flags through, so left plus shift is 1 + 4 = 5, but
    // WM_NCMOUSEMOVE's 3 is replaced by 0. Among the characters, 8 becomes 11 and 27 becomes 12,
    // while 0xB3 stays 179.
    const Row rows[] = {
        {plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, point, "GUIMessageCallback", "2, 1, 1310730", 0},
        {plat::WM_LBUTTONUP, 0, point, "GUIMessageCallback", "3, 0, 1310730", 0},
        {plat::WM_LBUTTONDBLCLK, plat::MK_LBUTTON | plat::MK_SHIFT, point, "GUIMessageCallback",
         "27, 5, 1310730", 0},
        {plat::WM_RBUTTONDOWN, plat::MK_RBUTTON, point, "GUIMessageCallback", "4, 2, 1310730", 0},
        {plat::WM_RBUTTONUP, 0, point, "GUIMessageCallback", "5, 0, 1310730", 0},
        {plat::WM_RBUTTONDBLCLK, plat::MK_RBUTTON, point, "GUIMessageCallback", "28, 2, 1310730", 0},
        {plat::WM_MOUSEMOVE, plat::MK_CONTROL, point, "GUIMessageCallback", "6, 8, 1310730", 0},
        {plat::WM_NCMOUSEMOVE, 3, (700 << 16) | 900, "GUIMessageCallback", "35, 0, 45876100", 0},
        {plat::WM_CHAR, 8, 1, "GUIMessageCallback", "17, 11, 1", 0},
        {plat::WM_CHAR, 27, 1, "GUIMessageCallback", "17, 12, 1", 0},
        {plat::WM_CHAR, 0xB3, 1, "GUIMessageCallback", "17, 179, 1", 0},
        {plat::WM_KEYDOWN, plat::VK_SPACE, 1, "GUIMessageCallback", "15, 26, 1", 0},
        {plat::WM_KEYUP, plat::VK_CONTROL, 1, "GUIMessageCallback", "16, 147, 1", 0},
        {plat::WM_SETFOCUS, 0, 0, "OnSetFocus", "", 0},
        {plat::WM_KILLFOCUS, 0, 0, "OnKillFocus", "", 0},
        {plat::WM_CLOSE, 0, 0, "ClickQuitGame", "", 0},
        {plat::WM_DESTROY, 0, 0, "OnExit", "", 0},
        {LM_PHOTO_ARRIVAL, 7, 0, "", "", 0},
        {LM_AVATAR_ARRIVAL, 0, 5, "", "", 0},
        {plat::WM_PAINT, 0, 0, "", "", 0},
    };
    for (const Row& row : rows) {
        // A fresh fixture for each row starts with an empty call list.
        ProcFixture f;
        EXPECT_EQ(WindowProc(nullptr, row.message, row.wParam, row.lParam), row.result) << row.message;
        std::vector<std::string> names = f.client.calls.names();
        if (!*row.call) {
            EXPECT_TRUE(names.empty()) << row.message << " " << (names.empty() ? "" : names[0]);
            continue;
        }
        // Exactly one call is allowed, so WM_CLOSE must stop at ClickQuitGame and not go on to
        // OnExit.
        ASSERT_EQ(names.size(), 1u) << row.message;
        EXPECT_EQ(names[0], row.call);
        EXPECT_EQ(f.client.calls.all()[0].args, row.args) << row.message;
    }
}

TEST(WindowProcTable, DestroyStopsTheNetworkComponentFirst) {
    ProcFixture f;
    WindowProc(nullptr, plat::WM_DESTROY, 0, 0);
    // The table above looks only at the client's calls; here the server's OnExit is counted as
    // well.
    EXPECT_EQ(f.server.calls.count("OnExit"), 1);
    EXPECT_EQ(f.client.calls.count("OnExit"), 1);
}

TEST(WindowProcTable, ToolTipAsksForTheHostsText) {
    ProcFixture f;
    ToolTipDispInfo info;
    info.hdr.code = plat::TTN_GETDISPINFOA;
    // The structure travels in lParam, and the procedure answers by setting its lpszText. Other
    // notification codes must leave that pointer null.
    WindowProc(nullptr, plat::WM_NOTIFY, 0, reinterpret_cast<intptr_t>(&info));
    ASSERT_NE(info.lpszText, nullptr);
    EXPECT_STREQ(info.lpszText, ServiceClient().GetToolTipText());
    ToolTipDispInfo other;
    other.hdr.code = -1;
    WindowProc(nullptr, plat::WM_NOTIFY, 0, reinterpret_cast<intptr_t>(&other));
    EXPECT_EQ(other.lpszText, nullptr);
}

TEST(WindowProcTable, AnExceptionIsLoggedWithTheArgumentsAndPassedOn) {
    ProcFixture f;
    ::unlink("ErrMsg.TXT");
    SetLogPath("ErrMsg.TXT");
    // Makes the client's handler throw in the middle of WM_SETFOCUS, so the exception passes
    // through WindowProc.
    f.client.onOnSetFocus = [] { throw SysError("boom"); };
    EXPECT_THROW(WindowProc(nullptr, plat::WM_SETFOCUS, 3, 4), SysError);
    std::string log = tilehall::test::readFile("ErrMsg.TXT");
    // The line lists all four arguments: the null window, printed as (nil), message 7, which is
    // WM_SETFOCUS, and then 3 and 4.
    EXPECT_NE(log.find("WindowProc((nil), 7, 3, 4) catch exception!"), std::string::npos) << log;
}

// Pixels are three bytes in the order blue, green, red, so offset 2 is the red one.
plat::Bitmap* RedBitmap(int w, int h) {
    plat::Bitmap* b = plat::createBitmap(w, h, 24, true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b->row(y)[3 * x + 2] = 0xFF;
    return b;
}

TEST(PhotoArrival, TheClientGetsOnePictureAndTheBitmapIsDeleted) {
    ProcFixture f;
    tGraphic received = nullptr;
    int calls = 0;
    f.client.onOnPhotoGraphicReceived = [&](int userId, tGraphic graphic) {
        EXPECT_EQ(userId, 42);
        received = graphic;
        ++calls;
    };
    // wParam carries the user id and lParam the bitmap pointer. The bitmap belongs to the
    // procedure from here on, so the test must not delete it.
    WindowProc(nullptr, LM_PHOTO_ARRIVAL, 42, reinterpret_cast<intptr_t>(RedBitmap(5, 3)));
    ASSERT_EQ(calls, 1);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(ServiceClient().GraphicWidth(received), 8); // widened to a multiple of 4
    EXPECT_EQ(ServiceClient().GraphicHeight(received), 3);
    // The picture now belongs to the receiver, which releases it through the service's own
    // callback.
    ServiceClient().GraphicFreeCallback()(received);
}

intptr_t TestProc(plat::WindowHandle w, uint32_t m, uintptr_t wp, intptr_t lp) {
    return WindowProc(w, m, wp, lp);
}

// A real platform window whose messages end in WindowProc. CS_DBLCLKS is needed for double-click
// messages, and the class is unregistered first in case an earlier one of that name remains.
struct RealWindow {
    plat::WindowHandle window = nullptr;
    RealWindow() {
        plat::unregisterClass("TilehallProcTest");
        plat::registerClass("TilehallProcTest", TestProc, plat::CS_DBLCLKS);
        window = plat::createWindow("TilehallProcTest", "t", plat::WS_POPUP, 0, 0, 200, 100);
    }
    ~RealWindow() {
        // A test may destroy the window itself and set the handle to null; the class can go only
        // after its window.
        if (window)
            plat::destroyWindow(window);
        plat::unregisterClass("TilehallProcTest");
    }
    // Empties the queue and returns. It has no translate step, so characters must already be
    // queued as messages of their own.
    void pump() {
        plat::Msg msg;
        while (plat::peekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE))
            plat::dispatchMessage(&msg);
    }
};

TEST(PhotoArrival, APhotoStillQueuedWhenTheWindowGoesIsDeleted) {
    ProcFixture f;
    RealWindow real;
    ASSERT_NE(real.window, nullptr);
    // The queue holds nothing but the pointer, and no pump runs, so the bitmap is still waiting
    // when the window is destroyed.
    ASSERT_TRUE(
        plat::postMessage(real.window, LM_PHOTO_ARRIVAL, 1, reinterpret_cast<intptr_t>(RedBitmap(4, 4))));
    plat::destroyWindow(real.window);
    real.window = nullptr;
    // Nothing reaches the client; the leak check of the sanitizer build sees the rest.
    EXPECT_EQ(f.client.calls.count("OnPhotoGraphicReceived"), 0);
}

TEST(PlatformPath, SdlEventsArriveAsTheClientsGuiMessages) {
    ProcFixture f;
    RealWindow real;
    ASSERT_NE(real.window, nullptr);
    plat::simulateMouseButton(real.window, 1, true, 1, 10, 20);
    plat::simulateMouseButton(real.window, 1, false, 1, 10, 20);
    // The click count of 2 turns this press into a double click, GUI message 27, instead of a
    // second 2.
    plat::simulateMouseButton(real.window, 1, true, 2, 10, 20);
    plat::simulateMouseButton(real.window, 3, true, 1, 11, 21);
    plat::simulateText(real.window, "麻");
    // The expected list shows backspace once, as character 11, with no key-down message beside it.
    plat::simulateKey(real.window, plat::VK_BACK, true);
    real.pump();
    std::vector<std::string> gui = f.client.calls.argsOf("GUIMessageCallback");
    std::string mahjong = plat::cp950("麻");
    // The character is two bytes in CP950, and each byte arrives as a character message of its
    // own.
    ASSERT_EQ(mahjong.size(), 2u);
    std::vector<std::string> expected = {
        "2, 1, 1310730",
        "3, 0, 1310730",
        "27, 1, 1310730",
        "4, 2, 1376267",
        "17, " + std::to_string(static_cast<unsigned char>(mahjong[0])) + ", 1",
        "17, " + std::to_string(static_cast<unsigned char>(mahjong[1])) + ", 1",
        "17, 11, 1",
    };
    // The left button is still down during the right press.
    expected[3] = "4, 3, 1376267";
    // With both buttons down the flags are 1 + 2 = 3. The right press at (11, 21) packs to 21 *
    // 65536 + 11 = 1376267.
    EXPECT_EQ(gui, expected);
}

// The avatar arrival's four cases, with the traces they leave.
struct ArrivalRow {
    const char* name;
    // The main loop's state before the message: whether an avatar is awaited, and which one.
    bool pending;
    int pendingId;
    int arriving;
    // Whether the cache gets an entry for id 5.
    bool cached;
    std::vector<std::string> traces;
    bool delivered;
    // Whether the awaited avatar is put back in the queue because a different one arrived.
    bool relined;
};

int g_listCalls = 0;
// Fills the library's export slot 4 during these tests. For id 5 it writes "5 11", which later
// appears as the entry's handle.
int AvatarList(const char* idText, char* buffer, int size, int) {
    ++g_listCalls;
    std::snprintf(buffer, static_cast<size_t>(size), "%s 11", idText);
    return 1;
}

TEST(AvatarArrival, FourCasesAsTheTraceShowsThem) {
    // Two questions decide a case. If another id is awaited, that one is relined first; then the
    // arriving id is looked up, and it is delivered only if the cache has it. The first row
    // therefore does both, and the second relines 9 but only reports 6 as missing.
    const ArrivalRow rows[] = {
        {"other pending, arriving cached",
         true,
         9,
         5,
         true,
         {"kzt50931: LM_AVATAR_ARRIVAL nQORID=9 reline to back"},
         true,
         true},
        {"other pending, arriving unknown",
         true,
         9,
         6,
         false,
         {"kzt50931: LM_AVATAR_ARRIVAL nQORID=9 reline to back",
          "kzt50931: LM_AVATAR_ARRIVAL nQORID=6 not exist"},
         false,
         true},
        {"nothing pending, cached",
         false,
         0,
         5,
         true,
         {"kzt50931: LM_AVATAR_ARRIVAL receive unexpected nQORID=5"},
         true,
         false},
        {"nothing pending, unknown",
         false,
         0,
         6,
         false,
         {"kzt50931: LM_AVATAR_ARRIVAL nQORID=6 not exist"},
         false,
         false},
        {"the pending one", true, 5, 5, true, {}, true, false},
    };
    for (const ArrivalRow& row : rows) {
        ProcFixture f;
        g_listCalls = 0;
        // The cast hides the signature, so AvatarList must keep the parameters that the caller of
        // this slot uses.
        Host().murres.exports[4] = reinterpret_cast<void*>(&AvatarList);
        AVATAR_CACHE pendingEntry;
        // Entry 9 goes in first in every row and starts with values a reline must change: queued
        // from 0 to 1, retryCount from 1 to 0.
        pendingEntry.nQORID = 9;
        pendingEntry.queued = 0;
        pendingEntry.retryCount = 1;
        f.steps.cache.push_back(pendingEntry);
        if (row.cached) {
            AVATAR_CACHE entry;
            entry.nQORID = 5;
            f.steps.cache.push_back(entry);
        }
        MainLoop().State().avatarPending = row.pending;
        MainLoop().State().pendingAvatarId = row.pendingId;
        // Drops whatever the set-up traced, so only lines from the message itself are compared.
        f.trace.lines.clear();
        WindowProc(nullptr, LM_AVATAR_ARRIVAL, 1, row.arriving);
        std::vector<std::string> traces;
        for (const std::string& line : f.trace.lines)
            if (line.find("LM_AVATAR_ARRIVAL") != std::string::npos)
                traces.push_back(line);
        EXPECT_EQ(traces, row.traces) << row.name;
        // A delivery has two halves, the step that processes the avatar and the client's
        // notification, and they must happen together or not at all.
        EXPECT_EQ(f.steps.calls.count("AvatarReceived"), row.delivered ? 1 : 0) << row.name;
        EXPECT_EQ(f.client.calls.count("OnAvatarReceived"), row.delivered ? 1 : 0) << row.name;
        EXPECT_EQ(f.steps.calls.count("RelineAvatar"), row.relined ? 1 : 0) << row.name;
        if (row.relined) {
            // front() is still entry 9, because the entry for 5 was added behind it.
            EXPECT_EQ(f.steps.cache.front().queued, 1) << row.name;
            EXPECT_EQ(f.steps.cache.front().retryCount, 0) << row.name;
        }
        if (row.delivered) {
            EXPECT_STREQ(f.steps.FindAvatarCache(5)->szHandle, "5 11") << row.name;
        }
        // A delivery clears the pending avatar, the relined one included; without a
        // delivery the relined one stays pending.
        EXPECT_EQ(MainLoop().State().avatarPending, row.pending && !row.delivered) << row.name;
    }
}

TEST(AvatarArrival, AFailedBuildShowsItsBoxAndTheLoopGoesOn) {
    ProcFixture f;
    Host().murres.exports[4] = reinterpret_cast<void*>(&AvatarList);
    AVATAR_CACHE entry;
    entry.nQORID = 5;
    f.steps.cache.push_back(entry);
    // Makes the processing step report failure although the avatar is awaited and cached.
    f.steps.avatarReceivedResult = 0;
    MainLoop().State().avatarPending = true;
    MainLoop().State().pendingAvatarId = 5;
    WindowProc(nullptr, LM_AVATAR_ARRIVAL, 1, 5);
    ASSERT_EQ(f.platform.boxes.size(), 1u);
    EXPECT_EQ(f.platform.boxes[0].text, "Avatar received process error!");
    EXPECT_EQ(f.client.calls.count("OnAvatarReceived"), 0);
    // A failed step leaves the avatar pending and the client uninformed, and WindowProc returns
    // normally after the message box.
    EXPECT_TRUE(MainLoop().State().avatarPending);
}

} // namespace
