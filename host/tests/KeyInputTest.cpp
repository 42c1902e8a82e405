// Key translation tables and the key poll with a fake keyboard and clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sys/stat.h>

#include "HostFakes.h"
#include "KeyInput.h"
#include "WindowProc.h"
#include "TestEnv.h"
#include "plat/FileFind.h"
#include "plat/Messages.h"

using namespace hosttest;

namespace {

// A keyboard and clock that move only when the test says so, which makes the 50 ms gate exact to
// the millisecond.
class FakeKeyboard : public IKeyboard {
public:
    bool active = true;
    uint32_t now = 1000;
    std::map<int, bool> down;
    bool IsActive(plat::WindowHandle) override { return active; }
    // A held key is told by the top bit, as Windows reports it. A key never mentioned reads as up,
    // since the map creates it as false.
    int16_t KeyState(int virtualKey) override { return down[virtualKey] ? static_cast<int16_t>(0x8000u) : 0; }
    uint32_t Now() override { return now; }
};

struct KeyFixture : HostFixture {
    FakeKeyboard keyboard;
    // The base fixture has already reset the host's globals, so the key states are set to up here,
    // after it. The client is attached so that key events land in its log.
    KeyFixture() {
        SetKeyboard(&keyboard);
        ResetKeyInput();
        for (int& slot : Host().keyState)
            slot = kKeyStateUp;
        MJEntry().SetClient(&client);
    }
    // Runs before the members and the base are destroyed, so no key code keeps a pointer to the
    // dead keyboard.
    ~KeyFixture() { SetKeyboard(nullptr); }
    // Each event reads "message, key code, lParam", with 15 for a press and 16 for a release: "15,
    // 65, 0" is A going down, found by a poll.
    std::vector<std::string> events() const { return client.calls.argsOf("GUIMessageCallback"); }
    // One poll 51 ms after the previous one.
    void poll() {
        // The gate opens only after more than 50 ms, so 51 is the smallest step that lets each
        // poll through.
        keyboard.now += 51;
        UpdateKeyState();
    }
};

TEST(KeyTables, VirtualKeyToKeyCodeEveryRow) {
    FakeKeyboard keyboard;
    SetKeyboard(&keyboard);
    // Runs of keys are checked at both ends, such as F1 to F12 giving 118 to 129. 160 is the
    // answer for a key without a code; the side-specific VK_LSHIFT gets it too, as the left or
    // right code is chosen from the general VK_SHIFT.
    const std::pair<int, int> rows[] = {{plat::VK_BACK, 5},
                                        {plat::VK_TAB, 6},
                                        {plat::VK_RETURN, 8},
                                        {plat::VK_ESCAPE, 21},
                                        {plat::VK_SPACE, 26},
                                        {plat::VK_PRIOR, 27},
                                        {plat::VK_NEXT, 28},
                                        {plat::VK_END, 29},
                                        {plat::VK_HOME, 30},
                                        {plat::VK_LEFT, 31},
                                        {plat::VK_UP, 32},
                                        {plat::VK_RIGHT, 33},
                                        {plat::VK_DOWN, 34},
                                        {plat::VK_INSERT, 39},
                                        {plat::VK_DELETE, 40},
                                        {'0', 48},
                                        {'9', 57},
                                        {'A', 65},
                                        {'Z', 90},
                                        {plat::VK_F1, 118},
                                        {plat::VK_F12, 129},
                                        {plat::VK_NUMPAD0, 160},
                                        {plat::VK_ADD, 160},
                                        {plat::VK_OEM_1, 160},
                                        {0x7C, 160},
                                        {0, 160},
                                        {plat::VK_LSHIFT, 160}};
    for (auto [vk, code] : rows)
        EXPECT_EQ(VirtualKeyToKeyCode(vk), code) << vk;
    // Shift and Ctrl by the left key's state at that moment.
    EXPECT_EQ(VirtualKeyToKeyCode(plat::VK_SHIFT), KEY_RSHIFT);
    EXPECT_EQ(VirtualKeyToKeyCode(plat::VK_CONTROL), KEY_RCONTROL);
    keyboard.down[plat::VK_LSHIFT] = true;
    keyboard.down[plat::VK_LCONTROL] = true;
    EXPECT_EQ(VirtualKeyToKeyCode(plat::VK_SHIFT), KEY_LSHIFT);
    EXPECT_EQ(VirtualKeyToKeyCode(plat::VK_CONTROL), KEY_LCONTROL);
    SetKeyboard(nullptr);
}

TEST(KeyTables, CharactersAndSlots) {
    EXPECT_EQ(CharToKeyCode(8), CHAR_BACK);
    EXPECT_EQ(CharToKeyCode(27), CHAR_ESCAPE);
    for (int c : {9, 13, 97, 0xA4, 0})
        EXPECT_EQ(CharToKeyCode(c), c);
    // Three runs of codes are packed into slots without holes: 1 to 41 lose 1, 48 to 57 lose 7 and
    // 65 to 159 lose 14. So 57 gives 50 and 65 gives 51. Codes between the runs or beyond them
    // give -1 and must not be used as an index.
    const std::pair<int, int> slots[] = {{0, -1},  {1, 0},   {41, 40}, {42, -1}, {47, -1},   {48, 41},
                                         {57, 50}, {58, -1}, {64, -1}, {65, 51}, {159, 145}, {160, -1}};
    for (auto [code, slot] : slots)
        EXPECT_EQ(KeyCodeToStateIndex(code), slot) << code;
    // Every polled key has its own slot.
    std::set<int> seen;
    // Two polled keys in one slot would overwrite each other's last state and report false edges,
    // so a repeated slot fails the test.
    for (int i = 0; i < kPolledKeyCount; ++i) {
        int slot = KeyCodeToStateIndex(VirtualKeyToKeyCode(PolledVirtualKeys()[i]));
        ASSERT_GE(slot, 0);
        EXPECT_TRUE(seen.insert(slot).second);
    }
}

TEST(KeyPoll, EdgesOnlyBehindThe50MsGate) {
    KeyFixture f;
    f.keyboard.down['A'] = true;
    f.keyboard.now = 50; // 50 ms after the last poll at 0: too soon
    UpdateKeyState();
    EXPECT_TRUE(f.events().empty());
    f.keyboard.now = 51;
    UpdateKeyState();
    ASSERT_EQ(f.events(), std::vector<std::string>{"15, 65, 0"});
    f.poll(); // still held: no repeat
    EXPECT_EQ(f.events().size(), 1u);
    // Both changes fall into the same poll, which reports A's release and Left's press together.
    f.keyboard.down['A'] = false;
    f.keyboard.down[plat::VK_LEFT] = true;
    f.poll();
    EXPECT_EQ(f.events(), (std::vector<std::string>{"15, 65, 0", "16, 65, 0", "15, 31, 0"}));
    EXPECT_EQ(Host().keyState[KeyCodeToStateIndex(KEY_LEFT)], kKeyStateDown);
}

TEST(KeyPoll, NothingWhileInactiveAndChangesSeenOnReturn) {
    KeyFixture f;
    // The skipped poll must not note B as down; otherwise the poll after the return would see no
    // change and the press would be lost.
    f.keyboard.active = false;
    f.keyboard.down['B'] = true;
    f.poll();
    EXPECT_TRUE(f.events().empty());
    f.keyboard.active = true;
    f.poll();
    EXPECT_EQ(f.events(), std::vector<std::string>{"15, 66, 0"});
}

TEST(KeyPoll, MessageKeysGoStraightThroughAndDelayThePoll) {
    KeyFixture f;
    ResetMainLoop();
    f.keyboard.down['C'] = true;
    // The times that follow count from the Shift message at 5000: at 5050 exactly 50 ms have
    // passed and the gate is shut, at 5051 it opens.
    f.keyboard.now = 5000;
    // Shift arrives as a message and restarts the 50 ms gate.
    WindowProc(nullptr, plat::WM_KEYDOWN, plat::VK_SHIFT, 0x1);
    EXPECT_EQ(f.events(), std::vector<std::string>{"15, 145, 1"});
    f.keyboard.now = 5050;
    WindowProc(nullptr, plat::WM_KEYDOWN, 'C', 0x1); // a poll, still gated
    EXPECT_EQ(f.events().size(), 1u);
    f.keyboard.now = 5051;
    // The message for X only sets off a poll. That poll reports C, which is held, and nothing for
    // X, which was never down.
    WindowProc(nullptr, plat::WM_KEYUP, 'X', 0x1);
    EXPECT_EQ(f.events(), (std::vector<std::string>{"15, 145, 1", "15, 67, 0"}));
    // Left Shift held, then let go: down is 144, the release 145.
    f.keyboard.down[plat::VK_LSHIFT] = true;
    WindowProc(nullptr, plat::WM_KEYDOWN, plat::VK_SHIFT, 0x1);
    f.keyboard.down[plat::VK_LSHIFT] = false;
    WindowProc(nullptr, plat::WM_KEYUP, plat::VK_SHIFT, static_cast<intptr_t>(0xC0000001u));
    auto events = f.events();
    ASSERT_EQ(events.size(), 4u);
    // Shift events carry the message's own lParam, where polled keys carry 0. The release comes
    // when the left key no longer reads down, hence 145. Its lParam 0xC0000001 is 3221225473
    // unsigned and prints as -1073741823 once taken as a signed 32-bit number.
    EXPECT_EQ(events[2], "15, 144, 1");
    EXPECT_EQ(events[3], "16, 145, -1073741823");
}

// The events from index first on. The index is capped at the size, so too few events give an empty
// list and a failed comparison, not a range past the end.
std::vector<std::string> Since(const KeyFixture& f, size_t first) {
    const std::vector<std::string> all = f.events();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(first, all.size())), all.end()};
}

