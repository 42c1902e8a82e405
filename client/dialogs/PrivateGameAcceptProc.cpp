// The private table's acceptance. The slots show the table's candidate list; a
// refresh from the table re-reads it. Whether everyone is accepted is read from
// the users' accepted marks and their seats, never from the pictures.
#include "PrivateGameAcceptProc.h"

#include <string>

#include "CGDialog.h"
#include "ClientLog.h"
#include "DialogIds.h"
#include "DialogKit.h"
#include "GuiDialogStack.h"
#include "GuiSendPost.h"
#include "PrivateGameAcceptIds.h"
#include "RecordText.h"
#include "TableNotices.h"
#include "TableView.h"
#include "USER.h"

// Select fills this and Deselect empties it; Accept and Reject act on this account and do nothing
// while it is empty.
CString_ strSelectedCandidate;

namespace {

constexpr int kWaitingFrame = 0;
constexpr int kAcceptedFrame = 1;

// A slot's control id is the base id plus a fixed step per slot, so slot 2 uses base + 2 steps.
// This holds only while all slots' controls are laid out at the same stride.
int SlotId(int base, int slot) {
    return base + PRIVATE_GAME_ACCEPT_SLOT_STEP * slot;
}

void SetMark(CGObject* dialog, int slot, int frame) {
    guiSendDlgItemMessage(dialog, SlotId(IDC_PRIVATE_GAME_ACCEPT_MARK, slot), GUIM_ANIMATION_SETFRAME,
                          static_cast<GUIWPARAM>(frame), 0);
}

// The slot holding the account, or -1; accounts compare byte for byte.
int SlotOf(const char* account) {
    // A free slot holds an empty account, so without this test an empty argument would match the
    // first free slot.
    if (!account || !*account)
        return -1;
    for (int slot = 0; slot < PRIVATE_GAME_ACCEPT_SLOTS; ++slot)
        if (strCandidate[slot] == account)
            return slot;
    return -1;
}

// Null stands alike for no table, an empty slot and an account the table does not find, so callers
// need only one test.
USER* CandidateUser(CMJ16* table, int slot) {
    if (!table || strCandidate[slot] == "")
        return nullptr;
    return QueryUser(table, strCandidate[slot].c_str());
}

void EnableChoice(CGObject* dialog, int enable) {
    EnableItem(dialog, IDC_PRIVATE_GAME_ACCEPT_ACCEPT, enable);
    EnableItem(dialog, IDC_PRIVATE_GAME_ACCEPT_REJECT, enable);
}

// Nothing selected: accept and reject have no one to act on.
void Deselect(CGObject* dialog) {
    strSelectedCandidate = "";
    EnableChoice(dialog, 0);
}

// Blanks what the slot shows but leaves strCandidate alone. Opening and refreshing pass 0 for
// selectable, a rejection passes 1; a click on such an enabled empty slot finds no user and ends
// in Deselect.
void EmptySlot(CGObject* dialog, int slot, int selectable) {
    SetItemText(dialog, SlotId(IDC_PRIVATE_GAME_ACCEPT_NICKNAME, slot), "");
    SetMark(dialog, slot, kWaitingFrame);
    EnableItem(dialog, SlotId(IDC_PRIVATE_GAME_ACCEPT_SELECT, slot), selectable);
}

// Draws every slot blank whatever the candidate list holds; the names appear only when a refresh
// notice makes Refresh read the list.
GUIRESULT InitDialog(CGObject* dialog) {
    for (int slot = 0; slot < PRIVATE_GAME_ACCEPT_SLOTS; ++slot)
        EmptySlot(dialog, slot, 0);
    UpdatePrivateGameAcceptRecord(dialog, nullptr);
    Deselect(dialog);
    return 1;
}

void Refresh(CGObject* dialog) {
    CMJ16* table = TableOf(dialog);
    for (int slot = 0; slot < PRIVATE_GAME_ACCEPT_SLOTS; ++slot) {
        USER* user = CandidateUser(table, slot);
        // Being known to the table is not enough, the candidate must also have a seat. One without
        // a seat is drawn as an empty slot, yet his account stays in strCandidate, so a later
        // refresh can show him again.
        if (user && QuerySeat(table, strCandidate[slot].c_str()) != -1) {
            SetMark(dialog, slot, user->bAccepted == 1 ? kAcceptedFrame : kWaitingFrame);
            SetItemText(dialog, SlotId(IDC_PRIVATE_GAME_ACCEPT_NICKNAME, slot), user->szNickname);
            EnableItem(dialog, SlotId(IDC_PRIVATE_GAME_ACCEPT_SELECT, slot), 1);
        } else {
            EmptySlot(dialog, slot, 0);
        }
    }
    // The record lines are emptied, so the selection goes with them.
    UpdatePrivateGameAcceptRecord(dialog, nullptr);
    Deselect(dialog);
}

void Select(CGObject* dialog, int slot) {
    if (USER* user = CandidateUser(TableOf(dialog), slot)) {
        // The account is kept, not the user pointer or the slot number, so Accept and Reject look
        // the user up afresh and do not depend on the slot still holding him.
        strSelectedCandidate = strCandidate[slot].c_str();
        UpdatePrivateGameAcceptRecord(dialog, user);
        EnableChoice(dialog, 1);
    } else {
        Deselect(dialog);
    }
}

void Accept(CGObject* dialog) {
    CMJ16* table = TableOf(dialog);
    if (!table || strSelectedCandidate == "")
        return;
    // A copy: the slots may change under the calls below.
    const std::string account = strSelectedCandidate.c_str();
    // Answered once: the accepted slot can no longer be selected.
    Deselect(dialog);
    // Must come before the check below: it sets the user's accepted mark, which
    // IsAllCandidateAccepted reads, so that accepting the last open candidate can start the game
    // in the same click.
    AcceptCandidate(dialog, account.c_str());
    AcceptUser(table, account.c_str());
    if (IsAllCandidateAccepted(dialog) == 1) {
        // The table is told while the dialog is still open; the ending handler empties the
        // candidate list.
        NotifyServerStartPlaying(table);
        guiEndDialog(dialog);
    }
}

// The rejected candidate leaves the list, and the selection with him, so the
// buttons cannot answer for him again.
void Reject(CGObject* dialog) {
    CMJ16* table = TableOf(dialog);
    if (!table || strSelectedCandidate == "")
        return;
    // Copied before Deselect empties the selection, since both calls below still need the account.
    const std::string account = strSelectedCandidate.c_str();
    Deselect(dialog);
    RejectCandidate(dialog, account.c_str());
    RejectUser(table, account.c_str());
}

GUIRESULT Command(CGObject* dialog, GUIWPARAM wParam) {
    if (guiCommandCode(wParam) != GUIN_CLICKED)
        return 0;
    const int id = guiCommandId(wParam);
    // The select buttons are matched by computed id, one per slot, before the two fixed buttons
    // are tried.
    for (int slot = 0; slot < PRIVATE_GAME_ACCEPT_SLOTS; ++slot)
        if (id == SlotId(IDC_PRIVATE_GAME_ACCEPT_SELECT, slot)) {
            Select(dialog, slot);
            return 0;
        }
    if (id == IDC_PRIVATE_GAME_ACCEPT_ACCEPT)
        Accept(dialog);
    else if (id == IDC_PRIVATE_GAME_ACCEPT_REJECT)
        Reject(dialog);
    return 0;
}

GUIRESULT Handle(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    switch (message) {
    case GUIM_INITDIALOG:
        return InitDialog(dialog);
    case GUIM_COMMAND:
        return Command(dialog, wParam);
    case GUIM_NOTIFY: {
        if (TableNotice(lParam, TN_PRIVATE_ACCEPT_REFRESH))
            Refresh(dialog);
        return 0;
    }
    case GUIM_ENDDIALOG:
        // The list outlives the dialog, so it is emptied here; otherwise accounts from this
        // opening would still be in it at the next one.
        for (CString_& candidate : strCandidate)
            candidate = "";
        return 0;
    default:
        return GUI_NOT_HANDLED;
    }
}

} // namespace

