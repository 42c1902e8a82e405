#pragma once
// The wait-join dialog's procedure (dialog IDC_WAIT_JOIN): two animations loop while
// a seated player's joining is pending; the table ends it when the game starts.
#include "GuiMessage.h"

GUIRESULT WaitJoinProc(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);
