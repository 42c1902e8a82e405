#pragma once
// Controls of the rank certificate (IDC_LICENSE, 2806).

enum LicenseControlId : int {
    IDC_LICENSE_OK = 0,                  // rolls the certificate up
    IDC_ANIMATION_LICENSE = 2807,        // unrolled forward, rolled up backward
    IDC_PUSHBUTTON_LICENSE_HONOR = 2808, // the honour page
    IDC_STATIC_LICENSE_RANK_FIRST = 2809,
    IDC_STATIC_LICENSE_RANK_LAST = 2824, // 2809..2824 the sixteen rank pictures
    IDC_STATIC_LICENSE_LINE1_FIRST = 2825,
    IDC_STATIC_LICENSE_LINE1_LAST = 2833,
    IDC_STATIC_LICENSE_LINE2_FIRST = 2841,
    IDC_STATIC_LICENSE_LINE2_LAST = 2849,
    IDC_STATIC_LICENSE_LINE3_FIRST = 2850,
    IDC_STATIC_LICENSE_LINE3_LAST = 2858,
};

// The items the certificate's script must hold: the animation, the two buttons, the
// rank pictures and the reward pictures of the three lines.
inline constexpr int kLicenseItems[] = {
    IDC_ANIMATION_LICENSE,
    IDC_LICENSE_OK,
    IDC_PUSHBUTTON_LICENSE_HONOR,
    2809,
    2810,
    2811,
    2812,
    2813,
    2814,
    2815,
    2816,
    2817,
    2818,
    2819,
    2820,
    2821,
    2822,
    2823,
    2824,
    2825,
    2826,
    2827,
    2828,
    2829,
    2830,
    2831,
    2832,
    2833,
    2841,
    2842,
    2843,
    2844,
    2845,
    2846,
    2847,
    2848,
    2849,
    2850,
    2851,
    2852,
    2853,
    2854,
    2855,
    2856,
    2857,
    2858,
};
