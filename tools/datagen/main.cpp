// Writes the runtime tree's data at build time from the UTF-8 sources in data/.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

#include "DataGen.h"

// fontconfig keeps its configuration for the life of the process (the tile glyphs
// find their font through it): not a leak of ours under the sanitizer builds.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

// The folders the system expects, even before any file lands in them.
void makeFolders(const datagen::Context& ctx) {
    for (const char* dir :
         {"Data/Regular", "Data/ChineseTrad", "Sound/Regular", "Sound/ChineseTrad", "resource"})
        std::filesystem::create_directories(ctx.table / dir);
    std::filesystem::create_directories(ctx.run / "Picture");
    std::filesystem::create_directories(ctx.run / "imgtmp");
}
DATAGEN_STEP(folders, makeFolders);

} // namespace

int main(int argc, char** argv) {
    datagen::Context ctx;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--source") == 0)
            ctx.source = argv[i + 1];
        else if (std::strcmp(argv[i], "--run") == 0)
            ctx.run = argv[i + 1];
    }
    if (ctx.source.empty() || ctx.run.empty()) {
        std::fprintf(stderr, "usage: datagen --source DATA_DIR --run RUN_DIR\n");
        return 2;
    }
    ctx.table = ctx.run / "table";
    const auto started = std::chrono::steady_clock::now();
    for (const auto& step : datagen::steps()) {
        try {
            step.fn(ctx);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "datagen: %s: %s\n", step.name, e.what());
            return 1;
        }
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    std::printf("datagen: %zu steps in %.2f s\n", datagen::steps().size(), took.count());
    return 0;
}
