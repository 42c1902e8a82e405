#pragma once
// The table-information panel's procedure (dialog IDC_GAME_SETTING_INFO): built at
// loading and kept on the table; the table drives its thinking-time countdown, its
// stake rise and its settings list by notices, the player opens and closes the list.
#include "GuiMessage.h"

GUIRESULT GameSettingInfoProc(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);

// The nine lines of the list from the table's game-setting block.
void UpdateGameSettingList(CGObject* dialog);
// The nine lines shown (1) or hidden (0).
void ShowGameSettingListCtrl(CGObject* dialog, int show);

inline constexpr int GAME_SETTING_INFO_COUNTDOWN_TIMER = 1001;
// The warning the own turn's last seconds play.
inline constexpr int GAME_SETTING_INFO_WARNING_SOUND = 2;
