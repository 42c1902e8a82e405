#pragma once
// The coloured ribbon's procedure (dialog IDC_COLORED_RIBBON): released by the
// table over the certificate, it plays its two animations once (the second
// mirrored) and ends on the second one's last frame.
#include "GuiMessage.h"

GUIRESULT ColoredRibbonProc(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);

inline constexpr int RIBBON_FRAME_MS = 83;
inline constexpr int RIBBON_SOUND = 24;
