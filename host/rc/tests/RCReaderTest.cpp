// Byte-level reading: marks, line ends, bounds, files, and what a checker is told.
#include <gtest/gtest.h>

#include "RCTestSupport.h"
#include "TestEnv.h"

using namespace rctest;

namespace {

// The result starts with the FF FE mark, so a text appended to another one has to drop its first
// two bytes.
std::string utf16(const std::string& utf8) {
    return encode(utf8, Encoding::Utf16);
}

TEST(RCReader, ByteOrderMarks) {
    // FF FE alone decides; a UTF-8 mark glues onto the first word, which is then no keyword.
    Outcome bomOnly = run("\xFF\xFE");
    EXPECT_EQ(bomOnly.result, 1);
    EXPECT_EQ(bomOnly.items, "");

    Outcome utf8 = run("\xEF\xBB\xBFSTRINGTABLE\nBEGIN\n1 \"a\"\nEND\n");
    EXPECT_EQ(utf8.result, 0);
    EXPECT_EQ(utf8.failLine, 1);
    EXPECT_NE(utf8.failReason.find("UTF-8 byte-order mark"), std::string::npos) << utf8.failReason;

    Outcome wide = run(utf16("STRINGTABLE\nBEGIN\n1 \"a\"\nEND\n"));
    EXPECT_EQ(wide.result, 1);
    EXPECT_EQ(wide.items, "STRINGTABLE id=-1\n  TEXT id=1 cap=[a]");

    // A single FF is no mark: the file is ANSI and FF ends a line.
    EXPECT_EQ(run("\xFF").result, 1);
}

TEST(RCReader, LineEndsFFAndFFFF) {
    // The literal is cut after each \xFF because a hex escape takes in every hex digit that
    // follows: "\xFF1" or "\xFFBEGIN" in one piece would be read as a larger escape.
    EXPECT_EQ(run("STRINGTABLE\xFF"
                  "1 \"a\"\xFF"
                  "BEGIN\xFF"
                  "END")
                  .items,
              "STRINGTABLE id=-1\n  TEXT id=1 cap=[a]");
    std::string wide = utf16("STRINGTABLE");
    // Two FF bytes make one UTF-16 unit, FFFF, which has to end the line just as FF does in ANSI
    // text. The explicit length states that exactly two bytes are added.
    wide += std::string("\xFF\xFF", 2);
    wide += utf16("1 x\nBEGIN\nEND").substr(2);
    EXPECT_EQ(run(wide).items, "STRINGTABLE id=-1\n  TEXT id=1 cap=[x]");
}

TEST(RCReader, OddLastByteOfUtf16EndsTheFile) {
    // The extra byte makes the length after the mark odd. It is half a unit, so it must neither be
    // read as a line feed nor change the END before it.
    std::string bytes = utf16("STRINGTABLE\nBEGIN\n1 \"a\"\nEND") + "\x0A";
    Outcome out = run(bytes);
    EXPECT_EQ(out.result, 1);
    EXPECT_EQ(out.items, "STRINGTABLE id=-1\n  TEXT id=1 cap=[a]");
    // A lone byte after the mark: nothing to read.
    EXPECT_EQ(run(std::string("\xFF\xFE\x41", 3)).result, 1);
}

TEST(RCReader, LineLengthLimitInBothEncodings) {
    for (Encoding enc : {Encoding::Ansi, Encoding::Utf16}) {
        SCOPED_TRACE(enc == Encoding::Ansi ? "ansi" : "utf16");
        const std::string prefix = "1 \"";
        // The prefix takes 3 bytes and the closing quote 1, so 4095 - 3 - 1 = 4091 x's fill the
        // line to exactly kMaxLine.
        std::string fits = prefix + std::string(RC::kMaxLine - prefix.size() - 1, 'x') + "\"";
        ASSERT_EQ(fits.size(), static_cast<size_t>(RC::kMaxLine));
        Outcome ok = run(encode("STRINGTABLE\n" + fits + "\nBEGIN\nEND\n", enc));
        EXPECT_EQ(ok.result, 1);
        // The caption holds those 4091 x's, that is kMaxLine - 4, added to the length of the same
        // description with an empty caption.
        EXPECT_EQ(ok.items.size(),
                  std::string("STRINGTABLE id=-1\n  TEXT id=1 cap=[]").size() + RC::kMaxLine - 4);

        // One more byte makes 4096, and the line is rejected for its length even though that byte
        // stands after the closing quote.
        Outcome tooLong = run(encode("STRINGTABLE\n" + fits + "y\nBEGIN\nEND\n", enc));
        EXPECT_EQ(tooLong.result, 0);
        EXPECT_EQ(tooLong.failLine, 2);
        const char* reader = enc == Encoding::Ansi ? "RC::ReadANSI" : "RC::ReadUnicode";
        // The comparison is exact, so an overlong line gives one log line, with no second one from
        // the callers.
        EXPECT_EQ(tooLong.logs,
                  std::vector<std::string>{std::string(reader) + ": line 2 of t.txt over 4095 bytes"});

        // A comment does not count against the limit.
        Outcome comment = run(encode("STRINGTABLE\n1 x #" + std::string(10000, 'c') + "\nBEGIN\nEND", enc));
        EXPECT_EQ(comment.result, 1);
    }
    // Double-byte characters count by their CP950 bytes.
    std::string big5 = "1 " + std::string();
    // The prefix "1 " takes 2 bytes and each character 2 in CP950, so 2 + 2046 * 2 = 4094 fits.
    // One more character makes 4096 and is rejected, although the line has far fewer UTF-16 units
    // than the limit.
    for (int i = 0; i < 2046; ++i)
        big5 += "許";
    EXPECT_EQ(run(utf16("STRINGTABLE\n" + big5 + "\nBEGIN\nEND")).result, 1);
    EXPECT_EQ(run(utf16("STRINGTABLE\n" + big5 + "許\nBEGIN\nEND")).result, 0);
    // Very long lines without any line end stay bounded.
    EXPECT_EQ(run(std::string(1 << 20, 'A')).result, 0);
    // After the mark, the same bytes pair up into half as many units, still far beyond the limit.
    EXPECT_EQ(run("\xFF\xFE" + std::string(1 << 20, 'A')).result, 0);
}

TEST(RCReader, DeepNestingAndMissingEndStayBounded) {
    std::string script;
    // Each round opens a dialog and a table inside it and closes neither, which leaves 40000
    // resources open at the end of the script. They are dropped without failing the read, so the
    // result is 1 with no items.
    for (int i = 0; i < 20000; ++i)
        script += "DIALOG 1 2 3 4 5\nBEGIN\nTEXT \"t\", 1, 0, 0, 1, 1\nSTRINGTABLE\n";
    Outcome out = run(script);
    EXPECT_EQ(out.result, 1);
    EXPECT_EQ(out.items, "");
    std::string ends;
    for (int i = 0; i < 20000; ++i)
        ends += "END\n";
    // The dialog has no BEGIN, so the first END already has nothing to close and the script is
    // rejected there.
    EXPECT_EQ(run("DIALOG 1 2 3 4 5\n" + ends).result, 0);
}

TEST(RCReader, NulByteEndsTheLineText) {
    // An array keeps the bytes after the NUL, which a string built from a plain pointer would
    // lose; sizeof minus 1 leaves out only the terminator. The closing quote is lost with the rest
    // of the line, so the caption ends at ab.
    static const char script[] = "STRINGTABLE\n1 \"ab\0cd\"\nBEGIN\nEND";
    EXPECT_EQ(run(std::string(script, sizeof script - 1)).items, "STRINGTABLE id=-1\n  TEXT id=1 cap=[ab]");
}

TEST(RCReader, OpenFromFilesAndItemAccess) {
    tilehall::test::TempDir dir;
    tilehall::test::writeFile(dir.file("Data/Regular/Dlg.txt"),
                              utf16("DIALOG 7 0 0 1 1\nBEGIN\nEND\nTEXT a, 1, 0, 0, 1, 1"));
    std::vector<std::string> logs;
    RC rc([&](const char* line) { logs.push_back(line); });

    // Letter case of the path does not matter, as on the target system.
    const std::string path = dir.path() + "/data/regular/dlg.TXT";
    ASSERT_EQ(rc.Open(path.c_str()), 1);
    ASSERT_EQ(rc.GetItemCount(), 2);
    EXPECT_EQ(rc.GetItem(0)->nId, 7);
    EXPECT_EQ(rc.GetItem(1)->nKind, RCK_TEXT);
    EXPECT_EQ(rc.GetItem(-1), nullptr);
    EXPECT_EQ(rc.GetItem(2), nullptr);

    EXPECT_EQ(rc.Open(nullptr), 0);
    EXPECT_EQ(rc.GetItemCount(), 2) << "a NULL path keeps the earlier items";

    // Unlike the NULL path, a missing file drops the earlier items. Neither failure writes a log
    // line.
    EXPECT_EQ(rc.Open((dir.path() + "/missing.txt").c_str()), 0);
    EXPECT_EQ(rc.GetItemCount(), 0);
    EXPECT_TRUE(logs.empty());

    rc.Clear();
    EXPECT_EQ(rc.GetItem(0), nullptr);
}

TEST(RCReader, BeginMarksDoNotLeakIntoTheNextScript) {
    RC rc([](const char*) {});
    // The first script ends with its BEGIN still open. If that mark survived, the END of the
    // second script would match it and close the table, giving 1 instead of 0.
    ASSERT_EQ(rc.OpenBytes("DIALOG 1 0 0 1 1\nBEGIN\n", "a"), 1);
    EXPECT_EQ(rc.OpenBytes("STRINGTABLE\n1 x\nEND\n", "b"), 0);
}

TEST(RCReader, ExceptionLeavesTheRCEmptyAndUsable) {
    std::vector<std::string> logs;
    RC rc([&](const char* line) { logs.push_back(line); });
    EXPECT_THROW(rc.OpenBytes("DIALOG 1 0 0 1 1\nBEGIN\nTEXT a, 1, 0, 0, 1, 1\nEND\nDIALOG 2 0 0 1 1\nTEXT "
                              "b\\, 1, 0, 0, 1, 1\n",
                              "x"),
                 SysError);
    EXPECT_EQ(rc.GetItemCount(), 0);
    // One line comes from each level the exception passes: StringInQuotes, ProcessLine, the reader
    // and the open call.
    EXPECT_EQ(logs.size(), 4u);
    EXPECT_EQ(rc.GetFailLine(), 6);
    EXPECT_EQ(rc.GetFailReason(), "String format error between quotes!");
    EXPECT_EQ(rc.OpenBytes("STRINGTABLE\nBEGIN\n1 a\nEND", "y"), 1);
    EXPECT_EQ(rc.GetItemCount(), 1);
}

TEST(RCReader, NotesTellWhatWasDropped) {
    RC rc([](const char*) {});
    rc.SetCollectNotes(true);
    ASSERT_EQ(rc.OpenBytes("DIALOG 1, 0, 0, 1, 1, 99\n"                     // 1 extra field
                           "STYLE GS_TABSTOP | GS_TABSTOPP\n"               // 2 unknown word
                           "MENU\n"                                         // 3 ignored line
                           "BEGIN now\n"                                    // 4 rest ignored
                           "TEXT \"a\", x1, 0, 0, 1, 1, GS_TABSTOP, more\n" // 5 not a number, extra field
                           "TEXT \"a#b\"\n" // 6 # inside quotes (then rejected? no: see below)
                           ,
                           "n"),
              0);
    std::vector<std::string> seen;
    for (const RCNote& n : rc.GetNotes())
        seen.push_back(std::to_string(n.nLine) + ": " + n.szText);
    const std::vector<std::string> expected = {
        "1: DIALOG fields after the fifth ignored",
        "2: style word GS_TABSTOPP unknown: ignored",
        "3: MENU line ignored",
        "4: rest of the BEGIN line ignored",
        "5: TEXT fields after the style value ignored",
        "5: \"x1\" is no decimal number: reads as 0",
        "6: '#' inside quotes cuts the line",
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(rc.GetFailLine(), 6);
    EXPECT_EQ(rc.GetFailReason(), "TEXT field 2 missing or empty");

    ASSERT_EQ(rc.OpenBytes("STRINGTABLE\n1 \"a\" b\n\nDIALOG 3 0 0 1 1\nBEGIN\n", "n"), 1);
    seen.clear();
    for (const RCNote& n : rc.GetNotes())
        seen.push_back(std::to_string(n.nLine) + ": " + n.szText);
    const std::vector<std::string> dropped = {"2: text after the closing quote ignored",
                                              "1: STRINGTABLE not closed by END: dropped",
                                              "4: DIALOG 3 not closed by END: dropped"};
    EXPECT_EQ(seen, dropped);
}

TEST(RCReader, NotesAreOffByDefault) {
    RC rc([](const char*) {});
    ASSERT_EQ(rc.OpenBytes("MENU\nDIALOG 1 0 0 1 1\nSTYLE FOO\n", "n"), 1);
    EXPECT_TRUE(rc.GetNotes().empty());
}

} // namespace
