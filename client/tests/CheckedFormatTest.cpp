// Texts used as formats: the conversions a text may hold, the check against the
// arguments, the bounded output and the bare text with one log line on a mismatch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CheckedFormat.h"
#include "ClientLog.h"
#include "FakeServiceClient.h"
#include "RCFormats.h"
#include "ToolkitFixture.h"
#include "plat/Text.h"

namespace {

using K = FormatArgKind;

class CheckedFormatTest : public testing::Test {
protected:
    void SetUp() override { AttachClientLog(&log); }
    // Both pointers refer to objects that end with the test: the log is a member of the fixture,
    // the table of uses a local of the last test. Left in place, they would dangle.
    void TearDown() override {
        DetachClientLog();
        SetRCFormatUses(nullptr);
    }
    toolkit_test::LineLog log;
};

struct CheckCase {
    const char* text;
    std::vector<K> kinds;
    const char* why; // empty: the text checks; else a part of the reason
};

TEST(CheckFormat, AcceptsMatchingConversionsAndNamesEveryRefusal) {
    // A cp950 trail byte is 0x40 or higher, so it cannot be taken for %, which is 0x25. The string
    // must outlive the table below, which keeps only its pointer.
    const std::string big5 = std::string(plat::cp950("中")) + "%s" + plat::cp950("文");
    // The accepted rows come first. The check is stricter than printf: combinations the C standard
    // leaves undefined, such as %#d, %05s and %.2c, are refused, and so is a width or precision
    // taken from an argument. %n is refused with the byte offset of its %, which is 2 in "ab%5n",
    // and %% counts as literal only without anything between the signs.
    const std::vector<CheckCase> cases = {
        {"", {}, ""},
        {"plain text", {}, ""},
        {"100%%", {}, ""},
        {"%d", {K::Int}, ""},
        {"%s %s", {K::String, K::String}, ""},
        {"%-5d|%05.2f|%.3s|%x|%c|% i|%+u|%#o|%#g|%E",
         {K::Int, K::Double, K::String, K::Int, K::Int, K::Int, K::Int, K::Int, K::Double, K::Double},
         ""},
        {big5.c_str(), {K::String}, ""},
        {"%d", {}, "1 conversions for 0 arguments"},
        {"", {K::Int}, "0 conversions for 1 arguments"},
        {"%d %d", {K::Int}, "2 conversions for 1 arguments"},
        {"%d", {K::Int, K::Int}, "1 conversions for 2 arguments"},
        {"%s", {K::Int}, "conversion 1 (%s) takes a string, an int given"},
        {"%d and %5.1f", {K::Int, K::String}, "conversion 2 (%5.1f) takes a double, a string given"},
        {"%d", {K::Double}, "takes an int, a double given"},
        {"%n", {K::Int}, "%n at byte 0"},
        {"ab%5n", {K::Int}, "%n at byte 2"},
        {"%*d", {K::Int, K::Int}, "a width from an argument"},
        {"%.*s", {K::Int, K::String}, "a precision from an argument"},
        {"%ld", {K::Int}, "a length modifier 'l'"},
        {"%hhd", {K::Int}, "a length modifier 'h'"},
        {"%Lf", {K::Double}, "a length modifier 'L'"},
        {"%1$d", {K::Int}, "an unknown conversion '$'"},
        {"%p", {K::Int}, "an unknown conversion 'p'"},
        {"%5%", {}, "an unknown conversion '%'"},
        {"%\xA4\xA4", {K::Int}, "an unknown conversion 0xA4"},
        {"50%", {}, "a lone % at the end"},
        {"%-", {}, "a lone % at the end"},
        {"%#d", {K::Int}, "does not take"},
        {"%#s", {K::String}, "does not take"},
        {"%05s", {K::String}, "does not take"},
        {"%.2c", {K::Int}, "does not take"},
        {"%5000d", {K::Int}, "a width above 4096"},
        {"%.99999f", {K::Double}, "a precision above 4096"},
    };
    for (const CheckCase& c : cases) {
        const std::string why = CheckFormat(c.text, c.kinds);
        if (*c.why == '\0') {
            EXPECT_EQ(why, "") << c.text;
        } else {
            EXPECT_NE(why.find(c.why), std::string::npos) << c.text << " -> " << why;
        }
    }
    // A null text is refused with a reason, unlike the empty text, which passes without arguments.
    EXPECT_NE(CheckFormat(nullptr, {}), "");
}

TEST(CheckFormat, ListsTheConversionsWhereTheyStand) {
    std::vector<FormatConversion> found;
    // Offsets count bytes from 0. %% is not listed, %-3d covers bytes 4 to 7 and so ends at 8, one
    // past its last byte; %.2f starts at 9 and %s at 14.
    EXPECT_EQ(ParseFormat("a%%b%-3dc%.2fd%s", found), "");
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].start, 4u);
    EXPECT_EQ(found[0].end, 8u);
    EXPECT_EQ(found[1].kind, K::Double);
    EXPECT_EQ(found[2].start, 14u);
    EXPECT_EQ(found[2].kind, K::String);
}

struct FormatCase {
    const char* text;
    std::vector<FormatArg> args;
    std::string out;
    bool logged;
};

