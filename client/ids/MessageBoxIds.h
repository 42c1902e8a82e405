#pragma once
// Controls of the table's own yes/no box (IDC_MESSAGE_BOX, 2730). Its answer reaches
// its parent as GUIM_COMMAND (button id << 16) | 2730: 2730 for OK.

enum MessageBoxControlId : int {
    IDC_MESSAGE_BOX_OK = 0,
    IDC_MESSAGE_BOX_CANCEL = 1,
    IDC_TEXT_MESSAGE_BOX = 2731,
};

// The items the box's script must hold.
inline constexpr int kMessageBoxItems[] = {IDC_MESSAGE_BOX_OK, IDC_MESSAGE_BOX_CANCEL, IDC_TEXT_MESSAGE_BOX};
