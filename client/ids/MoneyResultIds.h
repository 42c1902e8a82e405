#pragma once
// Controls of the money result dialog (IDC_MONEY_RESULT, 2570). The rows of the
// players go by seat wind: the ids of wind w are the wind-0 id + 4w.

enum MoneyResultControlId : int {
    IDC_MONEY_RESULT_OK = 0,
    // Five bonus rows: name picture, tens digit, ones digit (row r at + 3r).
    IDC_MONEY_RESULT_BONUS_NAME = 2571,
    IDC_MONEY_RESULT_BONUS_TENS = 2572,
    IDC_MONEY_RESULT_BONUS_ONES = 2573,
    IDC_MONEY_RESULT_PREVIOUS = 2586,
    IDC_MONEY_RESULT_NEXT = 2587,
    IDC_MONEY_RESULT_NICKNAME = 2588,
    IDC_MONEY_RESULT_MONEY = 2589,
    IDC_MONEY_RESULT_NOTE_BACK = 2590,
    IDC_MONEY_RESULT_NOTE = 2591,
    IDC_MONEY_RESULT_WINDS = 2606,
    IDC_MONEY_RESULT_END_TEXT = 2607,
    IDC_MONEY_RESULT_COUNTDOWN = 2608,
    IDC_MONEY_RESULT_AVATAR = 2002,
    IDC_MONEY_RESULT_AVATAR_FRAME = 2789,
};

inline constexpr int MONEY_RESULT_BONUS_ROWS = 5;
inline constexpr int MONEY_RESULT_WIND_STEP = 4;

// The items the money result dialog's script must hold.
inline constexpr int kMoneyResultItems[] = {
    IDC_MONEY_RESULT_OK,
    2571,
    2572,
    2573,
    2574,
    2575,
    2576,
    2577,
    2578,
    2579,
    2580,
    2581,
    2582,
    2583,
    2584,
    2585,
    IDC_MONEY_RESULT_PREVIOUS,
    IDC_MONEY_RESULT_NEXT,
    2588,
    2589,
    2590,
    2591,
    2592,
    2593,
    2594,
    2595,
    2596,
    2597,
    2598,
    2599,
    2600,
    2601,
    2602,
    2603,
    IDC_MONEY_RESULT_WINDS,
    IDC_MONEY_RESULT_END_TEXT,
    IDC_MONEY_RESULT_COUNTDOWN,
    IDC_MONEY_RESULT_AVATAR,
    IDC_MONEY_RESULT_AVATAR_FRAME,
};
