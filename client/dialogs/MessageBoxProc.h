#pragma once
// The table's own yes/no box (dialog IDC_MESSAGE_BOX): the text the opener wrote in
// strMessageBoxText, OK and cancel (Space and Esc press them), the answer posted to
// the parent as (button id << 16) | IDC_MESSAGE_BOX.
#include "GuiMessage.h"

GUIRESULT MessageBoxProc(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);
