#pragma once
// Controls of the lucky tile dialog (IDC_LUCKY_TILE, 2781): five tile pictures, slot
// i at IDC_ANIMATION_LUCKY_TILE + i, whose frame is the tile's graphic index (0 empty).

enum LuckyTileControlId : int {
    IDC_ANIMATION_LUCKY_TILE = 2782,
};

inline constexpr int LUCKY_TILE_SLOTS = 5;

// The items the dialog's script must hold.
inline constexpr int kLuckyTileItems[] = {2782, 2783, 2784, 2785, 2786};
