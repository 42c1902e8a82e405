#pragma once
// The GUI clock (milliseconds, wraps at 2^32) and the timers it drives.
#include <cstdint>

#include "GuiMessage.h"

struct GUITIMER {
    CGObject* pObject = nullptr;
    int nID = 0;
    uint32_t dwElapse = 0;
    GUITIMERPROC pfnCallback = nullptr;
    uint32_t dwStart = 0;
};

void guiAdvanceClock(int elapsed);
uint32_t guiGetClock();
// Start value of the clock (a new table, or a test's scripted clock).
void guiSetClock(uint32_t clock);

int guiSetTimer(CGObject* object, int id, uint32_t elapse, GUITIMERPROC callback);
int guiKillTimer(CGObject* object, int id);
// Fires each timer whose time has come, at most once per pass. A timer without a
// callback posts GUIM_TIMER(id, 0), delivered by the next pass's dispatch.
void guiUpdateTimers();
int guiTimerCount();

void guiTimersForget(CGObject* gone);
void guiClearTimers();
