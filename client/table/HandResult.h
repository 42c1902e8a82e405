#pragma once
// What the end of a hand and of a cycle leave for the result dialogs to show:
// the winner, the result line, the scoring items, the money and the cycle values,
// by seat wind where the server sends them so.
#include "CString_.h"

inline constexpr int BONUS_ITEM_COUNT = 58;

struct BONUS {
    int nFrame = 0; // frame of the bonus-name picture
    int nCount = 0;
};

extern int g_nWinnerSeat;
// 0 no winner, 1 the winner drew the tile, 2 the winner took another seat's tile.
extern int g_nWinKind;
extern CString_ g_strResultText;
extern int g_nBonusTotal;
extern BONUS g_BonusList[BONUS_ITEM_COUNT];
extern int g_nBonusCount;
extern int g_nMoneyDelta[4];
extern CString_ g_strMoneyText[4];
extern int g_nCycleResultValue[4];
extern int g_nCycleResultOutcome[4];
extern int g_nCycleResultGuildValue[4];

// The frame of the bonus-name picture for scoring item 0..57: items 0..51 keep
// their number, 54..57 take 52..55; 52, 53 and anything else have none (-1).
int MoneyResultBonusFrame(int item);

// Back to the values of a fresh client.
void ResetHandResult();
