#pragma once
// The rise-stake announcement's procedure (dialog IDC_RISE_STAKE): opened modal by
// the deal, it shows the stake rise of the table's rise-stake index and ends itself
// after four seconds.
#include "GuiMessage.h"

GUIRESULT RiseStakeProc(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);

inline constexpr int RISE_STAKE_TIMER = 1004;
inline constexpr int RISE_STAKE_SHOWN_MS = 4000;
