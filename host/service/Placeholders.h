#pragma once
// Operations whose real form is not built yet. Each answers its failure result
// (never one that pretends it worked) and logs "<operation>: not built yet" the
// first time it is called. Every one is listed in PlaceholderTable, so what
// remains is visible at a glance; building an operation removes its row.
#include <string>
#include <vector>

struct PlaceholderEntry {
    std::string operation;
    std::string area; // what it belongs to
};

const std::vector<PlaceholderEntry>& PlaceholderTable();
bool IsPlaceholder(const std::string& operation);

void LogPlaceholder(const char* operation);
template <class R> R Placeholder(const char* operation, R failure) {
    LogPlaceholder(operation);
    return failure;
}
inline void Placeholder(const char* operation) {
    LogPlaceholder(operation);
}

// Tests: the operations logged so far, and a fresh start.
std::vector<std::string> PlaceholdersLogged();
void ResetPlaceholderLog();
