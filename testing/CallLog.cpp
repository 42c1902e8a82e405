/*
 * Answers questions about the recorded calls by scanning the list and comparing operation names,
 * so results come in call order.
 */
#include "CallLog.h"

namespace tilehall::test {

int CallLog::count(std::string_view name) const {
    int n = 0;
    for (const auto& call : calls_)
        if (call.name == name)
            ++n;
    return n;
}

// Searches from the newest call backwards. The pointer leads into the log's vector, so use it
// before the next add or clear.
const RecordedCall* CallLog::last(std::string_view name) const {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->name == name)
            return &*it;
    return nullptr;
}

std::vector<std::string> CallLog::argsOf(std::string_view name) const {
    std::vector<std::string> args;
    for (const auto& call : calls_)
        if (call.name == name)
            args.push_back(call.args);
    return args;
}

std::vector<std::string> CallLog::names() const {
    std::vector<std::string> names;
    for (const auto& call : calls_)
        names.push_back(call.name);
    return names;
}

} // namespace tilehall::test
