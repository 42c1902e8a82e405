#pragma once
// The system setting dialog's procedure (dialog IDC_SYSTEM_SETTING): each choice
// writes its switch at once; OK (or Esc or Space) hands the dialog back to the table,
// which applies and saves the switches. There is no cancel.
#include "GuiMessage.h"

GUIRESULT SystemSettingProc(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);
