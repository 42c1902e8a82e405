#pragma once
// The reference of the hand-shape analysis: full backtracking over every way the
// lowest remaining tile can be used (triplet, sequence, the pair), so it answers
// from the rules alone. And the random legal hands both are tried on: at most four
// of a kind, no flowers. Shared by the tests and the win-test benchmark.
#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "TileCode.h"

namespace hand_check {

using KindCounts = std::array<int, KIND_LAST + 3>; // room to look two kinds past the last

inline bool IsNumberKind(int kind) {
    return kind >= KIND_WAN_FIRST && kind <= KIND_LAST;
}

// Kinds k, k+1, k+2 of one number suit.
inline bool StartsSequence(int kind) {
    if (!IsNumberKind(kind))
        return false;
    int rank = (kind - KIND_WAN_FIRST) % 9 + 1;
    return rank <= 7;
}

inline bool Split(KindCounts& counts, bool pairTaken) {
    int k = KIND_WIND_FIRST;
    while (k <= KIND_LAST && counts[k] == 0)
        ++k;
    if (k > KIND_LAST)
        return pairTaken;
    if (counts[k] >= 3) {
        counts[k] -= 3;
        bool ok = Split(counts, pairTaken);
        counts[k] += 3;
        if (ok)
            return true;
    }
    if (StartsSequence(k) && counts[k + 1] > 0 && counts[k + 2] > 0) {
        --counts[k], --counts[k + 1], --counts[k + 2];
        bool ok = Split(counts, pairTaken);
        ++counts[k], ++counts[k + 1], ++counts[k + 2];
        if (ok)
            return true;
    }
    if (!pairTaken && counts[k] >= 2) {
        counts[k] -= 2;
        bool ok = Split(counts, true);
        counts[k] += 2;
        if (ok)
            return true;
    }
    return false;
}

// Sets and exactly one pair, every tile used; kinds other than winds, dragons and
// number tiles never win.
inline bool BruteForceWin(const int* kinds, int count) {
    KindCounts counts{};
    for (int i = 0; i < count; ++i) {
        if (kinds[i] < KIND_WIND_FIRST || kinds[i] > KIND_LAST)
            return false;
        ++counts[kinds[i]];
    }
    return Split(counts, false);
}

inline constexpr int KIND_PLAYABLE_COUNT = KIND_LAST - KIND_WIND_FIRST + 1; // 34

enum class HandStyle { Drawn, Winning, NearWin };

// A random hand of `size` kinds (2, 5, .., 17 for the winning styles): drawn from a
// full set without flowers, built as sets and a pair, or such a hand with one tile
// swapped for another. Never more than four of a kind; unsorted.
class HandMaker {
public:
    explicit HandMaker(unsigned seed) : m_rng(seed) {}

    std::vector<int> Make(int size, HandStyle style) {
        for (;;) {
            std::vector<int> hand = style == HandStyle::Drawn ? Drawn(size) : Winning(size);
            if (style == HandStyle::NearWin && !hand.empty())
                hand[Pick(static_cast<int>(hand.size()))] = RandomKind();
            if (static_cast<int>(hand.size()) == size && AtMostFour(hand)) {
                std::shuffle(hand.begin(), hand.end(), m_rng);
                return hand;
            }
        }
    }

    int RandomKind() { return KIND_WIND_FIRST + Pick(KIND_PLAYABLE_COUNT); }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

private:
    std::vector<int> Drawn(int size) {
        std::vector<int> wall;
        for (int k = KIND_WIND_FIRST; k <= KIND_LAST; ++k)
            wall.insert(wall.end(), 4, k);
        std::shuffle(wall.begin(), wall.end(), m_rng);
        wall.resize(static_cast<size_t>(size));
        return wall;
    }

    std::vector<int> Winning(int size) {
        int pairKind = RandomKind();
        std::vector<int> hand{pairKind, pairKind};
        while (static_cast<int>(hand.size()) < size) {
            int k = RandomKind();
            if (Pick(2) == 0 && StartsSequence(k))
                hand.insert(hand.end(), {k, k + 1, k + 2});
            else
                hand.insert(hand.end(), 3, k);
        }
        return hand;
    }

    static bool AtMostFour(const std::vector<int>& hand) {
        KindCounts counts{};
        for (int k : hand)
            if (++counts[k] > 4)
                return false;
        return true;
    }

    std::mt19937 m_rng;
};

} // namespace hand_check
