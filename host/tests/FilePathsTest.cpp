// Splitting and joining paths of the system, the folders and the existence test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FilePaths.h"
#include "TestEnv.h"
#include "tests/LogCapture.h"

namespace {

struct Parts {
    std::string drive, dir, fname, ext;
};

Parts split(const char* path) {
    // None of these buffers is initialised, so the strings built from them below rely on SplitPath
    // ending every output it is given, even for a part the path does not have.
    char drive[kMaxDrive], dir[kMaxDir], fname[kMaxFName], ext[kMaxExt];
    SplitPath(path, drive, dir, fname, ext);
    return {drive, dir, fname, ext};
}

// Joined again, the four parts give the input back, because the folder keeps its last separator
// and the extension keeps its dot. The long folder is the exception: its 301 characters with the
// separator are cut to 255, leaving one byte of kMaxDir for the terminator.
TEST(FilePathsTest, SplitPathTable) {
    const std::string longDir(300, 'd');
    const struct {
        std::string path;
        Parts want;
    } cases[] = {
        {".\\Data\\Regular\\config.ini", {"", ".\\Data\\Regular\\", "config", ".ini"}},
        {"C:\\dir\\sub/file.tar.gz", {"C:", "\\dir\\sub/", "file.tar", ".gz"}},
        {"c:name", {"c:", "", "name", ""}},
        {"name", {"", "", "name", ""}},
        {"dir.d\\name", {"", "dir.d\\", "name", ""}},
        {"file.", {"", "", "file", "."}},
        {".hidden", {"", "", "", ".hidden"}},
        {"folder\\", {"", "folder\\", "", ""}},
        {"", {"", "", "", ""}},
        // 許 is B3 5C: its trail byte is not a separator.
        {"\xB3\x5C\\a.txt", {"", "\xB3\x5C\\", "a", ".txt"}},
        {"x\\\xB3\x5C.bmp", {"", "x\\", "\xB3\x5C", ".bmp"}},
        {longDir + "\\f.e", {"", std::string(255, 'd'), "f", ".e"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Parts got = split(c.path.c_str());
        EXPECT_EQ(got.drive, c.want.drive);
        EXPECT_EQ(got.dir, c.want.dir);
        EXPECT_EQ(got.fname, c.want.fname);
        EXPECT_EQ(got.ext, c.want.ext);
    }
}

TEST(FilePathsTest, SplitPathSkipsNullOutputsAndMayOverwriteItsInput) {
    // The old content shows that a null path still empties the outputs it is given rather than
    // leaving them alone.
    char fname[kMaxFName] = "untouched";
    SplitPath("a\\b.c", nullptr, nullptr, nullptr, nullptr);
    SplitPath(nullptr, nullptr, nullptr, fname, nullptr);
    EXPECT_STREQ(fname, "");

    // Input and folder output share one buffer. Storing "folder\" puts a terminator over the 'n'
    // of the name, yet the extension behind it must still come out right.
    char buffer[kMaxDir] = "folder\\name.ext";
    char ext[kMaxExt];
    SplitPath(buffer, nullptr, buffer, nullptr, ext);
    EXPECT_STREQ(buffer, "folder\\");
    EXPECT_STREQ(ext, ".ext");
}

// MakePath adds a colon, folder separator or dot where the part lacks one, so "C" and "C:" give
// the same result. Null and empty parts add nothing, not even their separator.
TEST(FilePathsTest, MakePathTable) {
    const struct {
        const char *drive, *dir, *fname, *ext;
        const char* want;
    } cases[] = {
        {nullptr, ".\\Data\\Regular", "config", "txt", ".\\Data\\Regular\\config.txt"},
        {"C", "\\dir", "f", ".e", "C:\\dir\\f.e"},
        {"C:", "\\dir\\", "f", "e", "C:\\dir\\f.e"},
        {"", "dir/", "f", "", "dir/f"},
        {nullptr, nullptr, "f", nullptr, "f"},
        {nullptr, "", "", "txt", ".txt"},
        {nullptr, "\xB3\x5C", "a", "b", "\xB3\x5C\\a.b"}, // 許 ends in 5C but needs its separator
        {nullptr, nullptr, nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        // Old text in the buffer makes the all-null row prove that an empty string is really
        // written.
        char path[kMaxPath] = "garbage";
        MakePath(path, c.drive, c.dir, c.fname, c.ext);
        EXPECT_STREQ(path, c.want);
    }
}

// The folder is read from the buffer that receives the result, so writing the result must not
// destroy the folder before it has been used.
TEST(FilePathsTest, MakePathIntoItsOwnFolderBuffer) {
    char buffer[kMaxPath] = ".\\Data\\ChineseTrad";
    MakePath(buffer, nullptr, buffer, "string_unicode", "txt");
    EXPECT_STREQ(buffer, ".\\Data\\ChineseTrad\\string_unicode.txt");
}

TEST(FilePathsTest, MakePathRefusesWhatDoesNotFit) {
    LogCapture log;
    const std::string name(250, 'n');
    // The 16 spare bytes keep a write just past kMaxPath inside the array, and the fill makes any
    // stray write visible.
    char path[kMaxPath + 16];
    std::memset(path, 'x', sizeof path);
    MakePath(path, nullptr, "folder", name.c_str(), "txt"); // 261 characters
    EXPECT_STREQ(path, "");
    // A refused path changes the first byte and leaves the next one, so no partial path is left
    // behind.
    EXPECT_EQ(path[1], 'x');
    EXPECT_EQ(log.lines().size(), 1u);

    // 255 letters, the added dot and "txt" make 259, which with the terminator fills kMaxPath
    // exactly.
    const std::string fits(255, 'n');
    MakePath(path, nullptr, nullptr, fits.c_str(), "txt"); // 259 characters: the longest accepted
    EXPECT_EQ(std::strlen(path), 259u);
}

TEST(FilePathsTest, SplitThenMakeGivesThePathBack) {
    for (const char* p : {".\\Data\\Regular\\st_taiwan.txt", "C:\\ErrMsg.TXT", "..\\Picture\\DI160001.bmp",
                          "noext", "a/b/c.d.e"}) {
        char drive[kMaxDrive], dir[kMaxDir], fname[kMaxFName], ext[kMaxExt], path[kMaxPath];
        SplitPath(p, drive, dir, fname, ext);
        MakePath(path, drive, dir, fname, ext);
        EXPECT_STREQ(path, p);
    }
}

TEST(FilePathsTest, FoldersAndLimits) {
    EXPECT_STREQ(LocalDataFolder(), ".\\Data\\ChineseTrad");
    EXPECT_STREQ(DataFolder(), ".\\Data\\Regular");
    EXPECT_STREQ(LocalSoundFolder(), ".\\Sound\\ChineseTrad");
    EXPECT_STREQ(SoundFolder(), ".\\Sound\\Regular");
    // On char pointers this compares addresses: repeated calls must return the same string, not an
    // equal copy.
    EXPECT_EQ(DataFolder(), DataFolder());
    // The limits are buffer sizes that include the terminator, so a drive of 3 holds "C:".
    EXPECT_EQ(MaxPath(), 260);
    EXPECT_EQ(MaxDrive(), 3);
    EXPECT_EQ(MaxDir(), 256);
    EXPECT_EQ(MaxFName(), 256);
    EXPECT_EQ(MaxExt(), 256);
}

// A folder matches by its name but not with a trailing separator, and a wildcard needs at least
// one match. Both kinds of slash are accepted.
TEST(FilePathsTest, FileExistsMatchesFilesFoldersAndPatternsIgnoringCase) {
    tilehall::test::TempDir dir;
    tilehall::test::writeFile(dir.file("Data/Regular/Config.ini"), "x");
    const std::string base = dir.path();
    const struct {
        std::string path;
        int want;
    } cases[] = {
        {base + "/Data/Regular/Config.ini", 1},
        {base + "\\data\\regular\\CONFIG.INI", 1},
        {base + "/Data/Regular/*.ini", 1},
        {base + "/Data/Regular/conf?g.*", 1},
        {base + "/Data/Regular", 1},
        {base + "\\DATA\\regular", 1},
        {base + "/Data/Regular/", 0},
        {base + "/Data/Regular/Config.ini/", 0},
        {base + "/Data/Regular/*.txt", 0},
        {base + "/Data/Regular/missing.ini", 0},
        {base + "/Missing/Config.ini", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileExists(c.path.c_str()), c.want);
    }
    EXPECT_EQ(FileExists(nullptr), 0);
}

} // namespace
