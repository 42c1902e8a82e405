#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "TestEnv.h"
#include "plat/Clock.h"
#include "plat/Dialogs.h"
#include "plat/MessageQueue.h"
#include "plat/Text.h"
#include "plat/Window.h"
#include "plat/WindowLink.h"

namespace {

class DialogsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 0); }
};

TEST_F(DialogsTest, HeadlessMessageBoxWritesToStandardError) {
    testing::internal::CaptureStderr();
    int answer = plat::messageBox(nullptr, plat::cp950("連線遊戲伺服器失敗!"),
                                  plat::cp950("Kolvar麻將館V2.0"), plat::MB_OK | plat::MB_ICONERROR);
    int yes = plat::messageBox(nullptr, "again?", "q", plat::MB_YESNO);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, plat::IDOK);
    EXPECT_EQ(yes, plat::IDYES);
    EXPECT_NE(err.find("Kolvar麻將館V2.0"), std::string::npos) << err;
    EXPECT_NE(err.find("連線遊戲伺服器失敗!"), std::string::npos) << err;
}

// The owner's procedure answers the box when a message posted before the box
// comes: it looks at the box's picture and presses the key in wParam.
struct BoxVisit {
    bool found = false;
    int inked = 0;
};
BoxVisit g_visit;

intptr_t boxOwnerProc(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == plat::WM_USER + 7) {
        plat::WindowHandle box = plat::findWindow("#32770", plat::cp950("Kolvar麻將館V2.0"));
        g_visit.found = box != nullptr;
        plat::PresentedFrame frame;
        if (box && plat::lastPresentedFrame(box, &frame))
            for (size_t i = 0; i + 3 < frame.pixels.size(); i += 4)
                g_visit.inked += frame.pixels[i] < 64 && frame.pixels[i + 1] < 64 && frame.pixels[i + 2] < 64;
        plat::simulateKey(box, static_cast<int>(wParam), true);
        return 0;
    }
    return plat::defWindowProc(window, message, wParam, lParam);
}

TEST_F(DialogsTest, TheDrawnBoxShowsItsTextIsAnsweredByKeysAndKeepsAQueuedClose) {
    plat::setDrawnMessageBoxes(true);
    plat::setFrameCapture(true);
    plat::registerClass("BoxOwnerTest", boxOwnerProc);
    plat::WindowHandle owner = plat::createWindow("BoxOwnerTest", "owner", plat::WS_CAPTION, 0, 0, 800, 600);
    ASSERT_NE(owner, nullptr);
    struct Case {
        unsigned type;
        int key;
        int answer;
    } cases[] = {{plat::MB_OK, plat::VK_RETURN, plat::IDOK},
                 {plat::MB_YESNO, plat::VK_ESCAPE, plat::IDNO},
                 {plat::MB_YESNO, plat::VK_SPACE, plat::IDYES}};
    for (const Case& c : cases) {
        g_visit = {};
        plat::postMessage(owner, plat::WM_CLOSE, 0, 0); // the owner's close waits for the answer
        plat::postMessage(owner, plat::WM_USER + 7, static_cast<uintptr_t>(c.key), 0);
        EXPECT_EQ(plat::messageBox(owner, plat::cp950("初始化 Vov 封裝檔失敗!"),
                                   plat::cp950("Kolvar麻將館V2.0"), c.type | plat::MB_ICONERROR),
                  c.answer);
        EXPECT_TRUE(g_visit.found);
        EXPECT_GT(g_visit.inked, 100) << "the text and the button labels are drawn";
        EXPECT_EQ(plat::findWindow("#32770", plat::cp950("Kolvar麻將館V2.0")), nullptr) << "the box is gone";
        plat::Msg msg;
        ASSERT_TRUE(plat::peekMessage(&msg, owner, 0, 0, plat::PM_REMOVE));
        EXPECT_EQ(msg.message, plat::WM_CLOSE) << "handed on after the answer";
    }
    plat::destroyWindow(owner);
    plat::setFrameCapture(false);
    plat::setDrawnMessageBoxes(false);
}

TEST_F(DialogsTest, OpenUrlTakesOnlyWebAddressesAndPassesThemVerbatim) {
    tilehall::test::TempDir dir;
    std::string opener = dir.file("opener");
    tilehall::test::writeFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$0.out\"\n");
    ::chmod(opener.c_str(), 0700);
    plat::setUrlOpener(opener.c_str());

    for (const char* bad : {"ftp://example.org/", "javascript:alert(1)", "file:///etc/passwd", "--help",
                            "http://", "http://a b", "http://x\n-y", "", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(plat::openUrl(bad)) << (bad ? bad : "null");

    const std::string url = "HTTPS://example.org/a?b=1;c=$(id)&d=`x`|e";
    ASSERT_TRUE(plat::openUrl(url.c_str()));
    std::string out;
    for (int i = 0; i < 500 && out.empty(); ++i) {
        plat::sleepMs(10);
        out = tilehall::test::readFile(opener + ".out");
    }
    EXPECT_EQ(out, "1\n" + url + "\n") << "one argument, nothing interpreted";
    plat::setUrlOpener(nullptr);
}

TEST_F(DialogsTest, TooltipShowsItsTextOnlyWhileTracked) {
    plat::registerClass("TooltipOwner", nullptr);
    plat::WindowHandle owner = plat::createWindow("TooltipOwner", "owner", 0, 0, 0, 100, 100);
    ASSERT_NE(owner, nullptr);
    plat::WindowHandle tip = plat::createTooltipWindow(owner);
    ASSERT_NE(tip, nullptr);
    EXPECT_FALSE(plat::isWindowVisible(tip));
    ASSERT_TRUE(plat::setTooltipText(tip, plat::cp950("聽牌")));
    EXPECT_EQ(plat::tooltipText(tip), plat::cp950("聽牌"));
    ASSERT_TRUE(plat::setTooltipPosition(tip, 40, 50));

    plat::setFrameCapture(true);
    ASSERT_TRUE(plat::trackTooltip(tip, true));
    EXPECT_TRUE(plat::isWindowVisible(tip));
    plat::Rect r;
    ASSERT_TRUE(plat::getWindowRect(tip, &r));
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 50);
    plat::PresentedFrame frame;
    ASSERT_TRUE(plat::lastPresentedFrame(tip, &frame));
    EXPECT_EQ(frame.width, r.width());
    EXPECT_EQ(frame.height, r.height());
    plat::setFrameCapture(false);

    ASSERT_TRUE(plat::trackTooltip(tip, false));
    EXPECT_FALSE(plat::isWindowVisible(tip));
    plat::destroyWindow(tip);
    EXPECT_FALSE(plat::setTooltipText(tip, "x")) << "gone with its window";
    EXPECT_FALSE(plat::trackTooltip(tip, true));
    plat::destroyWindow(owner);
}

} // namespace
