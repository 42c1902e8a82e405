#pragma once
// Controls of the rise-stake announcement (IDC_RISE_STAKE, 2726).

enum RiseStakeControlId : int {
    IDC_STATIC_RISE_STAKE_BASE = 2727, // the stake back to its base
    IDC_ANIMATION_RISE_STAKE = 2728,   // frame = the rise 0..5
};

// The items the announcement's script must hold.
inline constexpr int kRiseStakeItems[] = {IDC_STATIC_RISE_STAKE_BASE, IDC_ANIMATION_RISE_STAKE};