void UpdatePrivateGameAcceptRecord(CGObject* dialog, const USER* user) {
    CMJ16* table = TableOf(dialog);
    if (!user || !table) {
        // Clears by id range, which relies on the record lines having consecutive ids from the
        // nickname to the guild. A line added outside that range would keep its old text.
        for (int id = IDC_PRIVATE_GAME_ACCEPT_RECORD_NICKNAME; id <= IDC_PRIVATE_GAME_ACCEPT_RECORD_GUILD;
             ++id)
            SetItemText(dialog, id, "");
        return;
    }
    // A missing record is only logged; the lines are still filled, because RecordTextOf reads
    // absent entries as 0.
    if (!HasRecord(*user))
        ClientLogPrintf("UpdatePrivateGameAcceptRecord: pUser->vRecord.Size_()=%d", user->vRecord.Size_());
    const RecordText text = RecordTextOf(*table, *user);
    SetItemText(dialog, IDC_PRIVATE_GAME_ACCEPT_RECORD_NICKNAME, text.nickname);
    SetItemText(dialog, IDC_PRIVATE_GAME_ACCEPT_RECORD_TITLE, text.title);
    SetItemText(dialog, IDC_PRIVATE_GAME_ACCEPT_RECORD_TIME, text.time);
    SetItemText(dialog, IDC_PRIVATE_GAME_ACCEPT_RECORD_MONEY, text.money);
    SetItemText(dialog, IDC_PRIVATE_GAME_ACCEPT_RECORD_GAMES, text.games);
    SetItemText(dialog, IDC_PRIVATE_GAME_ACCEPT_RECORD_VALUE13, text.value13);
    SetItemText(dialog, IDC_PRIVATE_GAME_ACCEPT_RECORD_VALUE19, text.value19);
    SetItemText(dialog, IDC_PRIVATE_GAME_ACCEPT_RECORD_RANK, text.rank);
    SetItemText(dialog, IDC_PRIVATE_GAME_ACCEPT_RECORD_WIN_RATE, text.winRate);
    // RecordText carries no streak, so this line comes from the dialog's own streak rule.
    SetItemText(dialog, IDC_PRIVATE_GAME_ACCEPT_RECORD_STREAK, PrivateGameAcceptStreakText(*table, *user));
    SetItemText(dialog, IDC_PRIVATE_GAME_ACCEPT_RECORD_GUILD, text.guild);
}