// Press and release in the same instant (remote desktops, accessibility tools):
// the key never reads down at a poll, yet its messages tell of the press.
TEST(KeyPoll, TapsShorterThanThePollReachTheClientOnePressEach) {
    KeyFixture f;
    ResetMainLoop();
    const intptr_t press = 0x1;
    // Bits 30 and 31 are set, as Windows does for a key that was down and is now let go. A press
    // has both clear; a repeat has bit 30 alone.
    const auto release = static_cast<intptr_t>(0xC0000001u);
    // Far beyond the gate, so the first key message can poll at once. The keyboard's down map
    // stays empty during the taps: the messages are the only sign of them.
    f.keyboard.now = 5000;
    WindowProc(nullptr, plat::WM_KEYDOWN, plat::VK_LEFT, press);
    EXPECT_EQ(f.events(), std::vector<std::string>{"15, 31, 0"}) << "the press, at the message's own poll";
    WindowProc(nullptr, plat::WM_KEYUP, plat::VK_LEFT, release);
    EXPECT_EQ(f.events().size(), 1u) << "the release waits for the next poll";
    f.poll();
    f.poll();
    EXPECT_EQ(f.events(), (std::vector<std::string>{"15, 31, 0", "16, 31, 0"}));

    // Two taps inside one gate: each is a down and an up, a poll apart.
    for (int i = 0; i < 2; ++i) {
        // The clock stands still through both taps, so neither can be reported yet and both
        // presses have to be remembered, not merged into one.
        WindowProc(nullptr, plat::WM_KEYDOWN, plat::VK_RIGHT, press);
        WindowProc(nullptr, plat::WM_KEYUP, plat::VK_RIGHT, release);
    }
    // Four polls bring out the two downs and two ups; the fifth shows that nothing is left over.
    for (int i = 0; i < 5; ++i)
        f.poll();
    const std::vector<std::string> right = {"15, 33, 0", "16, 33, 0", "15, 33, 0", "16, 33, 0"};
    // Left's press and release take indexes 0 and 1, so Right's events begin at 2. Right adds
    // four, which is why Up is read from 6 below.
    EXPECT_EQ(Since(f, 2), right);

    // A held key's own repeats are no presses; its poll-seen press is not doubled.
    f.keyboard.down[plat::VK_UP] = true;
    // The poll sees Up before its message arrives, so the message that follows must be recognised
    // as the same press.
    f.poll();
    WindowProc(nullptr, plat::WM_KEYDOWN, plat::VK_UP, press);
    for (int i = 0; i < 3; ++i)
        WindowProc(nullptr, plat::WM_KEYDOWN, plat::VK_UP, static_cast<intptr_t>(0x40000001u));
    f.poll();
    f.poll();
    f.keyboard.down[plat::VK_UP] = false;
    WindowProc(nullptr, plat::WM_KEYUP, plat::VK_UP, release);
    f.poll();
    const std::vector<std::string> up = {"15, 32, 0", "16, 32, 0"};
    EXPECT_EQ(Since(f, 6), up);

    // A tap noted while the window was in front is dropped once it is not.
    WindowProc(nullptr, plat::WM_KEYDOWN, plat::VK_DOWN, press);
    WindowProc(nullptr, plat::WM_KEYUP, plat::VK_DOWN, release);
    // Taken after the tap: no time has passed since the last poll, so the tap is still pending and
    // has added no event.
    const size_t before = f.events().size();
    f.keyboard.active = false;
    f.poll();
    f.keyboard.active = true;
    // Two polls, since a tap that survived would need one for its press and another for its
    // release.
    f.poll();
    f.poll();
    EXPECT_EQ(f.events().size(), before);
}

