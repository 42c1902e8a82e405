// The line replay tool over the real client library: the example game's server
// lines give the join, the record queries of every listed user, the start request
// and the tone, in the example's order.
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "TableHarness.h"

namespace table_test {
namespace {

struct ReplayRun {
    std::vector<std::string> sent;
    std::string output;
    int status = -1;
};

ReplayRun Replay(const std::string& arguments) {
    ReplayRun run;
    std::string command = std::string(TILEHALL_RUN_DIR) + "/table/linereplay " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char line[8192];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        run.output += text + "\n";
        if (text.rfind("C> ", 0) == 0)
            run.sent.push_back(text.substr(3));
    }
    int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(LineReplay, TheExampleGameJoinsQueriesEveryUserAndAnswersTheStart) {
    ReplayRun run = Replay(std::string(TILEHALL_TEST_DIR) + "/lines/example-game.txt");
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> expected = {"104 kzt50931 acct0 Nick0", "103 107 0 Nick0"};
    for (const char* account : {"acct0", "acct1", "acct2", "acct3"}) {
        std::string record = std::string("103 112 ") + account + " 33";
        for (int key = 1; key <= 33; ++key)
            record += " " + std::to_string(key);
        expected.push_back(std::string("103 114 ") + account);
        expected.push_back(record);
    }
    expected.push_back("103 108");
    expected.push_back("103 140 0");
    // The replay draws no frames, so the deal finishes the seat ceremony at once;
    // the deal's own end waits for frames.
    expected.push_back("103 119");
    EXPECT_EQ(run.sent, expected) << run.output;
    EXPECT_EQ(run.output.find("catch"), std::string::npos) << run.output;
}

TEST(LineReplay, AMissingFileIsABadCommandLine) {
    EXPECT_EQ(Replay("/nonexistent/lines.txt").status, 2);
    EXPECT_EQ(Replay("").status, 2);
}

} // namespace
} // namespace table_test
