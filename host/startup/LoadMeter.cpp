/*
 * Adds up the time the host spends in the client's work while a table loads, in one record shared
 * by the functions here. LoadMeterBegin opens the first pass itself, so the first LoadMeterPassEnd
 * needs no LoadMeterPassBegin before it. LoadMeterLoaded just raises a flag; the next pass end
 * stops the meter and writes the report.
 */
#include "LoadMeter.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Meter {
    bool running = false;
    bool loaded = false;
    int passes = 0;
    Clock::time_point begun{}, passBegun{};
    Clock::duration busy{};
    std::vector<float> passMs; // each pass's busy milliseconds, for the report
};
Meter g_meter;

void Report() {
    const char* path = std::getenv("TABLEHOST_LOAD_REPORT");
    if (!path || !*path)
        return;
    using std::chrono::duration;
    const double busy = duration<double, std::milli>(g_meter.busy).count();
    const double span = duration<double, std::milli>(Clock::now() - g_meter.begun).count();
    // Append mode keeps the lines of earlier loads, and a file that cannot be opened is passed
    // over silently.
    if (std::FILE* f = std::fopen(path, "a")) {
        std::string each;
        for (float ms : g_meter.passMs) {
            char one[16];
            // The comma goes before each value but the first: passes of 30 and 12.5 ms give
            // "30.0,12.5".
            std::snprintf(one, sizeof one, "%s%.1f", each.empty() ? "" : ",", static_cast<double>(ms));
            each += one;
        }
        std::fprintf(f, "load busy_ms=%.1f passes=%d span_ms=%.1f pass_ms=%s\n", busy, g_meter.passes, span,
                     each.c_str());
        std::fclose(f);
    }
}

} // namespace

void LoadMeterBegin() {
    g_meter = Meter{};
    g_meter.running = true;
    g_meter.begun = Clock::now();
    g_meter.passBegun = g_meter.begun;
}

void LoadMeterPassBegin() {
    if (g_meter.running)
        g_meter.passBegun = Clock::now();
}

void LoadMeterPassEnd() {
    if (!g_meter.running)
        return;
    const Clock::duration pass = Clock::now() - g_meter.passBegun;
    g_meter.busy += pass;
    g_meter.passMs.push_back(std::chrono::duration<float, std::milli>(pass).count());
    ++g_meter.passes;
    if (g_meter.loaded) {
        // The figures stay readable after the stop, until the next begin or reset.
        g_meter.running = false;
        Report();
    }
}

void LoadMeterLoaded() {
    if (g_meter.running)
        g_meter.loaded = true;
}

bool LoadMeterRunning() {
    return g_meter.running;
}

long long LoadMeterBusyMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(g_meter.busy).count();
}

int LoadMeterPasses() {
    return g_meter.passes;
}

void ResetLoadMeter() {
    g_meter = Meter{};
}
