#pragma once
// Operations of the table client whose real form is not built yet. Each one logs
// "<operation>: not built yet" through the client's log the first time it runs
// and answers its failure result, never one that pretends it worked. Every one is
// listed in ClientPlaceholderTable, so what remains is visible at a glance;
// building an operation removes its row and its call. A dialog procedure not built
// yet needs no row: the table opens its dialog with a stand-in (TableDialogs.h).
#include <string>
#include <vector>

struct ClientPlaceholderEntry {
    const char* operation;
    const char* area; // what it belongs to
};

const std::vector<ClientPlaceholderEntry>& ClientPlaceholderTable();
// A row of the table, or the procedure of a dialog not built yet.
bool IsClientPlaceholder(const std::string& operation);

void ClientPlaceholder(const char* operation);
template <class R> R ClientPlaceholder(const char* operation, R failure) {
    ClientPlaceholder(operation);
    return failure;
}

// Tests: every placeholder call in order (not only the first of each), and a
// fresh start of both the record and the once-per-operation log.
const std::vector<std::string>& ClientPlaceholderCalls();
void ResetClientPlaceholders();
