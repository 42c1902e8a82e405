#pragma once
// Controls of the temper dialog (IDC_TEMPER, 2733): eight emote buttons a page
// (button k at IDC_PUSHBUTTON_TEMPER1 + k), the page buttons and the close button.

enum TemperControlId : int {
    IDC_TEMPER_OK = 0,
    IDC_PUSHBUTTON_TEMPER_PREV = 1079,
    IDC_PUSHBUTTON_TEMPER_NEXT = 1080,
    IDC_PUSHBUTTON_TEMPER1 = 2734,
    IDC_PUSHBUTTON_TEMPER8 = 2741,
};

inline constexpr int TEMPER_PAGE_SIZE = 8;

// The items the dialog's script must hold.
inline constexpr int kTemperItems[] = {IDC_TEMPER_OK,
                                       IDC_PUSHBUTTON_TEMPER_PREV,
                                       IDC_PUSHBUTTON_TEMPER_NEXT,
                                       2734,
                                       2735,
                                       2736,
                                       2737,
                                       2738,
                                       2739,
                                       2740,
                                       2741};
