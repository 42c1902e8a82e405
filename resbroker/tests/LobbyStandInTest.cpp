// The broker against the lobby stand-in program: a current head as a code in the
// shared table, a photo in the photo cache, a late answer, none at all, and two
// requests at once taking their turns.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "CQorRes.h"
#include "ChildProcess.h"
#include "HeadWorkers.h"
#include "QorResExports.h"
#include "ResFixtures.h"
#include "plat/Library.h"
#include "plat/MessageQueue.h"
#include "plat/WindowLink.h"

extern char** environ;

using resfix::bmp;

namespace {

const std::string kLobby = std::string(TILEHALL_RUN_DIR) + "/lobby";

// Starts the lobby with its folder and log in `res` and the given extra settings;
// waits until its window can be found. 0 when it did not come up.
pid_t startLobby(const tilehall::test::TempDir& res, const std::string& settings) {
    tilehall::test::writeFile(res.file("lobby.conf"), "log = " + res.file("lobby.log") + "\nfolder = " +
                                                          res.path() + "\nstart_on = 0\n" + settings);
    pid_t pid = tilehall::test::spawnProcess({kLobby, "--config", res.file("lobby.conf")});
    if (pid <= 0)
        return 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!plat::findWindow("VEDIZudu", "QORZone") && std::chrono::steady_clock::now() < deadline)
        usleep(10000);
    return pid;
}

void stopLobby(pid_t pid) {
    tilehall::test::stopProcess(pid);
}

intptr_t hostProc(plat::WindowHandle w, uint32_t m, uintptr_t wp, intptr_t lp) {
    return plat::defWindowProc(w, m, wp, lp);
}

class LobbyStandIn : public ::testing::Test {
protected:
    void SetUp() override {
        if (access(kLobby.c_str(), X_OK) != 0)
            GTEST_FAIL() << "the lobby stand-in is not built (the target lobby)";
        resfix::writeLibrary(res.file("MjChar.qrl"), {bmp(10100, 10), bmp(11200, 120), bmp(11203, 123)});
        pid = startLobby(res, settings());
        ASSERT_TRUE(plat::findWindow("VEDIZudu", "QORZone"))
            << tilehall::test::readFile(res.file("lobby.log"));
        plat::registerClass("StandInHost", &hostProc);
        host = plat::createMessageWindow("StandInHost", "host");
    }
    void TearDown() override {
        stopLobby(pid);
        if (host)
            plat::destroyWindow(host);
    }
    virtual std::string settings() { return "head.42 = 1203\nphotos = 43\n"; }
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
    pid_t pid = 0;
    plat::WindowHandle host = nullptr;
};

} // namespace

// Loaded as the host loads it.
TEST_F(LobbyStandIn, AnswersACurrentHeadAndABigHead) {
    plat::HMODULE_ module = plat::loadLibraryFrom(TILEHALL_RUN_DIR "/table", "..\\QorRes.dll");
    ASSERT_TRUE(module) << plat::lastLibraryError();
    reinterpret_cast<resSetResPathFn>(plat::getProcAddress(module, "resSetResPath"))(res.path().c_str());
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

// In process, with the worker's polling shortened: 40 attempts 25 ms apart.
class LateLobby : public LobbyStandIn {
protected:
    void SetUp() override {
        LobbyStandIn::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CQorRes::ResetShared();
        broker = std::make_unique<CQorRes>();
        broker->SetResPath(res.path().c_str());
        HeadHooks hooks;
        hooks.attempts = 40;
        hooks.intervalMs = 25;
        HeadWorkers::Instance().SetHooks(hooks);
    }
    void TearDown() override {
        broker.reset();
        HeadWorkers::Instance().SetHooks({});
        LobbyStandIn::TearDown();
    }
    std::string settings() override {
        return "head.42 = 1203\nhead.44 = 0\nphotos = none\nhead_delay = 300\n";
    }
    static long msSince(std::chrono::steady_clock::time_point start) {
        return static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count());
    }

    std::unique_ptr<CQorRes> broker;
};

TEST_F(LateLobby, ACodeWrittenLateIsPostedOnce) {
    int result = 0;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(broker->GetCurHead(42, &result, host, 0x402), nullptr);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(await(42), 123);
    EXPECT_GE(msSince(start), 300);
    ASSERT_TRUE(HeadWorkers::Instance().WaitIdle(2000));
    plat::Msg msg{};
    EXPECT_FALSE(plat::peekMessage(&msg, host, 0x402, 0x402, 1));
}

TEST_F(LateLobby, NoAnswerPostsNullOnceAfterTheLastAttempt) {
    int result = 0;
    auto start = std::chrono::steady_clock::now();
    broker->GetCurHead(44, &result, host, 0x402);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(await(44), 0);
    EXPECT_GE(msSince(start), 40 * 25);
    ASSERT_TRUE(HeadWorkers::Instance().WaitIdle(2000));
    plat::Msg msg{};
    EXPECT_FALSE(plat::peekMessage(&msg, host, 0x402, 0x402, 1));
    EXPECT_NE(tilehall::test::readFile(res.file("lobby.log")).find("head current 44 none"),
              std::string::npos);
}

// The first request holds its turn until it gives up, so the second, whose code
// is there after 300 ms, is answered only after the first's null (at 1000 ms).
TEST_F(LateLobby, TwoRequestsAtOnceTakeTurns) {
    int r1 = 0, r2 = 0;
    broker->GetCurHead(44, &r1, host, 0x402);
    usleep(50000); // the first worker takes its turn as soon as it runs
    broker->GetCurHead(42, &r2, host, 0x402);
    EXPECT_EQ(await(44), 0);
    EXPECT_EQ(await(42), 123);
}
