#pragma once
// Controls of the user list dialog (IDC_USER_LIST, 2671): eight rows a page, row r
// with its nickname text at 2672 + 2r and its block box at 2673 + 2r.

enum UserListControlId : int {
    IDC_USER_LIST_CLOSE = 0,
    IDC_USER_LIST_NICKNAME = 2672,
    IDC_USER_LIST_BLOCK = 2673,
    IDC_USER_LIST_PREVIOUS = 2688,
    IDC_USER_LIST_NEXT = 2689,
};

inline constexpr int USER_LIST_ROWS = 8;
inline constexpr int USER_LIST_ROW_STEP = 2;

// The items the dialog's script must hold.
inline constexpr int kUserListItems[] = {
    IDC_USER_LIST_CLOSE,
    2672,
    2673,
    2674,
    2675,
    2676,
    2677,
    2678,
    2679,
    2680,
    2681,
    2682,
    2683,
    2684,
    2685,
    2686,
    2687,
    IDC_USER_LIST_PREVIOUS,
    IDC_USER_LIST_NEXT,
};
