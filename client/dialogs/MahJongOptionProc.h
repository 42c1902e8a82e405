#pragma once
// The claim dialog's procedure (dialog IDC_MAHJONG_OPTION) and its helpers on the
// main choices (2528..2535). Its choice buttons act on the press (ClaimButtonProc).
#include "GuiMessage.h"

GUIRESULT MahJongOptionProc(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);

void DisableMainMahJongOption(CGObject* dialog);
void ShowMainMahJongOption(CGObject* dialog);
void HideMainMahJongOption(CGObject* dialog);
