#pragma once
// Controls of the curtain (IDC_CURTAIN, 2834) and of the coloured ribbon
// (IDC_COLORED_RIBBON, 2837).

enum CurtainControlId : int {
    IDC_STATIC_CURTAIN_PRIMARY = 2835,   // moved along the primary paths
    IDC_STATIC_CURTAIN_SECONDARY = 2836, // moved along the secondary paths
};

enum ColoredRibbonControlId : int {
    IDC_ANIMATION_RIBBON = 2838,          // played once
    IDC_ANIMATION_RIBBON_MIRRORED = 2839, // played once mirrored; its last frame ends the ribbon
};

// The items each script must hold.
inline constexpr int kCurtainItems[] = {IDC_STATIC_CURTAIN_PRIMARY, IDC_STATIC_CURTAIN_SECONDARY};
inline constexpr int kColoredRibbonItems[] = {IDC_ANIMATION_RIBBON, IDC_ANIMATION_RIBBON_MIRRORED};
