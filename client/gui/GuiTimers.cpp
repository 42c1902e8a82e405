/*
 * Runs repeating timers off a clock that moves only through guiAdvanceClock and guiSetClock.
 * guiUpdateTimers walks the list and calls back or posts for each timer that is due, while
 * killing, forgetting and clearing just mark entries dead. SweepDeadTimers erases the marked ones,
 * but not during a walk, since a callback may call any of these functions.
 */
#include "GuiTimers.h"

#include <cstddef>
#include <list>

#include "GuiSendPost.h"

namespace {

struct TimerEntry {
    GUITIMER timer;
    bool dead = false;
};

struct TimerState {
    uint32_t clock = 0;
    std::list<TimerEntry> timers;
    // Number of guiUpdateTimers calls in progress; a count and not a flag, because a callback may
    // start another pass.
    int walking = 0;
};

TimerState& Timers() {
    static TimerState state;
    return state;
}

void SweepDeadTimers() {
    TimerState& state = Timers();
    if (state.walking == 0)
        state.timers.remove_if([](const TimerEntry& e) { return e.dead; });
}

} // namespace

void guiAdvanceClock(int elapsed) {
    Timers().clock += static_cast<uint32_t>(elapsed);
}
uint32_t guiGetClock() {
    return Timers().clock;
}
void guiSetClock(uint32_t clock) {
    Timers().clock = clock;
}

int guiSetTimer(CGObject* object, int id, uint32_t elapse, GUITIMERPROC callback) {
    if (!object)
        return 0;
    TimerState& state = Timers();
    // Nothing is replaced: setting the same object and id twice makes two timers, and each
    // guiKillTimer call ends the oldest live one.
    state.timers.push_back({GUITIMER{object, id, elapse, callback, state.clock}, false});
    return id;
}

int guiKillTimer(CGObject* object, int id) {
    TimerState& state = Timers();
    for (auto& entry : state.timers) {
        if (!entry.dead && entry.timer.pObject == object && entry.timer.nID == id) {
            entry.dead = true;
            SweepDeadTimers();
            return 1;
        }
    }
    return 0;
}

void guiUpdateTimers() {
    TimerState& state = Timers();
    // Killed entries stay in place (marked) while walking, so the iterator stays
    // sound whatever the callbacks do; timers set meanwhile wait for the next pass.
    size_t count = state.timers.size();
    ++state.walking;
    try {
        auto it = state.timers.begin();
        for (size_t i = 0; i < count && it != state.timers.end(); ++i, ++it) {
            if (it->dead)
                continue;
            uint32_t now = state.clock;
            GUITIMER& timer = it->timer;
            // Unsigned subtraction holds across the clock's wrap: start 0xFFFFFFF0 and now 0x10
            // give 32.
            if (now - timer.dwStart < timer.dwElapse)
                continue;
            // Restarted from now, not from the due time, so missed periods are dropped: elapse
            // 100, start 0, now 250 fires once and is next due at 350. Set before the callback, so
            // a callback that throws does not leave the timer due.
            timer.dwStart = now;
            if (timer.pfnCallback)
                timer.pfnCallback(timer.pObject, GUIM_TIMER, timer.nID, now);
            else
                guiPostMessage(timer.pObject, GUIM_TIMER, static_cast<GUIWPARAM>(timer.nID), 0);
        }
    } catch (...) {
        // Without this the count would stay above zero and dead entries would never be swept
        // again.
        --state.walking;
        SweepDeadTimers();
        throw;
    }
    --state.walking;
    SweepDeadTimers();
}

int guiTimerCount() {
    int count = 0;
    for (const auto& entry : Timers().timers)
        count += entry.dead ? 0 : 1;
    return count;
}

void guiTimersForget(CGObject* gone) {
    TimerState& state = Timers();
    for (auto& entry : state.timers) {
        if (entry.timer.pObject == gone)
            entry.dead = true;
    }
    SweepDeadTimers();
}

void guiClearTimers() {
    TimerState& state = Timers();
    for (auto& entry : state.timers)
        entry.dead = true;
    SweepDeadTimers();
}
