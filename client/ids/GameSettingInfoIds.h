#pragma once
// Controls of the table-information panel (IDC_GAME_SETTING_INFO, 2552): the
// thinking-time countdown, the stake rise and the list of the table's settings.

enum GameSettingInfoControlId : int {
    IDC_ANIMATION_COUNTDOWN_ONES = 2554,
    IDC_ANIMATION_COUNTDOWN_TENS = 2555,
    IDC_ROUND_WIND = 2557,
    IDC_PUSHBUTTON_SETTING_OPEN = 2558,
    IDC_STATIC_SETTING_BACKGROUND = 2559,
    IDC_TEXT_SETTING_LINE1 = 2560, // the zone
    IDC_TEXT_SETTING_LINE2 = 2561, // public or private
    IDC_TEXT_SETTING_LINE3 = 2562, // the table's name
    IDC_TEXT_SETTING_LINE4 = 2563, // the pair chosen together
    IDC_TEXT_SETTING_LINE5 = 2564,
    IDC_TEXT_SETTING_LINE6 = 2565, // the score template
    IDC_TEXT_SETTING_LINE7 = 2566, // the thinking time
    IDC_TEXT_SETTING_LINE8 = 2567,
    IDC_TEXT_SETTING_LINE9 = 2568, // the rules
    IDC_PUSHBUTTON_SETTING_CLOSE = 2569,
    IDC_STATIC_RISE_STAKE = 2729,
};

inline constexpr int GAME_SETTING_INFO_LINES = 9;
// The stake-rise index that shows no rise; 0..5 are the rises.
inline constexpr int RISE_STAKE_NONE = 6;

// The items the panel's script must hold.
inline constexpr int kGameSettingInfoItems[] = {
    IDC_ANIMATION_COUNTDOWN_ONES, IDC_ANIMATION_COUNTDOWN_TENS,  IDC_ROUND_WIND,
    IDC_PUSHBUTTON_SETTING_OPEN,  IDC_STATIC_SETTING_BACKGROUND, IDC_TEXT_SETTING_LINE1,
    IDC_TEXT_SETTING_LINE1 + 1,   IDC_TEXT_SETTING_LINE1 + 2,    IDC_TEXT_SETTING_LINE1 + 3,
    IDC_TEXT_SETTING_LINE1 + 4,   IDC_TEXT_SETTING_LINE1 + 5,    IDC_TEXT_SETTING_LINE1 + 6,
    IDC_TEXT_SETTING_LINE1 + 7,   IDC_TEXT_SETTING_LINE9,        IDC_PUSHBUTTON_SETTING_CLOSE,
    IDC_STATIC_RISE_STAKE,
};
