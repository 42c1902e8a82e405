/*
 * Checks the parser that turns the lobby's option text, sixteen groups of tokens in fixed order,
 * into the option fields of an EntryCreate record. Most groups start with a flag that chooses
 * between a single value and a list, so one wrong token count shifts everything after it. Tests
 * call the parser directly when its result or log matters and otherwise go through a helper that
 * turns the thrown error into text. Two token tables drive a test that cuts the text at every
 * token, and the last test runs the real parser inside the kernel's start with the other steps
 * faked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "EntryCreate.h"
#include "GameOptionParser.h"
#include "HostFakes.h"
#include "HostGlobals.h"
#include "HostSeam.h"
#include "Kernel.h"
#include "tests/LogCapture.h"
#include "SysError.h"
#include "plat/Text.h"

namespace {

template <class T> std::vector<T> Items(const CAryE_<T>& list) {
    return {list.begin(), list.end()};
}
// Both members of each pair go in, so the pairs (10, 20) and (30, 40) become 10, 20, 30, 40.
std::vector<int> Firsts(const CAryE_<IntPair>& list) {
    std::vector<int> out;
    for (const IntPair& p : list)
        out.insert(out.end(), {p.nFirst, p.nSecond});
    return out;
}
// Each range adds its minimum and then its maximum, so a flat list can be compared in one step.
std::vector<int16_t> Ranges(const CAryE_<ShortRange>& list) {
    std::vector<int16_t> out;
    for (const ShortRange& r : list)
        out.insert(out.end(), {r.nMin, r.nMax});
    return out;
}

// The thrown text, or "" when the text was read.
std::string Parse(EntryCreate& record, const std::string& text) {
    // An empty result means that nothing was thrown. A text the parser skips with result 0 looks
    // the same, so tests that care about the result call the parser directly.
    try {
        ParseGameOption(&record, text.c_str());
        return "";
    } catch (const SysError& e) {
        return e.Text();
    }
}

using S = std::vector<int16_t>;

// Group numbers and field numbers drift apart: group 6 fills field 7, group 9 fills field 10 and
// group 10 fills both parts of field 11. The trailing words show that reading stops after group
// 16.
TEST(GameOptionTest, FullTextFillsEveryField) {
    const std::string text = "1 2 1 0 "                 // group 1
                             "1 2 10 20 30 40 "         // 2
                             "0 3 "                     // 3
                             "1 99 "                    // 4, dropped
                             "1 5 30 15 "               // 5: b c a
                             "1 3 5 6 7 "               // 6: last value
                             "0 99999999999 "           // 7: int, clamped
                             "0 Table_1 "               // 8
                             "1 1 -2 "                  // 9
                             "1 2 0 5 "                 // 10
                             "0 65537 "                 // 11: low 16 bits
                             "8 9 "                     // 12
                             "0 13x "                   // 13: atoi stops at the letter
                             "1 2 14 abc "              // 14: not a number reads 0
                             "0 1 "                     // 15
                             "1 2 0 3 3 1 10 2 20 3 30" // 16
                             " trailing tokens ignored";
    EntryCreate record;
    ASSERT_EQ(ParseGameOption(&record, text.c_str()), 1);
    const GAME_OPTION& o = record.gameOption;
    EXPECT_EQ(o.nReserved, 0);
    // For most lists the first value becomes the default; group 6 takes its last one, so 5 6 7
    // gives 7.
    EXPECT_EQ(o.nPrivateGameDefault, 1);
    EXPECT_EQ(Items(o.vPrivateGameAllowed), (S{1, 0}));
    EXPECT_EQ(o.nPairDefault[0], 10);
    EXPECT_EQ(o.nPairDefault[1], 20);
    EXPECT_EQ(Firsts(o.vPairAllowed), (std::vector<int>{10, 20, 30, 40}));
    EXPECT_EQ(o.nField4Default, 3);
    EXPECT_EQ(Items(o.vField4Allowed), S{3});
    // Group 5 lists minimum, maximum and default in that order, so 5 30 15 puts the default last.
    EXPECT_EQ(o.nCountDownDefault, 15);
    EXPECT_EQ(o.nCountDownMin, 5);
    EXPECT_EQ(o.nCountDownMax, 30);
    EXPECT_EQ(o.nField7Default, 7);
    EXPECT_EQ(Items(o.vField7Allowed), (S{5, 6, 7}));
    EXPECT_EQ(o.nField8Default, INT_MAX);
    EXPECT_EQ(Items(o.vField8Allowed), std::vector<int>{INT_MAX});
    EXPECT_STREQ(o.szTableNameDefault, "Table_1");
    EXPECT_EQ(o.nField10Default, -2);
    EXPECT_EQ(Items(o.vField10Allowed), S{-2});
    EXPECT_EQ(o.nField11ADefault, 0);
    EXPECT_EQ(Items(o.vField11AAllowed), (S{0, 1}));
    EXPECT_EQ(o.nField11BDefault, 0);
    EXPECT_EQ(Items(o.vField11BAllowed), (S{0, 2}));
    // 65537 is 0x10001, and a 16-bit field keeps the low half, 1. Group 7 is an int and is clamped
    // to the largest value instead.
    EXPECT_EQ(o.nField12Default, 1);
    EXPECT_EQ(Items(o.vField12Allowed), S{1});
    EXPECT_EQ(o.nGroup12First, 8);
    EXPECT_EQ(o.nGroup12Second, 9);
    EXPECT_EQ(o.nField13Default, 13);
    EXPECT_EQ(o.nField14Default, 14);
    EXPECT_EQ(Items(o.vField14Allowed), (S{14, 0}));
    EXPECT_EQ(o.nLuckyTileDefault, 1);
    EXPECT_EQ(Items(o.vLuckyTileAllowed), S{1});
    EXPECT_EQ(o.nScoreTemplateKindDefault, 0);
    EXPECT_EQ(Items(o.vScoreTemplateKindAllowed), (S{0, 3}));
    // After the kinds comes a count of 3, then a default and an upper limit for each score. A
    // default is also its own lower limit, so 1 10 gives the range 1 to 10.
    EXPECT_EQ(Items(o.vScoreDefault), (S{1, 2, 3}));
    EXPECT_EQ(Ranges(o.vScoreLimit), (S{1, 10, 2, 20, 3, 30}));
    EXPECT_STREQ(o.szZone, "");
}

// A single value also becomes the one allowed choice. For the countdown it is default, minimum and
// maximum at once, and each score gets a range of just itself: 70 becomes 70 to 70.
TEST(GameOptionTest, SingleFormsAndTheNameSkipped) {
    // Group 8 with F = 1 reads no name: "4" starts group 9.
    const std::string text = "0 1 0 2 3 0 4 0 5 0 6 0 7 0 8 1 0 4 0 2 0 9 1 2 0 13 0 14 0 15 0 2 2 70 80";
    EntryCreate record;
    ASSERT_EQ(Parse(record, text), "");
    const GAME_OPTION& o = record.gameOption;
    EXPECT_EQ(Items(o.vPrivateGameAllowed), S{1});
    EXPECT_EQ(Firsts(o.vPairAllowed), (std::vector<int>{2, 3}));
    EXPECT_EQ(o.nField4Default, 4);
    EXPECT_EQ(o.nCountDownDefault, 6);
    EXPECT_EQ(o.nCountDownMin, 6);
    EXPECT_EQ(o.nCountDownMax, 6);
    EXPECT_EQ(Items(o.vField7Allowed), S{7});
    EXPECT_EQ(o.nField8Default, 8);
    EXPECT_STREQ(o.szTableNameDefault, "");
    EXPECT_EQ(o.nField10Default, 4);
    EXPECT_EQ(o.nField11ADefault, 1);
    EXPECT_EQ(o.nField11BDefault, 1);
    EXPECT_EQ(o.nField12Default, 9);
    EXPECT_EQ(o.nGroup12First, 1);
    EXPECT_EQ(o.nGroup12Second, 2);
    EXPECT_EQ(o.nScoreTemplateKindDefault, 2);
    EXPECT_EQ(Items(o.vScoreTemplateKindAllowed), S{2});
    EXPECT_EQ(Items(o.vScoreDefault), (S{70, 80}));
    EXPECT_EQ(Ranges(o.vScoreLimit), (S{70, 70, 80, 80}));
}

// Each token of a text with the error its absence throws, transcribed from the
// group table; dropping the text from any token on must throw that token's text.
struct Token {
    const char* text;
    // The number in the error text, unique to the token's place in its group and form. A group's
    // flag is read before the form is known, so its number appears in both tables.
    int error;
};
// The flag is 1 in every group that has one, except group 8, where 0 is the form with a name.
// Groups 4 and 12 have no count, and group 5 has three fixed values instead.
const Token kListForms[] = {
    {"1", 1},  {"2", 2},     {"1", 3},   {"0", 3},                         // 1
    {"1", 4},  {"1", 5},     {"10", 6},  {"20", 7},                        // 2
    {"1", 10}, {"1", 11},    {"3", 12},                                    // 3
    {"1", 14}, {"9", 15},                                                  // 4
    {"1", 17}, {"5", 18},    {"30", 19}, {"15", 20},                       // 5
    {"1", 22}, {"1", 23},    {"7", 24},                                    // 6
    {"1", 26}, {"1", 27},    {"8", 28},                                    // 7
    {"0", 30}, {"name", 31},                                               // 8
    {"1", 32}, {"1", 33},    {"2", 34},                                    // 9
    {"1", 43}, {"1", 44},    {"2", 45},                                    // 10
    {"1", 47}, {"1", 48},    {"3", 49},                                    // 11
    {"4", 51}, {"5", 52},                                                  // 12
    {"1", 53}, {"1", 54},    {"6", 55},                                    // 13
    {"1", 57}, {"1", 58},    {"7", 59},                                    // 14
    {"1", 61}, {"1", 62},    {"8", 63},                                    // 15
    {"1", 65}, {"1", 66},    {"0", 67},  {"1", 68},  {"1", 69}, {"9", 70}, // 16
};
// Flag 0 leads to the single forms, which have error numbers of their own. Group 8 takes flag 1
// here and has no further token.
const Token kSingleForms[] = {
    {"0", 1},  {"1", 3},                       // 1
    {"0", 4},  {"2", 8},  {"3", 9},            // 2
    {"0", 10}, {"4", 13},                      // 3
    {"0", 14}, {"9", 16},                      // 4
    {"0", 17}, {"6", 21},                      // 5
    {"0", 22}, {"7", 25},                      // 6
    {"0", 26}, {"8", 29},                      // 7
    {"1", 30},                                 // 8
    {"0", 32}, {"4", 35},                      // 9
    {"0", 43}, {"2", 46},                      // 10
    {"0", 47}, {"9", 50},                      // 11
    {"1", 51}, {"2", 52},                      // 12
    {"0", 53}, {"5", 56},                      // 13
    {"0", 57}, {"6", 60},                      // 14
    {"0", 61}, {"7", 64},                      // 15
    {"0", 65}, {"2", 71}, {"1", 72}, {"5", 73} // 16
};

std::string FormatText(int error) {
    // The text for 3 has no space before "error!". The comparison is exact, so this must match the
    // parser letter for letter.
    return error == 3 ? "Format 3error!" : "Format " + std::to_string(error) + " error!";
}

template <size_t N> void ExpectEveryTruncation(const Token (&tokens)[N], std::vector<int>& seen) {
    // A text of the first cut tokens lacks token number cut, so that token's error is due: "1 2"
    // from the list table must throw error 3. The last round keeps all tokens and must succeed.
    for (size_t cut = 0; cut <= N; ++cut) {
        // The tab keeps the text from being empty when no token is added; an empty text would be
        // skipped without an error. Together with the double spaces it also shows that tabs and
        // runs of blanks separate tokens.
        std::string text = "\t";
        for (size_t i = 0; i < cut; ++i)
            text += std::string(tokens[i].text) + "  ";
        EntryCreate record;
        if (cut == N) {
            EXPECT_EQ(Parse(record, text), "") << "the whole text";
        } else {
            EXPECT_EQ(Parse(record, text), FormatText(tokens[cut].error)) << "cut before token " << cut;
            seen.push_back(tokens[cut].error);
        }
    }
}

TEST(GameOptionTest, EveryMissingTokenThrowsItsText) {
    LogCapture log;
    std::vector<int> seen;
    ExpectEveryTruncation(kListForms, seen);
    ExpectEveryTruncation(kSingleForms, seen);
    for (int error = 1; error <= 73; ++error) {
        // Neither form throws 36 to 42. The check works both ways: the other 66 numbers must each
        // turn up, and these seven must not.
        bool unused = error >= 36 && error <= 42;
        bool covered = std::find(seen.begin(), seen.end(), error) != seen.end();
        EXPECT_EQ(covered, !unused) << "format error " << error;
    }
}

TEST(GameOptionTest, LengthLimitAndEmptyTexts) {
    std::string valid;
    for (const Token& t : kSingleForms)
        valid += std::string(t.text) + " ";
    // Padded with blanks to 4095 characters, the text fills 4096 bytes with its terminator and is
    // still accepted. One more character is refused, whatever it is.
    std::string longest = valid + std::string(4095 - valid.size(), ' ');
    EntryCreate record;
    EXPECT_EQ(ParseGameOption(&record, longest.c_str()), 1);
    EXPECT_EQ(Parse(record, longest + "1"), "szOption length over 4096!");
    // An empty or null text and a null record give 0 without an exception, so callers can tell
    // "nothing to read" from a malformed text.
    EXPECT_EQ(ParseGameOption(&record, ""), 0);
    EXPECT_EQ(ParseGameOption(&record, nullptr), 0);
    EXPECT_EQ(ParseGameOption(nullptr, valid.c_str()), 0);
}

TEST(GameOptionTest, FailureLogsTheRecordAndText) {
    LogCapture log;
    EntryCreate record;
    // The count is present, so no format error applies; the failure comes from the list, which
    // cannot be given a size of 0.
    EXPECT_EQ(Parse(record, "1 0"), plat::cp950("參數錯誤")) << "a count of 0 is refused by the list";
    // The list logs first and the parser second, on the way out, so the order of the lines follows
    // the exception.
    ASSERT_EQ(LogCapture::lines().size(), 2u);
    EXPECT_EQ(LogCapture::lines()[0], "<CAryE_::Alloc_> (Size:0)");
    // The record's address differs from run to run, so the expected line is formatted here with
    // the same pointer.
    char expected[128];
    std::snprintf(expected, sizeof expected, "ParseGameOption(%p, 1 0) catch exception!",
                  static_cast<void*>(&record));
    EXPECT_EQ(LogCapture::lines()[1], expected);
}

// A huge count must not be trusted for memory up front: the error has to be the missing value's,
// not one from an allocation. In the second text one whole pair is read, and the first number of
// the next pair is missing.
TEST(GameOptionTest, HugeCountFailsOnTheMissingValue) {
    EntryCreate record;
    EXPECT_EQ(Parse(record, "1 2000000000 1 2 3"), "Format 3error!");
    EXPECT_EQ(Parse(record, "0 1 1 1500000000 1 2"), "Format 6 error!");
}

// Group 10 packs two choices into one code: code 5 means x = 1 and y = 2. A list collects the
// distinct values in ascending order, so codes 0 4 1 give x choices 0, 1, 2, while the defaults
// come from the first code.
TEST(GameOptionTest, Group10Codes) {
    const std::string before = "0 1 0 1 1 0 1 0 1 0 1 0 1 0 1 1 0 1 "; // groups 1 to 9
    const std::string after = " 0 1 1 2 0 1 0 1 0 1 0 0 1 5";          // groups 11 to 16
    struct Case {
        const char* group10;
        int16_t x, y;
        S xList, yList;
    };
    const Case cases[] = {
        {"0 0", 0, 0, {0}, {0}},
        {"0 1", 1, 0, {1}, {0}},
        {"0 2", 1, 1, {1}, {1}},
        {"0 3", 2, 0, {2}, {0}},
        {"0 4", 2, 2, {2}, {2}},
        {"0 5", 1, 2, {1}, {2}},
        {"0 9", 0, 0, {}, {}}, // another code leaves both untouched
        {"1 3 0 4 1", 0, 0, {0, 1, 2}, {0, 2}},
        // Codes 1 and 3 mark no Y choice: an empty list, not a failed start-up.
        {"1 2 1 3", 1, 0, {1, 2}, {}},
    };
    for (const Case& c : cases) {
        EntryCreate record;
        // The other groups are the same in every case, so a group 10 that reads too many or too
        // few tokens would upset the groups after it.
        ASSERT_EQ(Parse(record, before + c.group10 + after), "") << c.group10;
        const GAME_OPTION& o = record.gameOption;
        EXPECT_EQ(o.nField11ADefault, c.x) << c.group10;
        EXPECT_EQ(o.nField11BDefault, c.y) << c.group10;
        EXPECT_EQ(Items(o.vField11AAllowed), c.xList) << c.group10;
        EXPECT_EQ(Items(o.vField11BAllowed), c.yList) << c.group10;
    }
}

TEST(GameOptionTest, TableNameCutToItsField) {
    // The last 0 is the flag of group 8, which makes the next token the table name.
    const std::string before = "0 1 0 1 1 0 1 0 1 0 1 0 1 0 1 0 "; // groups 1 to 7
    const std::string after = " 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 0 1 5";
    // Twelve characters of two bytes make 24 bytes, one more than the field holds beside its
    // terminator. The cut falls back to eleven whole characters, 22 bytes.
    std::string big5Name;
    for (int i = 0; i < 12; ++i)
        big5Name += plat::cp950("麻");
    struct Case {
        std::string name, stored;
    };
    const Case cases[] = {
        {std::string(30, 'n'), std::string(23, 'n')},
        {big5Name, big5Name.substr(0, 22)}, // 23 bytes would split a character
    };
    for (const Case& c : cases) {
        EntryCreate record;
        ASSERT_EQ(Parse(record, before + c.name + after), "");
        EXPECT_EQ(std::string(record.gameOption.szTableNameDefault), c.stored);
    }
}

} // namespace

namespace {

// The sample texts the lobby stand-in and the demo send must all be read whole.
TEST(GameOptionTest, SampleOptionTextsAreValid) {
    // The path starts at the source folder given by the build, so the test does not depend on the
    // working directory.
    std::ifstream in(std::string(TILEHALL_SOURCE_DIR) + "/data/lobby/game-options.txt");
    ASSERT_TRUE(in);
    std::string line;
    // The lines must stand in the order of their kinds, starting at 0: the first option line has
    // to carry kind 0, the next kind 1.
    int kind = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        EntryCreate record;
        EXPECT_EQ(Parse(record, line), "") << line;
        EXPECT_EQ(record.gameOption.nScoreTemplateKindDefault, kind) << line;
        ++kind;
    }
    // The count also catches a file without any option lines, for which the loop would have
    // checked nothing.
    EXPECT_EQ(kind, 4);
}

} // namespace

namespace {

// The kernel's steps with the real option parser.
class OptionSteps : public hosttest::FakeSteps {
public:
    int ParseGameOption(EntryCreate* record, const char* option) override {
        // The leading :: selects the free function; without it the method would call itself
        // without end.
        return ::ParseGameOption(record, option);
    }
};

TEST(GameOptionTest, MalformedOptionTextFailsTheKernel) {
    struct Case {
        const char* option;
        int result;
        bool clientCreated;
    };
    // The third text ends inside the pair of group 2 and the fourth has a list count of 0, so the
    // parser throws in two different ways. Both must end in the same kernel result.
    const Case cases[] = {
        {"0 0 0 100 20 0 1 0 0 0 8 0 0 0 1 1 0 0 0 0 0 0 1 2 0 0 0 0 0 0 0 3 2 10 20", 0, true},
        {"", 0, true}, // no options from the lobby: nothing to read
        {"0 1 0 100", static_cast<int>(0x80000000u), false},
        {"1 0", static_cast<int>(0x80000000u), false},
    };
    for (const Case& c : cases) {
        LogCapture log;
        hosttest::HostFixture f;
        OptionSteps steps;
        // The fixture's platform is kept and its steps are replaced, which has to happen before
        // InitKernel runs so that the real parser is the one called.
        SetHostSeam(&steps, &f.platform);
        Host().LaunchMode = 2;
        std::snprintf(Host().szOption, sizeof Host().szOption, "%s", c.option);
        EXPECT_EQ(InitKernel("Skoltar", "Parvoline"), c.result) << c.option;
        // The GameOption call on the fake client shows how far the start got: it must be there
        // after a good or an empty text and missing after a malformed one.
        EXPECT_EQ(f.client.calls.count("GameOption"), c.clientCreated ? 1 : 0) << c.option;
    }
}

} // namespace
