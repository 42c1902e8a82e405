#pragma once
// The wait-accept dialog (IDC_WAIT_ACCEPT): shown while the player waits for the
// chief of a private table. Four dots count the seconds; the table's text says how
// the wait went; giving up leaves the table.
#include "GuiMessage.h"

GUIRESULT WaitAcceptProc(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);

inline constexpr int WAIT_ACCEPT_DOT_TIMER = 1001;

// Shows dot k exactly when it is on.
void UpdateDot(CGObject* dialog);
