/*
 * Feeds small resource scripts to the string, profile and speech tables and reads them back
 * through the lookup calls. The loader opens its scripts by paths relative to the current folder,
 * so the fixture moves the process into a temporary folder, and most tests write scripts there,
 * call LoadStringTables and then look ids up. The tables, the log path and the current folder are
 * shared by the whole process, so they are cleared or put back around each test. The last test
 * reads the generated runtime tree instead of scripts of its own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "CServiceClientW32.h"
#include "ErrorLog.h"
#include "ResourceScriptService.h"
#include "StringResource.h"
#include "StringTables.h"
#include "TestEnv.h"
#include "plat/Clock.h"
#include "plat/Text.h"

namespace {

using tilehall::test::readFile;
using tilehall::test::TempDir;
using tilehall::test::writeFile;

enum class Encoding { Ansi, Utf16 };

// Both encodings go through code page 950, so test text must consist of characters that page has.
// The UTF-16 form is little-endian and starts with the byte-order mark FF FE; the Ansi form is the
// bare CP950 bytes.
std::string encode(const std::string& utf8, Encoding enc) {
    std::string cp950 = plat::utf8ToCp950(utf8);
    if (enc == Encoding::Ansi)
        return cp950;
    return std::string("\xFF\xFE") + plat::cp950ToUtf16le(cp950);
}

// Runs in a working folder of its own with the tables empty, as before start-up.
class StringTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old folder must be saved before the change, since TearDown has no other way back to
        // it.
        m_old = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.path());
        ClearStringTables();
        m_oldLog = ModuleErrorLog().LogPath();
        SetLogPath(m_dir.file("ErrMsg.TXT").c_str());
    }
    void TearDown() override {
        ClearStringTables();
        SetLogPath(m_oldLog.c_str());
        // Runs before m_dir is destroyed, so the process no longer stands in the temporary folder
        // when that goes.
        std::filesystem::current_path(m_old);
    }
    void Write(const std::string& relative, const std::string& utf8, Encoding enc = Encoding::Utf16) {
        writeFile(m_dir.file(relative), encode(utf8, enc));
    }
    // Wraps the entries in a single block. END is appended directly, so the last entry has to
    // bring its own newline.
    void WriteStrings(const std::string& entries, Encoding enc = Encoding::Utf16) {
        Write("Data/ChineseTrad/string_unicode.txt", "STRINGTABLE\nBEGIN\n" + entries + "END\n", enc);
    }
    std::string Log() const { return readFile(m_dir.file("ErrMsg.TXT")); }

    TempDir m_dir;
    std::filesystem::path m_old;
    std::string m_oldLog;
};

TEST_F(StringTablesTest, FirstPairWinsAndFileOrderIsKept) {
    for (Encoding enc : {Encoding::Ansi, Encoding::Utf16}) {
        // Emptying the tables between the rounds makes the second count of 3 come from the UTF-16
        // file alone.
        ClearStringTables();
        WriteStrings("7 \"A\"\n9 \"B\"\n7 \"C\"\n", enc);
        LoadStringTables();
        // Duplicates stay in the table: id 7 appears at positions 0 and 2. The lookup stops at the
        // first match, so it returns "A" with length 1, the terminator not counted.
        ASSERT_EQ(StringTable().size(), 3u);
        EXPECT_EQ(StringTable()[0].id, 7);
        EXPECT_EQ(StringTable()[1].text, "B");
        EXPECT_EQ(StringTable()[2].text, "C");
        char buffer[16];
        EXPECT_EQ(LoadRCString(7, buffer, sizeof buffer), 1);
        EXPECT_STREQ(buffer, "A");
    }
}

TEST_F(StringTablesTest, OnlyTheFirstTopLevelItemIsRead) {
    Write("Data/ChineseTrad/string_unicode.txt",
          "STRINGTABLE\nBEGIN\n1 \"one\"\nEND\nSTRINGTABLE\nBEGIN\n2 \"two\"\nEND\n");
    LoadStringTables();
    ASSERT_EQ(StringTable().size(), 1u);
    char buffer[64];
    // Id 2 stands in the second block, which is not read, so the lookup falls through to the
    // host's own entry 2 and must return that text's length.
    EXPECT_EQ(LoadRCString(2, buffer, sizeof buffer), static_cast<int>(std::strlen(HostStringEntry(2))));
}

TEST_F(StringTablesTest, LoadRCStringCutsAtLengthMinusOne) {
    // 許 is B3 5C and 功 A5 5C: their trail bytes are backslashes, and stay whole.
    WriteStrings("1 \"0123456789\"\n2 \"ab許功\"\n");
    LoadStringTables();
    // The length is the whole buffer size, so at most length - 1 bytes are copied, and result
    // counts them without the terminator. Text 2 is 6 bytes in CP950. Length 6 leaves room for 5
    // bytes, which would split the last character, so 4 are copied; length 4 leaves room for 3, so
    // only "ab" fits.
    struct Case {
        int id;
        int length;
        int result;
        const char* text; // UTF-8
    } cases[] = {
        {1, 12, 10, "0123456789"}, {1, 11, 10, "0123456789"}, {1, 5, 4, "0123"}, {1, 1, 0, ""},
        {2, 7, 6, "ab許功"},       {2, 6, 4, "ab許"},         {2, 5, 4, "ab許"}, {2, 4, 2, "ab"},
        {2, 3, 2, "ab"},
    };
    for (const Case& c : cases) {
        char buffer[32];
        // The filler leaves no zero byte behind, so the text comparison holds only if the call
        // wrote a terminator itself.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(LoadRCString(c.id, buffer, c.length), c.result) << c.id << " " << c.length;
        EXPECT_EQ(std::string(buffer), plat::utf8ToCp950(c.text)) << c.id << " " << c.length;
    }

    // A length of zero or less writes nothing at all, unlike length 1 above, which still stores
    // the terminator. A null buffer also gives 0.
    char untouched[4] = "zz";
    EXPECT_EQ(LoadRCString(1, untouched, 0), 0);
    EXPECT_EQ(LoadRCString(1, untouched, -3), 0);
    EXPECT_STREQ(untouched, "zz");
    EXPECT_EQ(LoadRCString(1, nullptr, 16), 0);
}

TEST_F(StringTablesTest, LoadRCStringFallsBackToTheHostsOwnTexts) {
    WriteStrings("2 \"script title\"\n");
    LoadStringTables();
    char buffer[64];
    // The string table comes first, even for an id the host has.
    EXPECT_EQ(LoadRCString(2, buffer, sizeof buffer), 12);
    EXPECT_STREQ(buffer, "script title");

    const std::string own = plat::utf8ToCp950("請關閉上一個程式後再啟動");
    EXPECT_EQ(LoadRCString(14, buffer, sizeof buffer), static_cast<int>(own.size()));
    EXPECT_EQ(std::string(buffer), own);
    // The host's texts are cut the same way, never inside a character.
    EXPECT_EQ(LoadRCString(14, buffer, 6), 4);
    // A length of 6 leaves 5 bytes, enough for two double-byte characters, hence 4.
    EXPECT_EQ(std::string(buffer), own.substr(0, 4));

    // Old content makes the difference visible: an id found nowhere empties the buffer rather than
    // leaving it as it was.
    std::strcpy(buffer, "old");
    EXPECT_EQ(LoadRCString(999, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
}

TEST_F(StringTablesTest, ProfileLookupByKey) {
    Write("Data/Regular/rc_profile_unicode.txt",
          "STRINGTABLE\nBEGIN\n2300 \"dlg_login.txt\"\n2301 \"\"\n2300 \"later.txt\"\nEND\n", Encoding::Ansi);
    LoadStringTables();
    EXPECT_STREQ(GetProfileString(2300), "dlg_login.txt");
    // An entry with empty text gives a non-null empty string, while an id without an entry gives
    // null, so callers can tell the two apart.
    ASSERT_NE(GetProfileString(2301), nullptr);
    EXPECT_STREQ(GetProfileString(2301), "");
    EXPECT_EQ(GetProfileString(2302), nullptr);
    // The profile table is not a fallback of the string table, nor the other way round.
    char buffer[16];
    EXPECT_EQ(LoadRCString(2300, buffer, sizeof buffer), 0);
}

TEST_F(StringTablesTest, SpeechTablesByGenderToneAndIndex) {
    std::string male;
    // Each top-level block is one tone, in file order. Six are written although only tones 0 to 3
    // exist, so the surplus blocks must be ignored, as must the indexes 59 and -1, which lie just
    // outside 0 to 58.
    for (int tone = 0; tone < 6; ++tone) {
        male += "STRINGTABLE\nBEGIN\n";
        male += "0 \"m" + std::to_string(tone) + "_00.wav\"\n";
        male += "58 \"first.wav\"\n58 \"last.wav\"\n59 \"over.wav\"\n-1 \"under.wav\"\n";
        male += "END\n";
    }
    Write("Data/ChineseTrad/speech_file_table_male_unicode.txt", male);
    // A doubled backslash in the script is one in the name, so entry 4 reads ..\..\x.wav. Entries
    // 4 to 6 leave the folder by a parent step, a leading backslash and a drive letter. Entry 7 is
    // allowed because its two dots only begin a file name and are not a path step of their own.
    Write("Data/ChineseTrad/speech_file_table_female_unicode.txt",
          "STRINGTABLE\nBEGIN\n3 \"許功.wav\"\n4 \"..\\\\..\\\\x.wav\"\n5 \"\\\\x.wav\"\n6 \"C:x.wav\"\n"
          "7 \"voice\\\\..x.wav\"\nEND\n",
          Encoding::Ansi);
    LoadStringTables();

    for (int tone = 0; tone < 4; ++tone) {
        EXPECT_EQ(std::string(SpeechFileName(0, tone, 0)), "m" + std::to_string(tone) + "_00.wav");
        // A later entry of the same index replaces an earlier one.
        EXPECT_STREQ(SpeechFileName(0, tone, 58), "last.wav");
        // A valid slot without an entry gives an empty string; null is kept for a gender, tone or
        // index out of range, as checked below.
        EXPECT_STREQ(SpeechFileName(0, tone, 1), "");
    }
    EXPECT_EQ(SpeechFileName(0, 4, 0), nullptr);
    EXPECT_EQ(SpeechFileName(2, 0, 0), nullptr);
    EXPECT_EQ(SpeechFileName(0, 0, 59), nullptr);
    EXPECT_EQ(SpeechFileName(-1, 0, 0), nullptr);
    EXPECT_EQ(SpeechFileName(0, -1, 0), nullptr);
    EXPECT_EQ(SpeechFileName(0, 0, -1), nullptr);

    EXPECT_EQ(std::string(SpeechFileName(1, 0, 3)), plat::utf8ToCp950("許功.wav"));
    EXPECT_STREQ(SpeechFileName(1, 0, 7), "voice\\..x.wav");
    // Names that leave the sound folder are refused with a line each.
    for (int index : {4, 5, 6})
        EXPECT_STREQ(SpeechFileName(1, 0, index), "") << index;
    EXPECT_NE(Log().find("CServiceClientW32::LoadStringTables: speech file ..\\..\\x.wav outside "
                         ".\\Sound\\ChineseTrad refused!"),
              std::string::npos)
        << Log();
    // The female script has one block, so tone 1 has no entries even though index 3 is filled for
    // tone 0.
    EXPECT_STREQ(SpeechFileName(1, 1, 3), "");
}

TEST_F(StringTablesTest, MissingOrBrokenScriptsLeaveTheirTablesEmpty) {
    // A lone backslash makes the parser throw; start-up goes on without the table.
    Write("Data/Regular/rc_profile_unicode.txt", "STRINGTABLE\nBEGIN\n1 \"a\\\nEND\n");
    // This block never reaches its END. Its entry 0 is well formed, yet it must not turn up in the
    // table.
    Write("Data/ChineseTrad/speech_file_table_male_unicode.txt", "STRINGTABLE\nBEGIN\n0 \"a.wav\"\nTEXT x\n");
    EXPECT_NO_THROW(LoadStringTables());
    EXPECT_NE(Log().find("CServiceClientW32::OpenResourceScript(.\\Data\\Regular\\rc_profile_unicode.txt) "
                         "catch exception!"),
              std::string::npos)
        << Log();
    EXPECT_TRUE(StringTable().empty());
    EXPECT_TRUE(ProfileTable().empty());
    EXPECT_STREQ(SpeechFileName(0, 0, 0), "");
    EXPECT_STREQ(SpeechFileName(1, 3, 58), "");
    char buffer[8];
    EXPECT_EQ(LoadRCString(254, buffer, sizeof buffer), 0);
}

TEST_F(StringTablesTest, TheServiceObjectLoadsTheTablesAndSetsItsClockBase) {
    // Static, so that the lambda below can read it without a capture.
    static uint32_t now = 0;
    plat::setClockSource([] { return now; });
    WriteStrings("254 \"hello\"\n");
    Write("Data/Regular/rc_profile_unicode.txt", "STRINGTABLE\nBEGIN\n2300 \"dlg.txt\"\nEND\n");
    CServiceClientW32 service;
    // The service is built at time 0 and loads at 1000. Reading 25 at time 1025 shows that the
    // base is taken by LoadStringTables, not by the constructor.
    now = 1000;
    service.LoadStringTables();
    now = 1025;
    IServiceClient& s = service;
    EXPECT_EQ(s.ElapsedTime(), 25u);
    // The clock source is process-wide, so it is withdrawn before the first ASSERT that could
    // leave the test early.
    plat::setClockSource(nullptr);

    char buffer[16];
    EXPECT_EQ(s.LoadRCString(254, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "hello");
    EXPECT_STREQ(s.GetProfileString(2300), "dlg.txt");
    EXPECT_EQ(s.GetStaticId(), ID_STATIC);
    // The path uses backslashes and a file name in capitals, while the file was written in lower
    // case, so opening it depends on the platform's path mapping.
    ResourceScript* script = s.OpenResourceScript(".\\Data\\Regular\\RC_PROFILE_UNICODE.TXT");
    ASSERT_NE(script, nullptr);
    // Item 0 of the script is the STRINGTABLE block and its child 0 the first pair, whose id is
    // 2300. The script stays open until it is closed explicitly.
    EXPECT_EQ(s.GetItemId(s.GetChild(s.GetScriptItem(script, 0), 0)), 2300);
    s.CloseResourceScript(script);
}

TEST_F(StringTablesTest, TheShippedTablesHoldWhatTheHostReads) {
    const std::filesystem::path table = std::filesystem::path(TILEHALL_RUN_DIR) / "table";
    // Ungenerated data fails the test instead of skipping it, and does so before the folder
    // changes.
    if (!std::filesystem::exists(table / "Data/ChineseTrad/string_unicode.txt"))
        GTEST_FAIL() << "the runtime tree's data is not generated (the target rundata)";
    std::filesystem::current_path(table);
    LoadStringTables();
    char buffer[1024];
    for (int id = 254; id <= 267; ++id)
        EXPECT_GT(LoadRCString(id, buffer, sizeof buffer), 0) << "quick-chat text " << id;
    for (int id = 278; id <= 308; ++id)
        EXPECT_GT(LoadRCString(id, buffer, sizeof buffer), 0) << "trophy name " << id;
    // A length above 4 means that there is more to the name than an extension such as ".wav", so
    // each slot must hold a real name.
    for (int gender = 0; gender < kSpeechGenders; ++gender)
        for (int tone = 0; tone < kSpeechTones; ++tone)
            for (int index = 0; index < kSpeechIndexes; ++index)
                EXPECT_GT(std::strlen(SpeechFileName(gender, tone, index)), 4u) << gender << tone << index;
    // Three different values for gender, tone and index would expose a mix-up in their order.
    EXPECT_STREQ(SpeechFileName(1, 2, 43), "f2_43.wav");
}

} // namespace
