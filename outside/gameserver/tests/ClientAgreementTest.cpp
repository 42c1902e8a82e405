// The stand-in keeps its own copy of the hand-shape rules; this holds it equal to
// the table client's analysis on many hands, built to win and then disturbed.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "HandRules.h"
#include "TileHand.h"

using namespace gameserver;

namespace {

// A hand of `sets` sets and a pair, with one tile swapped for a random one half the time.
KindCounts randomHand(std::mt19937& rng, int sets) {
    for (;;) {
        KindCounts c{};
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        for (int s = 0; s < sets; ++s) {
            int k = pick(kFirstWind, kKindCount - 1);
            if (isNumberKind(k) && numberRank(k) <= 7 && pick(0, 2) > 0) {
                ++c[k], ++c[k + 1], ++c[k + 2];
            } else {
                c[k] += 3;
            }
        }
        c[pick(kFirstWind, kKindCount - 1)] += 2;
        if (pick(0, 1)) {
            std::vector<int> held;
            for (int k = kFirstWind; k < kKindCount; ++k)
                if (c[k])
                    held.push_back(k);
            --c[held[static_cast<size_t>(pick(0, static_cast<int>(held.size()) - 1))]];
            ++c[pick(kFirstWind, kKindCount - 1)];
        }
        if (std::all_of(c.begin(), c.end(), [](int n) { return n <= 4; }))
            return c;
    }
}

TileHand toTileHand(const KindCounts& c) {
    TileHand hand{};
    for (int k = 0; k < kKindCount; ++k)
        for (int i = 0; i < c[k]; ++i)
            hand.tiles[hand.count++] = k;
    return hand;
}

} // namespace

TEST(ClientAgreement, WinningShapesAndWaitsMatchTheClientsAnalysis) {
    std::mt19937 rng(16);
    int wins = 0;
    for (int round = 0; round < 4000; ++round) {
        int sets = round % 6; // 2, 5, 8, 11, 14 and 17 tiles
        KindCounts c = randomHand(rng, sets);
        bool mine = isWinningShape(c);
        ASSERT_EQ(mine, TestWinPattern(toTileHand(c)) == 1) << "round " << round;
        wins += mine;
        // Take one tile away: the kinds that complete it again.
        int k = kFirstWind;
        while (!c[k])
            ++k;
        --c[k];
        TileHand less = toTileHand(c);
        std::vector<int> theirs;
        for (int w = kFirstWind; w < kKindCount; ++w)
            if (c[w] < 4 && TestWinWithTile(less, w) == 1)
                theirs.push_back(w);
        ASSERT_EQ(waitingKinds(c), theirs) << "round " << round;
    }
    EXPECT_GT(wins, 1000);
}
