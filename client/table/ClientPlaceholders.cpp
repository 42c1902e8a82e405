#include "ClientPlaceholders.h"

#include <algorithm>

#include "ClientLog.h"
#include "TableDialogs.h"

namespace {

const std::vector<ClientPlaceholderEntry> kTable = {
    {"CMJ16::ActivateSystemSettingDlg", "system setting dialog"},
    {"CMJ16::LoadQuitButton", "quit dialog"},
    {"CMJ16::ActivateUserList", "user list dialog"},
    {"CMJ16::ActivatePersonalRecord", "personal record dialog"},
    {"CMJ16::ActivateEffect", "effect list and speech dialogs"},
    {"CMJ16::ActivateSpeech", "effect list and speech dialogs"},
    {"CMJ16::ActivateLuckyTile", "lucky tile dialog"},
    {"CMJ16::ActivateTemper", "temper dialog"},
    {"CMJ16::ActivateWaitJoining", "dialogs of the table"},
};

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
