#pragma once
// The score detail's procedure (dialog IDC_SCORE_DETAIL): one score template's
// items from the working record g_ScoreDetail (ScoreTemplates.h), nine a page,
// edited by typing or by the spins within each item's range, with the drawn-game
// conditions, the kind's template file loaded and saved through the host. OK
// writes the values into the game-setting block and the built-in template.
#include "GuiMessage.h"

GUIRESULT ScoreDetailProc(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);

// The nine rows of the current page: the item's name picture and its value.
void UpdateBonusUnit(CGObject* dialog);
// The typed value of `row` (edit box `editId`), clamped to the item's range.
void UpdateBonusEditBoxChange(CGObject* dialog, int editId, int row);
// A spin's step of `row` (edit box `editId`); a notify of another code does nothing.
void UpdateBonusEditBoxOnSpinNotify(CGObject* dialog, const GUINOTIFY* notify, int editId, int row);
// The four yes/no pairs marked from g_ScoreDetail.bEndCondition.
void UpdateGameEndCondition(CGObject* dialog);

// The pages over a list of `length` items: the first item after a next or a
// previous click from `first`.
int ScoreDetailNextPage(int first, int length);
int ScoreDetailPreviousPage(int first);
// After a change of `item` to a value above 0, the items that exclude it are set
// to 0 (only the rules keyed by that item); true when one was not 0 already.
bool ApplyScoreExclusion(int item);

// The listed items of the open dialog and the first one shown (0 once it has ended).
int ScoreDetailListedCount(CGObject* dialog);
int ScoreDetailFirstIndex(CGObject* dialog);
