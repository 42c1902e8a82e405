// The wait-accept dialog. The dots count 0, 1, 2, 3, 4 and back to 0, one a second.
#include "WaitAcceptProc.h"

#include "CGDialog.h"
#include "DialogIds.h"
#include "DialogKit.h"
#include "GuiDialogStack.h"
#include "GuiSendPost.h"
#include "GuiTimers.h"
#include "KeyCode.h"
#include "TableNotices.h"
#include "TableView.h"
#include "WaitAcceptIds.h"

namespace {

struct WaitAcceptState {
    int dots[WAIT_ACCEPT_DOTS] = {};
};

void StepDots(CGObject* dialog) {
    int(&dots)[WAIT_ACCEPT_DOTS] = DialogState<WaitAcceptState>(dialog).dots;
    for (int& dot : dots)
        if (dot == 0) {
            dot = 1;
            return;
        }
    for (int& dot : dots)
        dot = 0;
}

GUIRESULT InitDialog(CGObject* dialog) {
    DialogState<WaitAcceptState>(dialog) = WaitAcceptState{};
    UpdateDot(dialog);
    guiSetTimer(dialog, WAIT_ACCEPT_DOT_TIMER, 1000, nullptr);
    // An outside viewer (and a person in a test) learns that the candidate waits.
    if (CMJ16* table = TableOf(dialog))
        TraceTalk(table, "wait accept shown");
    return 1;
}

GUIRESULT Command(CGObject* dialog, GUIWPARAM wParam) {
    if (guiCommandCode(wParam) != GUIN_CLICKED || guiCommandId(wParam) != IDC_WAIT_ACCEPT_GIVE_UP)
        return 0;
    // The table is found before the dialog ends; the leave follows the ending.
    CMJ16* table = TableOf(dialog);
    guiEndDialog(dialog);
    if (table)
        QuitGame(table);
    return 0;
}

GUIRESULT Handle(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    switch (message) {
    case GUIM_INITDIALOG:
        return InitDialog(dialog);
    case GUIM_COMMAND:
        return Command(dialog, wParam);
    case GUIM_NOTIFY: {
        if (const GUINOTIFY* notify = TableNotice(lParam, TN_WAIT_ACCEPT_TEXT)) {
            // The value carries the text's address for the length of the send; the
            // text control keeps its own copy.
            const auto* text = reinterpret_cast<const char*>(notify->nValue[0]);
            guiSendDlgItemMessage(dialog, IDC_WAIT_ACCEPT_TEXT, GUIM_SETTEXT, 0, guiPtrL(text ? text : ""));
        }
        return 0;
    }
    case GUIM_KEYUP:
        if (static_cast<int>(wParam) != KEY_SPACE)
            return GUI_NOT_HANDLED;
        PressItem(dialog, IDC_WAIT_ACCEPT_GIVE_UP);
        return 0;
    case GUIM_TIMER:
        if (static_cast<int>(wParam) == WAIT_ACCEPT_DOT_TIMER) {
            StepDots(dialog);
            UpdateDot(dialog);
        }
        return 0;
    case GUIM_ENDDIALOG:
        guiKillTimer(dialog, WAIT_ACCEPT_DOT_TIMER);
        if (CMJ16* table = TableOf(dialog))
            TraceTalk(table, "wait accept ended");
        return 0;
    default:
        return GUI_NOT_HANDLED;
    }
}

} // namespace

void UpdateDot(CGObject* dialog) {
    const WaitAcceptState* state = FindDialogState<WaitAcceptState>(dialog);
    for (int k = 0; k < WAIT_ACCEPT_DOTS; ++k)
        ShowItem(dialog, IDC_WAIT_ACCEPT_DOT + k, state && state->dots[k] == 1 ? 1 : 0);
}

DIALOG_PROCEDURE(WaitAcceptProc, Handle, {.nId = IDC_WAIT_ACCEPT, .items = kWaitAcceptItems});
