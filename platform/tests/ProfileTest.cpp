/*
 * Checks reading and writing of INI files in the manner of the Win32 profile calls. The read and
 * write tables give each case a fresh folder and file, make one call and compare the bytes of the
 * buffer or of the file, so line ends, order and blanks count too. Writes go to a temporary file
 * that then replaces the real one, and the tests check that it is gone afterwards. The last test
 * uses the commit hook to stop a write just before the replacement.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "TestEnv.h"
#include "plat/Profile.h"

namespace fs = std::filesystem;
using tilehall::test::readFile;
using tilehall::test::TempDir;
using tilehall::test::writeFile;

namespace {

// The second byte equals 'U'. Folding case byte by byte would make this C6 75, another character,
// so the tables use that pair as a name that must not match.
const std::string kHall = "\xC6\x55"; // 廳

// A case without a file text runs against a missing file. A null section asks for the section
// names and a null key for the key names of a section.
struct ReadCase {
    const char* name;
    std::optional<std::string> file;
    const char* section;
    const char* key;
    const char* def;
    // Counts the ending NUL, as the call does. It stays below the 80 bytes of the real buffer, so
    // the byte just after it can be checked.
    uint32_t size;
    std::string expect; // buffer bytes up to the returned count
};

TEST(Profile, ReadsByWin32Rules) {
    const std::string settings = "[System Setting]\r\nBGM = OFF \r\nSoundEffect=\r\nQuoted=\"a b\"\r\n"
                                 "Long=abcdef\r\nBGM=ON\r\n;Chat=OFF\r\n[Local Setting]\r\nTone=2\r\n";
    // Cutting leaves room for the ending: abcdef in 4 bytes gives abc and a NUL, count 3. Name
    // lists end with two NULs, so a cut list returns size - 2: with 8 bytes the count is 6, which
    // is Alpha and its NUL. The B in that literal lies outside the given length of 6.
    const ReadCase cases[] = {
        {"missing file", std::nullopt, "System Setting", "BGM", "ON", 64, "ON"},
        {"keys and sections ignore case", settings, "system SETTING", "bgm", "ON", 64, "OFF"},
        {"first of two keys wins", settings, "System Setting", "BGM", "x", 64, "OFF"},
        {"empty value", settings, "System Setting", "SoundEffect", "ON", 64, ""},
        {"quotes removed", settings, "System Setting", "Quoted", "", 64, "a b"},
        {"cut to the buffer", settings, "System Setting", "Long", "", 4, "abc"},
        {"missing key", settings, "System Setting", "ChatBubble", "ON", 64, "ON"},
        {"comment is no key", settings, "System Setting", "Chat", "ON", 64, "ON"},
        {"key of another section", settings, "Local Setting", "BGM", "ON", 64, "ON"},
        {"null default", settings, "System Setting", "Nothing", nullptr, 64, ""},
        {"default loses trailing blanks", std::nullopt, "S", "K", "x  ", 64, "x"},
        {"key before any section", "BGM=OFF\r\n[A]\r\n", "A", "BGM", "ON", 64, "ON"},
        {"LF line ends", "[A]\nk=v\n", "a", "K", "", 64, "v"},
        {"Big5 section name", "[" + kHall + "]\r\nk=v\r\n", ("\xC6\x75"), "k", "none", 64, "none"},
        {"section names", "[A]\r\nx=1\r\n[ B ]\r\n", nullptr, nullptr, nullptr, 64, std::string("A\0B\0", 4)},
        {"key names", "[A]\r\nx=1\r\n;c\r\ny=\r\n[B]\r\nz=3\r\n", "a", nullptr, nullptr, 64,
         std::string("x\0y\0", 4)},
        {"names cut", "[Alpha]\r\n[Beta]\r\n", nullptr, nullptr, nullptr, 8, std::string("Alpha\0B", 6)},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::string path = dir.file("config.ini");
        if (c.file)
            writeFile(path, *c.file);
        char buf[80];
        // The filler shows writes past the given size: the byte at c.size has to be X after the
        // call.
        std::fill(std::begin(buf), std::end(buf), 'X');
        uint32_t n = plat::getPrivateProfileString(c.section, c.key, c.def, buf, c.size, path.c_str());
        // Built from the returned count, because name lists hold NULs in the middle.
        EXPECT_EQ(std::string(buf, n), c.expect) << c.name;
        EXPECT_EQ(buf[n], '\0') << c.name;
        EXPECT_EQ(buf[c.size], 'X') << c.name;
    }
}

TEST(Profile, ReadsIntegers) {
    TempDir dir;
    std::string path = dir.file("config.ini");
    writeFile(path,
              "[Local Setting]\r\nTone=3\r\nNeg=-1\r\nEmpty=\r\nWord=abc\r\nMixed=12ab\r\nPlus= +5 \r\n");
    // An empty value gives the default, as a missing key does, but a value without leading digits
    // gives 0 and not the default. Digits count up to the first other character, so 12ab gives 12.
    struct Case {
        const char* key;
        int def, expect;
    } cases[] = {{"Tone", 0, 3},   {"Neg", 0, -1}, {"Empty", 7, 7},  {"Word", 7, 0},
                 {"Mixed", 0, 12}, {"Plus", 0, 5}, {"Missing", 9, 9}};
    for (const auto& c : cases)
        EXPECT_EQ(plat::getPrivateProfileInt("local setting", c.key, c.def, path.c_str()), c.expect) << c.key;
    EXPECT_EQ(plat::getPrivateProfileInt("Local Setting", "Tone", 4, dir.file("none.ini").c_str()), 4);
}

// A null value deletes the key, and a null key with it deletes the section. If after is empty, no
// file may exist at the end.
struct WriteCase {
    const char* name;
    std::optional<std::string> before;
    const char* section;
    const char* key;
    const char* value;
    bool ok;
    std::optional<std::string> after;
};

TEST(Profile, WritesKeepOtherLines) {
    // A new file gets CRLF and an existing one keeps its own line ends. A new key goes after the
    // last line of its section that is not blank, so z=3 lands before the empty line above [B]. A
    // replaced line keeps the key's spelling but loses the blanks around the equals sign. A value
    // with a line break is refused, since it could start a new section in the file.
    const WriteCase cases[] = {
        {"creates file and section", std::nullopt, "System Setting", "BGM", "OFF", true,
         "[System Setting]\r\nBGM=OFF\r\n"},
        {"replaces value, keeps the key's case", "[System Setting]\r\nBGM = ON\r\nChatBubble=ON\r\n",
         "system setting", "bgm", "OFF", true, "[System Setting]\r\nBGM=OFF\r\nChatBubble=ON\r\n"},
        {"adds key at the section's end, LF kept", "; mine\n[A]\nx=1\n\n[B]\ny=2\n", "A", "z", "3", true,
         "; mine\n[A]\nx=1\nz=3\n\n[B]\ny=2\n"},
        {"adds key to an empty section", "[A]\r\n\r\n[B]\r\n", "a", "k", "v", true,
         "[A]\r\nk=v\r\n\r\n[B]\r\n"},
        {"adds section after a last line without end", "[A]\nx=1", "B", "y", "2", true,
         "[A]\nx=1\n[B]\ny=2\n"},
        {"adds key after a last line without end", "[A]\r\nx=1", "A", "y", "2", true,
         "[A]\r\nx=1\r\ny=2\r\n"},
        {"deletes a key", "[A]\r\nx=1\r\ny=2\r\n", "A", "X", nullptr, true, "[A]\r\ny=2\r\n"},
        {"deletes a section", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n", "a", nullptr, nullptr, true, "[B]\r\ny=2\r\n"},
        {"deleting from a missing file creates nothing", std::nullopt, "A", "x", nullptr, true, std::nullopt},
        {"Big5 names match exactly", "[" + kHall + "]\r\nk=1\r\n", "\xC6\x75", "k", "2", true,
         "[" + kHall + "]\r\nk=1\r\n[\xC6\x75]\r\nk=2\r\n"},
        {"empty value", "[A]\r\nx=1\r\n", "A", "x", "", true, "[A]\r\nx=\r\n"},
        {"line break refused", "[A]\r\nx=1\r\n", "A", "x", "2\r\n[B]", false, "[A]\r\nx=1\r\n"},
        {"null section refused", "[A]\r\n", nullptr, "x", "1", false, "[A]\r\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::string path = dir.file("config.ini");
        if (c.before)
            writeFile(path, *c.before);
        EXPECT_EQ(plat::writePrivateProfileString(c.section, c.key, c.value, path.c_str()), c.ok) << c.name;
        if (c.after)
            EXPECT_EQ(readFile(path), *c.after) << c.name;
        else
            EXPECT_FALSE(fs::exists(path)) << c.name;
        // Nothing left behind by the temporary file.
        size_t files = 0;
        for (auto& e : fs::directory_iterator(dir.path()))
            files += e.is_regular_file();
        EXPECT_EQ(files, c.after ? 1u : 0u) << c.name;
    }
}

TEST(Profile, SystemPathsAndReadBack) {
    TempDir dir;
    std::string old = fs::current_path();
    fs::current_path(dir.path());
    writeFile("Data/Regular/config.ini", "[System Setting]\r\nBGM=ON\r\n");
    // Differs from the file on disk in case and separators. The write has to change that file and
    // not create a second one beside it, as the byte comparison below shows.
    const char* file = ".\\DATA\\regular\\CONFIG.ini";
    EXPECT_TRUE(plat::writePrivateProfileString("Local Setting", "Tone", "-1", file));
    EXPECT_EQ(plat::getPrivateProfileInt("Local Setting", "Tone", 0, file), -1);
    EXPECT_EQ(plat::profileString("SYSTEM SETTING", "bgm", "x", file), "ON");
    EXPECT_EQ(readFile("Data/Regular/config.ini"),
              "[System Setting]\r\nBGM=ON\r\n[Local Setting]\r\nTone=-1\r\n");
    // A folder that does not exist is not created.
    EXPECT_FALSE(plat::writePrivateProfileString("A", "x", "1", ".\\Missing\\config.ini"));
    EXPECT_FALSE(fs::exists("Missing"));
    // Put back because later tests share the working folder.
    fs::current_path(old);
}

TEST(Profile, InterruptedWriteKeepsTheOldFile) {
    TempDir dir;
    std::string path = dir.file("config.ini");
    const std::string old = "[System Setting]\r\nBGM=ON\r\n";
    writeFile(path, old);
    // Static, so the lambda can reach it without a capture.
    static std::string seenTemp;
    // Runs when the temporary file is complete but has not yet replaced the real one. Returning
    // false makes the write fail at that point.
    plat::setProfileCommitHook([](const char* temp, const char*) {
        seenTemp = readFile(temp);
        return false;
    });
    EXPECT_FALSE(plat::writePrivateProfileString("System Setting", "BGM", "OFF", path.c_str()));
    // The hook stays set between calls; left in place it would also stop the write at the end of
    // this test.
    plat::setProfileCommitHook(nullptr);
    EXPECT_EQ(seenTemp, "[System Setting]\r\nBGM=OFF\r\n"); // the new file was complete
    EXPECT_EQ(readFile(path), old);
    // A single entry means that the refused write removed its temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    EXPECT_TRUE(plat::writePrivateProfileString("System Setting", "BGM", "OFF", path.c_str()));
    EXPECT_EQ(plat::profileString("System Setting", "BGM", "", path), "OFF");
}

} // namespace
