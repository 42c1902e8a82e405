#pragma once
// Operations of the table client whose real form is not built yet. Each one logs
// "<operation>: not built yet" through the client's log the first time it runs
// and answers its failure result, never one that pretends it worked. Every one is
// listed in ClientPlaceholderTable, so what remains is visible at a glance;
// building an operation removes its row and its call.
#include <string>
#include <vector>

#include "GuiMessage.h"

class CMJ16;

struct ClientPlaceholderEntry {
    const char* operation;
    const char* area; // what it belongs to
};

const std::vector<ClientPlaceholderEntry>& ClientPlaceholderTable();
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

// Dialog procedures and input modules the table refers to before they exist.
GUIRESULT GameSettingProc(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);
GUIRESULT ScoreDetailProc(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);
