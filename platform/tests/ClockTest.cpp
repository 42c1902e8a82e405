#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "plat/Clock.h"

extern char** environ;

namespace {

uint32_t g_fakeNow = 0;
uint32_t fakeClock() {
    return g_fakeNow;
}

TEST(Clock, DifferencesAcrossTheWrap) {
    plat::setClockSource(fakeClock);
    g_fakeNow = 0xFFFFFFF0u; // just before the 32-bit wrap
    uint32_t start = plat::tickCount();
    g_fakeNow += 0x30;
    uint32_t later = plat::tickCount();
    plat::setClockSource(nullptr);
    EXPECT_LT(later, start);
    EXPECT_EQ(static_cast<uint32_t>(later - start), 0x30u);
    EXPECT_TRUE(static_cast<uint32_t>(later - start) > 0x20u); // a timeout test that must fire

    // Back on the real clock: counting from the start of the process, forwards.
    uint32_t a = plat::tickCount();
    uint64_t pa = plat::perfCounter();
    plat::sleepMs(2);
    EXPECT_GE(static_cast<uint32_t>(plat::tickCount() - a), 1u);
    EXPECT_GT(plat::perfCounter(), pa);
    EXPECT_EQ(plat::perfFrequency(), 1000000000u);
}

// The child's side of ScaleFromTheEnvironment: measures the clock under the scale
// and reports through its exit code (0 when the scale took effect as expected).
int measureScaledClock(double scale) {
    using Real = std::chrono::steady_clock;
    int failures = 0;
    auto r0 = Real::now();
    uint32_t t0 = plat::tickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    uint32_t ticks = plat::tickCount() - t0;
    double real = std::chrono::duration<double, std::milli>(Real::now() - r0).count();
    if (ticks < static_cast<uint32_t>(40 * scale * 0.9) ||
        ticks > static_cast<uint32_t>(real * scale * 1.1 + 2)) {
        std::fprintf(stderr, "scale %g: %u ticks in %.1f ms\n", scale, ticks, real);
        failures |= 1;
    }
    // A wait in the system's timing passes in a fraction of it.
    r0 = Real::now();
    t0 = plat::tickCount();
    plat::sleepMs(static_cast<uint32_t>(20 * scale));
    real = std::chrono::duration<double, std::milli>(Real::now() - r0).count();
    ticks = plat::tickCount() - t0;
    if (real < 19.0 || real > 500.0 || ticks < static_cast<uint32_t>(20 * scale * 0.95)) {
        std::fprintf(stderr, "scale %g: sleep took %.1f ms, %u ticks\n", scale, real, ticks);
        failures |= 2;
    }
    return failures;
}

// Started again as a child, the test program only measures and exits before any test runs.
const int g_clockChild = [] {
    if (const char* e = std::getenv("TILEHALL_CLOCK_EXPECT"))
        _exit(measureScaledClock(std::atof(e)));
    return 0;
}();

int runScaledChild(const char* scale, const char* expect) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("TILEHALL_CLOCK_", 0) != 0)
            env.emplace_back(*e);
    env.push_back(std::string("TILEHALL_CLOCK_SCALE=") + scale);
    env.push_back(std::string("TILEHALL_CLOCK_EXPECT=") + expect);
    std::vector<char*> envp;
    for (auto& s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    pid_t pid;
    if (posix_spawn(&pid, self, nullptr, nullptr, argv, envp.data()) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Clock, ScaleFromTheEnvironment) {
    EXPECT_EQ(runScaledChild("50", "50"), 0);
    EXPECT_EQ(runScaledChild("nonsense", "1"), 0);
    EXPECT_EQ(runScaledChild("-4", "1"), 0);
}

} // namespace
