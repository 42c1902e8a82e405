#pragma once
// The game setting's procedure (dialog IDC_GAME_SETTING): the first screen of a
// table its creator opens. Every click writes the game-setting block at once, within
// what the lobby allows; OK and cancel hand the dialog's end to the table, which
// loads the table or quits.
#include "GameSetting.h"
#include "GuiMessage.h"

GUIRESULT GameSettingProc(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);

// The settings whose allowed lists the lobby sends.
enum GameOptionSetting : int {
    GAME_OPTION_PRIVATE_GAME,
    GAME_OPTION_FIELD4,
    GAME_OPTION_FIELD10,
    GAME_OPTION_FIELD11A,
    GAME_OPTION_FIELD11B,
    GAME_OPTION_SCORE_TEMPLATE_KIND,
    GAME_OPTION_FIELD7,
    GAME_OPTION_FIELD8,
    GAME_OPTION_FIELD12,
    GAME_OPTION_FIELD13,
    GAME_OPTION_FIELD14,
    GAME_OPTION_LUCKY_TILE,
};

// 1 when `value` stands in the setting's allowed list of g_GameOption, else 0 (also
// for an empty list or an unknown setting).
int IsGameOptionAllowed(int setting, int value);
// The entry after `current` in the setting's allowed list, the first after the last.
// A value not in the list gives the second entry (the only one of a one-entry
// list); an empty list keeps `current`.
int NextAllowedGameOption(int setting, int current);
// The same on the allowed pairs of fields 2 and 3, both values compared.
IntPair NextAllowedGameOption(IntPair current);
// The countdown within the lobby's limits.
int ClampCountDown(int value);
// The block from the lobby's defaults, as every opening of the dialog starts.
void ClaimAvaibleDefaultGameOption(GAME_SETTING* setting);
