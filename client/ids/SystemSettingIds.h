#pragma once
// Controls of the system setting dialog (IDC_SYSTEM_SETTING, 2611): a pair of
// choices for each of the table's seven switches and the OK button. The money
// display's pair is the other way round: its choice for the added-on display
// comes first.

enum SystemSettingControlId : int {
    IDC_SYSTEM_SETTING_OK = 0,
    IDC_SYSTEM_SETTING_BGM_ON = 2612,
    IDC_SYSTEM_SETTING_BGM_OFF = 2613,
    IDC_SYSTEM_SETTING_SOUND_EFFECT_ON = 2614,
    IDC_SYSTEM_SETTING_SOUND_EFFECT_OFF = 2615,
    IDC_SYSTEM_SETTING_SPEECH_EFFECT_ON = 2616,
    IDC_SYSTEM_SETTING_SPEECH_EFFECT_OFF = 2617,
    IDC_SYSTEM_SETTING_FUNNY_ANIMATION_ON = 2618,
    IDC_SYSTEM_SETTING_FUNNY_ANIMATION_OFF = 2619,
    IDC_SYSTEM_SETTING_CHAT_BUBBLE_ON = 2620,
    IDC_SYSTEM_SETTING_CHAT_BUBBLE_OFF = 2621,
    IDC_SYSTEM_SETTING_PROMPT_DISCARD_ON = 2622,
    IDC_SYSTEM_SETTING_PROMPT_DISCARD_OFF = 2623,
    IDC_SYSTEM_SETTING_MONEY_ADD_ON = 2624,
    IDC_SYSTEM_SETTING_MONEY_TOTAL = 2625,
};

// The items the dialog's script must hold.
inline constexpr int kSystemSettingItems[] = {IDC_SYSTEM_SETTING_OK,
                                              2612,
                                              2613,
                                              2614,
                                              2615,
                                              2616,
                                              2617,
                                              2618,
                                              2619,
                                              2620,
                                              2621,
                                              2622,
                                              2623,
                                              2624,
                                              2625};
