#include "plat/Clock.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace plat {

namespace {

using Steady = std::chrono::steady_clock;

const Steady::time_point& startTime() {
    static const Steady::time_point start = Steady::now();
    return start;
}

// Tests that run real processes speed the system's waits up with this factor.
double clockScale() {
    static const double scale = [] {
        const char* s = std::getenv("TILEHALL_CLOCK_SCALE");
        double v = s ? std::atof(s) : 1.0;
        return v > 0.0 ? v : 1.0;
    }();
    return scale;
}

std::atomic<ClockSource> g_source{nullptr};

} // namespace

uint32_t tickCount() {
    if (ClockSource src = g_source.load(std::memory_order_acquire))
        return src();
    // Scaled from nanoseconds, so a fast clock still moves in 1 ms steps.
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now() - startTime()).count();
    // Truncation to 32 bits is the wrap timeGetTime has.
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<double>(ns) * clockScale() / 1e6));
}

// Scaled as the millisecond clock is, so timing done with either agrees.
uint64_t perfCounter() {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now() - startTime()).count();
    return static_cast<uint64_t>(static_cast<double>(ns) * clockScale());
}

uint64_t perfFrequency() {
    return 1000000000ull;
}

uint64_t sleepNanoseconds(uint32_t ms) {
    double scaled = static_cast<double>(ms) / clockScale();
    return static_cast<uint64_t>(scaled * 1000.0) * 1000u;
}

void sleepMs(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::nanoseconds(sleepNanoseconds(ms)));
}

void setClockSource(ClockSource source) {
    g_source.store(source, std::memory_order_release);
}

} // namespace plat
