#pragma once
// The private table's acceptance (dialog IDC_PRIVATE_GAME_ACCEPT): the chief sees up
// to three candidates, views the record of the one selected, and accepts or
// rejects him. Once every slot holds a seated candidate whose acceptance is
// recorded, the table is told to start and the dialog ends.
#include "CString_.h"
#include "GuiMessage.h"

class USER;

GUIRESULT PrivateGameAcceptProc(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);

// The account whose record the dialog shows; empty when none.
extern CString_ strSelectedCandidate;

// The record lines of the user, or empty lines for null.
void UpdatePrivateGameAcceptRecord(CGObject* dialog, const USER* user);
// The user's acceptance recorded, the slot holding the account marked accepted and
// its select button disabled; nothing without a user.
void AcceptCandidate(CGObject* dialog, const char* account);
// The record lines emptied; the slot holding the account freed: no account, no
// nickname, marked waiting, its select button enabled.
void RejectCandidate(CGObject* dialog, const char* account);
// 1 when each of the three slots holds a candidate who sits at the table and whose
// acceptance is recorded; the marks only show it.
int IsAllCandidateAccepted(CGObject* dialog);
