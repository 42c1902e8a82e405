#pragma once
// The quit panel's procedure (dialog IDC_QUIT): a panel at the table's edge whose
// slide button slides it out by the quit button's width and back; the quit button
// leaves the table through the table's confirmation. While it moves both buttons are
// disabled; the table's root enables them again when the move is done.
#include "GuiMessage.h"

GUIRESULT QuitProc(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);
