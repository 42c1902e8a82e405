#pragma once
// The global GUI focus, the GUI's cursor position, showing and enabling with
// notice, and broadcasting to a tree.
#include "GuiMessage.h"

CGObject* guiSetFocus(CGObject* object);
CGObject* guiGetFocus();
CGObject* guiGetPrevFocus();

void guiSetCursorX(int x);
void guiSetCursorY(int y);
int guiGetCursorX();
int guiGetCursorY();
int guiGetPrevCursorX();
int guiGetPrevCursorY();

int guiShowWindow(CGObject* object, int flag);
int guiEnableWindow(CGObject* object, int flag);
void guiBroadcastMessage(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);

void guiFocusForget(CGObject* gone);
// Teardown and tests: no focus, cursor at the origin.
void guiResetFocusAndCursor();
