/*
 * Serves the platform's tick count as a base plus scaled real time, or as a stepped value while
 * held, with one mutex over both.
 */
#include "HeldClock.h"

#include <cstdlib>

#include "plat/Clock.h"

namespace e2e {

HeldClock& HeldClock::Get() {
    static HeldClock clock;
    return clock;
}

void HeldClock::Install() {
    std::lock_guard<std::mutex> guard(m_lock);
    const char* scale = std::getenv("TILEHALL_CLOCK_SCALE");
    m_scale = scale && std::atof(scale) > 0 ? std::atof(scale) : 1.0;
    // Read before the source is swapped: afterwards the call would come back through Now() and
    // block on m_lock.
    m_base = plat::tickCount();
    m_since = std::chrono::steady_clock::now();
    m_held = false;
    plat::setClockSource(&Now);
}

void HeldClock::Hold() {
    std::lock_guard<std::mutex> guard(m_lock);
    // A second Hold() keeps the steps already counted.
    if (!m_held)
        m_heldNow = Running();
    m_held = true;
}

void HeldClock::Step() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_held)
        m_heldNow += kPassMs;
}

void HeldClock::Release() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_held)
        return;
    // Held at 1000 and stepped 20 times, the clock runs on from 1100.
    m_base = m_heldNow;
    m_since = std::chrono::steady_clock::now();
    m_held = false;
}

uint32_t HeldClock::Now() {
    HeldClock& c = Get();
    std::lock_guard<std::mutex> guard(c.m_lock);
    return c.m_held ? c.m_heldNow : c.Running();
}

// The caller holds m_lock.
uint32_t HeldClock::Running() const {
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_since).count() *
        m_scale;
    // At scale 20, 500 real ms add 10000; going through 64 bits lets a long run wrap.
    return m_base + static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

HeldClockScope::~HeldClockScope() {
    plat::setClockSource(nullptr);
}

} // namespace e2e
