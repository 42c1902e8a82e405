#pragma once
// The procedure of a push button that acts on the press instead of the release: the
// claim dialog's choices and the table's draw button, so it sits below both.
#include "GuiMessage.h"

GUIRESULT ClaimButtonProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);
