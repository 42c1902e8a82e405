// The effect list: a click asks for the button's effect and closes the list.
#include "EffectListProc.h"

#include "CGDialog.h"
#include "DialogIds.h"
#include "DialogKit.h"
#include "EffectSpeechIds.h"
#include "GuiDialogStack.h"
#include "GuiSendPost.h"
#include "TableView.h"

// The buttons of the unbroken id run count up from effect 0. One button has an id outside that run
// and stands for the last effect, EFFECT_COUNT - 1.
int EffectOfButton(int id) {
    if (id >= IDC_EFFECT_FIRST && id <= IDC_EFFECT_LAST_RUN)
        return id - IDC_EFFECT_FIRST;
    return id == IDC_EFFECT_ELEVEN ? EFFECT_COUNT - 1 : -1;
}

namespace {

GUIRESULT Command(CGObject* dialog, GUIWPARAM wParam) {
    if (guiCommandCode(wParam) != GUIN_CLICKED)
        return 0;
    const int id = guiCommandId(wParam);
    if (id == IDC_EFFECT_LIST_CLOSE) {
        guiEndDialog(dialog);
        return 0;
    }
    const int effect = EffectOfButton(id);
    // A click on a control that is no effect button leaves the list open.
    if (effect < 0)
        return 0;
    // The table is found before the dialog ends.
    CMJ16* table = TableOf(dialog);
    // Without a table nothing is requested, but the list still closes.
    if (table)
        RequestToPlayEffect(table, effect);
    guiEndDialog(dialog);
    return 0;
}

GUIRESULT Handle(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM) {
    switch (message) {
    case GUIM_COMMAND:
        return Command(dialog, wParam);
    case GUIM_KEYDOWN:
        // Escape presses the close button and so ends the list through Command, like a click.
        // Space is left unhandled.
        return PressShortcut(dialog, wParam, IDC_EFFECT_LIST_CLOSE, kNoShortcut);
    default:
        return GUI_NOT_HANDLED;
    }
}

} // namespace

DIALOG_PROCEDURE(EffectListProc, Handle, {.nId = IDC_EFFECT_LIST, .items = kEffectListItems});
