// The game server stand-in playing seeded games with four computer players:
// whole cycles of hands on a virtual clock, reported as hands per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "TableGame.h"

namespace {

void PlayCycles(benchmark::State& state) {
    uint64_t seed = 1;
    int64_t hands = 0;
    size_t lines = 0;
    for (auto _ : state) {
        gameserver::TableOptions options;
        options.seed = seed++;
        options.people = 0;
        options.rounds = static_cast<int>(state.range(0));
        options.cycles = 1;
        gameserver::TableGame game(
            options, [&lines](int, const std::string&) { ++lines; }, [](const std::string&) {});
        for (uint64_t now = 0; !game.finished(); now += 100)
            game.tick(now);
        hands += game.handsPlayed();
    }
    state.counters["hands_per_second"] =
        benchmark::Counter(static_cast<double>(hands), benchmark::Counter::kIsRate);
    state.counters["lines_per_hand"] = hands ? static_cast<double>(lines) / static_cast<double>(hands) : 0;
}

} // namespace

// One wind round and a full cycle of four.
BENCHMARK(PlayCycles)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
