// The cycle result: each player's value and outcome by seat wind, and the choice
// between playing on and leaving. The leave mark starts at leave, so a player who
// does not answer leaves; the table's own closing sets it to stay first.
#include "CycleResultProc.h"

#include <string>

#include "CycleResultIds.h"
#include "CGDialog.h"
#include "DialogIds.h"
#include "DialogKit.h"
#include "GuiDialogStack.h"
#include "GuiSendPost.h"
#include "GuiTimers.h"
#include "TableView.h"
#include "USER.h"

namespace {

// The execute mode in which playing on means asking for another match instead of staying at this
// table.
constexpr int kMatchMode = 3;
// The chosen box shows the toolkit's mark (state 1), so the box the player sees
// marked is the one the dialog acts on.
constexpr int kChecked = 1;
constexpr int kClear = 0;

void SetCheck(CGObject* dialog, int id, int state) {
    guiSendDlgItemMessage(dialog, id, GUIM_CHECKBOX_SETCHECK, static_cast<GUIWPARAM>(state), 0);
}

// The text comes from the table's strings, so without a table the line is emptied.
void ShowCountDown(CGObject* dialog, CMJ16* table) {
    SetItemText(dialog, IDC_CYCLE_RESULT_COUNTDOWN,
                table ? RCFormat(table, 49, {CountDownSeconds(dialog)}) : "");
}

// Outcomes 3, 4 and 5 read strings 71, 72 and 73; another value leaves the line empty.
std::string OutcomeText(CMJ16* table, int outcome) {
    return outcome >= 3 && outcome <= 5 ? RCText(table, 68 + outcome) : "";
}

GUIRESULT InitDialog(CGObject* dialog, bool guild) {
    CMJ16* table = TableOf(dialog);
    bCycleLeave = 1;
    if (table)
        for (int w = 0; w < 4; ++w) {
            // The items of the four winds lie a fixed step apart: wind 2 uses each base id plus
            // twice the step.
            const int step = CYCLE_RESULT_WIND_STEP * w;
            PLAYER* player = QueryPlayerByWind(table, w);
            USER* user = QueryUser(table, player->strAccount.c_str());
            // The user record's nickname comes first; the name kept with the player stands in when
            // no user is found for the account.
            SetItemText(dialog, IDC_CYCLE_RESULT_NICKNAME + step,
                        user ? user->szNickname : player->strNickname.c_str());
            SetItemText(dialog, IDC_CYCLE_RESULT_VALUE + step, RCFormat(table, 67, {g_nCycleResultValue[w]}));
            SetItemText(dialog, IDC_CYCLE_RESULT_OUTCOME + step,
                        OutcomeText(table, g_nCycleResultOutcome[w]));
            if (guild)
                SetItemText(dialog, IDC_CYCLE_RESULT_GUILD_VALUE + step,
                            std::to_string(g_nCycleResultGuildValue[w]));
        }
    // A disabled box keeps its state: the marks are set with both enabled.
    EnableItem(dialog, IDC_CYCLE_RESULT_PLAY_ON, 1);
    EnableItem(dialog, IDC_CYCLE_RESULT_LEAVE, 1);
    SetCheck(dialog, IDC_CYCLE_RESULT_LEAVE, kChecked);
    SetCheck(dialog, IDC_CYCLE_RESULT_PLAY_ON, kClear);
    // A forced ending shows the marks but lets neither be changed; OK and the countdown still
    // work.
    if (bCycleLeaveForced == 1) {
        EnableItem(dialog, IDC_CYCLE_RESULT_PLAY_ON, 0);
        EnableItem(dialog, IDC_CYCLE_RESULT_LEAVE, 0);
    }
    // Comes after the forced case on purpose of order: in this mode both boxes end up enabled even
    // when the ending was forced, and the play-on box gets its own caption.
    if (table && GetExecuteMode(table) == kMatchMode) {
        EnableItem(dialog, IDC_CYCLE_RESULT_PLAY_ON, 1);
        EnableItem(dialog, IDC_CYCLE_RESULT_LEAVE, 1);
        SetItemText(dialog, IDC_CYCLE_RESULT_PLAY_ON, RCText(table, 346));
    }
    // The first use of CountDownSeconds makes the dialog's record. The count must be started
    // before it is shown, so that the first text reads the full 10 or 20 seconds.
    StartCountDown(dialog, CountDownSeconds(dialog),
                   guild ? CYCLE_RESULT_GUILD_SECONDS : CYCLE_RESULT_SECONDS, CYCLE_RESULT_COUNTDOWN_TIMER);
    ShowCountDown(dialog, table);
    return 1;
}

GUIRESULT Command(CGObject* dialog, GUIWPARAM wParam) {
    if (guiCommandCode(wParam) != GUIN_CLICKED)
        return 0;
    CMJ16* table = TableOf(dialog);
    switch (guiCommandId(wParam)) {
    // OK only ends the dialog. The choice is read from bCycleLeave in EndDialog, so a click and a
    // countdown that ran out take the same way.
    case IDC_CYCLE_RESULT_OK:
        guiEndDialog(dialog);
        return 0;
    case IDC_CYCLE_RESULT_PLAY_ON:
        // The two boxes work as a pair only because each click sets both marks here.
        SetCheck(dialog, IDC_CYCLE_RESULT_PLAY_ON, kChecked);
        SetCheck(dialog, IDC_CYCLE_RESULT_LEAVE, kClear);
        // At a matched table playing on is another match: this table is left.
        if (table && GetExecuteMode(table) == kMatchMode) {
            bCycleLeave = 1;
            SetMatchAgain(table);
        } else {
            bCycleLeave = 0;
        }
        return 0;
    case IDC_CYCLE_RESULT_LEAVE:
        bCycleLeave = 1;
        SetCheck(dialog, IDC_CYCLE_RESULT_LEAVE, kChecked);
        SetCheck(dialog, IDC_CYCLE_RESULT_PLAY_ON, kClear);
        return 0;
    default:
        return 0;
    }
}

// Clears the results first, even without a table, so the next cycle does not show old numbers. The
// guild values are touched only by the guild dialog.
void EndDialog(CGObject* dialog, bool guild) {
    for (int w = 0; w < 4; ++w) {
        g_nCycleResultValue[w] = 0;
        if (guild)
            g_nCycleResultGuildValue[w] = 0;
    }
    guiKillTimer(dialog, CYCLE_RESULT_COUNTDOWN_TIMER);
    CMJ16* table = TableOf(dialog);
    if (!table)
        return;
    // Playing on is reported to the table root as a command carrying this dialog's id; the two
    // ways of leaving call the table directly.
    if (bCycleLeave != 1) {
        guiPostMessage(TableRoot(table), GUIM_COMMAND, guiMakeCommand(dialog->GetID(), 0), guiPtrL(dialog));
    } else if (IsLicenseLevelUp(table) == 1) {
        // A level gained replaces the plain quit: the curtain is dropped before the licence is
        // activated, and the game is disconnected last.
        DropCurtain(table);
        ActivateLicense(table);
        DisconnectGame(table);
    } else {
        QuitGame(table);
    }
}

GUIRESULT Handle(CGObject* dialog, unsigned message, GUIWPARAM wParam, bool guild) {
    switch (message) {
    case GUIM_INITDIALOG:
        return InitDialog(dialog, guild);
    case GUIM_COMMAND:
        return Command(dialog, wParam);
    case GUIM_TIMER:
        if (static_cast<int>(wParam) != CYCLE_RESULT_COUNTDOWN_TIMER)
            return 0;
        // The count shows 0 for one whole tick before it runs out: from 10, the tenth tick shows 0
        // and the eleventh ends the dialog. That tick returns without redrawing, because reading
        // the seconds of an ended dialog could make a new record.
        if (CountDownRanOut(dialog, CountDownSeconds(dialog), CYCLE_RESULT_COUNTDOWN_TIMER)) {
            guiEndDialog(dialog);
            return 0;
        }
        ShowCountDown(dialog, TableOf(dialog));
        return 0;
    case GUIM_ENDDIALOG:
        EndDialog(dialog, guild);
        return 0;
    default:
        return GUI_NOT_HANDLED;
    }
}

// The frame takes a handler with four parameters, so these two wrappers fix the guild flag for the
// shared Handle.
GUIRESULT HandlePlain(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM) {
    return Handle(dialog, message, wParam, false);
}

GUIRESULT HandleGuild(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM) {
    return Handle(dialog, message, wParam, true);
}

} // namespace

DIALOG_PROCEDURE(CycleResultProc, HandlePlain, {.nId = IDC_CYCLE_RESULT, .items = kCycleResultItems});

DIALOG_PROCEDURE(CycleResultGuildProc, HandleGuild,
                 {.nId = IDC_CYCLE_RESULT_GUILD, .items = kCycleResultGuildItems});
