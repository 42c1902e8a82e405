// The win test of the table client on a fixed set of 4,096 random legal hands per
// case: a 17-tile win, a 17-tile non-win, and the waits of a 16-tile hand (which of
// the 34 kinds complete it). Each row's own time is one pass over the set; the
// counters give the time per call ("ns_per_call"; for the waits one call is all 34
// kinds of one hand), the brute-force decomposer's time per call on the same hands
// ("brute_ns_per_call") and their ratio ("x_brute", brute force / greedy), from
// best-of batches of the two timed in turns. The waits row times all 34 waits at
// once (HandWaits) and gives the kind-by-kind loop beside it
// ("kind_by_kind_ns_per_call").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <functional>
#include <vector>

#include "BruteForceHand.h"
#include "TileHand.h"

namespace {

using hand_check::BruteForceWin;
using hand_check::HandMaker;
using hand_check::HandStyle;

constexpr int kHands = 4096;

struct HandSet {
    std::vector<TileHand> hands;
    std::vector<std::vector<int>> kinds; // the same hands for the brute force
};

TileHand Sorted(const std::vector<int>& kinds) {
    TileHand hand{};
    hand.count = static_cast<int>(kinds.size());
    std::copy(kinds.begin(), kinds.end(), hand.tiles);
    SortHand(&hand);
    return hand;
}

// 17-tile hands that win (or, with wins false, do not), or 16-tile hands one tile
// short of a win.
HandSet MakeSet(int size, bool wins, unsigned seed) {
    HandMaker maker(seed);
    HandSet set;
    while (static_cast<int>(set.hands.size()) < kHands) {
        std::vector<int> kinds = maker.Make(17, wins ? HandStyle::Winning : HandStyle::NearWin);
        if (size == 16)
            kinds.erase(kinds.begin() + maker.Pick(17));
        else if (BruteForceWin(kinds.data(), 17) != wins)
            continue;
        set.hands.push_back(Sorted(kinds));
        set.kinds.push_back(std::move(kinds));
    }
    return set;
}

int GreedyWins(const HandSet& set) {
    int wins = 0;
    for (const TileHand& hand : set.hands)
        wins += TestWinPattern(hand);
    return wins;
}

int BruteWins(const HandSet& set) {
    int wins = 0;
    for (const auto& kinds : set.kinds)
        wins += BruteForceWin(kinds.data(), static_cast<int>(kinds.size()));
    return wins;
}

// All 34 waits of each hand in one pass (per-suit tables).
int TableWaits(const HandSet& set) {
    int waits = 0;
    for (const TileHand& hand : set.hands)
        waits += std::popcount(HandWaits(hand));
    return waits;
}

// The same waits one kind at a time, as the callers of TestWinWithTile ask.
int KindByKindWaits(const HandSet& set) {
    int waits = 0;
    for (const TileHand& hand : set.hands)
        for (int kind = KIND_WIND_FIRST; kind <= KIND_LAST; ++kind)
            waits += TestWinWithTile(hand, kind);
    return waits;
}

int BruteWaits(const HandSet& set) {
    int waits = 0;
    for (const auto& kinds : set.kinds) {
        std::vector<int> withTile(kinds);
        withTile.push_back(0);
        for (int kind = KIND_WIND_FIRST; kind <= KIND_LAST; ++kind) {
            withTile.back() = kind;
            waits += std::count(kinds.begin(), kinds.end(), kind) < 4 &&
                     BruteForceWin(withTile.data(), static_cast<int>(withTile.size()));
        }
    }
    return waits;
}

// Best seconds of one pass of each, over seven rounds taken in turns.
std::pair<double, double> BestOfTurns(const std::function<int()>& greedy, const std::function<int()>& brute) {
    using Clock = std::chrono::steady_clock;
    auto once = [](const std::function<int()>& pass) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(pass());
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    double bestGreedy = 1e9, bestBrute = 1e9;
    for (int round = 0; round < 7; ++round) {
        bestGreedy = std::min(bestGreedy, once(greedy));
        bestBrute = std::min(bestBrute, once(brute));
    }
    return {bestGreedy, bestBrute};
}

void Run(benchmark::State& state, const HandSet& set, int (*greedy)(const HandSet&),
         int (*brute)(const HandSet&), int (*kindByKind)(const HandSet&) = nullptr) {
    if (greedy(set) != brute(set) || (kindByKind && kindByKind(set) != brute(set))) {
        state.SkipWithError("the greedy test and the brute force disagree");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(greedy(set));
    auto [greedySeconds, bruteSeconds] = BestOfTurns([&] { return greedy(set); }, [&] { return brute(set); });
    state.counters["ns_per_call"] = greedySeconds * 1e9 / kHands;
    state.counters["brute_ns_per_call"] = bruteSeconds * 1e9 / kHands;
    state.counters["x_brute"] = bruteSeconds / greedySeconds;
    if (kindByKind) {
        const double kindSeconds = BestOfTurns([&] { return kindByKind(set); }, [] { return 0; }).first;
        state.counters["kind_by_kind_ns_per_call"] = kindSeconds * 1e9 / kHands;
    }
    state.SetItemsProcessed(state.iterations() * kHands);
}

void BM_Win17(benchmark::State& state) {
    static const HandSet set = MakeSet(17, true, 1);
    Run(state, set, &GreedyWins, &BruteWins);
}

void BM_NonWin17(benchmark::State& state) {
    static const HandSet set = MakeSet(17, false, 2);
    Run(state, set, &GreedyWins, &BruteWins);
}

void BM_Waits16(benchmark::State& state) {
    static const HandSet set = MakeSet(16, false, 3);
    Run(state, set, &TableWaits, &BruteWaits, &KindByKindWaits);
}

} // namespace

BENCHMARK(BM_Win17)->Name("WinTest/win17");
BENCHMARK(BM_NonWin17)->Name("WinTest/nonwin17");
BENCHMARK(BM_Waits16)->Name("WinTest/waits16");
