#pragma once
// The lucky tile dialog's procedure (dialog IDC_LUCKY_TILE): up to five tiles of the
// hand, each spinning through random faces for a second before it settles on the
// tile the server drew. The deal clears it; each lucky tile fills the next slot.
#include "GuiMessage.h"

GUIRESULT LuckyTileProc(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);

// The tile kinds of the slots and how many are filled (0..5).
extern int g_nLuckyTileKind[5];
extern int g_nLuckyTileCount;

// Slot i spins on timer LUCKY_TILE_SPIN_TIMER + i and settles on LUCKY_TILE_STOP_TIMER + i.
inline constexpr int LUCKY_TILE_SPIN_TIMER = 1014;
inline constexpr int LUCKY_TILE_STOP_TIMER = 1019;
inline constexpr int LUCKY_TILE_SPIN_MS = 20;
inline constexpr int LUCKY_TILE_STOP_MS = 1000;
inline constexpr int LUCKY_TILE_SOUND = 21;
// A notice from a sender with this id clears the dialog whatever its code.
inline constexpr int LUCKY_TILE_CLEARING_SENDER = 8;
