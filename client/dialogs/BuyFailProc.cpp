// The notice of a refused purchase: OK ends it; Esc and Space press OK, then item 1.
#include "BuyTokenIds.h"
#include "BuyTokenProc.h"
#include "DialogIds.h"
#include "DialogKit.h"
#include "GuiDialogStack.h"
#include "KeyCode.h"

namespace {

// A click on OK is the single command that ends the notice; other commands, keys and messages are
// answered as not handled.
GUIRESULT HandleBuyFail(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM) {
    switch (message) {
    case GUIM_INITDIALOG:
        return 1;
    case GUIM_COMMAND:
        if (guiCommandCode(wParam) != GUIN_CLICKED || guiCommandId(wParam) != IDC_BUY_FAIL_OK)
            return GUI_NOT_HANDLED;
        guiEndDialog(dialog);
        return 0;
    case GUIM_KEYUP:
        // The key is acted on at its release, so holding it down does not press OK repeatedly.
        if (static_cast<int>(wParam) != KEY_ESCAPE && static_cast<int>(wParam) != KEY_SPACE)
            return GUI_NOT_HANDLED;
        // The press goes to the button and not straight to guiEndDialog, which leaves the closing
        // to the command case above.
        PressItem(dialog, IDC_BUY_FAIL_OK);
        PressItem(dialog, ID_CANCEL);
        return 0;
    default:
        return GUI_NOT_HANDLED;
    }
}

} // namespace

DIALOG_PROCEDURE(BuyFailProc, HandleBuyFail,
                 {.nId = IDC_BUY_FAIL, .items = kBuyFailItems, .opening = DialogOpening::Modal});
