#pragma once
// The millisecond clock (wraps at 2^32: every difference is taken in uint32_t),
// a high-resolution counter and sleep.
#include <cstdint>

#include "plat/Export.h"

namespace plat {

// Milliseconds since the process started, as timeGetTime gives them.
// TILEHALL_CLOCK_SCALE (tests only) speeds the clock up by that factor.
PLAT_API uint32_t tickCount();
PLAT_API uint64_t perfCounter();
PLAT_API uint64_t perfFrequency();
PLAT_API void sleepMs(uint32_t ms);
// How long sleepMs(ms) sleeps, in nanoseconds of the system's clock.
PLAT_API uint64_t sleepNanoseconds(uint32_t ms);

// Tests: replace the clock source. Pass nullptr to return to the real clock.
using ClockSource = uint32_t (*)();
PLAT_API void setClockSource(ClockSource source);

} // namespace plat
