#pragma once
// The codes of the notices the table sends its dialogs and seat panels
// (GUIM_NOTIFY from the GUI root), and of those a panel sends back. Each
// receiving procedure acts on its own codes only; the values go in the notice.

// The id of the table's GUI root, the sender of every table notice.
inline constexpr int TABLE_ROOT_ID = 100;

enum TableNotice : int {
    // Seat panels.
    TN_PANEL_OPEN = 0,
    TN_PANEL_REFRESH = 1,
    TN_PANEL_CLOSE = 2,
    TN_PANEL_CHAT = 9,    // the text
    TN_PANEL_EFFECT = 10, // the effect number
    TN_PANEL_TOKEN = 12,  // the token id and its count
    TN_PANEL_ACTION = 14, // a PanelAction
    TN_PANEL_TEMPER = 17, // the temper id and its text
    TN_PANEL_WIND_BLINK = 23,
    TN_PANEL_WIND_STILL = 24,
    TN_PANEL_LEVEL_UP = 27,
    // The table-information panel.
    TN_INFO_REFRESH = 3,
    TN_INFO_COUNTDOWN_START = 4, // the seconds
    TN_INFO_COUNTDOWN_STOP = 5,
    TN_INFO_RISE_STAKE = 13,
    // The other dialogs.
    TN_PRIVATE_ACCEPT_REFRESH = 7,
    TN_WAIT_ACCEPT_TEXT = 11, // the text
    TN_OPTION_CHAT = 15,
    TN_QUIT_SLIDE_OUT = 16,
    TN_SHUFFLE_GIVEN = 18,     // 1 and the tile code
    TN_SHUFFLE_RETRACTED = 19, // 1 and the tile code
    TN_SHUFFLE_REMOVED = 20,
    TN_SHUFFLE_RECEIVED = 22, // the count and a pointer to that many tile codes
    TN_LUCKY_TILE_ADD = 25,   // the tile kind
    TN_LUCKY_TILE_CLEAR = 26,
    TN_CURTAIN_RISE = 29,
    TN_CURTAIN_DROP = 30,
};

// What a seat panel shows for TN_PANEL_ACTION.
enum PanelAction : int {
    PANEL_ACTION_SEQUENCE = 0,
    PANEL_ACTION_TRIPLET = 1,
    PANEL_ACTION_QUADRUPLET = 2,
    PANEL_ACTION_CONCEALED_QUADRUPLET = 3,
    PANEL_ACTION_UPGRADE = 4,
    PANEL_ACTION_WIN = 5,
    PANEL_ACTION_READY = 6,
    PANEL_ACTION_READY_SHOWN = 7,
};

// What a seat panel tells the table root when its opening or closing ends.
enum PanelNotice : int {
    PN_PANEL_OPENED = 0,
    PN_PANEL_CLOSED = 1,
};
