#pragma once
// The opening of the table's dialogs by id (the ids are DialogIds.h). Each dialog
// registers its procedure from its own source (DialogRegistry.h), so the table
// names no procedure and adding a dialog touches no header of the table.
#include "DialogIds.h"
#include "GuiMessage.h"

// Modeless: guiCreateDialog (the dialog of that id if it exists, else built; the
// caller shows it). Modal: guiDialogBox (centred, on the dialog stack, focused).
enum class DialogOpening { Modeless, Modal };

// Opens the table's dialog `id` under `parent` with the procedure its dialog
// registered; an id no dialog registered is logged and opens nothing. A modal
// opening throws what guiDialogBox throws (a missing script).
CGObject* OpenTableDialog(int id, CGObject* parent, DialogOpening how);
// The procedure dialog `id` registered; null for any other id.
GUIPROC TableDialogProc(int id);
