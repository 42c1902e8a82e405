#pragma once
// Controls of the wait-join dialog (IDC_WAIT_JOIN, 2790): its two looping animations.

enum WaitJoinControlId : int {
    IDC_ANIMATION_WAIT_JOIN1 = 2791,
    IDC_ANIMATION_WAIT_JOIN2 = 2792,
};

inline constexpr int WAIT_JOIN_FRAME_MS = 150;

// The items the dialog's script must hold.
inline constexpr int kWaitJoinItems[] = {IDC_ANIMATION_WAIT_JOIN1, IDC_ANIMATION_WAIT_JOIN2};
