// The table frame as the client draws it: the real table scene from the generated
// data set (background, every seat's hand, melds and flowers, the broken wall and
// the discards of the screenshot's fixed state), drawn by CMJ16::DrawLayers over the
// host's service object. Reports the frame's time as a multiple of one memcpy of
// the 960,000-byte frame ("x_memcpy"), both timed in turns, best of batches.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "CMJ16.h"
#include "CServiceClientW32.h"
#include "IClientLog.h"
#include "LayerTable.h"
#include "SceneChanges.h"
#include "TableShotScene.h"
#include "graphics/ScreenBuffers.h"
#include "graphics/ScreenOutput.h"

namespace {

class QuietLog : public IClientLog {
public:
    void LogPrintf(const char*, ...) override {}
};

struct TableScene {
    QuietLog log;
    std::unique_ptr<CMJ16> client;
    bool built = false;
    int sprites = 0;

    TableScene() {
        std::error_code error;
        std::filesystem::current_path(std::filesystem::path(TILEHALL_RUN_DIR) / "table", error);
        IServiceClient& service = ServiceClient();
        client = std::make_unique<CMJ16>();
        client->AttachLogInterface(&log);
        client->AttachServiceClientInterface(&service);
        client->m_pScreenBuffer = service.CreateScreenBuffer(800, 600, service.MakeColor(0, 255, 0));
        service.SetScreenBuffer(client->m_pScreenBuffer);
        built = !error && BuildTableShotScene(*client);
        for (int layer = 0; layer < LAYER_COUNT; ++layer)
            for (int list = 0; list < LAYER_LIST_COUNT; ++list)
                for (CGObject* o : LayerList(layer, list))
                    sprites += o->IsVisible() == 1 ? 1 : 0;
    }
};

double BestSeconds(const std::function<void()>& fn, int reps) {
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    for (int i = 0; i < reps; ++i)
        fn();
    return std::chrono::duration<double>(Clock::now() - t0).count() / reps;
}

// `work` as a multiple of the 960,000-byte frame copy, timed in turns: the best of
// seven rounds of each, `reps` runs of the work a round.
double FrameCopies(const std::function<void()>& work, int reps) {
    static std::vector<uint8_t> from(960000, 1), to(960000);
    auto copy = [] {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    };
    double worked = 1e9, copied = 1e9;
    for (int round = 0; round < 7; ++round) {
        worked = std::min(worked, BestSeconds(work, reps));
        copied = std::min(copied, BestSeconds(copy, 200));
    }
    return worked / copied;
}

void BM_TableSceneFrame(benchmark::State& state) {
    static TableScene scene;
    if (!scene.built) {
        state.SkipWithError("the table scene did not load from the runtime tree");
        return;
    }
    // A frame after a change, which draws the whole scene.
    auto frame = [] {
        guiSceneChanged();
        scene.client->DrawLayers();
        benchmark::DoNotOptimize(scene.client->m_pScreenBuffer);
    };
    for (auto _ : state)
        frame();
    state.counters["x_memcpy"] = FrameCopies(frame, 20);
    state.counters["sprites"] = scene.sprites;
}

// A frame where nothing changed: what the waiting table's frame costs the client.
// Goal: under 0.1 ms (`us`, best of batches).
void BM_TableStillFrame(benchmark::State& state) {
    static TableScene scene;
    if (!scene.built) {
        state.SkipWithError("the table scene did not load from the runtime tree");
        return;
    }
    guiSceneChanged();
    scene.client->DrawLayers();
    auto frame = [] {
        scene.client->DrawLayers();
        benchmark::DoNotOptimize(scene.client->m_pScreenBuffer);
    };
    for (auto _ : state)
        frame();
    double best = 1e9;
    for (int round = 0; round < 7; ++round)
        best = std::min(best, BestSeconds(frame, 1000));
    state.counters["us"] = best * 1e6;
}

// The frame's 16-to-32-bit (or 24-bit) conversion for the display, as a multiple of
// the frame copy: goal at most 2.
void BM_PresentConversion(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    static std::vector<uint16_t> frame = [] {
        std::vector<uint16_t> f(800 * 600);
        for (size_t i = 0; i < f.size(); ++i)
            f[i] = static_cast<uint16_t>(i * 40503u);
        return f;
    }();
    const int rowBytes = StretchRowBytes(800, depth);
    std::vector<uint8_t> out(static_cast<size_t>(rowBytes) * 600);
    auto convert = [&] {
        ConvertPic16(out.data(), rowBytes, frame.data(), 800, 600, depth);
        benchmark::DoNotOptimize(out.data());
    };
    for (auto _ : state)
        convert();
    state.counters["x_memcpy"] = FrameCopies(convert, 50);
}

// A whole frame the player sees: the real scene drawn, then converted for a 32-bit
// display, as a multiple of the frame copy.
void BM_TableSceneFramePresented(benchmark::State& state) {
    static TableScene scene;
    if (!scene.built) {
        state.SkipWithError("the table scene did not load from the runtime tree");
        return;
    }
    static std::vector<uint8_t> out(static_cast<size_t>(StretchRowBytes(800, 32)) * 600);
    auto frame = [] {
        guiSceneChanged();
        scene.client->DrawLayers();
        ConvertPic16(out.data(), StretchRowBytes(800, 32), ScreenBufferBits(scene.client->m_pScreenBuffer),
                     800, 600, 32);
        benchmark::DoNotOptimize(out.data());
    };
    for (auto _ : state)
        frame();
    state.counters["x_memcpy"] = FrameCopies(frame, 20);
}

const int kRegistered = [] {
    benchmark::RegisterBenchmark("Table/scene_frame/generated_sprites", BM_TableSceneFrame)->UseRealTime();
    benchmark::RegisterBenchmark("Table/scene_frame/presented_32bit", BM_TableSceneFramePresented)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Table/scene_frame/still", BM_TableStillFrame)->UseRealTime();
    benchmark::RegisterBenchmark("Present/convert_800x600", BM_PresentConversion)
        ->ArgName("depth")
        ->Arg(32)
        ->Arg(24)
        ->UseRealTime();
    return 0;
}();

} // namespace
