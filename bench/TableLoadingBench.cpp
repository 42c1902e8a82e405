// Loading the table scene from the generated data set the way a joining table does:
// the join answer, then the loading chain pass after pass (the host's service
// object reads every script and picture) until the table starts. The chain waits
// on passes, not on time, so the passes run back to back on a virtual clock and
// the time measured is the work alone. The process's resident memory with the
// table loaded is printed beside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CGObject.h"
#include "CMJ16.h"
#include "CServiceClientW32.h"
#include "IClientLog.h"
#include "ObjectFactory.h"

namespace {

// Drops the client's lines but counts those saying something failed: a load that fails a
// dialog (no profile, a script not read) does less work than the table's and is refused.
class QuietLog : public IClientLog {
public:
    void LogPrintf(const char* format, ...) override {
        char line[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        if (std::strstr(line, "fail"))
            ++failures;
    }
    int failures = 0;
};

// What the host reads at start-up before the table loads: the string and profile tables
// (the profile names every dialog's script).
IServiceClient& StartedService() {
    CServiceClientW32& service = ServiceClient();
    static const bool loaded = [&] {
        service.LoadStringTables();
        return true;
    }();
    (void)loaded;
    return service;
}

// VmRSS of this process in MB, 0 when it cannot be read.
double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void BM_TableLoading(benchmark::State& state) {
    std::error_code error;
    std::filesystem::current_path(std::filesystem::path(TILEHALL_RUN_DIR) / "table", error);
    if (error) {
        state.SkipWithError("no runtime tree");
        return;
    }
    IServiceClient& service = StartedService();
    QuietLog log;
    int passes = 0;
    double loadedMegabytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto client = std::make_unique<CMJ16>();
        client->AttachLogInterface(&log);
        client->AttachServiceClientInterface(&service);
        client->ExecuteMode(2);
        state.ResumeTiming();

        const char join[] = "107 2007 x";
        client->OnReveiveMessage(join, static_cast<int>(sizeof join));
        if (client->OnInitial() != 1) {
            state.SkipWithError("the table did not start loading");
            return;
        }
        passes = 0;
        // OnDataLoaded ends the loading state; a chain that never gets there is a failure.
        while (client->m_eGameState != 0 && passes < 1000) {
            client->UpdateData();
            ++passes;
        }
        state.PauseTiming();
        if (client->m_eGameState != 0) {
            state.SkipWithError("the table never started");
            return;
        }
        if (log.failures) {
            state.SkipWithError("a part of the table failed to load");
            return;
        }
        loadedMegabytes = ResidentMegabytes();
        char line[MESSAGE_LINE_SIZE];
        int size = sizeof line;
        while (client->GetSendMessage(line, &size) > 0)
            size = sizeof line;
        client.reset();
        state.ResumeTiming();
    }
    state.counters["passes"] = passes;
    state.counters["rss_MB"] = loadedMegabytes;
    std::printf(
        "table loading: %d passes to the table start, resident memory %.1f MB with the table loaded\n",
        passes, loadedMegabytes);
}

// One main-loop pass of a loaded table that waits (the clock a millisecond further each
// pass, nothing received): what the loop pays about 1,000 times a second.
void BM_StillTablePass(benchmark::State& state) {
    std::error_code error;
    std::filesystem::current_path(std::filesystem::path(TILEHALL_RUN_DIR) / "table", error);
    if (error) {
        state.SkipWithError("no runtime tree");
        return;
    }
    IServiceClient& service = StartedService();
    QuietLog log;
    auto client = std::make_unique<CMJ16>();
    client->AttachLogInterface(&log);
    client->AttachServiceClientInterface(&service);
    client->ExecuteMode(2);
    const char join[] = "107 2007 x";
    client->OnReveiveMessage(join, static_cast<int>(sizeof join));
    int passes = 0;
    if (client->OnInitial() == 1)
        while (client->m_eGameState != 0 && passes++ < 1000)
            client->UpdateData();
    if (client->m_eGameState != 0) {
        state.SkipWithError("the table never started");
        return;
    }
    for (auto _ : state)
        client->UpdateData();
    int updating = 0;
    for (CGObject* object : GraphicObjectList())
        updating += object->HasOwnUpdate() ? 1 : 0;
    state.counters["objects"] = static_cast<double>(GraphicObjectList().size());
    state.counters["updating"] = updating;
}

// The real Tablehost's own figure for the same load (busy time from the loading bar to
// loaded, frames and sleeps excluded, as the host measures it) and the host process's
// resident memory a second after the deal: bench/host-cpu.sh runs it under Xvfb against
// the stand-ins, three times; the medians are reported.
void BM_RealHostLoading(benchmark::State& state) {
    const std::string command = std::string("TILEHALL_RUN_DIR='") + TILEHALL_RUN_DIR + "' bash '" +
                                TILEHALL_SOURCE_DIR + "/bench/host-cpu.sh' load 10 3 2>/dev/null";
    std::vector<double> busy, rss;
    for (auto _ : state) {
        std::FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            state.SkipWithError("bench/host-cpu.sh could not be started");
            return;
        }
        char line[8192];
        while (std::fgets(line, sizeof line, pipe)) {
            double b = 0, r = 0;
            const char* at = std::strstr(line, "rss_after_deal_MB=");
            if (std::sscanf(line, "load busy_ms=%lf", &b) == 1 && at &&
                std::sscanf(at, "rss_after_deal_MB=%lf", &r) == 1) {
                busy.push_back(b);
                rss.push_back(r);
            }
        }
        pclose(pipe);
    }
    if (busy.empty()) {
        state.SkipWithError("the real host reported no load (xvfb-run and the runtime tree are needed)");
        return;
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["host_busy_ms"] = median(busy);
    state.counters["host_rss_MB"] = median(rss);
    state.counters["runs"] = static_cast<double>(busy.size());
    std::printf("real host: load busy %.1f ms (median of %zu), resident memory after the deal %.1f MB\n",
                median(busy), busy.size(), median(rss));
}

const int kRegistered = [] {
    benchmark::RegisterBenchmark("Table/loading/real_host", BM_RealHostLoading)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Table/pass/still_table", BM_StillTablePass)->UseRealTime();
    benchmark::RegisterBenchmark("Table/loading/join_to_table_start", BM_TableLoading)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    return 0;
}();

} // namespace
