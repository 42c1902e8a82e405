/*
 * Each test writes small scripts into a temporary folder and compares the formatted problems, or
 * the list of files found, with the exact expected text. The wording and order of the parser's
 * messages are therefore part of what is pinned here, and a change to either shows up as a
 * failure.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "RCCheck.h"
#include "TestEnv.h"
#include "plat/Text.h"

namespace {

using tilehall::test::TempDir;
using tilehall::test::writeFile;

std::vector<std::string> formatted(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    for (const RCCheckProblem& p : CheckScriptFile(file))
        lines.push_back(FormatProblem(p));
    return lines;
}

TEST(RCCheck, CleanScriptsInBothEncodingsPass) {
    TempDir dir;
    // In CP950 the second byte of each of these three characters is 0x5C, the backslash, so a
    // parser that took it for an escape would damage the text or its closing quote.
    const std::string script = "STRINGTABLE\nBEGIN\n2 \"" + plat::utf8ToCp950("許功蓋") + ", ok\"\nEND\n";
    writeFile(dir.file("ansi.txt"), script);
    // FF FE is the UTF-16 little-endian byte order mark; the rest is the same script converted.
    writeFile(dir.file("wide.txt"), "\xFF\xFE" + plat::cp950ToUtf16le(script));
    EXPECT_TRUE(formatted(dir.file("ansi.txt")).empty());
    EXPECT_TRUE(formatted(dir.file("wide.txt")).empty());
}

TEST(RCCheck, ReportsRejectedAndDroppedLinesWithFileAndLine) {
    TempDir dir;
    const std::string file = dir.file("dlg.txt");
    writeFile(file,
              "DIALOG 1 0 0 10 10\nSTYLE GS_VISIBLE | GS_TABSTOB\nBEGIN\nTEXT \"a\", 1, 0, 0, 1\nEND\n");
    const std::vector<std::string> expected = {
        file + ":2: style word GS_TABSTOB unknown: ignored",
        file + ":4: rejected: TEXT field 6 missing or empty (the script does not open)",
    };
    EXPECT_EQ(formatted(file), expected);

    writeFile(file, "STRINGTABLE\nBEGIN\n1 \"a\"\n");
    EXPECT_EQ(formatted(file), std::vector<std::string>{file + ":1: STRINGTABLE not closed by END: dropped"});

    writeFile(file, "TEXT a\\, 1, 0, 0, 1, 1\n");
    EXPECT_EQ(formatted(file),
              std::vector<std::string>{
                  file + ":1: rejected: String format error between quotes! (the script does not open)"});

    EXPECT_EQ(formatted(dir.file("missing.txt")),
              std::vector<std::string>{dir.file("missing.txt") + ": cannot be read"});
}

TEST(RCCheck, ReportsAStringIdDefinedTwice) {
    TempDir dir;
    const std::string file = dir.file("strings.txt");
    // Id 19 occurs twice and id 20 once, so one problem is expected for the whole table, without a
    // line number.
    writeFile(file, "STRINGTABLE\nBEGIN\n19 \"a\"\n20 \"b\"\n19 \"c\"\nEND\n");
    EXPECT_EQ(formatted(file), std::vector<std::string>{file + ": string id 19 defined 2 times"});
}

TEST(RCCheck, FindsScriptsButNotPackageNameTablesOrScoreTemplates) {
    TempDir dir;
    writeFile(dir.file("Data/Regular/a.txt"), "");
    writeFile(dir.file("Data/ChineseTrad/B.TXT"), "");
    writeFile(dir.file("Data/Regular/tiles_vov.txt"), "0 a.bmp\n");
    writeFile(dir.file("Data/Regular/c.bmp"), "BM");
    writeFile(dir.file("Data/Regular/ST_Taiwan.txt"), "ZHUANGJIA 1\n");
    std::vector<std::string> found;
    for (const auto& p : FindScripts(dir.path()))
        found.push_back(std::filesystem::relative(p, dir.path()).string());
    // "ChineseTrad" sorts before "Regular". ST_Taiwan.txt is left out although its capitals differ
    // from the listed name.
    EXPECT_EQ(found, (std::vector<std::string>{"Data/ChineseTrad/B.TXT", "Data/Regular/a.txt"}));
}

} // namespace
