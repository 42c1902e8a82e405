#pragma once
// Controls of the wait-accept dialog (IDC_WAIT_ACCEPT, 2712): the give-up button,
// the table's text and the four waiting dots (dot k at + k).

enum WaitAcceptControlId : int {
    IDC_WAIT_ACCEPT_GIVE_UP = 0,
    IDC_WAIT_ACCEPT_TEXT = 2713,
    IDC_WAIT_ACCEPT_DOT = 2714,
};

inline constexpr int WAIT_ACCEPT_DOTS = 4;

// The items the dialog's script must hold.
inline constexpr int kWaitAcceptItems[] = {
    IDC_WAIT_ACCEPT_GIVE_UP, IDC_WAIT_ACCEPT_TEXT, 2714, 2715, 2716, 2717};
