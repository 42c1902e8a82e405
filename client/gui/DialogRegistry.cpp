#include "DialogRegistry.h"

#include <map>

namespace {

// Filled during static initialisation: a function-local table exists before the first
// registration whatever the order of the archives' initialisers.
std::map<int, DialogDescription>& Table() {
    static std::map<int, DialogDescription> table;
    return table;
}

} // namespace

bool RegisterDialog(const char* name, GUIPROC proc, DialogDescription description) {
    description.szName = name ? name : "";
    description.pfnProc = proc;
    Table()[description.nId] = description;
    return true;
}

const DialogDescription* FindDialog(int id) {
    auto it = Table().find(id);
    return it == Table().end() || !it->second.pfnProc ? nullptr : &it->second;
}

std::vector<DialogDescription> RegisteredDialogs() {
    std::vector<DialogDescription> out;
    for (const auto& [id, entry] : Table())
        if (entry.pfnProc)
            out.push_back(entry);
    return out;
}
