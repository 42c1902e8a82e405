/*
 * Parses small resource scripts from temporary files and reads the outcome back through the item
 * accessors. The main path converts a text with encode, writes it into a TempDir, opens it with
 * OpenResourceScript, walks it through GetScriptItem and GetChild, and ends with
 * CloseResourceScript. That walk runs once per Encoding value with the same expectations, so both
 * forms of the text must parse alike. The remaining tests cover refused scripts and their log
 * lines, the mapping from kinds to item types, the style masks and null arguments. The log path is
 * shared by the process, so the test that redirects it also puts it back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ErrorLog.h"
#include "ResourceScriptService.h"
#include "TestEnv.h"
#include "plat/Text.h"

namespace {

using tilehall::test::readFile;
using tilehall::test::TempDir;
using tilehall::test::writeFile;

enum class Encoding { Ansi, Utf16 };

// Both forms pass through CP950, so a test text may use just the characters that code page holds.
// The Utf16 form is that CP950 text converted once more.
std::string encode(const std::string& utf8, Encoding enc) {
    std::string cp950 = plat::utf8ToCp950(utf8);
    if (enc == Encoding::Ansi)
        return cp950;
    // FF FE is the byte order mark of little-endian UTF-16; the bytes after it carry no other sign
    // of their encoding.
    return std::string("\xFF\xFE") + plat::cp950ToUtf16le(cp950);
}

// In CP950 the second byte of each caption character is 5C, the backslash, so a parser that looked
// for escapes byte by byte would damage the caption. Four backslashes in this source are two in
// the script and one in the parsed file name.
const char* kDialog =
    "DIALOG 2300, 5, 6, 400, 300\n"
    "CAPTION \"許功蓋\"\n"
    "STYLE GS_CAPTION | GS_DRAGMOVE\n"
    "BORDER HORIZONTAL 3, 4, \"bd_h.bmp\"\n"
    "BORDER VERTICAL 1, 2, \"bd_v.bmp\"\n"
    "BEGIN\n"
    "PUSHBUTTON \"OK\", ID_OK, 10, 250, 80, 24, 7, \"Data\\\\btn_ok.bmp\", NOT GS_VISIBLE | GS_TABSTOP\n"
    "ANIMATION \"\", 101, 1, 2, 3, 4, 9, \"anim.bmp\"\n"
    "EDITBOX 102, 0, 0, 10, 10, \"edit.bmp\", GES_NUMBER | GES_WANTRETURN\n"
    "LISTBOX 103, 0, 0, 10, 10, \"list.bmp\", GLBS_SORT | GLBS_NOTIFY\n"
    "CHECKBOX \"c\", 104, 0, 0, 10, 10, \"check.bmp\", GBS_PUSHLIKE | GBS_AUTO3STATE\n"
    "SCROLLBAR 105, 0, 0, 10, 10, \"a.bmp\", \"b.bmp\", \"c.bmp\", \"d.bmp\"\n"
    "END\n"
    "STRINGTABLE\n"
    "BEGIN\n"
    "7 \"A, B\"\n"
    "END\n";

class ResourceScriptServiceTest : public ::testing::TestWithParam<Encoding> {};

TEST_P(ResourceScriptServiceTest, WalksTheItemTreeFieldByField) {
    TempDir dir;
    writeFile(dir.file("dlg.txt"), encode(kDialog, GetParam()));
    ResourceScript* script = OpenResourceScript(dir.file("dlg.txt").c_str());
    ASSERT_NE(script, nullptr);

    ASSERT_EQ(GetScriptItemCount(script), 2);
    // Two items give the indexes 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(GetScriptItem(script, 2), nullptr);
    EXPECT_EQ(GetScriptItem(script, -1), nullptr);

    RCItemNode* dialog = GetScriptItem(script, 0);
    EXPECT_EQ(GetItemType(dialog), SIT_DIALOG);
    EXPECT_EQ(GetItemId(dialog), 2300);
    EXPECT_EQ(std::string(GetItemCaption(dialog)), plat::utf8ToCp950("許功蓋"));
    // GS_VISIBLE is expected although the STYLE line does not name it: it is on by default, and
    // the push button below loses it through NOT GS_VISIBLE.
    EXPECT_EQ(GetItemStyle(dialog), GS_VISIBLE | GS_CAPTION | GS_DRAGMOVE);
    EXPECT_EQ(
        (std::vector<int>{GetItemX(dialog), GetItemY(dialog), GetItemWidth(dialog), GetItemHeight(dialog)}),
        (std::vector<int>{5, 6, 400, 300}));
    // border1 is the VERTICAL line whatever the order in the script.
    EXPECT_EQ(GetBorder1X(dialog), 1);
    EXPECT_EQ(GetBorder1Y(dialog), 2);
    EXPECT_STREQ(GetBorder1File(dialog), "bd_v.bmp");
    EXPECT_EQ(GetBorder2X(dialog), 3);
    EXPECT_EQ(GetBorder2Y(dialog), 4);
    EXPECT_STREQ(GetBorder2File(dialog), "bd_h.bmp");

    ASSERT_EQ(GetChildCount(dialog), 6);
    EXPECT_EQ(GetChild(dialog, -1), nullptr);
    EXPECT_EQ(GetChild(dialog, 6), nullptr);

    RCItemNode* button = GetChild(dialog, 0);
    EXPECT_EQ(GetItemType(button), SIT_PUSHBUTTON);
    EXPECT_EQ(GetItemId(button), ID_OK);
    // The number after the height lands in a different slot by control: 7 in Param6 for a push
    // button, 9 in Param5 for an animation.
    EXPECT_EQ(GetItemParam6(button), 7);
    EXPECT_STREQ(GetItemFile(button), "Data\\btn_ok.bmp");
    EXPECT_EQ(GetItemStyle(button), GS_TABSTOP);
    EXPECT_EQ(GetChildCount(button), 0);

    RCItemNode* animation = GetChild(dialog, 1);
    EXPECT_EQ(GetItemType(animation), SIT_ANIMATION);
    EXPECT_EQ(GetItemParam5(animation), 9);
    // An empty caption must be an empty string and not null, because null is the answer for a null
    // node.
    ASSERT_NE(GetItemCaption(animation), nullptr);
    EXPECT_STREQ(GetItemCaption(animation), "");
    EXPECT_STREQ(GetItemFile2(animation), "");

    EXPECT_EQ(GetItemType(GetChild(dialog, 2)), SIT_EDITBOX);
    EXPECT_EQ(GetItemEditStyle(GetChild(dialog, 2)), GES_NUMBER | GES_WANTRETURN);
    EXPECT_EQ(GetItemType(GetChild(dialog, 3)), SIT_LISTBOX);
    EXPECT_EQ(GetItemListStyle(GetChild(dialog, 3)), GLBS_SORT | GLBS_NOTIFY);
    EXPECT_EQ(GetItemType(GetChild(dialog, 4)), SIT_CHECKBOX);
    EXPECT_EQ(GetItemButtonStyle(GetChild(dialog, 4)), GBS_PUSHLIKE | GBS_AUTO3STATE);
    RCItemNode* scroll = GetChild(dialog, 5);
    // A scroll bar has no item type of its own, yet its node is kept as a child and its four file
    // names stay readable.
    EXPECT_EQ(GetItemType(scroll), SIT_NONE);
    EXPECT_STREQ(GetItemFile3(scroll), "c.bmp");
    EXPECT_STREQ(GetItemFile4(scroll), "d.bmp");

    RCItemNode* table = GetScriptItem(script, 1);
    EXPECT_EQ(GetItemType(table), SIT_STRINGTABLE);
    ASSERT_EQ(GetChildCount(table), 1);
    EXPECT_EQ(GetItemType(GetChild(table, 0)), SIT_TEXT);
    EXPECT_EQ(GetItemId(GetChild(table, 0)), 7);
    // The comma stands inside the quotes, so it belongs to the text and does not end it.
    EXPECT_STREQ(GetItemCaption(GetChild(table, 0)), "A, B");

    CloseResourceScript(script);
}

INSTANTIATE_TEST_SUITE_P(BothEncodings, ResourceScriptServiceTest,
                         ::testing::Values(Encoding::Ansi, Encoding::Utf16));

TEST(ResourceScriptService, MissingOrRejectedScriptsGiveNull) {
    TempDir dir;
    writeFile(dir.file("bad.txt"), "DIALOG 1 0 0 10 10\nBEGIN\nTEXT \"a\", 1, 0, 0, 1\nEND\n");
    const std::string oldLog = ModuleErrorLog().LogPath();
    SetLogPath(dir.file("ErrMsg.TXT").c_str());
    EXPECT_EQ(OpenResourceScript(nullptr), nullptr);
    EXPECT_EQ(OpenResourceScript(dir.file("missing.txt").c_str()), nullptr);
    EXPECT_EQ(OpenResourceScript(dir.file("bad.txt").c_str()), nullptr);
    // The path is put back before the first ASSERT, which could leave the test early.
    SetLogPath(oldLog.c_str());
    // The log names the file, the line and the parser's reason.
    const std::string log = readFile(dir.file("ErrMsg.TXT"));
    EXPECT_NE(log.find("OpenResourceScript: " + dir.file("missing.txt") +
                       " refused at line 0: cannot open the file"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("OpenResourceScript: " + dir.file("bad.txt") + " refused at line 3: "),
              std::string::npos)
        << log;

    // An empty script opens with no items; a table left open at the end is dropped.
    writeFile(dir.file("empty.txt"), "");
    writeFile(dir.file("open.txt"), "STRINGTABLE\nBEGIN\n1 \"a\"\n");
    for (const char* name : {"empty.txt", "open.txt"}) {
        ResourceScript* script = OpenResourceScript(dir.file(name).c_str());
        ASSERT_NE(script, nullptr) << name;
        EXPECT_EQ(GetScriptItemCount(script), 0);
        EXPECT_EQ(GetScriptItem(script, 0), nullptr);
        CloseResourceScript(script);
    }
}

TEST(ResourceScriptService, ItemTypesOfEveryKind) {
    const ScriptItemType expected[] = {
        SIT_DIALOG, SIT_MENU,      SIT_ACCELERATORS, SIT_ICON,     SIT_GRAPHIC, SIT_PUSHBUTTON,
        SIT_STATIC, SIT_ANIMATION, SIT_TEXT,         SIT_CHECKBOX, SIT_LISTBOX, SIT_COMBOBOX,
        SIT_SPIN,   SIT_EDITBOX,   SIT_STRINGTABLE,  SIT_NONE,     SIT_NONE,    SIT_VIEWER};
    // The array is indexed by kind, so a new kind without an entry here stops the build instead of
    // reading past the end.
    static_assert(std::size(expected) == RCK_COUNT);
    for (int kind = 0; kind < RCK_COUNT; ++kind)
        EXPECT_EQ(ScriptItemTypeOfKind(kind), expected[kind]) << RC::ClassName(kind);
    EXPECT_EQ(ScriptItemTypeOfKind(-1), SIT_NONE);
    EXPECT_EQ(ScriptItemTypeOfKind(RCK_COUNT), SIT_NONE);
}

TEST(ResourceScriptService, StylesAreMaskedToTheirBits) {
    RCItem item;
    // Each value has one bit more than its mask lets through: 0x1FF becomes 0xFF, 0x3F becomes
    // 0x1F, 0x7 becomes 0x3 and 0x1F becomes 0xF.
    item.dwStyle = 0x1FF;
    item.dwEditStyle = 0x3F;
    item.dwButtonStyle = 0x7;
    item.dwListStyle = 0x1F;
    RCItemNode node{&item, {}};
    EXPECT_EQ(GetItemStyle(&node), 0xFF);
    EXPECT_EQ(GetItemEditStyle(&node), 0x1F);
    EXPECT_EQ(GetItemButtonStyle(&node), 0x3);
    EXPECT_EQ(GetItemListStyle(&node), 0xF);
}

TEST(ResourceScriptService, NullArgumentsAnswerZeroOrNull) {
    using IntOp = int (*)(RCItemNode*);
    using TextOp = const char* (*)(RCItemNode*);
    for (IntOp op : {GetItemStyle, GetItemEditStyle, GetItemButtonStyle, GetItemListStyle, GetItemId,
                     GetItemX, GetItemY, GetItemWidth, GetItemHeight, GetItemParam5, GetItemParam6,
                     GetBorder1X, GetBorder1Y, GetBorder2X, GetBorder2Y, GetChildCount})
        EXPECT_EQ(op(nullptr), 0);
    for (TextOp op : {GetItemCaption, GetItemFile, GetItemFile2, GetItemFile3, GetItemFile4, GetBorder1File,
                      GetBorder2File})
        EXPECT_EQ(op(nullptr), nullptr);
    EXPECT_EQ(GetItemType(nullptr), SIT_NONE);
    EXPECT_EQ(GetChild(nullptr, 0), nullptr);
    EXPECT_EQ(GetScriptItemCount(nullptr), 0);
    EXPECT_EQ(GetScriptItem(nullptr, 0), nullptr);
    // These two calls return nothing to compare; the test is that they come back at all.
    CloseResourceScript(nullptr);
    FreeItem(nullptr);
    EXPECT_EQ(GetStaticId(), -1);
}

} // namespace
