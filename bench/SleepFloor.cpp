// sleep_floor: what the host's idle sleep alone costs on this machine. It sleeps 1 ms at a
// time as the loop's idle pass does (epoll_pwait2 on an epoll set, no descriptor ready) for
// a span and prints the same figures as bench/host-cpu.sh: a host at a still table cannot
// read lower than this, whatever its own passes cost.
// Usage: sleep_floor [SPAN_SECONDS]
#include <sys/epoll.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

double Seconds(const timespec& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    const double span = argc > 1 ? std::atof(argv[1]) : 10.0;
    const int set = ::epoll_create1(EPOLL_CLOEXEC);
    if (set < 0 || span <= 0) {
        std::fprintf(stderr, "sleep_floor: %s\n", set < 0 ? "no epoll set" : "the span must be positive");
        return 1;
    }
    const timespec sleep{0, 1000000};
    epoll_event events[8];
    timespec start{}, now{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    long wakes = 0;
    do {
        ::epoll_pwait2(set, events, 8, &sleep, nullptr);
        ++wakes;
        ::clock_gettime(CLOCK_MONOTONIC, &now);
    } while (Seconds(now) - Seconds(start) < span);
    rusage use{};
    ::getrusage(RUSAGE_SELF, &use);
    const double cpu = Seconds(use.ru_utime) + Seconds(use.ru_stime);
    const double wall = Seconds(now) - Seconds(start);
    std::printf("floor %.1f wakeups_per_s=%.0f cpu_us_per_wakeup=%.1f\n", 100 * cpu / wall,
                static_cast<double>(wakes) / wall, 1e6 * cpu / static_cast<double>(wakes));
    ::close(set);
    return 0;
}
