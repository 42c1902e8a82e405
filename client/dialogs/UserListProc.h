#pragma once
// The user list's procedure (dialog IDC_USER_LIST): the users at the table eight a
// page, each row with its block box (a blocked user's tempers are not shown); a click
// on a nickname prepares that user's record lines and opens the personal record.
#include "GuiMessage.h"

GUIRESULT UserListProc(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);

// Fills the page: a user without a record, or of character 98, keeps its row
// position with the row hidden.
void UpdateUserList(CGObject* dialog);
// One row: the nickname, the box clear (state 0) for a blocked user and set (1)
// otherwise, both shown.
void UpdateUserListItem(CGObject* dialog, int textId, const char* nickname, int boxId, int block);
// 1 and the id of the first shown nickname text whose rectangle holds (x, y), edges
// included; 0 when none does.
int UserListNicknameHitTest(CGObject* dialog, int x, int y, int* id);
// The index in the user list of the page's first row.
int UserListFirstIndex();

// The character whose users the list leaves out.
inline constexpr int USER_LIST_UNLISTED_CHARACTER = 98;
// How many avatar layers of the last selected user the list keeps alive.
inline constexpr int USER_LIST_LAYER_KEEPERS = 100;