void AcceptCandidate(CGObject* dialog, const char* account) {
    CMJ16* table = TableOf(dialog);
    USER* user = table && account ? QueryUser(table, account) : nullptr;
    if (!user) {
        ClientLogPrintf("AcceptCandidate: CMJ16::QueryUser fail!");
        return;
    }
    // Recorded on the user before the slot is looked up, so an account found at the table but in
    // no slot still counts as accepted; only the picture and button changes are skipped.
    user->bAccepted = 1;
    const int slot = SlotOf(account);
    if (slot < 0)
        return;
    SetMark(dialog, slot, kAcceptedFrame);
    EnableItem(dialog, SlotId(IDC_PRIVATE_GAME_ACCEPT_SELECT, slot), 0);
}

void RejectCandidate(CGObject* dialog, const char* account) {
    // Done before the slot lookup, so the record lines are emptied even when no slot holds the
    // account.
    UpdatePrivateGameAcceptRecord(dialog, nullptr);
    const int slot = SlotOf(account);
    if (slot < 0)
        return;
    // With the account gone from the list, IsAllCandidateAccepted gives 0 until the slot is filled
    // again.
    strCandidate[slot] = "";
    EmptySlot(dialog, slot, 1);
}

int IsAllCandidateAccepted(CGObject* dialog) {
    CMJ16* table = TableOf(dialog);
    if (!table)
        return 0;
    for (int slot = 0; slot < PRIVATE_GAME_ACCEPT_SLOTS; ++slot) {
        USER* user = CandidateUser(table, slot);
        // One failing slot decides the answer. Two accepted candidates beside a free third slot
        // give 0, and so does an accepted candidate who has lost his seat.
        if (!user || user->bAccepted != 1 || QuerySeat(table, strCandidate[slot].c_str()) == -1)
            return 0;
    }
    return 1;
}

DIALOG_PROCEDURE(PrivateGameAcceptProc, Handle,
                 {.nId = IDC_PRIVATE_GAME_ACCEPT, .items = kPrivateGameAcceptItems});
