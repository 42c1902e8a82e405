#pragma once
// The dialog procedures by dialog id. Each dialog registers its procedure from its
// own source file, beside the procedure, so whoever opens a dialog asks for it by id
// and needs nothing of the layer that holds it:
//
//   [[maybe_unused]] const bool kRegistered =
//       RegisterDialogProc(IDC_OPTION, "OptionProc", &OptionProc, kOptionItems);
//
// with the items its script must hold (the list of its ids header), which the tests
// check against the shipped script.
//
// The client links the whole client_core archive, so every registration is part of it.
#include <cstddef>
#include <vector>

#include "GuiMessage.h"

struct DialogProcEntry {
    int nId;
    const char* szName; // the procedure's name, as its catch line and the logs give it
    GUIPROC pfnProc;
    std::vector<int> vItems; // the items the dialog's script holds
};

// Registers the procedure of dialog `id`; answers true. An id registered twice keeps the last.
bool RegisterDialogProc(int id, const char* name, GUIPROC proc, std::vector<int> items);
template <std::size_t N>
bool RegisterDialogProc(int id, const char* name, GUIPROC proc, const int (&items)[N]) {
    return RegisterDialogProc(id, name, proc, std::vector<int>(items, items + N));
}
// The registration of dialog `id`; null when none.
const DialogProcEntry* FindDialogProc(int id);
// Every registration, by id.
std::vector<DialogProcEntry> RegisteredDialogProcs();
