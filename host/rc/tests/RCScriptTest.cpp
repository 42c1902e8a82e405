// Script text -> items, or failure with its log lines; every case runs as CP950 and
// as its UTF-16LE twin.
#include <gtest/gtest.h>

#include <cctype>

#include "RCTestSupport.h"

using namespace rctest;

namespace {

// One script and everything it must produce. The same row serves both encodings, so it has to
// describe a result that does not depend on how the script was stored, apart from the reader's
// name in the log lines.
struct Case {
    // Also becomes part of the test's name, where every character that is not a letter or digit
    // turns into an underscore. Two names that differ only in such characters would collide.
    const char* name;
    // Written as UTF-8 and converted by encode before the run. C++ escapes come off first: four
    // backslashes in the source are two in the script, which the parser then reads as one in the
    // caption.
    const char* script;
    int result; // 1 opened, 0 rejected, -1 threw
    // The text describe gives, one line for each item, children indented by two blanks, with no
    // line feed at the end. It is checked after a rejection as well: a table closed by END before
    // the bad line still has to be listed. After an exception it must be empty.
    const char* items;
    // Every log line in order, compared exactly, so an empty list demands silence. For an
    // exception the innermost function comes first. Rows name the ANSI reader; the test adapts the
    // lines for UTF-16.
    std::vector<std::string> logs;
};

// Two results need tracing. In TEXT "a,b", 1, 0, 0, 1, 1 the comma splits although it is quoted:
// the caption is a, the id field b" reads as 0, and 1,0,0,1 become the position and size. NOT
// clears the named style bit and the bits below it: GS_DRAGMOVE, GS_CAPTION and GS_TABSTOP make
// 0x39 with the default 0x10, and NOT GS_CAPTION leaves 0x30, so the tab stop goes too. A missing
// st is the default style, not zero, which shows as st=0x0.
const Case kCases[] = {
    {"minimal dialog",
     "DIALOG 2300, 0, 0, 400, 300\n"
     "CAPTION \"Title\"\n"
     "STYLE GS_CAPTION | GS_DRAGMOVE\n"
     "BORDER VERTICAL 0, 0, \"bd_v.bmp\"\n"
     "BEGIN\n"
     "PUSHBUTTON \"OK\", ID_OK, 10, 250, 80, 24, 0, \"btn_ok.bmp\", GS_TABSTOP\n"
     "TEXT \"Hello world\", 100, 10, 10, 200, 20\n"
     "END\n",
     1,
     "DIALOG id=2300 at=0,0,400,300 st=0x38 cap=[Title] b1=0,0,[bd_v.bmp]\n"
     "  PUSHBUTTON id=0 at=10,250,80,24 st=0x11 cap=[OK] f=[btn_ok.bmp]\n"
     "  TEXT id=100 at=10,10,200,20 cap=[Hello world]",
     {}},
    {"string table keeps commas",
     "STRINGTABLE\nBEGIN\n2 \"Caption text, commas fine\"\n14 \"Already running\"\nEND\n",
     1,
     "STRINGTABLE id=-1\n  TEXT id=2 cap=[Caption text, commas fine]\n  TEXT id=14 cap=[Already running]",
     {}},
    {"script table, entries before BEGIN",
     "SCRIPTTABLE ignored words\n7 \"A\"\nBEGIN\n9 B\nEND",
     1,
     "SCRIPTTABLE id=-1\n  TEXT id=7 cap=[A]\n  TEXT id=9 cap=[B]",
     {}},
    {"dialog fields by blanks", "DIALOG 5 1 2 3 4\nBEGIN\nEND\n", 1, "DIALOG id=5 at=1,2,3,4", {}},
    {"dialog empty and extra fields",
     "DIALOG 5,1,,2,\t3 ,4, 9 10\nBEGIN\nEND\n",
     1,
     "DIALOG id=5 at=1,2,3,4",
     {}},
    {"dialog with four fields", "DIALOG 5, 1, 2, 3\nBEGIN\nEND\n", 0, "", {}},
    {"dialog with nothing after it", "DIALOG\n", 0, "", {}},
    {"NOT GS_VISIBLE after GS_DISABLE clears everything",
     "PUSHBUTTON \"OK\", ID_OK, 1, 2, 3, 4, 5, \"b.bmp\", GS_DISABLE | NOT GS_VISIBLE\n",
     1,
     "PUSHBUTTON id=0 at=1,2,3,4 p6=5 st=0x0 cap=[OK] f=[b.bmp]",
     {}},
    {"STYLE NOT GS_RESIZE on 0x11",
     "DIALOG 1 0 0 1 1\nSTYLE GS_TABSTOP\nSTYLE NOT GS_RESIZE\nBEGIN\nEND\n",
     1,
     "DIALOG id=1 at=0,0,1,1",
     {}},
    {"NOT GS_HSCROLL still sets",
     "DIALOG 1 0 0 1 1\nSTYLE NOT GS_HSCROLL\nBEGIN\nEND\n",
     1,
     "DIALOG id=1 at=0,0,1,1 st=0x90",
     {}},
    {"two STYLE lines add up",
     "DIALOG 1 0 0 1 1\nSTYLE GS_CAPTION\nSTYLE GS_VSCROLL|GS_RESIZE\nBEGIN\nEND\n",
     1,
     "DIALOG id=1 at=0,0,1,1 st=0x5a",
     {}},
    {"empty STYLE line", "DIALOG 1 0 0 1 1\nSTYLE\nSTYLE   \nBEGIN\nEND\n", 1, "DIALOG id=1 at=0,0,1,1", {}},
    {"NOT rules",
     "DIALOG 1 0 0 1 1\nSTYLE GS_TABSTOP|GS_RESIZE|GS_DISABLE|GS_CAPTION\n"
     "STYLE NOT NOT GS_TABSTOP NOT FOO GS_HSCROLL NOT\nBEGIN\nEND\n",
     1,
     "DIALOG id=1 at=0,0,1,1 st=0x9e",
     {}},
    {"NOT GS_CAPTION keeps higher bits",
     "DIALOG 1 0 0 1 1\nSTYLE GS_DRAGMOVE|GS_CAPTION|GS_TABSTOP NOT GS_CAPTION\nBEGIN\nEND",
     1,
     "DIALOG id=1 at=0,0,1,1 st=0x30",
     {}},
    {"MENU and BEGIN inside a dialog, END closes the dialog",
     "DIALOG 1 0 0 1 1\nMENU whatever\nBEGIN\nEND\nTEXT \"t\", 2, 0, 0, 1, 1\n",
     1,
     "DIALOG id=1 at=0,0,1,1\nTEXT id=2 at=0,0,1,1 cap=[t]",
     {}},
    {"ignored classes build nothing", "ACCELERATORS\nICON x\nCOMBOBOX 1, 2\nMENU\n", 1, "", {}},
    {"Big5 trail 0x5C twice", "TEXT \"許功\", 1, 0, 0, 1, 1\n", 1, "TEXT id=1 at=0,0,1,1 cap=[許功]", {}},
    {"Big5 trail 0x5C before quote and escape",
     "STRINGTABLE\nBEGIN\n3 \"許\\\\功\"tail\n4 許\"\nEND\n",
     1,
     "STRINGTABLE id=-1\n  TEXT id=3 cap=[許\\功]\n  TEXT id=4 cap=[許]",
     {}},
    {"escapes",
     "STRINGTABLE\nBEGIN\n1 \"a\\\"b\\\\c\\nd\"\n2 \"x\" tail\n3 pre\"x\"\n4 plain text\n5 \"open\nEND\n",
     1,
     "STRINGTABLE id=-1\n  TEXT id=1 cap=[a\"b\\cnd]\n  TEXT id=2 cap=[x]\n  TEXT id=3 cap=[prex]\n"
     "  TEXT id=4 cap=[plain text]\n  TEXT id=5 cap=[open]",
     {}},
    {"# inside quotes cuts a table entry",
     "STRINGTABLE\nBEGIN\n5 \"a#b\"\nEND\n",
     1,
     "STRINGTABLE id=-1\n  TEXT id=5 cap=[a]",
     {}},
    {"# inside quotes cuts a control line", "TEXT \"a#b\", 1, 0, 0, 1, 1\n", 0, "", {}},
    {"comment on the last line without LF",
     "STRINGTABLE # the table\nBEGIN\n1 \"x\" # one\nEND # done",
     1,
     "STRINGTABLE id=-1\n  TEXT id=1 cap=[x]",
     {}},
    {"blank and comment-only lines",
     "\n   \n\t\n# nothing\n\nDIALOG 1 2 3 4 5\nBEGIN\n\nEND",
     1,
     "DIALOG id=1 at=2,3,4,5",
     {}},
    {"CR dropped anywhere", "DIA\rLOG 1 2 3 4 5\r\nBEGIN\r\nE\rND\r\n", 1, "DIALOG id=1 at=2,3,4,5", {}},
    {"comma in a control caption splits it",
     "TEXT \"a,b\", 1, 0, 0, 1, 1\n",
     1,
     "TEXT id=0 at=1,0,0,1 cap=[a]",
     {}},
    {"unquoted caption loses its spaces",
     "TEXT two words, 1, 0, 0, 1, 1\n",
     1,
     "TEXT id=1 at=0,0,1,1 cap=[twowords]",
     {}},
    {"quoted caption keeps its spaces",
     "TEXT \"two  words\" , 1, 0, 0, 1, 1\n",
     1,
     "TEXT id=1 at=0,0,1,1 cap=[two  words]",
     {}},
    {"empty caption in quotes", "STATIC \"\", 1, 0, 0, 1, 1\n", 1, "STATIC id=1 at=0,0,1,1", {}},
    {"empty caption field", "STATIC , 1, 0, 0, 1, 1\n", 0, "", {}},
    {"missing field", "STATIC \"a\", 1, 0, 0, 1\n", 0, "", {}},
    {"tab before a file stays in it",
     "GRAPHIC \"g\", 1, 0, 0, 1, 1,\t\"f.bmp\"\n",
     1,
     "GRAPHIC id=1 at=0,0,1,1 cap=[g] f=[\tf.bmp]",
     {}},
    {"tab before ID_CANCEL gives 0",
     "TEXT \"a\",\tID_CANCEL, 0, 0, 1, 1\n",
     1,
     "TEXT id=0 at=0,0,1,1 cap=[a]",
     {}},
    {"ID_CANCEL and an unknown id word",
     "TEXT \"a\", ID_CANCEL, 0, 0, 1, 1\nTEXT \"b\", IDC_FOO, 0, 0, 1, 1\nTEXT \"c\", ID_STATIC, 0, 0, 1, "
     "1\n",
     1,
     "TEXT id=1 at=0,0,1,1 cap=[a]\nTEXT id=0 at=0,0,1,1 cap=[b]\nTEXT id=-1 at=0,0,1,1 cap=[c]",
     {}},
    {"numbers read as atoi does",
     "TEXT \"a\", 12abc, -3, +4, x, 0007\n",
     1,
     "TEXT id=12 at=-3,4,0,7 cap=[a]",
     {}},
    {"int32 limits",
     "TEXT \"a\", 2147483647, -2147483648, 0, 0, 0\n",
     1,
     "TEXT id=2147483647 at=-2147483648,0,0,0 cap=[a]",
     {}},
    {"numbers beyond 32 bits saturate",
     "TEXT \"a\", 1, 2147483648, -99999999999, 0, 0\n",
     1,
     "TEXT id=1 at=2147483647,-2147483648,0,0 cap=[a]",
     {}},
    {"an entry id beyond 32 bits saturates",
     "STRINGTABLE\nBEGIN\n99999999999 \"a\"\nEND\n",
     1,
     "STRINGTABLE id=-1\n  TEXT id=2147483647 cap=[a]",
     {}},
    {"BORDER with three fields",
     "DIALOG 1 0 0 1 1\nBORDER VERTICAL 3, 4, \"v.bmp\"\nBORDER HORIZONTAL 5,6,\"h b.bmp\"\nBEGIN\nEND",
     1,
     "DIALOG id=1 at=0,0,1,1 b1=3,4,[v.bmp] b2=5,6,[h b.bmp]",
     {}},
    {"BORDER with four fields",
     "DIALOG 1 0 0 1 1\nBORDER VERTICAL 3, 4, \"v.bmp\", x\nBEGIN\nEND",
     0,
     "",
     {}},
    {"BORDER with a wrong second word",
     "DIALOG 1 0 0 1 1\nBORDER DIAGONAL 3, 4, \"v.bmp\"\nBEGIN\nEND",
     0,
     "",
     {}},
    {"BORDER without fields", "DIALOG 1 0 0 1 1\nBORDER VERTICAL\nBEGIN\nEND", 0, "", {}},
    {"CAPTION with a comma in quotes", "DIALOG 1 0 0 1 1\nCAPTION \"a,b\"\nBEGIN\nEND", 0, "", {}},
    {"CAPTION with a blank in quotes",
     "DIALOG 1 0 0 1 1\nCAPTION \"a b\"\nBEGIN\nEND",
     1,
     "DIALOG id=1 at=0,0,1,1 cap=[a b]",
     {}},
    {"CAPTION outside a dialog", "CAPTION \"x\"\n", 0, "", {}},
    {"STYLE inside a table", "STRINGTABLE\nSTYLE GS_TABSTOP\nEND\n", 0, "", {}},
    {"BEGIN with nothing open", "BEGIN\n", 0, "", {}},
    {"END without BEGIN", "STRINGTABLE\n1 \"a\"\nEND\n", 0, "", {}},
    {"entry with no table open", "1 \"a\"\n", 0, "", {}},
    {"entry inside a dialog", "DIALOG 1 0 0 1 1\n1 \"a\"\n", 0, "", {}},
    {"class names are case-sensitive", "dialog 1 0 0 1 1\n", 0, "", {}},
    {"items before a rejected line stay",
     "STRINGTABLE\nBEGIN\n1 a\nEND\nbogus\n",
     0,
     "STRINGTABLE id=-1\n  TEXT id=1 cap=[a]",
     {}},
    {"second BEGIN makes the second END close nothing",
     "DIALOG 1 0 0 1 1\nBEGIN\nBEGIN\nEND\nEND\n",
     0,
     "DIALOG id=1 at=0,0,1,1",
     {}},
    {"nested resources come out innermost first",
     "DIALOG 1 0 0 1 1\nBEGIN\nTEXT \"o\", 2, 0, 0, 1, 1\nSTRINGTABLE\nBEGIN\n3 \"i\"\nEND\nEND\n",
     1,
     "STRINGTABLE id=-1\n  TEXT id=3 cap=[i]\nDIALOG id=1 at=0,0,1,1\n  TEXT id=2 at=0,0,1,1 cap=[o]",
     {}},
    {"resource open at the end is dropped",
     "TEXT \"a\", 1, 0, 0, 1, 1\nDIALOG 2 0 0 1 1\nBEGIN\nTEXT \"b\", 3, 0, 0, 1, 1\n",
     1,
     "TEXT id=1 at=0,0,1,1 cap=[a]",
     {}},
    {"every control kind",
     "GRAPHIC \"g\", 1, 1, 2, 3, 4, \"g.bmp\", GS_HSCROLL\n"
     "ANIMATION \"a\", 2, 1, 2, 3, 4, 7, \"a.bmp\"\n"
     "CHECKBOX \"c\", 3, 1, 2, 3, 4, \"c.bmp\", GBS_AUTO3STATE | GBS_PUSHLIKE | NOT GS_TABSTOP\n"
     "LISTBOX 4, 1, 2, 3, 4, \"l.bmp\", GLBS_MULTIPLESEL GLBS_NOTIFY|GLBS_SORT|GLBS_WANTKEYBOARDINPUT\n"
     "LISTBOX 40, 1, 2, 3, 4, \"l.bmp\"\n"
     "SPIN 5, 1, 2, 3, 4, \"s1.bmp\", \"s2.bmp\"\n"
     "EDITBOX 6, 1, 2, 3, 4, \"e.bmp\", GES_READONLY|GES_CENTER|GES_RIGHT|GES_NUMBER|GES_WANTRETURN\n"
     "SCROLLBAR 7, 1, 2, 3, 4, \"1.bmp\", \"2.bmp\", \"3.bmp\", \"4.bmp\", GSBS_HORZ | NOT GS_VISIBLE\n"
     "VIEWER \"v\", 8, 1, 2, 3, 4, GS_VSCROLL, ignored, fields\n"
     "STATIC \"s\", 9, 1, 2, 3, 4\n",
     1,
     "GRAPHIC id=1 at=1,2,3,4 st=0x90 cap=[g] f=[g.bmp]\n"
     "ANIMATION id=2 at=1,2,3,4 p5=7 cap=[a] f=[a.bmp]\n"
     "CHECKBOX id=3 at=1,2,3,4 bs=0x3 cap=[c] f=[c.bmp]\n"
     "LISTBOX id=4 at=1,2,3,4 st=0x11 ls=0xf f=[l.bmp]\n"
     "LISTBOX id=40 at=1,2,3,4 st=0x11 f=[l.bmp]\n"
     "SPIN id=5 at=1,2,3,4 st=0x11 f=[s1.bmp] f2=[s2.bmp]\n"
     "EDITBOX id=6 at=1,2,3,4 st=0x11 es=0x1f f=[e.bmp]\n"
     "SCROLLBAR id=7 at=1,2,3,4 st=0x0 ss=0x3 f=[1.bmp] f2=[2.bmp] f3=[3.bmp] f4=[4.bmp]\n"
     "VIEWER id=8 at=1,2,3,4 st=0x50 cap=[v]\n"
     "STATIC id=9 at=1,2,3,4 cap=[s]",
     {}},
    {"LISTBOX with five fields logs",
     "LISTBOX 4, 1, 2, 3, 4\n",
     0,
     "",
     {"RC::ReadANSI: ParseArgvLISTBOX fail!"}},
    {"SPIN with six fields fails silently", "SPIN 5, 1, 2, 3, 4, \"s1.bmp\"\n", 0, "", {}},
    {"lone trailing backslash empties the RC",
     "STRINGTABLE\nBEGIN\n1 \"a\"\nEND\nSTRINGTABLE\n2 \"ab\\\n",
     -1,
     "",
     {"RC::StringInQuotes(\"ab\\) catch exception", "RC::ProcessLine(2) catch exception",
      "RC::ReadANSI(%p) catch exception", "RC::Open(t.txt) catch exception"}},
    {"lone backslash in a control caption",
     "TEXT a\\, 1, 0, 0, 1, 1\n",
     -1,
     "",
     {"RC::StringInQuotes(a\\) catch exception", "RC::ProcessLine(TEXT) catch exception",
      "RC::ReadANSI(%p) catch exception", "RC::Open(t.txt) catch exception"}},
    {"a file name of raw bytes names the script and its line",
     "STRINGTABLE\nBEGIN\nEND\nPUSHBUTTON \"OK\", ID_OK, 1, 2, 3, 4, 5, \"\x01\x7fim_triplet.bmp\"\n",
     1,
     "STRINGTABLE id=-1\nPUSHBUTTON id=0 at=1,2,3,4 p6=5 st=0x11 cap=[OK] f=[\x01\x7fim_triplet.bmp]",
     {"RC::Open(t.txt): line 4: file name \"\\x01\\x7Fim_triplet.bmp\" holds bytes that are no text"}},
    {"empty file", "", 1, "", {}},
};

// gtest finds this by argument-dependent lookup, so it has to stay in the same namespace as Case.
// Without it a failure would print the raw bytes of the struct instead of the row's name.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Holds no state of its own; each test gets one row paired with one encoding as its parameter.
class ScriptCases : public testing::TestWithParam<std::tuple<Case, Encoding>> {};

// Encodes the row's script, runs it once and compares result, items and logs. The checks are
// EXPECTs, so one run shows all the differences of a row together.
TEST_P(ScriptCases, GiveTheirItemsOrTheirFailure) {
    const auto& [c, enc] = GetParam();
    Outcome out = run(encode(c.script, enc));
    // A throw leaves no return value to compare, so the flag is looked at first and mapped to the
    // -1 used in the rows.
    const int result = out.threw ? -1 : out.result;
    EXPECT_EQ(result, c.result) << out.failReason;
    EXPECT_EQ(out.items, c.items);
    std::vector<std::string> logs = c.logs;
    // Only lines that begin with "RC::ReadANSI(" are renamed. The first 12 characters are the
    // name, so the parenthesis and what follows stay. "RC::ReadANSI: ParseArgvLISTBOX fail!" has a
    // colon there and is left alone: that message carries the ANSI name in both encodings, and
    // renaming it as well would make the UTF-16 run fail.
    if (enc == Encoding::Utf16)
        for (std::string& line : logs)
            if (line.rfind("RC::ReadANSI(", 0) == 0)
                line.replace(0, 12, "RC::ReadUnicode");
    EXPECT_EQ(out.logs, logs);
    if (result == 0) {
        EXPECT_GT(out.failLine, 0) << "a rejected line names its line";
    }
}

std::string caseName(const testing::TestParamInfo<std::tuple<Case, Encoding>>& info) {
    std::string name = std::get<0>(info.param).name;
    // gtest accepts only letters, digits and underscores in parameter names. The cast matters
    // because isalnum is undefined for negative values, which a plain char can hold for bytes
    // above 0x7F.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    // The suffix keeps the two runs of a row apart, as gtest requires unique names: "empty file"
    // gives empty_file_ansi and empty_file_utf16.
    return name + (std::get<1>(info.param) == Encoding::Ansi ? "_ansi" : "_utf16");
}

// Combine pairs every row with both encodings, so a row added to kCases runs twice without further
// registration. caseName replaces the default numeric suffixes, so a single row can be picked by
// name in a test filter.
INSTANTIATE_TEST_SUITE_P(RC, ScriptCases,
                         testing::Combine(testing::ValuesIn(kCases),
                                          testing::Values(Encoding::Ansi, Encoding::Utf16)),
                         caseName);

} // namespace
