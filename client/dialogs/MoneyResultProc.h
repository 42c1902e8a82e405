#pragma once
// The money result's procedure (dialog IDC_MONEY_RESULT): one hand's result, closed
// by OK, Esc, the table or its countdown, each of which tells the server the player
// is ready for the next hand, once.
#include "GuiMessage.h"

GUIRESULT MoneyResultProc(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);

// Fills the five bonus rows of the current page.
void UpdateMoneyResultBonus(CGObject* dialog);

// The first bonus entry the page shows, and the dialog's shift while the winner's
// avatar shows (50, else 0).
int MoneyResultBonusPage();
int MoneyResultOffset(CGObject* dialog);

inline constexpr int MONEY_RESULT_COUNTDOWN_TIMER = 1001;
inline constexpr int MONEY_RESULT_AVATAR_TIMER = 1024;
inline constexpr int MONEY_RESULT_AVATAR_TIMER2 = 1025;
