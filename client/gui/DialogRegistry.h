#pragma once
// One description per dialog, by dialog id. Each dialog describes itself beside its
// procedure, in its own source (the dialogs' kit defines the procedure and registers
// its description in one line), so whoever opens a dialog asks for it by id and needs
// nothing of the layer that holds it. The tests walk these descriptions: the items
// against the shipped script, the catch line under the procedure's name, the opening.
//
// The client links the whole client_core archive, so every registration is part of it.
#include <span>
#include <vector>

#include "GuiMessage.h"

// Modeless: guiCreateDialog (the dialog of that id if it exists, else built; the
// opener shows it). Modal: guiDialogBox (centred, on the dialog stack, focused).
enum class DialogOpening { Modeless, Modal };

struct DialogDescription {
    int nId = 0;
    std::span<const int> items = {}; // the items the dialog's script holds (its ids header's list)
    DialogOpening opening = DialogOpening::Modeless;
    int nUnder = 0;          // the dialog it opens from, when the table has it; 0: the table
    const char* szName = ""; // the procedure's name, as its catch line and the logs give it
    GUIPROC pfnProc = nullptr;
};

// Registers `description` with its procedure and the procedure's name; answers true.
// An id registered twice keeps the last.
bool RegisterDialog(const char* name, GUIPROC proc, DialogDescription description);
// The description of dialog `id`; null when none.
const DialogDescription* FindDialog(int id);
// Every description, by id.
std::vector<DialogDescription> RegisteredDialogs();
