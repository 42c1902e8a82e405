#pragma once
// Controls of the private-hand shuffle dialog (IDC_SHUFFLE_PRIVATE_HAND, 2745): the
// four slots of the offered tiles (slot i at + i) with their take-back buttons.

enum ShufflePrivateHandControlId : int {
    IDC_SHUFFLE_OK = 0,
    IDC_SHUFFLE_COUNTDOWN = 2608,
    IDC_SHUFFLE_SLOT = 2746,
    IDC_SHUFFLE_TAKE_ALL_BACK = 2750,
    IDC_SHUFFLE_TAKE_BACK = 2772,
};

inline constexpr int SHUFFLE_SLOTS = 4;

// The items the dialog's script must hold.
inline constexpr int kShufflePrivateHandItems[] = {IDC_SHUFFLE_OK,
                                                   IDC_SHUFFLE_COUNTDOWN,
                                                   2746,
                                                   2747,
                                                   2748,
                                                   2749,
                                                   IDC_SHUFFLE_TAKE_ALL_BACK,
                                                   2772,
                                                   2773,
                                                   2774,
                                                   2775};
