#pragma once
// Controls of the cycle result dialogs (IDC_CYCLE_RESULT, 2649, and its guild twin
// IDC_CYCLE_RESULT_GUILD, 2666). The rows go by seat wind: wind w at + 4w.

enum CycleResultControlId : int {
    IDC_CYCLE_RESULT_OK = 0,
    IDC_CYCLE_RESULT_PLAY_ON = 2604,
    IDC_CYCLE_RESULT_LEAVE = 2605,
    IDC_CYCLE_RESULT_COUNTDOWN = 2608,
    IDC_CYCLE_RESULT_NICKNAME = 2650,
    IDC_CYCLE_RESULT_VALUE = 2651,
    IDC_CYCLE_RESULT_OUTCOME = 2652,
    IDC_CYCLE_RESULT_GUILD_VALUE = 2653, // the guild twin only
};

inline constexpr int CYCLE_RESULT_WIND_STEP = 4;

// The items both dialogs' scripts must hold, and the guild twin's own.
inline constexpr int kCycleResultItems[] = {
    IDC_CYCLE_RESULT_OK,
    IDC_CYCLE_RESULT_PLAY_ON,
    IDC_CYCLE_RESULT_LEAVE,
    IDC_CYCLE_RESULT_COUNTDOWN,
    2650,
    2651,
    2652,
    2654,
    2655,
    2656,
    2658,
    2659,
    2660,
    2662,
    2663,
    2664,
};
inline constexpr int kCycleResultGuildItems[] = {
    IDC_CYCLE_RESULT_OK,
    IDC_CYCLE_RESULT_PLAY_ON,
    IDC_CYCLE_RESULT_LEAVE,
    IDC_CYCLE_RESULT_COUNTDOWN,
    2650,
    2651,
    2652,
    2653,
    2654,
    2655,
    2656,
    2657,
    2658,
    2659,
    2660,
    2661,
    2662,
    2663,
    2664,
    2665,
};
