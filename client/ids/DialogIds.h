#pragma once
// The table's dialogs by id: the ids the profile table maps to scripts and the
// dialog registry maps to procedures. A new dialog adds its id here and its
// controls in an ids header of its own.

enum TableDialogId : int {
    IDC_GAME_SETTING = 1027,
    IDC_SCORE_DETAIL = 1028,
    IDC_OPTION = 2400,
    IDC_MAHJONG_OPTION = 2527,
    IDC_GAME_SETTING_INFO = 2552,
    IDC_MONEY_RESULT = 2570,
    IDC_SYSTEM_SETTING = 2611,
    IDC_PRIVATE_GAME_ACCEPT = 2626,
    IDC_CYCLE_RESULT = 2649,
    IDC_CYCLE_RESULT_GUILD = 2666,
    IDC_QUIT = 2668,
    IDC_USER_LIST = 2671,
    IDC_PERSONAL_RECORD = 2690,
    IDC_EFFECT_LIST = 2691,
    IDC_SPEECH = 2703,
    IDC_WAIT_ACCEPT = 2712,
    IDC_BUY_TOKEN = 2718,
    IDC_BUY_FAIL = 2725,
    IDC_RISE_STAKE = 2726,
    IDC_SHUFFLE_PRIVATE_HAND = 2745,
    IDC_TEMPER = 2733,
    IDC_LUCKY_TILE = 2781,
    IDC_MESSAGE_BOX = 2730,
    IDC_WAIT_JOIN = 2790,
    IDC_LICENSE = 2806,
    IDC_CURTAIN = 2834,
    IDC_COLORED_RIBBON = 2837,
};
