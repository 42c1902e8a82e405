#include "ClientPlaceholders.h"

#include <algorithm>

#include "ClientLog.h"
#include "TableDialogs.h"

namespace {

const std::vector<ClientPlaceholderEntry> kTable = {};

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

std::vector<std::string>& Logged() {
    static std::vector<std::string> logged;
    return logged;
}

} // namespace

const std::vector<ClientPlaceholderEntry>& ClientPlaceholderTable() {
    return kTable;
}

bool IsClientPlaceholder(const std::string& operation) {
    return std::any_of(kTable.begin(), kTable.end(),
                       [&](const ClientPlaceholderEntry& e) { return operation == e.operation; }) ||
           IsUnbuiltDialogProc(operation.c_str());
}

void ClientPlaceholder(const char* operation) {
    // Bounded: a placeholder on the input path is called on every event.
    if (Calls().size() < 4096)
        Calls().emplace_back(operation);
    auto& logged = Logged();
    // Once per operation: some run on every pass or every input event.
    if (std::find(logged.begin(), logged.end(), operation) != logged.end())
        return;
    logged.emplace_back(operation);
    ClientLogPrintf("%s: not built yet", operation);
}

const std::vector<std::string>& ClientPlaceholderCalls() {
    return Calls();
}

void ResetClientPlaceholders() {
    Calls().clear();
    Logged().clear();
}
