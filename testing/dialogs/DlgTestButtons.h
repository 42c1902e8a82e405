#pragma once
// The ids of "dlg_test_buttons.txt", the test dialog of buttons, check boxes and
// pictures; the script and the code that fills it agree through these.

enum DlgTestButtonsId : int {
    IDD_TEST_BUTTONS = 8700,
    IDC_BUTTONS_TITLE = 8701,
    IDC_BUTTONS_DISABLED = 8702,
    IDC_BUTTONS_CHECK = 8703,
    IDC_BUTTONS_CHECK3 = 8704,
    IDC_BUTTONS_PUSHLIKE = 8705,
    IDC_BUTTONS_ANIMATION = 8706,
    IDC_BUTTONS_MEDALS = 8707,
    IDC_BUTTONS_LONGTEXT = 8708,
    IDC_BUTTONS_TILES = 8709,
    // Made by the screenshot tool, not by the script.
    IDC_BUTTONS_FIRST_MEDAL = 8710,
    IDC_BUTTONS_FIRST_TILE = 8720,
};

// The items the script itself makes.
inline constexpr int kDlgTestButtonsItems[] = {
    IDC_BUTTONS_TITLE,  IDC_BUTTONS_DISABLED, IDC_BUTTONS_CHECK,
    IDC_BUTTONS_CHECK3, IDC_BUTTONS_PUSHLIKE, IDC_BUTTONS_ANIMATION,
    IDC_BUTTONS_MEDALS, IDC_BUTTONS_LONGTEXT, IDC_BUTTONS_TILES};
