#pragma once
// The option bar's procedure (dialog IDC_OPTION); the table opens the bar by its id.
#include "GuiMessage.h"

GUIRESULT OptionProc(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);
