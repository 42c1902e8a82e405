// traceview [--out FILE]: the trace viewer window; prints each trace line it
// receives on standard output (or appends it to FILE), one line per record.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "TraceViewer.h"
#include "plat/MessageQueue.h"
#include "plat/WindowLink.h"

namespace {

// Set by the signal handler and on WM_QUIT, read by the main loop; volatile makes the loop read it
// afresh each time.
volatile int g_stop = 0;
FILE* g_out = stdout;
traceview::TraceViewer g_viewer;

void onSignal(int) {
    g_stop = 1;
}

intptr_t viewerProc(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message != plat::WM_COPYDATA)
        return plat::defWindowProc(window, message, wParam, lParam);
    const auto* record = reinterpret_cast<const plat::CopyData*>(lParam);
    plat::WindowInfo sender;
    // Names are kept by process id, so a record whose sender is unknown cannot be handled and gets
    // 0.
    if (!record || !plat::currentMessageSender(&sender))
        return 0;
    // A null lpData gives an empty view whatever cbData says, and the viewer answers that with a
    // "refused" line.
    std::string_view data(static_cast<const char*>(record->lpData), record->lpData ? record->cbData : 0);
    std::string line = g_viewer.handle(static_cast<uint32_t>(record->dwData), data, sender.pid);
    std::fprintf(g_out, "%s\n", line.c_str());
    // Flushing after each record lets someone following the file or pipe see the line at once.
    std::fflush(g_out);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            // The ++i also consumes the file name, so the loop does not take it for an option.
            // Append mode keeps the lines of earlier runs.
            g_out = std::fopen(argv[++i], "a");
            if (!g_out) {
                std::fprintf(stderr, "traceview: cannot open %s\n", argv[i]);
                return 1;
            }
        } else {
            std::fprintf(stderr, "usage: traceview [--out FILE]\n");
            return 2;
        }
    }
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    plat::registerClass("TRIDARADAZuz", viewerProc);
    plat::WindowHandle window = plat::createMessageWindow("TRIDARADAZuz", "RIDARADAZuz");
    if (!window) {
        std::fprintf(stderr, "traceview: cannot create the viewer window\n");
        return 1;
    }
    while (!g_stop) {
        plat::waitMessage(100);
        plat::Msg msg;
        // The queue is emptied before g_stop is tested again, so messages waiting behind a WM_QUIT
        // are still dispatched.
        while (plat::peekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE)) {
            if (msg.message == plat::WM_QUIT)
                g_stop = 1;
            else
                plat::dispatchMessage(&msg);
        }
    }
    plat::destroyWindow(window);
    if (g_out != stdout)
        std::fclose(g_out);
    return 0;
}
