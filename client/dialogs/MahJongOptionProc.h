#pragma once
// The claim dialog's helpers on its main choices (2528..2535); its procedure and
// the press-acting button procedure are declared with the table's dialogs.
#include "TableDialogs.h"

void DisableMainMahJongOption(CGObject* dialog);
void ShowMainMahJongOption(CGObject* dialog);
void HideMainMahJongOption(CGObject* dialog);
