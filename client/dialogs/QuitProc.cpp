// The quit panel. Its home is the x it first opened at: showing it again while it
// is out must not make the slid place its home.
#include "QuitProc.h"

#include "CGDialog.h"
#include "CGObject.h"
#include "DialogIds.h"
#include "DialogKit.h"
#include "GuiSendPost.h"
#include "HandleTable.h"
#include "QuitIds.h"
#include "TableNotices.h"
#include "TableView.h"
#include "TaskBuilders.h"

namespace {

// The x the panel opened at, read once while it is open.
struct QuitState {
    bool homeRead = false;
    int homeX = 0;
};

int HomeX(CGObject* dialog) {
    return DialogState<QuitState>(dialog).homeX;
}

void Slide(CGObject* dialog, int dx, int targetX) {
    CMJ16* table = TableOf(dialog);
    if (!table)
        return;
    Handle__ task =
        CreateMoveGUITask(dialog, dx, 0, 0, targetX, dialog->GetY(), dialog->GetZ(), QUIT_SLIDE_INTERVAL_MS);
    if (IsValidHandle(task))
        TaskAdd(table, task);
}

int OutX(CGObject* dialog) {
    CGObject* quit = guiGetDlgItem(dialog, IDC_PUSHBUTTON_QUIT_GAME);
    return HomeX(dialog) + (quit ? quit->GetWidth() : 0);
}

void SlideClicked(CGObject* dialog) {
    EnableItem(dialog, IDC_PUSHBUTTON_QUIT_SLIDE, 0);
    EnableItem(dialog, IDC_PUSHBUTTON_QUIT_GAME, 0);
    if (dialog->GetX() == HomeX(dialog))
        Slide(dialog, QUIT_SLIDE_STEP, OutX(dialog));
    else
        Slide(dialog, -QUIT_SLIDE_STEP, HomeX(dialog));
}

GUIRESULT Command(CGObject* dialog, GUIWPARAM wParam) {
    const int id = guiCommandId(wParam);
    const int code = guiCommandCode(wParam);
    if (id == IDC_MESSAGE_BOX && code == 0) {
        // The box opens on the table's root, which quits on it; should it reach the
        // panel as well, the table still quits only once.
        CMJ16* table = TableOf(dialog);
        if (table && IsQuitGame(table) == 0)
            QuitGame(table);
        return 0;
    }
    if (code != GUIN_CLICKED)
        return 0;
    if (id == IDC_PUSHBUTTON_QUIT_SLIDE) {
        SlideClicked(dialog);
    } else if (id == IDC_PUSHBUTTON_QUIT_GAME) {
        if (CMJ16* table = TableOf(dialog))
            ClickQuitGame(table);
    }
    return 0;
}

GUIRESULT Notify(CGObject* dialog, int sender, const GUINOTIFY* notify) {
    if (sender != TABLE_ROOT_ID || !notify || notify->nCode != TN_QUIT_SLIDE_OUT)
        return 0;
    if (dialog->GetX() == HomeX(dialog)) {
        EnableItem(dialog, IDC_PUSHBUTTON_QUIT_SLIDE, 0);
        EnableItem(dialog, IDC_PUSHBUTTON_QUIT_GAME, 0);
        Slide(dialog, QUIT_NOTICE_SLIDE_STEP, OutX(dialog));
    }
    return 0;
}

GUIRESULT Handle(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    switch (message) {
    case GUIM_INITDIALOG: {
        // Shown again while open, the panel keeps its home; opened anew, it reads it again.
        QuitState& state = DialogState<QuitState>(dialog);
        if (!state.homeRead) {
            state.homeRead = true;
            state.homeX = dialog->GetX();
        }
        return 1;
    }
    case GUIM_COMMAND:
        return Command(dialog, wParam);
    case GUIM_NOTIFY:
        return Notify(dialog, static_cast<int>(wParam), guiParamPtr<const GUINOTIFY>(lParam));
    default:
        return GUI_NOT_HANDLED;
    }
}

} // namespace

DIALOG_PROCEDURE(QuitProc, Handle, {.nId = IDC_QUIT, .items = kQuitItems});
