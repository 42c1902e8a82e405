#pragma once
// Controls of the quit panel (IDC_QUIT, 2668), which lies at the table's edge with
// its quit button out of sight until the panel slides out by that button's width.

enum QuitControlId : int {
    IDC_PUSHBUTTON_QUIT_SLIDE = 2669, // slides the panel out and back
    IDC_PUSHBUTTON_QUIT_GAME = 2670,  // leaves the table, asking first while a game runs
};

// The slide's steps: a click's out and back, the table's own slide out.
inline constexpr int QUIT_SLIDE_STEP = 4;
inline constexpr int QUIT_NOTICE_SLIDE_STEP = 2;
inline constexpr int QUIT_SLIDE_INTERVAL_MS = 1;

// The items the quit panel's script must hold.
inline constexpr int kQuitItems[] = {IDC_PUSHBUTTON_QUIT_SLIDE, IDC_PUSHBUTTON_QUIT_GAME};
