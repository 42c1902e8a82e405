#pragma once
// The personal record's procedure (dialog IDC_PERSONAL_RECORD): one user's record
// lines, prepared by the user list, and in its viewer the user's picture: the avatar
// layers stepping through their frame orders, the uploaded photo or the character.
#include "CString_.h"
#include "GuiMessage.h"

GUIRESULT PersonalRecordProc(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);

// The record lines the dialog shows; the user list writes them before opening it.
// The user is found again by strRecordNickname.
extern CString_ strRecordNickname;
extern CString_ strRecordRank;
extern CString_ strRecordTitle;
extern CString_ strRecordTime;
extern CString_ strRecordMoney;
extern CString_ strRecordGames;
extern CString_ strRecordValue13;
extern CString_ strRecordValue19;
extern CString_ strRecordWinRate;
extern CString_ strRecordStreak;
extern CString_ strRecordGuild;

inline constexpr int PERSONAL_RECORD_AVATAR_TIMER = 1024;
inline constexpr int PERSONAL_RECORD_AVATAR_TIMER2 = 1025;
