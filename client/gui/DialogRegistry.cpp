#include "DialogRegistry.h"

#include <map>
#include <utility>

namespace {

// Filled during static initialisation: a function-local table exists before the first
// registration whatever the order of the archives' initialisers.
std::map<int, DialogProcEntry>& Table() {
    static std::map<int, DialogProcEntry> table;
    return table;
}

} // namespace

bool RegisterDialogProc(int id, const char* name, GUIPROC proc, std::vector<int> items) {
    Table()[id] = DialogProcEntry{id, name ? name : "", proc, std::move(items)};
    return true;
}

const DialogProcEntry* FindDialogProc(int id) {
    auto it = Table().find(id);
    return it == Table().end() || !it->second.pfnProc ? nullptr : &it->second;
}

std::vector<DialogProcEntry> RegisteredDialogProcs() {
    std::vector<DialogProcEntry> out;
    for (const auto& [id, entry] : Table())
        if (entry.pfnProc)
            out.push_back(entry);
    return out;
}
