#pragma once
// The opening of the table's dialogs by id (the ids are DialogIds.h). Each dialog
// registers its description from its own source (DialogRegistry.h), so the table
// names no procedure and adding a dialog touches no header of the table.
#include "DialogIds.h"
#include "DialogRegistry.h"
#include "GuiMessage.h"

// Opens the table's dialog `id` under `parent` as its description says: with its
// procedure, modal or modeless, and under the dialog it opens from when `parent` has
// that one. An id no dialog registered is logged and opens nothing, and so is a
// dialog that cannot be built (a missing script): the table goes on without it.
CGObject* OpenTableDialog(int id, CGObject* parent);
// The same, opened as `how` says whatever its description says: the claim dialog is
// modeless only while the option bar has the keys.
CGObject* OpenTableDialog(int id, CGObject* parent, DialogOpening how);
// The procedure dialog `id` registered; null for any other id.
GUIPROC TableDialogProc(int id);
