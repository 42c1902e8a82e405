// Builds the test dialog set with the real toolkit over the host's own service
// object, adds the widgets only code makes, draws the layers into the service's
// screen buffer and presents the frame in a real window until told to stop, so
// scripts/dialog-screenshot can photograph it.
// Usage: dialogshot TABLE_FOLDER READY_FILE DONE_FILE
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "CDialogShot.h"
#include "CServiceClientW32.h"
#include "ScreenOutput.h"
#include "StringTables.h"
#include "plat/Clock.h"
#include "plat/MessageQueue.h"
#include "plat/Messages.h"
#include "plat/Text.h"
#include "plat/Window.h"

namespace {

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
        std::fprintf(stderr, "dialogshot: cannot enter %s\n", argv[1]);
        return 1;
    }
    LoadStringTables();

    const int width = 800, height = 600;
    plat::registerClass("Tilehall", windowProc);
    plat::WindowHandle window =
        plat::createWindow("Tilehall", plat::cp950("對話框測試"), plat::WS_VISIBLE, 0, 0, width, height);
    if (!window) {
        std::fprintf(stderr, "dialogshot: cannot create the window\n");
        return 1;
    }
    plat::showWindow(window, plat::SW_SHOW);

    int status = 0;
    {
        CDialogShot shot(ServiceClient(), width, height);
        if (!shot.Build()) {
            std::fprintf(stderr, "dialogshot: the test dialogs did not build (see the client log)\n");
            status = 1;
        } else {
            bool announced = false;
            for (uint32_t start = plat::tickCount(); plat::tickCount() - start < 20000;) {
                plat::Msg msg;
                while (plat::peekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE))
                    plat::dispatchMessage(&msg);
                const uint16_t* frame = shot.DrawFrame();
                if (!frame || !DrawPic16(window, 0, 0, width, height, frame, width, height)) {
                    std::fprintf(stderr, "dialogshot: the frame could not be presented\n");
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
