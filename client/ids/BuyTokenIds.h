#pragma once
// Controls of the item-token dialogs: the offer (IDC_BUY_TOKEN, 2718), its
// confirmation opened over it (IDC_BUY_TOKEN_CONFIRM, 2723) and the notice of a
// refused purchase (IDC_BUY_FAIL, 2725).
#include "ScriptItemIds.h"

inline constexpr int IDC_BUY_TOKEN_CONFIRM = 2723;

enum BuyTokenControlId : int {
    IDC_BUY_TOKEN_DECLINE = ID_CANCEL,
    IDC_BUY_TOKEN_USED = 2719, // frame = the tokens used
    IDC_BUY_TOKEN_CHOICE0 = 2720,
    IDC_BUY_TOKEN_CHOICE1 = 2721,
    IDC_BUY_TOKEN_CHOICE2 = 2722,
    IDC_BUY_TOKEN_ONES = 2554, // the seconds left
    IDC_BUY_TOKEN_TENS = 2555,
    IDC_BUY_TOKEN_CONFIRM_OK = ID_OK,
    IDC_BUY_TOKEN_CONFIRM_WITHDRAW = ID_CANCEL,
    IDC_BUY_TOKEN_CONFIRM_ITEM = 2724, // frame = the picked choice
    IDC_BUY_FAIL_OK = ID_OK,
};

inline constexpr int BUY_TOKEN_CHOICES = 3;

inline constexpr int kBuyTokenItems[] = {
    IDC_BUY_TOKEN_DECLINE, IDC_BUY_TOKEN_USED, IDC_BUY_TOKEN_CHOICE0, IDC_BUY_TOKEN_CHOICE1,
    IDC_BUY_TOKEN_CHOICE2, IDC_BUY_TOKEN_ONES, IDC_BUY_TOKEN_TENS,
};
inline constexpr int kBuyTokenConfirmItems[] = {IDC_BUY_TOKEN_CONFIRM_OK, IDC_BUY_TOKEN_CONFIRM_WITHDRAW,
                                                IDC_BUY_TOKEN_CONFIRM_ITEM};
inline constexpr int kBuyFailItems[] = {IDC_BUY_FAIL_OK};
