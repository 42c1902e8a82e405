// Window, cursor, key, message-box, tooltip and trace services over a fake platform.
#include <gtest/gtest.h>

#include <map>

#include "TraceClient.h"
#include "WindowServices.h"
#include "plat/Dialogs.h"
#include "plat/Messages.h"

namespace {

// Stands in for the window system with plain public fields: a test sets the answers beforehand and
// reads back the recorded calls afterwards. The handles used with it are made-up numbers, so
// nothing here may dereference one.
class FakeWindowPlatform : public IWindowPlatform {
public:
    // Models the system's cursor display count, where the cursor shows while the count is 0 or
    // more. Tests preset it to choose how many calls a loop needs.
    int count = 0;
    int showCalls = 0;
    plat::Point cursor{-15, 40};
    plat::Point origin{100, 10};
    plat::WindowHandle foreground = nullptr;
    std::map<int, int16_t> keys;
    // Key numbers passed to KeyState, in order, so a test can also prove that no key was asked
    // for.
    std::vector<int> asked;
    int boxAnswer = plat::IDOK;
    std::vector<std::string> boxes;
    plat::WindowHandle tooltip = reinterpret_cast<plat::WindowHandle>(0x99);
    std::vector<std::pair<std::string, bool>> tracks;

    int ShowCursor(bool show) override {
        ++showCalls;
        // Pre-increment and pre-decrement matter: the caller gets the count after the change, as
        // the real call reports it.
        return show ? ++count : --count;
    }
    bool GetCursorPos(plat::Point* screen) override {
        *screen = cursor;
        return true;
    }
    bool ScreenToClient(plat::WindowHandle, plat::Point* p) override {
        p->x -= origin.x;
        p->y -= origin.y;
        return true;
    }
    plat::WindowHandle ForegroundWindow() override { return foreground; }
    int16_t KeyState(int vk) override {
        asked.push_back(vk);
        // A key that was not set up is inserted as 0, which reads as up.
        return keys[vk];
    }
    bool ShowWindow(plat::WindowHandle, int) override { return true; }
    bool MoveWindow(plat::WindowHandle, int, int, int, int) override { return true; }
    int SystemMetrics(int index) override { return index == plat::SM_CXSCREEN ? 1920 : 1080; }
    int MessageBox(plat::WindowHandle, const char* text, const char* caption, unsigned) override {
        boxes.push_back(std::string(caption) + ": " + text);
        return boxAnswer;
    }
    plat::WindowHandle CreateToolTipWindow() override { return tooltip; }
    void TrackToolTip(plat::WindowHandle, const char* text, bool active) override {
        // The text is copied into a string, so it must not be null, but it may change after the
        // call.
        tracks.emplace_back(text, active);
    }
    std::string LastErrorText() override { return "No such device"; }
};

struct ServicesFixture {
    plat::WindowHandle window = reinterpret_cast<plat::WindowHandle>(0x10);
    void* instance = reinterpret_cast<void*>(0x20);
    FakeWindowPlatform platform;
    WindowServices services{window, instance};
    // The services keep using this platform after the constructor, so it is declared before them
    // and is destroyed after them.
    ServicesFixture() { services.SetPlatform(&platform); }
};

TEST(WindowServicesKeys, KeyCodeToVirtualKeyTable) {
    const std::pair<int, int> rows[] = {
        {5, 8},     {6, 9},     {7, 12},    {8, 13},     {9, 16},     {12, 19},   {13, 0},    {20, 0},
        {21, 27},   {26, 32},   {31, 37},   {41, 47},    {42, 0},     {48, 48},   {57, 57},   {58, 0},
        {65, 65},   {90, 90},   {91, 0xC0}, {92, 0xDE},  {93, 0xDB},  {94, 0xDD}, {95, 0xBF}, {96, 0xDC},
        {97, 0xBA}, {98, 0xBE}, {99, 0xDB}, {100, 0xDC}, {101, 0xDD}, {102, 96},  {118, 112}, {141, 135},
        {142, 144}, {143, 145}, {144, 160}, {149, 165},  {150, 229},  {151, 246}, {159, 254}, {160, 0},
        {200, 0},   {0, 0},     {-1, 0}};
    // The rows mostly hold the edges of each run of codes and the values just outside, such as 57
    // giving 57 but 58 giving 0. Printing the code on failure shows which row broke.
    for (auto [code, vk] : rows)
        EXPECT_EQ(KeyCodeToVirtualKey(code), vk) << code;
}

TEST(WindowServicesKeys, DownUpAndNotInFront) {
    ServicesFixture f;
    // 0xFF80 has its top bit set, so as a signed 16-bit value it is negative, the sign of a key
    // held down. Code 26 maps to 32, which is this entry 0x20.
    f.platform.keys[0x20] = static_cast<int16_t>(0xFF80u);
    EXPECT_EQ(f.services.GetKeyStatus(26), 0); // another window in front
    // The front window is checked before the keyboard, so no key was asked for.
    EXPECT_TRUE(f.platform.asked.empty());
    f.platform.foreground = f.window;
    EXPECT_EQ(f.services.GetKeyStatus(26), -1);
    EXPECT_EQ(f.services.GetKeyStatus(27), 0);
    EXPECT_EQ(f.services.GetKeyStatus(13), 0);
    // Code 13 has no key, yet the platform is still asked, with key 0.
    EXPECT_EQ(f.platform.asked.back(), 0);
}

TEST(WindowServicesCursor, PositionAndDisplayCountLoops) {
    ServicesFixture f;
    int x = 1, y = 1;
    EXPECT_EQ(f.services.GetCursorPosition(nullptr, &y), 0);
    // One null pointer makes the whole call fail, and the other output keeps its old value.
    EXPECT_EQ(y, 1);
    EXPECT_EQ(f.services.GetCursorPosition(&x, &y), 1);
    // Screen position minus window origin: -15 - 100 is -115, and 40 - 10 is 30. Negative results
    // are kept, not clamped.
    EXPECT_EQ(x, -115);
    EXPECT_EQ(y, 30);

    // Showing repeats until the count reaches 0: -3 goes to -2, -1, 0 in three calls. Hiding from
    // 0 stops at -1 after one.
    f.platform.count = -3;
    EXPECT_EQ(f.services.ShowSystemCursor(1), 0);
    EXPECT_EQ(f.platform.showCalls, 3);
    f.platform.showCalls = 0;
    f.platform.count = 0;
    EXPECT_EQ(f.services.ShowSystemCursor(0), -1);
    EXPECT_EQ(f.platform.showCalls, 1);
    f.platform.showCalls = 0;
    f.platform.count = 2;
    EXPECT_EQ(f.services.ShowSystemCursor(1), 3); // at least once
    EXPECT_EQ(f.platform.showCalls, 1);
}

TEST(WindowServicesBoxes, OkIsZeroAndAnythingElseOne) {
    ServicesFixture f;
    EXPECT_EQ(f.services.MessageBox_("text", "caption"), 0);
    f.platform.boxAnswer = plat::IDCANCEL;
    EXPECT_EQ(f.services.MessageBox_("text", "caption"), 1);
    EXPECT_EQ(f.platform.boxes.front(), "caption: text");
    EXPECT_EQ(f.services.ScreenWidth(), 1920);
    EXPECT_EQ(f.services.ScreenHeight(), 1080);
}

TEST(WindowServicesToolTip, ActivationNeedsTheControlAndAText) {
    ServicesFixture f;
    // The control does not exist yet, so this text is dropped, not kept for later.
    f.services.ActivateToolTip("early");
    EXPECT_EQ(f.services.IsToolTipActive(), 0);
    EXPECT_STREQ(f.services.GetToolTipText(), "");
    f.services.CreateToolTipControl();
    f.services.ActivateToolTip(nullptr);
    EXPECT_EQ(f.services.IsToolTipActive(), 0);
    EXPECT_TRUE(f.platform.tracks.empty());
    f.services.ActivateToolTip("tip");
    EXPECT_EQ(f.services.IsToolTipActive(), 1);
    EXPECT_STREQ(f.services.GetToolTipText(), "tip");
    f.services.DeactivateToolTip();
    EXPECT_EQ(f.services.IsToolTipActive(), 0);
    // Two entries mean that neither the early call nor the null text reached the platform; only
    // the real activation and its end did.
    ASSERT_EQ(f.platform.tracks.size(), 2u);
    EXPECT_TRUE(f.platform.tracks[0].second);
    EXPECT_FALSE(f.platform.tracks[1].second);
}

TEST(WindowServicesToolTip, FailedControlShowsTheErrorBox) {
    ServicesFixture f;
    // A null handle from the platform means the control could not be made. The box then carries
    // the platform's last error text under the caption Error.
    f.platform.tooltip = nullptr;
    f.services.CreateToolTipControl();
    ASSERT_EQ(f.platform.boxes.size(), 1u);
    EXPECT_EQ(f.platform.boxes[0], "Error: No such device");
    plat::WindowHandle none = nullptr;
    WindowServices unset(none, f.instance);
    unset.SetPlatform(&f.platform);
    unset.CreateToolTipControl(); // no main window: nothing at all
    EXPECT_EQ(f.platform.boxes.size(), 1u);
}

class Viewer : public ITraceTransport {
public:
    bool present = false;
    std::vector<std::string> lines;
    bool FindViewer() override { return present; }
    void Send(uint32_t code, const char* data, uint32_t, uint32_t) override {
        // Only messages with code 1 are kept as lines; other codes are ignored.
        if (code == 1)
            lines.emplace_back(data);
    }
};

TEST(WindowServicesTrace, PrefixedWhenTheViewerRunsAndNothingForNull) {
    ServicesFixture f;
    Viewer viewer;
    // The trace client's state outlives a single test, so it is reset before and after. The
    // transport is a local object and must be unset before it goes out of scope.
    ResetTraceClient();
    SetTraceTransport(&viewer);
    f.services.TraceMessage("hello");
    EXPECT_TRUE(viewer.lines.empty());
    viewer.present = true;
    // The same text is now delivered though it was dropped before, so the viewer is looked for
    // again after a failed search. The null message adds no line.
    f.services.TraceMessage("hello");
    f.services.TraceMessage(nullptr);
    EXPECT_EQ(viewer.lines, std::vector<std::string>{"kzt50931:hello"});
    SetTraceTransport(nullptr);
    ResetTraceClient();
}

} // namespace
