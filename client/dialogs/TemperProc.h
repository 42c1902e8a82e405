#pragma once
// The temper dialog's procedure (dialog IDC_TEMPER): opened under the option bar, it
// shows the table's tempers eight a page, each button with its temper's text as a
// tip, and sends the one clicked.
#include "GuiMessage.h"

class CGToolTip;

GUIRESULT TemperProc(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);

// The index of the temper on the first button: a multiple of 8, 0 at each showing.
extern int g_nTemperPage;
// The tips of the shown dialog's buttons, on the tooltip layer; null while it is closed.
extern CGToolTip* g_pTemperToolTip;

// Fills the eight buttons from the current page; buttons past the table's end hide.
void UpdateTemperIcon(CGObject* dialog);
