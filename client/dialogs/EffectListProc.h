#pragma once
// The effect list's procedure (dialog IDC_EFFECT_LIST): a click asks the server for
// one of the twelve table effects and closes the list.
#include "GuiMessage.h"

GUIRESULT EffectListProc(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);

// The effect a button of the list asks for, -1 for another control.
int EffectOfButton(int id);
