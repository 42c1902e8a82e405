#pragma once
// The stack of open modal dialogs. A dialog is on it at most once; ending a
// dialog takes it off wherever it stands and stops the animations it holds.
#include "GuiMessage.h"

CGObject* guiDialogBox(int id, CGObject* parent, GUIPROC proc);
int guiEndDialog(CGObject* dialog);
CGObject* guiGetTopDialog();
int guiDialogStackDepth();

void guiDialogStackForget(CGObject* gone);
void guiClearDialogStack();
