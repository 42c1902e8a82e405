// The table's message box. Its keys act on key down, where most dialogs wait for
// the key to come up.
#include "MessageBoxProc.h"

#include <cstdint>

#include "CGDialog.h"
#include "CGObject.h"
#include "DialogIds.h"
#include "DialogKit.h"
#include "GuiDialogStack.h"
#include "IServiceClient.h"
#include "MessageBoxIds.h"
#include "TableView.h"

namespace {

// Shows the text the opener left in strMessageBoxText and turns a click or a shortcut key into one
// answer. The text is read once at opening, so it must be written before the box opens. Keys go
// through PressShortcut with the two button ids, and a click on either button ends in the command
// branch.
GUIRESULT InitDialog(CGObject* dialog) {
    if (CGObject* text = guiGetDlgItem(dialog, IDC_TEXT_MESSAGE_BOX)) {
        CMJ16* table = TableOf(dialog);
        // The service makes the colour values, so without a table or service the text keeps its
        // present colours.
        if (IServiceClient* service = table ? m_pIService(table) : nullptr)
            text->SetColors(static_cast<uint16_t>(service->MakeColor(50, 0, 50)),
                            static_cast<uint16_t>(service->MakeColor(0, 255, 0)));
        SetItemText(dialog, IDC_TEXT_MESSAGE_BOX, strMessageBoxText.c_str());
    }
    return 1;
}

GUIRESULT Handle(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM) {
    switch (message) {
    case GUIM_INITDIALOG:
        return InitDialog(dialog);
    case GUIM_KEYDOWN:
        return PressShortcut(dialog, wParam, IDC_MESSAGE_BOX_CANCEL, IDC_MESSAGE_BOX_OK);
    case GUIM_COMMAND: {
        const int id = guiCommandId(wParam);
        if (guiCommandCode(wParam) != GUIN_CLICKED ||
            (id != IDC_MESSAGE_BOX_OK && id != IDC_MESSAGE_BOX_CANCEL))
            return GUI_NOT_HANDLED;
        // The button id travels to the parent as the answer; a box without a parent has nobody to
        // tell and just ends.
        if (dialog->GetParent())
            HandOver(dialog, id);
        else
            guiEndDialog(dialog);
        return 0;
    }
    default:
        return GUI_NOT_HANDLED;
    }
}

} // namespace

DIALOG_PROCEDURE(MessageBoxProc, Handle,
                 {.nId = IDC_MESSAGE_BOX, .items = kMessageBoxItems, .opening = DialogOpening::Modal});
