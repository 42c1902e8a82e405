#pragma once
// Sums of amounts the server sends (money, scores, record counters): held at the
// ends of int, so a hostile amount shows its bound instead of wrapping to the
// other sign.
#include <climits>

inline int SaturatedSum(int total, int value) {
    const long long sum = static_cast<long long>(total) + value;
    if (sum > INT_MAX)
        return INT_MAX;
    if (sum < INT_MIN)
        return INT_MIN;
    return static_cast<int>(sum);
}
