#pragma once
// The private-hand shuffle's procedure (dialog IDC_SHUFFLE_PRIVATE_HAND): the up to
// four tiles the server accepted, each with its take-back, the seconds left to
// confirm (the offer confirms itself at the end), and after the exchange the new
// tiles' shuffling faces before the table reports them shown.
#include "GuiMessage.h"

GUIRESULT ShufflePrivateHandProc(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);

// The tile code of slot 0..3 (-1 empty, and for any other slot) and the filled count.
int ShuffleSlotCode(int slot);
int ShuffleSlotCount();

inline constexpr int SHUFFLE_COUNTDOWN_TIMER = 1001;
inline constexpr int SHUFFLE_FACES_TIMER = 1006;
inline constexpr int SHUFFLE_FACES_END_TIMER = 1007;
inline constexpr int SHUFFLE_REPORT_TIMER = 1008;
inline constexpr int SHUFFLE_COUNTDOWN_SECONDS = 20;
inline constexpr int SHUFFLE_FACES_MS = 50;
inline constexpr int SHUFFLE_FACES_END_MS = 3000;
inline constexpr int SHUFFLE_REPORT_MS = 2000;
