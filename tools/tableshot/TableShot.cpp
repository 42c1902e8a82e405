// Builds the table scene over the host's own service object from a fixed test state
// and presents its frames in a real window until told to stop, so
// scripts/table-screenshot can photograph it.
// Usage: tableshot TABLE_FOLDER READY_FILE DONE_FILE
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "CMJ16.h"
#include "CServiceClientW32.h"
#include "IClientLog.h"
#include "ScreenOutput.h"
#include "StringTables.h"
#include "TableShotScene.h"
#include "plat/Clock.h"
#include "plat/MessageQueue.h"
#include "plat/Messages.h"
#include "plat/Text.h"
#include "plat/Window.h"

namespace {

// The client's log lines go to stderr, so a loader that fails says why.
class StderrLog : public IClientLog {
public:
    void LogPrintf(const char* format, ...) override __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        std::vfprintf(stderr, format, args);
        va_end(args);
        std::fputc('\n', stderr);
    }
};

intptr_t windowProc(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return plat::defWindowProc(window, message, wParam, lParam);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s TABLE_FOLDER READY_FILE DONE_FILE\n", argv[0]);
        return 2;
    }
    const std::filesystem::path ready = std::filesystem::absolute(argv[2]);
    const std::filesystem::path done = std::filesystem::absolute(argv[3]);
    std::error_code error;
    std::filesystem::current_path(argv[1], error);
    if (error) {
        std::fprintf(stderr, "tableshot: cannot enter %s\n", argv[1]);
        return 1;
    }
    LoadStringTables();
    const int width = 800, height = 600;
    plat::registerClass("Tilehall", windowProc);
    plat::WindowHandle window =
        plat::createWindow("Tilehall", plat::cp950("牌桌測試"), plat::WS_VISIBLE, 0, 0, width, height);
    if (!window) {
        std::fprintf(stderr, "tableshot: cannot create the window\n");
        return 1;
    }
    plat::showWindow(window, plat::SW_SHOW);

    int status = 0;
    {
        StderrLog log;
        IServiceClient& service = ServiceClient();
        auto client = std::make_unique<CMJ16>();
        client->AttachLogInterface(&log);
        client->AttachServiceClientInterface(&service);
        client->m_pScreenBuffer = service.CreateScreenBuffer(width, height, service.MakeColor(0, 255, 0));
        service.SetScreenBuffer(client->m_pScreenBuffer);
        if (!BuildTableShotScene(*client)) {
            std::fprintf(stderr, "tableshot: the table scene did not load (see the client log)\n");
            status = 1;
        } else {
            bool announced = false;
            for (uint32_t start = plat::tickCount(); plat::tickCount() - start < 20000;) {
                plat::Msg msg;
                while (plat::peekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE))
                    plat::dispatchMessage(&msg);
                client->DrawLayers();
                const uint16_t* frame = service.ScreenBufferBits(client->m_pScreenBuffer);
                if (!frame || !DrawPic16(window, 0, 0, width, height, frame, width, height)) {
                    std::fprintf(stderr, "tableshot: the frame could not be presented\n");
                    status = 1;
                    break;
                }
                if (!announced) {
                    std::ofstream(ready) << "ready\n";
                    announced = true;
                }
                if (std::filesystem::exists(done))
                    break;
                plat::sleepMs(30);
            }
        }
    }
    plat::destroyWindow(window);
    ClearStringTables();
    return status;
}
