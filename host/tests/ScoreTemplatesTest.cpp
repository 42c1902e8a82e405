// Score templates and the active game score of detail mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "ScoreTemplates.h"
#include "TestEnv.h"
#include "plat/Paths.h"
#include "plat/Text.h"
#include "tests/LogCapture.h"

using tilehall::test::readFile;
using tilehall::test::writeFile;

namespace {

// Works in the folders Data and resource below the current directory and deletes both before and
// after a test. Two of these tests must therefore not run at the same time in one directory.
class ScoreTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove_all("Data");
        std::filesystem::remove_all("resource");
        std::filesystem::create_directories("Data/Regular");
        std::filesystem::create_directories("resource");
        // Emptied after the folders are rebuilt, so that no path remembered from an earlier test
        // is used for the new files.
        plat::flushPathCache();
    }
    void TearDown() override {
        std::filesystem::remove_all("Data");
        std::filesystem::remove_all("resource");
    }
    // ScoreTemplatePath answers with backslashes, as in .\Data\Regular\; nativePath turns that
    // into a path the test's own file calls can open.
    static std::string templateFile(int kind) { return plat::nativePath(ScoreTemplatePath(kind)); }
    static void writeGameDetail(const std::string& bytes) { writeFile("resource/gamedetail.scr", bytes); }
};

// Puts a zero byte after each character, which is correct UTF-16 for ASCII input only.
std::string utf16(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

TEST_F(ScoreTemplatesTest, SaveWritesNameBlankValueLines) {
    const int values[] = {3, 1};
    SaveScoretemplate(0, values, 2);
    EXPECT_EQ(readFile("Data/Regular/st_taiwan.txt"), "ZHUANGJIA 3\r\nLIANZHUANG 1\r\n");
}

TEST_F(ScoreTemplatesTest, EachKindRoundTripsThroughItsOwnFile) {
    const char* names[] = {"st_taiwan", "st_char_flower", "st_customize", "st_lowerlimit"};
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(ScoreTemplatePath(kind), std::string(".\\Data\\Regular\\") + names[kind] + ".txt");
        std::vector<int> saved(kScoreItemCount);
        // The start value keeps the kinds apart: with 58 items kind 0 saves -20 to 37 and kind 1
        // saves 80 to 137. A file shared by two kinds would show as wrong values, and kind 0 also
        // covers negative numbers.
        std::iota(saved.begin(), saved.end(), kind * 100 - 20);
        SaveScoretemplate(kind, saved.data(), kScoreItemCount);
        // -999 is outside the saved ranges, so a slot that was not loaded stands out.
        std::vector<int> loaded(kScoreItemCount, -999);
        int count = kScoreItemCount;
        LoadScoretemplate(kind, loaded.data(), &count);
        EXPECT_EQ(loaded, saved);
        EXPECT_EQ(count, kScoreItemCount);
    }
    EXPECT_EQ(ScoreTemplatePath(4), "");
}

TEST_F(ScoreTemplatesTest, LoadTakesValuesInFileOrderWhateverTheNames) {
    // One file mixes both line endings, a negative value, a 5000-character name and a tab as
    // separator. The names match no score item, which shows that position alone decides where a
    // value goes.
    writeFile(templateFile(1), "ANY 5\nOTHER -7\r\n" + std::string(5000, 'N') + "\t12\n");
    // The fourth slot lies beyond count and must keep its 99.
    int values[4] = {0, 0, 0, 99};
    int count = 3;
    LoadScoretemplate(1, values, &count);
    EXPECT_EQ(values[0], 5);
    EXPECT_EQ(values[1], -7);
    EXPECT_EQ(values[2], 12);
    EXPECT_EQ(values[3], 99);
    EXPECT_EQ(count, 3);

    writeFile(templateFile(1), utf16("A 8\r\nB 9\r\n"));
    LoadScoretemplate(1, values, &count);
    EXPECT_EQ(values[0], 8);
    EXPECT_EQ(values[1], 9);
}

TEST_F(ScoreTemplatesTest, MissingShortAndOverlongCasesLeaveTheCallersValues) {
    // The two extra slots lie past the table and show a write beyond its end.
    std::vector<int> values(kScoreItemCount + 2, 77);
    int count = kScoreItemCount;
    LoadScoretemplate(2, values.data(), &count); // no file
    EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](int v) { return v == 77; }));

    writeFile(templateFile(2), "A 1\nB 2\nC\n");
    LoadScoretemplate(2, values.data(), &count); // two values and a name without one
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 2);
    // The name without a value stores nothing, so the third slot keeps its 77.
    EXPECT_EQ(values[2], 77);

    // More asked for or offered than the table holds: 58 at most, both ways.
    std::vector<int> many(kScoreItemCount + 10, 4);
    // 68 values are offered and 58 lines must come out.
    SaveScoretemplate(2, many.data(), kScoreItemCount + 10);
    std::string text = readFile(templateFile(2));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kScoreItemCount);
    EXPECT_NE(text.find("SIGANGHEPAI 4\r\n"), std::string::npos);
    // Adds a 59th line while 60 values are asked for. Slot 57 gets the last table value, slot 58
    // keeps its 77, and count stays at the 60 that was passed in.
    text += "EXTRA 5\r\n";
    writeFile(templateFile(2), text);
    count = kScoreItemCount + 2;
    LoadScoretemplate(2, values.data(), &count);
    EXPECT_EQ(values[kScoreItemCount - 1], 4);
    EXPECT_EQ(values[kScoreItemCount], 77);
    EXPECT_EQ(count, kScoreItemCount + 2);
}

