#include "Placeholders.h"

#include <algorithm>
#include <mutex>

#include "CServiceClientW32.h"
#include "ErrorLog.h"

namespace {

// The host's own steps that are not built yet (none now); the service object's
// operations are added from its operation list.
const std::vector<PlaceholderEntry> kHostSteps;

std::mutex g_logLock;
std::vector<std::string>& Logged() {
    static std::vector<std::string> logged;
    return logged;
}

} // namespace

const std::vector<PlaceholderEntry>& PlaceholderTable() {
    static const std::vector<PlaceholderEntry> table = [] {
        std::vector<PlaceholderEntry> rows = kHostSteps;
        for (const PlaceholderEntry& row : ServiceClientPlaceholderRows())
            rows.push_back(row);
        return rows;
    }();
    return table;
}

bool IsPlaceholder(const std::string& operation) {
    const auto& table = PlaceholderTable();
    return std::any_of(table.begin(), table.end(), [&](const PlaceholderEntry& e) { return e.operation == operation; });
}

void LogPlaceholder(const char* operation) {
    {
        std::lock_guard<std::mutex> lock(g_logLock);
        auto& logged = Logged();
        // Once per operation: several are called on every frame.
        if (std::find(logged.begin(), logged.end(), operation) != logged.end())
            return;
        logged.emplace_back(operation);
    }
    WriteErrorLog("%s: not built yet", operation);
}

std::vector<std::string> PlaceholdersLogged() {
    std::lock_guard<std::mutex> lock(g_logLock);
    return Logged();
}

void ResetPlaceholderLog() {
    std::lock_guard<std::mutex> lock(g_logLock);
    Logged().clear();
}