TEST_F(CheckedFormatTest, FormatsWhatChecksAndShowsTheRestBareWithOneLine) {
    // %% becomes % only when the text passes: "%%d" comes out as "%d", but "%% %s" with an int
    // keeps both signs. A null string argument prints as nothing.
    const std::vector<FormatCase> cases = {
        {"RC %d: %s, %.1f%%", {7, "abc", 2.5}, "RC 7: abc, 2.5%", false},
        {"[%5d|%-4s|%03d]", {42, "ab", 7}, "[   42|ab  |007]", false},
        {"%%d", {}, "%d", false},
        {"[%s]", {static_cast<const char*>(nullptr)}, "[]", false},
        {"%x%c", {255, 'A'}, "ffA", false},
        {"%s", {5}, "%s", true},
        {"%% %s", {1}, "%% %s", true},
        {"%n%d", {1, 2}, "%n%d", true},
        {"%s %s", {"one"}, "%s %s", true},
        {"%*d", {3, 4}, "%*d", true},
    };
    for (const FormatCase& c : cases) {
        log.lines.clear();
        char out[64];
        const int n = FormatChecked(out, sizeof out, "text 9", c.text, c.args);
        EXPECT_EQ(std::string(out), c.out) << c.text;
        EXPECT_EQ(n, static_cast<int>(c.out.size())) << c.text;
        ASSERT_EQ(log.lines.size(), c.logged ? 1u : 0u) << c.text;
        if (c.logged) {
            EXPECT_EQ(log.lines[0].rfind(std::string("FormatChecked: text 9 \"") + c.text + "\"", 0), 0u)
                << log.lines[0];
        }
    }
}

TEST_F(CheckedFormatTest, OutputIsBoundedAndNeverEndsInHalfABig5Character) {
    char out[8];
    // The full text has 11 bytes, and 8 leave room for 7 and the terminator. The result is what
    // was written, not the length wanted as with snprintf.
    EXPECT_EQ(FormatChecked(out, sizeof out, "t", "%s!", {"abcdefghij"}), 7);
    EXPECT_EQ(std::string(out), "abcdefg");
    char four[4];
    // Three bytes would fit, but each character takes two. A cut at 3 would leave the lead byte of
    // the second one, so the output stops at 2.
    EXPECT_EQ(FormatChecked(four, sizeof four, "t", "%s", {plat::cp950("中文")}), 2);
    EXPECT_EQ(std::string(four), plat::cp950("中"));
    EXPECT_EQ(FormatChecked(four, sizeof four, "t", "%d", {"x"}), 2) << "the bare text is bounded too";
    EXPECT_EQ(std::string(four), "%d");
    const std::string wide = std::string(3000, 'x');
    char big[4096];
    // The whole text would be 2000 + 1 + 3000 = 5001 bytes, so it is cut.
    EXPECT_EQ(FormatChecked(big, sizeof big, "t", "%2000s|%s", {"a", wide.c_str()}), 4095);
    char untouched[2] = {'u', 'v'};
    EXPECT_EQ(FormatChecked(untouched, 0, "t", "x", {}), 0);
    EXPECT_EQ(untouched[0], 'u');
    EXPECT_EQ(FormatChecked(nullptr, 8, "t", "x", {}), 0);
    // The log is not cleared within this test, so the single line also shows that cutting is
    // silent.
    EXPECT_TRUE(log.lines.size() == 1u) << "only the mismatch logged";
}

TEST_F(CheckedFormatTest, StringTableTextsAreFormattedOnlyWithTheirListedArguments) {
    // Each letter stands for one argument, s for a string and d for an int.
    const std::vector<RCFormatUse> uses = {{47, "ss"}, {74, "d"}};
    SetRCFormatUses(&uses);
    tilehall::test::FakeServiceClient service;
    service.rcStrings = {{47, "%s wins on %s"}, {74, "%s streak"}, {80, "%d plain"}};
    char out[64];
    EXPECT_EQ(FormatRCString(&service, 47, out, sizeof out, {"ann", "bob"}), 15);
    EXPECT_EQ(std::string(out), "ann wins on bob");
    EXPECT_TRUE(log.lines.empty());

    struct Refused {
        int id;
        std::vector<FormatArg> args;
        const char* out;
        const char* line;
    };
    // The arguments must match the listing first, then the text must match the arguments. 47 is
    // listed as ss but gets one string, 80 is not listed at all, and 74 passes the first step and
    // fails the second, because its text holds %s.
    const Refused refused[] = {
        {47, {"ann"}, "%s wins on %s", "FormatRCString: RC text 47 is not listed as a format of (s)!"},
        {80, {3}, "%d plain", "FormatRCString: RC text 80 is not listed as a format of (d)!"},
        {74,
         {3},
         "%s streak",
         "FormatChecked: RC text 74 \"%s streak\" with (d) refused: conversion 1 (%s) takes a "
         "string, an int given!"},
    };
    for (const Refused& r : refused) {
        log.lines.clear();
        FormatRCString(&service, r.id, out, sizeof out, r.args);
        EXPECT_EQ(std::string(out), r.out);
        EXPECT_EQ(log.lines, std::vector<std::string>{r.line});
    }
    log.lines.clear();
    // 48 is neither in the string table nor listed, yet nothing is logged: the empty text settles
    // the call before the listing matters.
    EXPECT_EQ(FormatRCString(&service, 48, out, sizeof out, {"x"}), 0);
    EXPECT_EQ(std::string(out), "") << "a missing text is an empty one";
    EXPECT_EQ(FormatRCString(nullptr, 47, out, sizeof out, {"a", "b"}), 0);
    EXPECT_TRUE(log.lines.empty());
}

} // namespace
