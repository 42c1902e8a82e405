#pragma once
// The table's clock for visits that must not depend on the machine's speed: the
// visits' fast clock, continued from where it stood, or while held a fixed step for
// each idle pass of the host, so a countdown or a fade lasts as many passes however
// slow the machine is.
#include <chrono>
#include <cstdint>
#include <mutex>

namespace e2e {

class HeldClock {
public:
    // The table's time an idle pass takes while the clock is held.
    static constexpr uint32_t kPassMs = 5;

    static HeldClock& Get();
    // The platform's clock reads this one from now on, running.
    void Install();
    void Hold();
    // One idle pass: a step while held.
    void Step();
    void Release();

private:
    static uint32_t Now();
    uint32_t Running() const;

    std::mutex m_lock;
    double m_scale = 1.0;
    uint32_t m_base = 0;
    std::chrono::steady_clock::time_point m_since;
    bool m_held = false;
    uint32_t m_heldNow = 0;
};

// The held clock installed for a test's scope, the shipped one again however it ends.
struct HeldClockScope {
    HeldClockScope() { HeldClock::Get().Install(); }
    ~HeldClockScope();
    HeldClockScope(const HeldClockScope&) = delete;
    HeldClockScope& operator=(const HeldClockScope&) = delete;
};

} // namespace e2e
