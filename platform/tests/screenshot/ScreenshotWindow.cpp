// Opens a real window showing a test pattern and a line of Traditional Chinese text,
// presents it until told to stop, so scripts/shots/window can photograph the display.
// Usage: plat_screenshot_window READY_FILE DONE_FILE
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "plat/Bitmap.h"
#include "plat/Clock.h"
#include "plat/Font.h"
#include "plat/Gdi.h"
#include "plat/MessageQueue.h"
#include "plat/Messages.h"
#include "plat/Text.h"
#include "plat/Window.h"

namespace {

intptr_t windowProc(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return plat::defWindowProc(window, message, wParam, lParam);
}

// Eight colour bars over the top half, a grey ramp below them, a frame around all.
void drawPattern(plat::Dc& dc, int width, int height) {
    const plat::COLORREF_ bars[] = {plat::rgb(255, 255, 255), plat::rgb(255, 255, 0), plat::rgb(0, 255, 255),
                                    plat::rgb(0, 255, 0),     plat::rgb(255, 0, 255), plat::rgb(255, 0, 0),
                                    plat::rgb(0, 0, 255),     plat::rgb(0, 0, 0)};
    const int barWidth = width / 8;
    for (int i = 0; i < 8; ++i)
        dc.fillRect({i * barWidth, 0, (i + 1) * barWidth, height / 2}, bars[i]);
    for (int x = 0; x < width; ++x) {
        int level = x * 255 / (width - 1);
        dc.fillRect({x, height / 2, x + 1, height / 2 + 60}, plat::rgb(level, level, level));
    }
    dc.setPenColor(plat::rgb(255, 0, 0));
    dc.moveTo(0, 0);
    dc.lineTo(width - 1, 0);
    dc.lineTo(width - 1, height - 1);
    dc.lineTo(0, height - 1);
    dc.lineTo(0, 0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s READY_FILE DONE_FILE\n", argv[0]);
        return 2;
    }
    const int width = 800, height = 600;
    plat::registerClass("Tilehall", windowProc);
    plat::WindowHandle window =
        plat::createWindow("Tilehall", plat::cp950("麻將桌"), plat::WS_VISIBLE, 0, 0, width, height);
    if (!window) {
        std::fprintf(stderr, "cannot create the window\n");
        return 1;
    }
    plat::showWindow(window, plat::SW_SHOW);

    plat::Bitmap* frame = plat::createBitmap(width, height, 16, true);
    plat::Dc dc(frame);
    drawPattern(dc, width, height);
    plat::Font* font = plat::createPointFont(240, plat::cp950("細明體"));
    dc.selectFont(font);
    dc.setBkMode(plat::BkMode::Opaque);
    dc.setBkColor(plat::rgb(0, 0, 96));
    dc.setTextColor(plat::rgb(255, 255, 255));
    const char* text = plat::cp950("台灣十六張麻將：許功蓋 東南西北 中發白");
    dc.textOut(40, height / 2 + 100, text, static_cast<int>(std::strlen(text)));

    bool announced = false;
    // Until the script has its picture; the bound only ends a window whose script
    // is gone, far past what a busy machine takes.
    for (uint32_t start = plat::tickCount(); plat::tickCount() - start < 600000;) {
        plat::Msg msg;
        while (plat::peekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE))
            plat::dispatchMessage(&msg);
        plat::presentFrame(window, frame->bits, width, height, 16, frame->stride);
        if (!announced) {
            std::ofstream(argv[1]) << "ready\n";
            announced = true;
        }
        if (std::filesystem::exists(argv[2]))
            break;
        plat::sleepMs(30);
    }
    plat::deleteFont(font);
    plat::deleteBitmap(frame);
    plat::destroyWindow(window);
    return 0;
}
