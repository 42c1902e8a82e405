// Loading the table scene from the generated data set the way a joining table does:
// the join answer, then the loading chain pass after pass (the host's service
// object reads every script and picture) until the table starts. The chain waits
// on passes, not on time, so the passes run back to back on a virtual clock and
// the time measured is the work alone. The process's resident memory with the
// table loaded is printed beside it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "CGObject.h"
#include "CMJ16.h"
#include "CServiceClientW32.h"
#include "IClientLog.h"
#include "ObjectFactory.h"

namespace {

class QuietLog : public IClientLog {
public:
    void LogPrintf(const char*, ...) override {}
};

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
    IServiceClient& service = ServiceClient();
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
    IServiceClient& service = ServiceClient();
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

const int kRegistered = [] {
    benchmark::RegisterBenchmark("Table/pass/still_table", BM_StillTablePass)->UseRealTime();
    benchmark::RegisterBenchmark("Table/loading/join_to_table_start", BM_TableLoading)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    return 0;
}();

} // namespace
