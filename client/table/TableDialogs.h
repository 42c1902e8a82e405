#pragma once
// The opening of the table's dialogs by id (the ids are DialogIds.h). Each dialog
// registers its procedure from its own source (DialogRegistry.h), so the table
// names no procedure and adding a dialog touches no header of the table.
#include <vector>

#include "DialogIds.h"
#include "GuiMessage.h"

// Modeless: guiCreateDialog (the dialog of that id if it exists, else built; the
// caller shows it). Modal: guiDialogBox (centred, on the dialog stack, focused).
enum class DialogOpening { Modeless, Modal };

// Opens the table's dialog `id` under `parent` with the procedure its dialog
// registered. A dialog whose procedure is not built yet opens with a stand-in that
// logs "<procedure>: not built yet" once and handles nothing. A modal opening throws
// what guiDialogBox throws (a missing script).
CGObject* OpenTableDialog(int id, CGObject* parent, DialogOpening how);
// The procedure the table runs dialog `id` with: the registered one, else the
// stand-in of a dialog of the table; null for any other id, which the opening logs
// and refuses.
GUIPROC TableDialogProc(int id);

// Every dialog of the table with its procedure's name.
struct TableDialogEntry {
    int nId;
    const char* szProc;
};
const std::vector<TableDialogEntry>& TableDialogTable();
// Whether `name` is the procedure of a table dialog that has none registered yet.
bool IsUnbuiltDialogProc(const char* name);