TEST(KeyPoll, HeldF12SavesOneScreenshotAndTheNextPressTheNextNumber) {
    KeyFixture f;
    tilehall::test::TempDir dir;
    std::string table = dir.file("table");
    ASSERT_EQ(::mkdir(table.c_str(), 0755), 0);
    std::string cwd = std::filesystem::current_path();
    // The pictures are expected in a folder beside the current one, so running from "table" keeps
    // them inside the temporary directory.
    std::filesystem::current_path(table);
    // Three by two pixels of 16 bits: a row takes 3 * 2 = 6 bytes, which is the pitch set below.
    std::vector<uint16_t> pixels(6, 0x7C00);
    ScreenBuffer buffer;
    buffer.bits = pixels.data();
    buffer.width = 3;
    buffer.height = 2;
    buffer.pitch = 6;
    // The host reaches the buffer through the service's accessors, so each is pointed at the local
    // one; the lambdas refer to locals and are good for this test alone.
    f.steps.service.onGetScreenBuffer = [&] { return &buffer; };
    f.steps.service.onScreenBufferBits = [](ScreenBuffer* b) { return b->bits; };
    f.steps.service.onScreenBufferWidth = [](ScreenBuffer* b) { return b->width; };
    f.steps.service.onScreenBufferHeight = [](ScreenBuffer* b) { return b->height; };
    f.steps.service.onScreenBufferPitch = [](ScreenBuffer* b) { return b->pitch; };
    f.keyboard.down[plat::VK_F12] = true;
    // The second poll finds F12 still held and must save nothing. The release and new press that
    // follow make the second picture, numbered one higher.
    f.poll();
    f.poll();
    f.keyboard.down[plat::VK_F12] = false;
    f.poll();
    f.keyboard.down[plat::VK_F12] = true;
    f.poll();
    // Restored before the checks and before the temporary directory goes, so later tests do not
    // start in a removed folder.
    std::filesystem::current_path(cwd);
    std::set<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(dir.file("Picture")))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"DI160000.bmp", "DI160001.bmp"}));
    EXPECT_EQ(f.events(), (std::vector<std::string>{"15, 129, 0", "16, 129, 0", "15, 129, 0"}));
}

} // namespace
