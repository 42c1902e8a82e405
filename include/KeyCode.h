#pragma once
// The system's own numbering of keys in GUI messages, used by host and client alike.
// Digits and letters are their characters ('0'..'9', 'A'..'Z').

enum KeyCode : int {
    KEY_BACK = 5,
    KEY_TAB = 6,
    KEY_RETURN = 8,
    CHAR_TAB = 9, // Tab, line feed and Enter reach GUIM_CHAR as typed
    CHAR_NEWLINE = 10,
    CHAR_BACK = 11,   // the Backspace character in GUIM_CHAR
    CHAR_ESCAPE = 12, // the Esc character in GUIM_CHAR
    CHAR_RETURN = 13,
    KEY_ESCAPE = 21,
    KEY_SPACE = 26,
    KEY_PAGEUP = 27,
    KEY_PAGEDOWN = 28,
    KEY_END = 29,
    KEY_HOME = 30,
    KEY_LEFT = 31,
    KEY_UP = 32,
    KEY_RIGHT = 33,
    KEY_DOWN = 34,
    KEY_INSERT = 39,
    KEY_DELETE = 40,
    KEY_0 = 48,
    KEY_9 = 57,
    KEY_A = 65,
    KEY_Z = 90,
    KEY_F1 = 118,
    KEY_F2,
    KEY_F3,
    KEY_F4,
    KEY_F5,
    KEY_F6,
    KEY_F7,
    KEY_F8,
    KEY_F9,
    KEY_F10,
    KEY_F11,
    KEY_F12, // 129
    KEY_LSHIFT = 144,
    KEY_RSHIFT = 145,
    KEY_LCONTROL = 146,
    KEY_RCONTROL = 147,
    KEY_UNKNOWN = 160
};
