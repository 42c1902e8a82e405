// The trace viewer as a trace client meets it: a real process, records with no window.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TestEnv.h"
#include "TraceViewer.h"
#include "plat/Clock.h"
#include "plat/Text.h"
#include "plat/WindowLink.h"

// The child process is started with posix-style headers in scope, and the test itself only reaches
// it through spawnProcess and stopProcess.
extern char** environ;

namespace {

// Appends one NUL byte, which the viewer demands at the end of each record. The byte is built as a
// counted string because a plain "\0" literal would append nothing.
std::string text(const std::string& s) {
    return s + std::string(1, '\0');
}

TEST(TraceView, PrintsEachLineUnderTheClientsName) {
    tilehall::test::TempDir dir;
    std::string program = std::string(TILEHALL_RUN_DIR) + "/traceview";
    std::string out = dir.file("trace.txt");
    pid_t pid = tilehall::test::spawnProcess({program, "--out", out});
    ASSERT_GT(pid, 0);
    plat::WindowHandle viewer = nullptr;
    // The child needs time to put up its window, so it is looked for every 10 ms for up to 5000
    // ms. Subtracting unsigned ticks stays right even when the counter wraps.
    uint32_t begin = plat::tickCount();
    while (!(viewer = plat::findWindow("TRIDARADAZuz", "RIDARADAZuz")) && plat::tickCount() - begin < 5000)
        plat::sleepMs(10);
    ASSERT_NE(viewer, nullptr);

    auto send = [&](uint32_t code, const std::string& data) {
        intptr_t result = 0;
        // Delivery must succeed for the malformed record as well: a refusal shows up in the output
        // file, not in the send result.
        EXPECT_TRUE(plat::sendCopyDataTimeout(viewer, nullptr, code, data.data(),
                                              static_cast<uint32_t>(data.size()), 1000, &result));
    };
    send(0, text("kzt50931 qor021211"));
    send(2, text("kzt50931"));
    send(1, text(std::string("kzt50931:") + plat::cp950("連線")));
    // Sent without text(), so the 13 bytes carry no NUL and the viewer writes a "refused 1 13"
    // line in place of a message.
    send(1, "no terminator");
    send(3, text(""));
    tilehall::test::stopProcess(pid);
    EXPECT_EQ(tilehall::test::readFile(out), "[kzt50931] hello qor021211\n"
                                             "[kzt50931] is now kzt50931\n"
                                             "[kzt50931] kzt50931:連線\n"
                                             "refused 1 13: not a terminated text\n"
                                             "[kzt50931] goodbye\n");
}

TEST(TraceView, RecordsTable) {
    // One viewer serves the whole table, so the rows depend on their order. Pid 7 is "alpha" after
    // its hello, "beta" after code 2 and a bare pid again after code 3, while pid 8 never gets a
    // name.
    traceview::TraceViewer viewer;
    struct Case {
        uint32_t code;
        std::string data;
        int pid;
        const char* want;
    } cases[] = {
        {1, text("before any hello"), 7, "[pid 7] before any hello"},
        {0, text("alpha qor021211"), 7, "[alpha] hello qor021211"},
        {1, text("x"), 8, "[pid 8] x"},
        {1, text("y"), 7, "[alpha] y"},
        {2, text("beta"), 7, "[alpha] is now beta"},
        {1, text("z"), 7, "[beta] z"},
        {9, text("?"), 7, "refused 9 2: unknown code"},
        {1, "", 7, "refused 1 0: not a terminated text"},
        {1, std::string("a\0b\0", 4), 7, "refused 1 4: not a terminated text"},
        {1, text(std::string(8192, 'a')), 7, "refused 1 8193: not a terminated text"},
        {3, text(""), 7, "[beta] goodbye"},
        {1, text("after"), 7, "[pid 7] after"},
    };
    // The wanted text is also streamed as the failure message, which tells which row of the table
    // failed.
    for (const Case& c : cases)
        EXPECT_EQ(viewer.handle(c.code, c.data, c.pid), c.want) << c.want;
}

} // namespace
