// One million seeded mutations of the example game's lines, and random token
// lines for every class and code, straight into the dispatcher: no line may
// crash the client, read out of bounds (the sanitizer builds) or raise an
// exception the dispatcher has to catch.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "CMJ16.h"
#include "LineMutator.h"
#include "TableLineDriver.h"

namespace {

using table_test::Mutator;
using table_test::Tokens;

std::vector<std::string> LinesOf(const char* name) {
    std::ifstream in(std::string(TILEHALL_TEST_DIR) + "/lines/" + name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    return lines;
}

std::vector<std::string> ExampleLines() {
    return LinesOf("example-game.txt");
}

// The driver reads numbers as the host does: 4294967297 is clamped to the largest
// int, a sequence nobody holds, where atoi would wrap it to sequence 1.
TEST(MessageMutation, TheDriverReadsNumbersAsTheHostDoes) {
    TableLineDriver driver;
    for (const std::string& line : ExampleLines())
        driver.Line(line);
    driver.Line("103 180 0");
    ASSERT_EQ(driver.Client().m_nTurnSeat, 0);
    driver.Line("103 180 4294967297");
    EXPECT_EQ(driver.Client().m_nTurnSeat, 0);
    driver.Line("103 180 1");
    EXPECT_NE(driver.Client().m_nTurnSeat, 0);
}

// The driver's frames run the deal scene the example's deal starts to its end, so
// the fuzz target reaches the scene's steps.
TEST(MessageMutation, TheDriversFramesRunTheDealScene) {
    TableLineDriver driver;
    std::string text;
    for (const std::string& line : ExampleLines())
        text += line + "\n";
    driver.Lines(text);
    ASSERT_EQ(driver.Client().m_bSceneAnimationStopped, 0);
    for (int frame = 0; frame < 200 && driver.Client().m_bSceneAnimationStopped == 0; ++frame)
        driver.Pass();
    EXPECT_EQ(driver.Client().m_bSceneAnimationStopped, 1);
    EXPECT_TRUE(driver.Faults().empty()) << driver.Faults().front();
}

TEST(MessageMutation, AMillionMutatedLinesNeverBreakTheDispatcher) {
    const std::vector<std::string> example = ExampleLines();
    ASSERT_FALSE(example.empty());
    // Mutated from the example and from a whole played cycle, whose melds, kongs
    // and wins the example does not reach.
    std::vector<std::vector<std::string>> exampleTokens;
    for (const char* name : {"example-game.txt", "played-cycle.txt"})
        for (const std::string& line : LinesOf(name))
            exampleTokens.push_back(Tokens(line));
    Mutator mutator(20071219u);
    TableLineDriver driver;
    constexpr int kMutations = 1000000;
    constexpr int kLinesPerTable = 5000;
    std::string last;
    for (int i = 0; i < kMutations; ++i) {
        // A fresh table now and then, brought to the state the example reaches.
        if (i % kLinesPerTable == 0) {
            driver.Restart();
            for (const std::string& line : example)
                driver.Line(line);
        }
        last = mutator.Below(4) == 0 ? mutator.RandomLine()
                                     : mutator.Mutate(exampleTokens[static_cast<size_t>(
                                           mutator.Below(static_cast<int>(exampleTokens.size())))]);
        driver.Line(last);
        if (i % 64 == 0)
            driver.Pass();
        if (!driver.Faults().empty())
            break;
    }
    EXPECT_TRUE(driver.Faults().empty()) << driver.Faults().front() << "\nafter the line: " << last;
}

} // namespace
