/*
 * Runs a screenshot tool's window from start to end. RunShotWindow enters the table folder, loads
 * the string tables, creates the window and only then calls the tool's open for a frame function.
 * It presents frames in a loop and talks to the script through two files: it writes the ready file
 * after the first presented frame and stops once the done file exists. The teardown runs in
 * reverse: scene, window, string tables.
 */
#include "ShotWindow.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>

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

void StderrClientLog::LogPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The newline is added after the text, so a format needs none of its own.
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
}

int RunShotWindow(int argc, char** argv, const char* tool, const char* titleUtf8,
                  const std::function<ShotFrame()>& open) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s TABLE_FOLDER READY_FILE DONE_FILE\n", argv[0]);
        return 2;
    }
    // Both paths are made absolute before the folder changes; a relative one would otherwise be
    // looked up inside the table folder.
    const std::filesystem::path ready = std::filesystem::absolute(argv[2]);
    const std::filesystem::path done = std::filesystem::absolute(argv[3]);
    std::error_code error;
    std::filesystem::current_path(argv[1], error);
    if (error) {
        std::fprintf(stderr, "%s: cannot enter %s\n", tool, argv[1]);
        return 1;
    }
    LoadStringTables();

    const int width = 800, height = 600;
    plat::registerClass("Tilehall", windowProc);
    plat::WindowHandle window =
        plat::createWindow("Tilehall", plat::cp950(titleUtf8), plat::WS_VISIBLE, 0, 0, width, height);
    if (!window) {
        std::fprintf(stderr, "%s: cannot create the window\n", tool);
        return 1;
    }
    plat::showWindow(window, plat::SW_SHOW);

    int status = 0;
    {
        // The frame function lives in this inner block, so what it owns of the scene is released
        // before the window is destroyed and the string tables are cleared.
        ShotFrame frame = open();
        if (!frame) {
            std::fprintf(stderr, "%s: the scene did not build (see the client log)\n", tool);
            status = 1;
        } else {
            bool announced = false;
            // Until the script has its picture; the bound only ends a window whose
            // script is gone, far past what a busy machine takes.
            for (uint32_t start = plat::tickCount(); plat::tickCount() - start < 600000;) {
                plat::Msg msg;
                // All waiting messages are handled before each frame, so they do not pile up
                // during the sleep.
                while (plat::peekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE))
                    plat::dispatchMessage(&msg);
                const uint16_t* bits = frame();
                // The null test comes first, so DrawPic16 is never called without pixels.
                if (!bits || !DrawPic16(window, 0, 0, width, height, bits, width, height)) {
                    std::fprintf(stderr, "%s: the frame could not be presented\n", tool);
                    status = 1;
                    break;
                }
                if (!announced) {
                    // Written only after a frame was presented, so the script does not photograph
                    // an empty window. The temporary stream closes at the end of the statement.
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
