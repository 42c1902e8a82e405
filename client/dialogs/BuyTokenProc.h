#pragma once
// The item-token dialogs. The offer (IDC_BUY_TOKEN) shows three items of the
// table's offer and counts ten seconds down; a pick opens the confirmation
// (IDC_BUY_TOKEN_CONFIRM) over it. However the offer ends, a shown confirmation
// ends first, the purchase goes out when a pick was confirmed, then always the end
// of the selection. The notice of a refused purchase is IDC_BUY_FAIL.
#include "GuiMessage.h"

GUIRESULT BuyTokenProc(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);
GUIRESULT BuyTokenConfirmProc(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);
GUIRESULT BuyFailProc(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);

inline constexpr int BUY_TOKEN_TIMER = 1001;
inline constexpr int BUY_TOKEN_SECONDS = 10;

// One offer at a time: the pick shown by the confirmation and the confirmed one
// (-1 none), the seconds left, and the confirmation while it is open.
extern int g_nTokenSelect;
extern int g_nTokenChosen;
extern int g_nBuyTokenCountDown;
extern CGObject* g_pBuyTokenConfirmDlg;
