#pragma once
// The cycle result's procedures (dialogs IDC_CYCLE_RESULT and its guild twin
// IDC_CYCLE_RESULT_GUILD): one implementation, the guild twin with one more number
// a player and a longer countdown. The ending plays on, leaves, or leaves through
// the rank certificate.
#include "GuiMessage.h"

GUIRESULT CycleResultProc(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);
GUIRESULT CycleResultGuildProc(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);

inline constexpr int CYCLE_RESULT_COUNTDOWN_TIMER = 1001;
inline constexpr int CYCLE_RESULT_SECONDS = 10;
inline constexpr int CYCLE_RESULT_GUILD_SECONDS = 20;
