/*
 * Turns key changes into the client's key-down and key-up events. Key messages are noted in one
 * queue per polled key, and a rate-limited poll takes at most one differing change per key, or the
 * keyboard's present state once that queue is empty. The virtual key becomes a key code, the code
 * a slot of the host's key-state table, and an event goes out only when the state taken differs
 * from that slot. Queues, poll time and the installed keyboard are shared by the whole process.
 */
#include "KeyInput.h"

#include <array>
#include <deque>
#include <utility>

#include "CMJEntry.h"
#include "CatchLog.h"
#include "ErrorLog.h"
#include "HostGlobals.h"
#include "ScreenShot.h"
#include "plat/Clock.h"
#include "plat/Messages.h"

namespace {

class PlatformKeyboard : public IKeyboard {
public:
    bool IsActive(plat::WindowHandle window) override {
        // The null test comes first, so that a window not yet created cannot match a null answer
        // from the two queries.
        return window && plat::getForegroundWindow() == window && plat::getFocus() == window;
    }
    int16_t KeyState(int virtualKey) override { return plat::getKeyState(virtualKey); }
    uint32_t Now() override { return plat::tickCount(); }
};

PlatformKeyboard g_platformKeyboard;
// Borrowed, not owned: an installed keyboard must outlive its use here. SetKeyboard keeps the
// pointer from becoming null.
IKeyboard* g_keyboard = &g_platformKeyboard;
uint32_t g_lastPoll = 0;

// Changes of each polled key (true: down) noted from key messages, oldest first.
// A burst of taps between two polls is kept up to this many changes.
constexpr size_t kNotedChangeLimit = 16;
// Indexed by the key's position in kPolledKeys, not by virtual key or state slot.
std::array<std::deque<bool>, kPolledKeyCount> g_noted;
// Whether any change was noted since the lists were last emptied: an inactive window's
// pass then need not empty 62 lists.
bool g_anyNoted = false;

bool IsDown(int16_t state) {
    // Bit 15 is the sign bit of the int16_t: -32768 (0x8000) is down, while 1, GetKeyState's
    // toggle bit alone, is up.
    return (static_cast<uint16_t>(state) & 0x8000u) != 0;
}

// The order here is the order of events within one poll. The list must hold exactly
// kPolledKeyCount keys, as a shorter one would be filled up with virtual key 0. Shift, Ctrl and
// Space are left out because the window procedure sends them itself.
const int kPolledKeys[kPolledKeyCount] = {'A',
                                          'B',
                                          'C',
                                          'D',
                                          'E',
                                          'F',
                                          'G',
                                          'H',
                                          'I',
                                          'J',
                                          'K',
                                          'L',
                                          'M',
                                          'N',
                                          'O',
                                          'P',
                                          'Q',
                                          'R',
                                          'S',
                                          'T',
                                          'U',
                                          'V',
                                          'W',
                                          'X',
                                          'Y',
                                          'Z',
                                          '0',
                                          '1',
                                          '2',
                                          '3',
                                          '4',
                                          '5',
                                          '6',
                                          '7',
                                          '8',
                                          '9',
                                          plat::VK_TAB,
                                          plat::VK_RETURN,
                                          plat::VK_BACK,
                                          plat::VK_DELETE,
                                          plat::VK_LEFT,
                                          plat::VK_RIGHT,
                                          plat::VK_UP,
                                          plat::VK_DOWN,
                                          plat::VK_HOME,
                                          plat::VK_END,
                                          plat::VK_INSERT,
                                          plat::VK_F1,
                                          plat::VK_F1 + 1,
                                          plat::VK_F1 + 2,
                                          plat::VK_F1 + 3,
                                          plat::VK_F1 + 4,
                                          plat::VK_F1 + 5,
                                          plat::VK_F1 + 6,
                                          plat::VK_F1 + 7,
                                          plat::VK_F1 + 8,
                                          plat::VK_F1 + 9,
                                          plat::VK_F1 + 10,
                                          plat::VK_F12,
                                          plat::VK_ESCAPE,
                                          plat::VK_PRIOR,
                                          plat::VK_NEXT};

} // namespace

IKeyboard& Keyboard() {
    return *g_keyboard;
}

// Noted changes and the last poll time survive the swap; ResetKeyInput clears those.
void SetKeyboard(IKeyboard* keyboard) {
    g_keyboard = keyboard ? keyboard : &g_platformKeyboard;
}

int VirtualKeyToKeyCode(int virtualKey) {
    switch (virtualKey) {
    case plat::VK_BACK:
        return KEY_BACK;
    case plat::VK_TAB:
        return KEY_TAB;
    case plat::VK_RETURN:
        return KEY_RETURN;
    case plat::VK_ESCAPE:
        return KEY_ESCAPE;
    case plat::VK_SPACE:
        return KEY_SPACE;
    case plat::VK_PRIOR:
        return KEY_PAGEUP;
    case plat::VK_NEXT:
        return KEY_PAGEDOWN;
    case plat::VK_END:
        return KEY_END;
    case plat::VK_HOME:
        return KEY_HOME;
    case plat::VK_LEFT:
        return KEY_LEFT;
    case plat::VK_UP:
        return KEY_UP;
    case plat::VK_RIGHT:
        return KEY_RIGHT;
    case plat::VK_DOWN:
        return KEY_DOWN;
    case plat::VK_INSERT:
        return KEY_INSERT;
    case plat::VK_DELETE:
        return KEY_DELETE;
    case plat::VK_SHIFT:
        return IsDown(Keyboard().KeyState(plat::VK_LSHIFT)) ? KEY_LSHIFT : KEY_RSHIFT;
    case plat::VK_CONTROL:
        return IsDown(Keyboard().KeyState(plat::VK_LCONTROL)) ? KEY_LCONTROL : KEY_RCONTROL;
    default:
        break;
    }
    // Virtual keys of digits and letters equal their ASCII codes, upper case for letters, so they
    // serve as key codes unchanged.
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
        return virtualKey;
    // Relies on both sets of function keys being consecutive: VK_F1 + 4 gives KEY_F1 + 4.
    if (virtualKey >= plat::VK_F1 && virtualKey <= plat::VK_F12)
        return KEY_F1 + (virtualKey - plat::VK_F1);
    return KEY_UNKNOWN;
}

