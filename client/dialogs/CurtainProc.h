#pragma once
// The curtain's procedure (dialog IDC_CURTAIN). The table drops the curtain (its
// notice 30) and raises it (29); each tick of the curtain's timer moves its two
// pictures to the next points of their paths, and the timer stops once both paths
// are run, a rise also ending the dialog.
#include "GuiMessage.h"

GUIRESULT CurtainProc(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);

inline constexpr int CURTAIN_TIMER = 1026;
inline constexpr int CURTAIN_STEP_MS = 33;
inline constexpr int CURTAIN_DROP_SOUND = 23;

// 1 while dropping, 0 while rising; the next point of each picture.
extern int g_nCurtainDropping;
extern int g_nCurtainPrimaryStep;
extern int g_nCurtainSecondaryStep;
