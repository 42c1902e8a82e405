#pragma once
// Keyboard input of the main window: the translation of virtual keys and
// characters into the system's key codes, the key-state table's slots, and the
// poll that turns key-state changes into key-down and key-up events for the client.
#include <cstdint>

#include "KeyCode.h"
#include "plat/Window.h"

// The GUI messages the host sends to the client.
inline constexpr int GUIM_INPUTPUSH = 2;
inline constexpr int GUIM_INPUTRELEASE = 3;
inline constexpr int GUIM_INPUTPUSH_ALT = 4;
inline constexpr int GUIM_INPUTRELEASE_ALT = 5;
inline constexpr int GUIM_INPUTMOVING = 6;
inline constexpr int GUIM_KEYDOWN = 15;
inline constexpr int GUIM_KEYUP = 16;
inline constexpr int GUIM_CHAR = 17;
inline constexpr int GUIM_INPUTDOUBLECLICK = 27;
inline constexpr int GUIM_INPUTDOUBLECLICK_ALT = 28;
inline constexpr int GUIM_NCINPUTMOVING = 35;

// What a key-state slot holds: the last event sent for its key.
inline constexpr int kKeyStateDown = 256; // WM_KEYDOWN
inline constexpr int kKeyStateUp = 257;   // WM_KEYUP
inline constexpr uint32_t kKeyPollIntervalMs = 50;
inline constexpr int kPolledKeyCount = 62;

// The keyboard as the poll sees it; tests install their own.
class IKeyboard {
public:
    virtual ~IKeyboard() = default;
    // The window is the foreground window and has the keyboard focus.
    virtual bool IsActive(plat::WindowHandle window) = 0;
    // GetKeyState: bit 15 set while the key is down.
    virtual int16_t KeyState(int virtualKey) = 0;
    // timeGetTime.
    virtual uint32_t Now() = 0;
};

IKeyboard& Keyboard();
// Null restores the platform's keyboard.
void SetKeyboard(IKeyboard* keyboard);

// Shift and Ctrl take their side from the left key's state at this moment.
int VirtualKeyToKeyCode(int virtualKey);
int CharToKeyCode(int character);
// The key-state slot of a key code, or -1.
int KeyCodeToStateIndex(int keyCode);
// The polled virtual keys in polling order.
const int* PolledVirtualKeys();

// The time of the last poll; the window procedure sets it too, delaying the next.
uint32_t& LastKeyPollTime();
void ResetKeyInput();

// A key message of a polled key (WM_KEYDOWN without its repeat bit, or WM_KEYUP).
// The change waits for a poll to report it: a press released before any poll saw
// the key down still reaches the client as a down and, a poll later, an up.
void NoteKeyMessage(int virtualKey, bool down, intptr_t lParam);

// One poll of the keys into the host's key-state table; F12 going down also saves
// a screenshot. A key with noted changes reports the next of them, one change per
// poll, before its state is read again. The result carries no meaning.
int UpdateKeyState();
