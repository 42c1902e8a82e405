// The broker, loaded as the host loads it, against the lobby stand-in program:
// a current head as a code in the shared table, a photo in the photo cache.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "QorResExports.h"
#include "ResFixtures.h"
#include "plat/Library.h"
#include "plat/MessageQueue.h"
#include "plat/WindowLink.h"

extern char** environ;

using resfix::bmp;

namespace {

intptr_t hostProc(plat::WindowHandle w, uint32_t m, uintptr_t wp, intptr_t lp) {
    return plat::defWindowProc(w, m, wp, lp);
}

class LobbyStandIn : public ::testing::Test {
protected:
    void SetUp() override {
        std::string program = std::string(TILEHALL_RUN_DIR) + "/lobby";
        if (access(program.c_str(), X_OK) != 0)
            GTEST_SKIP() << "the lobby stand-in is not built";
        module = plat::loadLibraryFrom(TILEHALL_RUN_DIR "/table", "..\\QorRes.dll");
        ASSERT_TRUE(module) << plat::lastLibraryError();
        resfix::writeLibrary(res.file("MjChar.qrl"), {bmp(10100, 10), bmp(11200, 120), bmp(11203, 123)});
        tilehall::test::writeFile(res.file("lobby.conf"),
                                  "log = " + res.file("lobby.log") + "\nfolder = " + res.path() +
                                      "\nstart_on = 0\nhead.42 = 1203\nphotos = 43\n");
        std::string config = res.file("lobby.conf");
        std::vector<char*> argv{program.data(), const_cast<char*>("--config"), config.data(), nullptr};
        ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!plat::findWindow("VEDIZudu", "QORZone") && std::chrono::steady_clock::now() < deadline)
            usleep(10000);
        ASSERT_TRUE(plat::findWindow("VEDIZudu", "QORZone"))
            << tilehall::test::readFile(res.file("lobby.log"));
        reinterpret_cast<resSetResPathFn>(plat::getProcAddress(module, "resSetResPath"))(res.path().c_str());
        plat::registerClass("StandInHost", &hostProc);
        host = plat::createMessageWindow("StandInHost", "host");
    }
    void TearDown() override {
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
        }
        if (host)
            plat::destroyWindow(host);
    }
    // The picture's width of the first answer for user, 0 for a null one, -1 for none.
    int await(uint32_t user) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        plat::Msg msg{};
        while (std::chrono::steady_clock::now() < deadline) {
            if (plat::peekMessage(&msg, host, 0x402, 0x402, 1)) {
                EXPECT_EQ(msg.wParam, user);
                auto* picture = reinterpret_cast<plat::Bitmap*>(msg.lParam);
                int width = picture ? picture->width : 0;
                plat::deleteBitmap(picture);
                return width;
            }
            plat::waitMessage(20);
        }
        return -1;
    }

    tilehall::test::TempDir res;
    plat::HMODULE_ module = nullptr;
    pid_t pid = 0;
    plat::WindowHandle host = nullptr;
};

} // namespace

TEST_F(LobbyStandIn, AnswersACurrentHeadAndABigHead) {
    auto curHead = reinterpret_cast<resGetCurHeadFn>(plat::getProcAddress(module, "resGetCurHead"));
    auto bigHead = reinterpret_cast<resGetBigHeadFn>(plat::getProcAddress(module, "resGetBigHead"));
    int result = 0;
    EXPECT_EQ(curHead(42, &result, host, 0x402), nullptr);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(await(42), 123);
    EXPECT_EQ(bigHead(43, &result, host, 0x402), nullptr);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(await(43), 48);
    EXPECT_TRUE(std::filesystem::exists(res.file("imgtmp/00000043_lobby_.bmp")));
}
