// The line replay tool over the real client library and the host's own code: the
// example game's server lines give the join, the record queries of every listed
// user, the start request and the tone, in the example's order; a whole captured
// cycle replays without a format error, and mutated line by line never breaks it.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "LineMutator.h"
#include "TableHarness.h"
#include "TestEnv.h"

namespace table_test {
namespace {

struct ReplayRun {
    std::vector<std::string> lines;
    std::vector<std::string> sent;
    std::vector<std::string> formatErrors;
    // Lines no replay may print: exceptions the client caught, the tool's complaints.
    std::vector<std::string> faults;
    std::string output;
    int status = -1;
};

ReplayRun Replay(const std::string& arguments, const std::string& environment = "") {
    ReplayRun run;
    std::string command =
        environment + " " + std::string(TILEHALL_RUN_DIR) + "/table/linereplay " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char line[8192];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        run.output += text + "\n";
        run.lines.push_back(text);
        if (text.rfind("C> ", 0) == 0)
            run.sent.push_back(text.substr(3));
        if (text.find("format error") != std::string::npos)
            run.formatErrors.push_back(text);
        if (text.find("catch") != std::string::npos || text.find("linereplay:") != std::string::npos)
            run.faults.push_back(text);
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
    // The seat ceremony ends within the frames after the deal; the deal's own end
    // waits for more.
    expected.push_back("103 119");
    EXPECT_EQ(run.sent, expected) << run.output;
    EXPECT_EQ(run.output.find("catch"), std::string::npos) << run.output;
}

// 4294967297 reads as the host reads it, clamped to the largest int, not wrapped to 1.
TEST(LineReplay, NumbersReadAsTheHostReadsThem) {
    std::ifstream in(std::string(TILEHALL_TEST_DIR) + "/lines/example-game.txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    tilehall::test::TempDir folder;
    tilehall::test::writeFile(folder.file("lines.txt"), text + "103 180 4294967297\n");
    ReplayRun run = Replay(folder.file("lines.txt"));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("log: CMJ16::MessageEvent: SC_TURN sequence 2147483647 has no seat!"),
              std::string::npos)
        << run.output;
}

std::vector<std::string> CapturedCycle() {
    std::ifstream in(std::string(TILEHALL_TEST_DIR) + "/lines/played-cycle.txt", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    return lines;
}

int Count(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const std::string& line : lines)
        n += line.rfind(prefix, 0) == 0;
    return n;
}

TEST(LineReplay, ACapturedCycleReplaysWholeWithoutAFormatError) {
    const std::vector<std::string> cycle = CapturedCycle();
    ASSERT_GT(cycle.size(), 500u);
    ReplayRun run = Replay(std::string(TILEHALL_TEST_DIR) + "/lines/played-cycle.txt");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.faults.empty()) << run.faults.front();
    EXPECT_TRUE(run.formatErrors.empty()) << run.formatErrors.front();
    // The table loaded its whole scene before the join went out.
    EXPECT_EQ(run.output.find("cannot be loaded"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("missing!"), std::string::npos) << run.output;
    ASSERT_FALSE(run.sent.empty());
    EXPECT_EQ(run.sent.front(), "104 kzt50931 acct0 Nick0");
    // Every deal's scene ran to its end on the frames between lines: one ready line a hand.
    EXPECT_EQ(Count(run.sent, "103 120"), Count(cycle, "103 179 "));
    EXPECT_GE(Count(cycle, "103 179 "), 4);
}

// Every frame of the captured cycle, drawn by the host's own blits, is the same picture
// whether changes in one place are drawn there alone or every changed frame is drawn
// whole; a frame with nothing changed draws no row.
TEST(LineReplay, TheCyclesFramesAreTheSameDrawnByPlacesOrWhole) {
    auto frames = [](const std::string& environment) {
        ReplayRun run =
            Replay("--frame-sums " + std::string(TILEHALL_TEST_DIR) + "/lines/played-cycle.txt", environment);
        EXPECT_EQ(run.status, 0) << run.output;
        std::vector<std::string> sums;
        for (const std::string& line : run.lines)
            if (line.rfind("F ", 0) == 0)
                sums.push_back(line);
        return sums;
    };
    const std::vector<std::string> byPlaces = frames("");
    const std::vector<std::string> whole = frames("TILEHALL_WHOLE_FRAMES=1");
    ASSERT_GT(byPlaces.size(), 1000u);
    ASSERT_EQ(byPlaces.size(), whole.size());
    for (size_t i = 0; i < byPlaces.size(); ++i)
        ASSERT_EQ(byPlaces[i].substr(0, 18), whole[i].substr(0, 18)) << "frame " << i;
    // Between lines the table often has nothing new to show.
    EXPECT_GT(
        std::count_if(byPlaces.begin(), byPlaces.end(),
                      [](const std::string& f) { return f.size() > 4 && f.substr(f.size() - 4) == " 0 0"; }),
        100);
}

// Each line of the capture mutated once, in order, in one replay under the loaded
// scene: the client may log and drop what it gets, never crash (the sanitizer
// builds stop the tool on a bad read), throw or leave an exception to its dispatcher.
TEST(LineReplay, TheCapturedCycleWithEveryLineMutatedOnceNeverBreaksTheTable) {
    const std::vector<std::string> cycle = CapturedCycle();
    ASSERT_FALSE(cycle.empty());
    // Seed 31 lays a winner's hand open past its last place (a triplet taken without
    // its tiles, then a win).
    for (uint32_t seed : {31u, 2007u, 1219u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Mutator mutator(seed);
        std::string text;
        for (const std::string& line : cycle)
            text += mutator.Mutate(Tokens(line)) + "\n";
        // The lines the tool feeds: a mutation may add line feeds or a leading '#'.
        int fed = 0;
        for (size_t start = 0; start < text.size(); start = text.find('\n', start) + 1)
            fed += text[start] != '#';
        tilehall::test::TempDir folder;
        tilehall::test::writeFile(folder.file("mutated.txt"), text);
        ReplayRun run = Replay(folder.file("mutated.txt"));
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(run.faults.empty()) << run.faults.front();
        EXPECT_EQ(Count(run.lines, "S> "), fed);
        EXPECT_FALSE(run.formatErrors.empty());
    }
}

TEST(LineReplay, AMissingFileIsABadCommandLine) {
    EXPECT_EQ(Replay("/nonexistent/lines.txt").status, 2);
    EXPECT_EQ(Replay("").status, 2);
}

} // namespace
} // namespace table_test