TEST_F(ScoreTemplatesTest, OtherKindsAndNullPointersDoNothing) {
    int values[2] = {1, 2};
    int count = 2;
    SaveScoretemplate(-1, values, 2);
    SaveScoretemplate(4, values, 2);
    SaveScoretemplate(0, nullptr, 2);
    // Checked before the test writes its own template, so the folder is empty only if none of the
    // three saves made a file.
    EXPECT_TRUE(std::filesystem::is_empty("Data/Regular"));
    writeFile(templateFile(0), "A 5\nB 6\n");
    LoadScoretemplate(4, values, &count);
    LoadScoretemplate(-1, values, &count);
    LoadScoretemplate(0, nullptr, &count);
    LoadScoretemplate(0, values, nullptr);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 2);
}

TEST_F(ScoreTemplatesTest, ActiveGameScoreTable) {
    // The first number of the first line is the kind and the rest of that line are the values;
    // later lines are ignored. A word that is no number counts as 0, so "1 x 9" gives kind 1 and
    // the values 0 and 9. The count passed in is an upper limit, and -4 yields no values. A first
    // line without content fails even when numbers follow on the next line.
    const struct {
        std::string bytes;
        int countIn;
        int result;
        int kind;
        std::vector<int> values;
    } cases[] = {
        {"2\t10  20\r\n", 58, 1, 2, {10, 20}},
        {"2\t10  20", 1, 1, 2, {10}},
        {"3 4 5\r\n6 7 8\r\n", 58, 1, 3, {4, 5}},
        {"1\n", 58, 1, 1, {}},
        {"1 x 9", 58, 1, 1, {0, 9}},
        {"1 2 3", -4, 1, 1, {}},
        {"\r\n3 4 5\r\n", 58, 0, -1, {}},
        {"  \t \n3 4 5", 58, 0, -1, {}},
        {"", 58, 0, -1, {}},
        {utf16("2\t10  20\r\n5"), 58, 1, 2, {10, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        writeGameDetail(c.bytes);
        LogCapture log;
        int kind = -1;
        int count = c.countIn;
        std::vector<int> values(kScoreItemCount, -1);
        EXPECT_EQ(LoadActiveGameScore(&kind, values.data(), &count), c.result);
        EXPECT_EQ(kind, c.kind);
        if (c.result == 1) {
            // On success count is overwritten with the number of values stored.
            EXPECT_EQ(count, static_cast<int>(c.values.size()));
            EXPECT_EQ(std::vector<int>(values.begin(), values.begin() + count), c.values);
            EXPECT_TRUE(log.lines().empty());
        } else {
            // ASSERT, because the next line indexes the first entry.
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_EQ(log.lines()[0], "CServiceClientW32::LoadActiveGameScore: Score template not exist!");
        }
    }
}

TEST_F(ScoreTemplatesTest, ActiveGameScoreWithoutFileOrPointers) {
    LogCapture log;
    int kind = 7, count = 58, values[58] = {};
    // A file that does not exist fails without a log line, while one with a blank first line
    // writes one. The kind keeps its 7.
    EXPECT_EQ(LoadActiveGameScore(&kind, values, &count), 0);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(kind, 7);

    // A kind of 0 followed by 70 values, with 60 asked for: 58 are stored, and the guard slot
    // behind them keeps its -1.
    std::string many = "0";
    for (int i = 0; i < 70; ++i)
        many += " 5";
    writeGameDetail(many);
    std::vector<int> guarded(kScoreItemCount + 2, -1);
    count = kScoreItemCount + 2;
    EXPECT_EQ(LoadActiveGameScore(&kind, guarded.data(), &count), 1);
    EXPECT_EQ(count, kScoreItemCount);
    EXPECT_EQ(guarded[kScoreItemCount], -1);

    // The file is still valid here, so the 0 can come only from the null pointer.
    EXPECT_EQ(LoadActiveGameScore(nullptr, values, &count), 0);
    EXPECT_EQ(LoadActiveGameScore(&kind, nullptr, &count), 0);
    EXPECT_EQ(LoadActiveGameScore(&kind, values, nullptr), 0);
}

// The authored data: every template holds the 58 items in table order, and the
// sample active game score is a kind and 58 values.
TEST_F(ScoreTemplatesTest, AuthoredDataMatchesTheItemTable) {
    const std::string source = std::string(TILEHALL_SOURCE_DIR) + "/data/";
    for (const char* name : {"st_taiwan", "st_char_flower", "st_customize", "st_lowerlimit"}) {
        SCOPED_TRACE(name);
        std::string text = readFile(source + "scores/" + name + ".txt");
        ASSERT_FALSE(text.empty());
        size_t pos = 0;
        for (int i = 0; i < kScoreItemCount; ++i) {
            size_t end = text.find('\n', pos);
            ASSERT_NE(end, std::string::npos) << "line " << i;
            std::string line = text.substr(pos, end - pos);
            // The name is the text before the first blank; comparing by index also fixes the order
            // of the lines.
            EXPECT_EQ(line.substr(0, line.find(' ')), kScoreItemNames[i]);
            pos = end + 1;
        }
        // Nothing may follow the line of the last item.
        EXPECT_EQ(pos, text.size());
    }
    writeGameDetail(readFile(source + "resource/gamedetail.scr"));
    int kind = -1, count = kScoreItemCount, values[kScoreItemCount];
    EXPECT_EQ(LoadActiveGameScore(&kind, values, &count), 1);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(count, kScoreItemCount);
}

} // namespace
