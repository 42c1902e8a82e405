#pragma once
// The seat panels' procedure: one for the four panels (dialogs 2000..2300), each
// registered through its own wrapper with its seat. The panel folds open and shut,
// applies its seat's row of the table's visibility words, shows the short-lived
// items the table's notices ask for, answers its tooltip and steps the avatar.
#include "GuiMessage.h"

GUIRESULT PersonalInfoSeatProc(CGObject* panel, unsigned message, GUIWPARAM wParam, GUILPARAM lParam,
                               int seat);

GUIRESULT PersonalInfoMyOwnProc(CGObject* panel, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);
GUIRESULT PersonalInfoImmediateSuccessorProc(CGObject* panel, unsigned message, GUIWPARAM wParam,
                                             GUILPARAM lParam);
GUIRESULT PersonalInfoOppositionProc(CGObject* panel, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);
GUIRESULT PersonalInfoPredecessorProc(CGObject* panel, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);

// The panel's timers.
enum PersonalInfoTimer : int {
    PIT_CHAT = 1000,
    PIT_EFFECT = 1003,
    PIT_TEMPER = 1005,
    PIT_WIND_BLINK = 1013,
    PIT_AVATAR = 1024,
};
