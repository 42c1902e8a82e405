// The item offer and its confirmation.
#include "BuyTokenProc.h"

#include <string>

#include "BuyTokenIds.h"
#include "CGDialog.h"
#include "CGObject.h"
#include "ClientLog.h"
#include "DialogIds.h"
#include "DialogKit.h"
#include "GuiDialogStack.h"
#include "GuiSendPost.h"
#include "GuiTimers.h"
#include "TableDialogs.h"
#include "TableView.h"

// The choice picked but not yet confirmed, counted from 0; -1 means none. It moves to
// g_nTokenChosen when the confirmation is accepted.
int g_nTokenSelect = -1;
// The confirmed choice, which EndBuyToken turns into the item request; -1 means that nothing is to
// be requested.
int g_nTokenChosen = -1;
int g_nBuyTokenCountDown = 0;
// The open confirmation, or null. Both dialogs clear it: the confirmation when it ends, the offer
// when it starts and ends.
CGObject* g_pBuyTokenConfirmDlg = nullptr;

namespace {

// Set while an offer is open, so that one offer sends one end of the selection
// however many ways it is ended.
struct BuyTokenState {
    bool offered = false;
};

// The code a withdrawn confirmation posts to the offer in the high word of its command; 0 there
// means accepted.
constexpr int kWithdrawn = 1;

// The choices the offer holds; the others cannot be picked.
int OfferedChoices() {
    // Limits the list size to 0..BUY_TOKEN_CHOICES, so a longer list offers just its first items
    // and a negative size offers none.
    const int size = vItem.Size_();
    return size < 0 ? 0 : size < BUY_TOKEN_CHOICES ? size : BUY_TOKEN_CHOICES;
}

void SetFrame(CGObject* dialog, int id, int frame) {
    guiSendDlgItemMessage(dialog, id, GUIM_ANIMATION_SETFRAME, static_cast<GUIWPARAM>(frame), 0);
}

// Splits the count into two digit frames: 27 sets the ones to 7 and the tens to 2. The count has
// to stay below 100 for the tens to be a single digit.
void ShowSeconds(CGObject* dialog) {
    SetFrame(dialog, IDC_BUY_TOKEN_ONES, g_nBuyTokenCountDown % 10);
    SetFrame(dialog, IDC_BUY_TOKEN_TENS, g_nBuyTokenCountDown / 10);
}

GUIRESULT InitBuyToken(CGObject* dialog) {
    SetFrame(dialog, IDC_BUY_TOKEN_USED, static_cast<int>(nTokenTotal) - static_cast<int>(nTokenLeft));
    StartCountDown(dialog, g_nBuyTokenCountDown, BUY_TOKEN_SECONDS, BUY_TOKEN_TIMER);
    ShowSeconds(dialog);
    // Clears what an earlier offer left in the globals; otherwise ending this one without a choice
    // could request the old item.
    g_nTokenSelect = -1;
    g_nTokenChosen = -1;
    g_pBuyTokenConfirmDlg = nullptr;
    DialogState<BuyTokenState>(dialog).offered = true;
    const int offered = OfferedChoices();
    // With two items in the list, choices 0 and 1 are enabled and choice 2 is disabled.
    for (int choice = 0; choice < BUY_TOKEN_CHOICES; ++choice)
        EnableItem(dialog, IDC_BUY_TOKEN_CHOICE0 + choice, choice < offered ? 1 : 0);
    // The trace tells a watcher what the table offers, as it tells what it shows.
    if (CMJ16* table = TableOf(dialog))
        TraceTalk(table,
                  "buy token offer " + std::to_string(offered) + " " + std::to_string(g_nBuyTokenCountDown));
    return 1;
}

GUIRESULT BuyTokenCommand(CGObject* dialog, GUIWPARAM wParam) {
    const int id = guiCommandId(wParam);
    const int code = guiCommandCode(wParam);
    if (code == GUIN_CLICKED) {
        if (id == IDC_BUY_TOKEN_DECLINE) {
            // g_nTokenChosen is still -1 here, so EndBuyToken reports the end of the selection
            // without requesting an item.
            g_nTokenSelect = -1;
            guiEndDialog(dialog);
        } else if (id >= IDC_BUY_TOKEN_CHOICE0 && id <= IDC_BUY_TOKEN_CHOICE2 &&
                   id - IDC_BUY_TOKEN_CHOICE0 < OfferedChoices()) {
            // Set before the confirmation opens, because its GUIM_INITDIALOG reads this value to
            // show the picked item.
            g_nTokenSelect = id - IDC_BUY_TOKEN_CHOICE0;
            g_pBuyTokenConfirmDlg = OpenTableDialog(IDC_BUY_TOKEN_CONFIRM, dialog);
        }
    } else if (id == IDC_BUY_TOKEN_CONFIRM && code == 0) {
        // Copied before the dialog ends, since EndBuyToken reads g_nTokenChosen to make the
        // request.
        g_nTokenChosen = g_nTokenSelect;
        guiEndDialog(dialog);
    } else if (id == IDC_BUY_TOKEN_CONFIRM && code == kWithdrawn) {
        // The offer stays open with its countdown running, and another choice can be clicked.
        g_nTokenSelect = -1;
    }
    return 0;
}

// Declining, confirming and running out of time all finish here, so the request and the notice to
// the server are sent from this one place.
GUIRESULT EndBuyToken(CGObject* dialog) {
    guiKillTimer(dialog, BUY_TOKEN_TIMER);
    // The time can run out while the confirmation is still open. It is closed with the offer, and
    // the unconfirmed pick is not requested.
    if (g_pBuyTokenConfirmDlg)
        guiEndDialog(g_pBuyTokenConfirmDlg);
    g_pBuyTokenConfirmDlg = nullptr;
    BuyTokenState* state = FindDialogState<BuyTokenState>(dialog);
    if (!state || !state->offered)
        return 0;
    // Cleared before anything is sent, so a further end message for this dialog stops at the check
    // above.
    state->offered = false;
    CMJ16* table = TableOf(dialog);
    if (!table)
        return 0;
    // The list may have changed since the pick: the request names an item it holds.
    if (g_nTokenChosen >= 0 && g_nTokenChosen < OfferedChoices())
        RequestUseItem(table, vItem[g_nTokenChosen].nItem);
    else if (g_nTokenChosen != -1)
        ClientLogPrintf("BuyTokenProc: chosen item %d outside the offer of %d", g_nTokenChosen,
                        vItem.Size_());
    // Sent after the item request if there is one, and also when nothing was chosen or the choice
    // was no longer in the list.
    NotifyServerItemSelected(table);
    return 0;
}

GUIRESULT BuyTokenTimer(CGObject* dialog, GUIWPARAM wParam) {
    if (static_cast<int>(wParam) != BUY_TOKEN_TIMER)
        return 0;
    if (CountDownRanOut(dialog, g_nBuyTokenCountDown, BUY_TOKEN_TIMER))
        guiEndDialog(dialog);
    ShowSeconds(dialog);
    return 0;
}

GUIRESULT HandleBuyToken(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM) {
    switch (message) {
    case GUIM_INITDIALOG:
        return InitBuyToken(dialog);
    case GUIM_COMMAND:
        return BuyTokenCommand(dialog, wParam);
    case GUIM_ENDDIALOG:
        return EndBuyToken(dialog);
    case GUIM_KEYUP:
        // Space presses item 0, which the offer has not: nothing happens.
        return PressShortcut(dialog, wParam, IDC_BUY_TOKEN_DECLINE, ID_OK);
    case GUIM_TIMER:
        return BuyTokenTimer(dialog, wParam);
    default:
        return GUI_NOT_HANDLED;
    }
}

GUIRESULT HandleConfirm(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM) {
    switch (message) {
    case GUIM_INITDIALOG:
        // Without a valid pick there is no item frame to show, so the confirmation logs the value
        // and closes itself.
        if (g_nTokenSelect >= 0 && g_nTokenSelect < BUY_TOKEN_CHOICES) {
            SetFrame(dialog, IDC_BUY_TOKEN_CONFIRM_ITEM, g_nTokenSelect);
        } else {
            ClientLogPrintf("BuyTokenConfirmProc: g_nTokenSelect=%d", g_nTokenSelect);
            guiEndDialog(dialog);
        }
        return 1;
    case GUIM_KEYUP:
        return PressShortcut(dialog, wParam, IDC_BUY_TOKEN_CONFIRM_WITHDRAW, IDC_BUY_TOKEN_CONFIRM_OK);
    case GUIM_COMMAND: {
        const int id = guiCommandId(wParam);
        if (guiCommandCode(wParam) != GUIN_CLICKED ||
            (id != IDC_BUY_TOKEN_CONFIRM_OK && id != IDC_BUY_TOKEN_CONFIRM_WITHDRAW))
            return 0;
        // The offer learns the answer on the next dispatch.
        const int code = id == IDC_BUY_TOKEN_CONFIRM_OK ? 0 : kWithdrawn;
        // The low word carries the confirmation's id and the high word the answer, so withdrawing
        // posts (1 << 16) | IDC_BUY_TOKEN_CONFIRM. BuyTokenCommand takes the two apart again.
        // Because the message is posted, this dialog is told to end before the offer acts on the
        // answer.
        guiPostMessage(dialog->GetParent(), GUIM_COMMAND,
                       static_cast<GUIWPARAM>((code << 16) | IDC_BUY_TOKEN_CONFIRM), guiPtrL(dialog));
        guiEndDialog(dialog);
        return 0;
    }
    case GUIM_ENDDIALOG:
        // The pointer is cleared just when it names this dialog, so a late end does not wipe the
        // pointer to another confirmation.
        if (g_pBuyTokenConfirmDlg == dialog)
            g_pBuyTokenConfirmDlg = nullptr;
        return 0;
    default:
        return GUI_NOT_HANDLED;
    }
}

} // namespace

DIALOG_PROCEDURE(BuyTokenProc, HandleBuyToken,
                 {.nId = IDC_BUY_TOKEN, .items = kBuyTokenItems, .opening = DialogOpening::Modal});

DIALOG_PROCEDURE(BuyTokenConfirmProc, HandleConfirm,
                 {.nId = IDC_BUY_TOKEN_CONFIRM,
                  .items = kBuyTokenConfirmItems,
                  .opening = DialogOpening::Modal,
                  .nUnder = IDC_BUY_TOKEN});
