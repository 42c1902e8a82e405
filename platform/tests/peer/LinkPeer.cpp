// The other process of the window link tests: a message window that answers
// WM_COPYDATA records by code. Usage: plat_link_peer <class> <title>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "plat/Clock.h"
#include "plat/MessageQueue.h"
#include "plat/WindowLink.h"

namespace {

int g_copyDataCount = 0;

intptr_t peerProc(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message != plat::WM_COPYDATA)
        return plat::defWindowProc(window, message, wParam, lParam);
    ++g_copyDataCount;
    auto* record = reinterpret_cast<const plat::CopyData*>(lParam);
    std::string data(static_cast<const char*>(record->lpData ? record->lpData : ""), record->cbData);
    plat::WindowHandle sender = plat::windowFromParam(wParam);
    switch (record->dwData) {
    case 1: { // echo: answer inside the request with what we learnt of the sender
        plat::WindowInfo info;
        plat::getWindowInfo(sender, &info);
        std::reverse(data.begin(), data.end());
        std::string answer = data + "|" + info.className + "|" + info.title + "|" +
                             (info.uid == ::getuid() ? "same-user" : "other-user");
        intptr_t r =
            plat::sendCopyData(sender, window, 101, answer.data(), static_cast<uint32_t>(answer.size()));
        return r == 55 ? 1000 + g_copyDataCount : -1;
    }
    case 2: // slow
        plat::sleepMs(static_cast<uint32_t>(std::atoi(data.c_str())));
        return 2;
    case 3: // posts back, one the receiver allows and one it does not
        plat::postMessage(sender, plat::WM_USER + 7, 70, 71);
        plat::postMessage(sender, plat::WM_USER + 8, 80, 81);
        return 3;
    case 4:
        return g_copyDataCount;
    case 5:
        plat::setWindowText(window, data.c_str());
        return 5;
    case 9:
        plat::postQuitMessage(0);
        return 9;
    default:
        return 0;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    plat::registerClass(argv[1], peerProc);
    plat::WindowHandle w = plat::createMessageWindow(argv[1], argv[2]);
    if (!w)
        return 3;
    std::printf("ready\n");
    std::fflush(stdout);
    plat::Msg msg;
    while (plat::getMessage(&msg) > 0)
        plat::dispatchMessage(&msg);
    plat::destroyWindow(w);
    return 0;
}