// Of the control characters only backspace (8) and escape (27) get codes of their own; tab (9) and
// return (13) pass through like printable text.
int CharToKeyCode(int character) {
    if (character == 8)
        return CHAR_BACK;
    if (character == 27)
        return CHAR_ESCAPE;
    return character;
}

int KeyCodeToStateIndex(int keyCode) {
    if (keyCode >= 1 && keyCode <= 41)
        return keyCode - 1;
    if (keyCode >= 48 && keyCode <= 57)
        return keyCode - 48 + 41;
    if (keyCode >= 65 && keyCode <= 159)
        return keyCode - 65 + 51;
    return -1;
}

const int* PolledVirtualKeys() {
    return kPolledKeys;
}

uint32_t& LastKeyPollTime() {
    return g_lastPoll;
}

// The host's key-state table and the installed keyboard are left alone, so a key recorded there as
// down stays so until a poll finds it up.
void ResetKeyInput() {
    g_lastPoll = 0;
    for (std::deque<bool>& changes : g_noted)
        changes.clear();
    g_anyNoted = false;
}

namespace {

int PolledIndex(int virtualKey) {
    for (int i = 0; i < kPolledKeyCount; ++i)
        if (kPolledKeys[i] == virtualKey)
            return i;
    return -1;
}

// The state the poll takes for a key: its next noted change that differs from the
// slot, else the keyboard's own state.
bool PolledDown(int index, int virtualKey, int last) {
    std::deque<bool>& changes = g_noted[static_cast<size_t>(index)];
    // A change equal to the slot would raise no event, so it is dropped without using up a poll.
    // With the slot down and the list down, up, down, the first is dropped, up is returned, and
    // the last down waits for the next poll.
    while (!changes.empty()) {
        const bool down = changes.front();
        changes.pop_front();
        if (down != (last == kKeyStateDown))
            return down;
    }
    // With nothing noted the live state decides, so a change that brought no message is still
    // seen.
    return IsDown(Keyboard().KeyState(virtualKey));
}

} // namespace

void NoteKeyMessage(int virtualKey, bool down, intptr_t lParam) {
    // The repeat bit is tested for downs only, because WM_KEYUP always carries it set.
    const int index = PolledIndex(virtualKey);
    // A down with the previous-state bit is the key's own repeat, not a press.
    if (index < 0 || (down && (static_cast<uint32_t>(lParam) & (1u << 30)) != 0))
        return;
    std::deque<bool>& changes = g_noted[static_cast<size_t>(index)];
    // When the list is full the newest change is lost, not the oldest: eight taps fill it. Once it
    // has drained, the live state puts the slot right.
    if (changes.size() < kNotedChangeLimit) {
        changes.push_back(down);
        g_anyNoted = true;
    }
}

int UpdateKeyState() {
    return CatchLog(
        ErrorLogSink,
        [] {
            IKeyboard& keyboard = Keyboard();
            HostGlobals& host = Host();
            // The slots are not touched here: a key held while the player switches away stays down
            // in the table, and its up is sent by a later poll with the window active again.
            if (!keyboard.IsActive(host.mainWindow)) {
                // Changes noted for an active window are stale once it is not.
                if (std::exchange(g_anyNoted, false))
                    for (std::deque<bool>& changes : g_noted)
                        changes.clear();
                return 0;
            }
            uint32_t now = keyboard.Now();
            // Unsigned subtraction survives the clock's wrap: from 0xFFFFFFF0 to 0x30 is 64 ms, so
            // the poll runs. A gap of exactly 50 is still refused, and noted changes then wait in
            // their lists.
            if (static_cast<uint32_t>(now - g_lastPoll) <= kKeyPollIntervalMs)
                return 0;
            // Stamped before any event goes out, so a poll entered again from a client callback
            // within the interval does nothing.
            g_lastPoll = now;
            for (int index = 0; index < kPolledKeyCount; ++index) {
                const int virtualKey = kPolledKeys[index];
                int code = VirtualKeyToKeyCode(virtualKey);
                int slot = KeyCodeToStateIndex(code);
                if (slot < 0)
                    continue;
                int& last = host.keyState[slot];
                if (PolledDown(index, virtualKey, last)) {
                    // A slot not yet set counts as up, so a key held at start-up is seen.
                    if (last != kKeyStateDown) {
                        // Written before the callback, so that a callback which throws or polls
                        // again does not bring the same down twice.
                        last = kKeyStateDown;
                        MJEntry().GUIMessageCallback(GUIM_KEYDOWN, code, 0);
                        // Being inside the change test, this saves one picture per press, however
                        // long F12 is held.
                        if (virtualKey == plat::VK_F12)
                            SaveScreenShot();
                    }
                } else if (last == kKeyStateDown) {
                    last = kKeyStateUp;
                    MJEntry().GUIMessageCallback(GUIM_KEYUP, code, 0);
                }
            }
            return 0;
        },
        "UpdateKeyState");
}
