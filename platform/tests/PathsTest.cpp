/*
 * Checks how Windows-style paths in CP950 bytes become UTF-8 paths on the real file system.
 * Separators are converted, drive letters move into the state folder, and each component takes the
 * spelling found on disk if one matches without regard to case; a component without a match keeps
 * the caller's spelling. Most tests run a table of inputs and expected paths, after writing the
 * files that the lookup should find. Environment variables, the working folder and the path cache
 * belong to the whole process, so tests that change the first two put them back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "TestEnv.h"
#include "plat/Paths.h"
#include "plat/Text.h"

namespace fs = std::filesystem;
using tilehall::test::TempDir;
using tilehall::test::writeFile;

namespace {

// 0x5C is also the backslash, so a scan that does not step over two-byte characters would cut this
// one in half.
const std::string kXu = "\xB3\x5C";   // 許, trail byte 0x5C
const std::string kHall = "\xC6\x55"; // 廳, trail byte 'U'

mode_t modeOf(const std::string& p) {
    // Zeroed, so a failed stat gives mode 0 and the comparison with 0700 fails. The mask below
    // drops the file type bits.
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 0777;
}

// Sets or clears an environment variable for one scope.
class EnvOverride {
public:
    EnvOverride(const char* name, const char* value) : name_(name) {
        // The text is copied before the change, because setenv may make the pointer from getenv
        // invalid.
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvOverride() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name has to outlive the object; the tests pass literals.
    const char* name_;
    // Empty if the variable was not set, so the destructor removes it again instead of leaving it
    // set to an empty text.
    std::optional<std::string> old_;
};

// Runs of separators shrink to one, while a trailing one and a leading dot component stay. In the
// row with two 許 the bytes are B3 5C 5C B3 5C: only the second 5C is a separator, which gives
// 許/許.txt.
TEST(Paths, SeparatorsWhenNothingExists) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {".\\Data\\Regular\\x.bmp", "./Data/Regular/x.bmp"},
        {"..\\Picture\\DI160001.bmp", "../Picture/DI160001.bmp"},
        {"Data\\\\Regular/", "Data/Regular/"},
        {"a/b\\c", "a/b/c"},
        {kXu + "\\" + kXu + ".txt", "許/許.txt"},
        {"x" + kXu, "x許"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::nativePath(c.in), c.out) << c.in;
}

TEST(Paths, DriveLettersLiveInTheStateFolder) {
    std::string state = plat::stateDir();
    EXPECT_EQ(plat::nativePath("C:\\ErrMsg.TXT"), state + "/drive_c/ErrMsg.TXT");
    EXPECT_EQ(plat::nativePath("d:/logs\\a.txt"), state + "/drive_d/logs/a.txt");
    // Nothing here makes the folder by hand, so translating the path has to create it, open to its
    // owner only.
    EXPECT_TRUE(fs::is_directory(state + "/drive_c"));
    EXPECT_EQ(modeOf(state + "/drive_c"), 0700u);
    // A file written through the path is found again in any case.
    writeFile(plat::nativePath("C:\\ErrMsg.TXT"), "x");
    EXPECT_EQ(plat::nativePath("c:\\errmsg.txt"), state + "/drive_c/ErrMsg.TXT");
}

TEST(Paths, ComponentsAreFoundIgnoringCase) {
    TempDir dir;
    writeFile(dir.file("Data/Regular/Config.ini"), "");
    writeFile(dir.file("Data/ChineseTrad/許功蓋.txt"), "");
    writeFile(dir.file("Data/ChineseTrad/廳u.bmp"), "");
    // C6 75: what 廳 would be if its trail byte were folded like a 'U'.
    writeFile(dir.file("Data/ChineseTrad/" + plat::cp950ToUtf8("\xC6\x75")), "");
    const std::string b = dir.path();
    // A missing component does not stop the conversion: data\missing\config.ini gives
    // Data/missing/config.ini. Dot components are kept, not resolved. The row with only 廳 (C6 55)
    // must not find the file named C6 75, so it keeps its own spelling.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"DATA\\regular\\CONFIG.INI", b + "/Data/Regular/Config.ini"},
        {".\\data\\Regular\\config.ini", b + "/./Data/Regular/Config.ini"},
        {"data\\regular\\", b + "/Data/Regular/"},
        {"data\\chinesetrad\\" + plat::utf8ToCp950("許功蓋.TXT"), b + "/Data/ChineseTrad/許功蓋.txt"},
        {"data\\chinesetrad\\" + kHall + "U.BMP", b + "/Data/ChineseTrad/廳u.bmp"},
        {"data\\chinesetrad\\" + kHall, b + "/Data/ChineseTrad/廳"},
        {"data\\missing\\config.ini", b + "/Data/missing/config.ini"},
        {"Data\\Regular\\..\\REGULAR\\config.ini", b + "/Data/Regular/../Regular/Config.ini"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::nativePathUnder(b, c.in), c.out) << c.in;

    // Relative to the working folder, as the system's ".\" paths are.
    std::string old = fs::current_path();
    fs::current_path(b);
    EXPECT_EQ(plat::nativePath(".\\DATA\\Regular\\CONFIG.ini"), "./Data/Regular/Config.ini");
    // The checks above do not end the test when they fail, so the working folder is put back for
    // later tests in either case.
    fs::current_path(old);
}

TEST(Paths, ListingsFollowChangesInTheFolder) {
    TempDir dir;
    writeFile(dir.file("A/one.txt"), "");
    EXPECT_EQ(plat::nativePathUnder(dir.path(), "a\\ONE.TXT"), dir.path() + "/A/one.txt");
    // No match yet, so the caller's spelling comes back. The file written next has to be found
    // without a flush, so this miss must not be remembered.
    EXPECT_EQ(plat::nativePathUnder(dir.path(), "a\\TWO.TXT"), dir.path() + "/A/TWO.TXT");
    writeFile(dir.file("A/Two.txt"), "");
    EXPECT_EQ(plat::nativePathUnder(dir.path(), "a\\TWO.TXT"), dir.path() + "/A/Two.txt");
    fs::rename(dir.file("A/Two.txt"), dir.file("A/tWo.txt"));
    // After a rename the cache is flushed by hand before the new spelling is expected.
    plat::flushPathCache();
    EXPECT_EQ(plat::nativePathUnder(dir.path(), "a\\TWO.TXT"), dir.path() + "/A/tWo.txt");
}

TEST(Paths, ConfinedPathRefusesEscapes) {
    TempDir dir;
    writeFile(dir.file("Picture/DI160001.bmp"), "");
    // An empty result means refused. Any ".." component is enough, even in a/../b, which would
    // stay inside the folder. Rooted paths, drive letters, an empty path and an embedded NUL are
    // refused as well; that last input needs its explicit length, as the literal would otherwise
    // end at the NUL.
    struct Case {
        std::string in;
        std::optional<std::string> out;
    } cases[] = {
        {"picture\\di160001.BMP", dir.path() + "/Picture/DI160001.bmp"},
        {"a/b", dir.path() + "/a/b"},
        {kXu + "..", dir.path() + "/許.."}, // the 0x5C belongs to 許: no ".." component
        {".\\x", dir.path() + "/./x"},
        {"..\\x", std::nullopt},
        {"a\\..\\..\\x", std::nullopt},
        {"a/../b", std::nullopt},
        {"..", std::nullopt},
        {"\\etc\\passwd", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"C:\\x", std::nullopt},
        {"c:x", std::nullopt},
        {"", std::nullopt},
        {"\\", std::nullopt},
        {std::string("a\0b", 3), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::confinedPath(dir.path(), c.in), c.out) << c.in;
}

TEST(Paths, FileNameStartsAfterTheLastRealSeparator) {
    // The start is a byte index. For 許\許 the bytes are B3 5C 5C B3 5C and the name starts at 3. A
    // path ending in a separator gives its own length, so the name is empty. A lone lead byte at
    // the end must not make the scan step past the string.
    struct Case {
        std::string in;
        size_t start;
    } cases[] = {
        {"", 0},     {"a.txt", 0},      {"\\a", 1},       {"a\\b/c.txt", 4},
        {"a\\", 2},  {kXu + ".txt", 0}, {"d\\" + kXu, 2}, {kXu + "\\" + kXu, 3},
        {"\xB3", 0}, // a lone lead byte at the end
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::fileNameStart(c.in), c.start) << c.in;
}

TEST(Paths, UserFolders) {
    // The test environment has to set this variable, since a string cannot be built from a null
    // result.
    std::string root = std::getenv("TILEHALL_TEST_ROOT");
    {
        // Each block ends its override before the next begins. The folder does not have to exist:
        // runtimeDir() makes it with mode 0700.
        EnvOverride x("XDG_RUNTIME_DIR", (root + "/rt2").c_str());
        EXPECT_EQ(plat::runtimeDir(), root + "/rt2");
        EXPECT_EQ(modeOf(root + "/rt2"), 0700u);
    }
    {
        EnvOverride x("XDG_RUNTIME_DIR", nullptr);
        std::string dir = plat::runtimeDir();
        // rfind with position 0 tests for a prefix, so the folder name may go on after the user
        // id.
        EXPECT_EQ(dir.rfind("/tmp/tilehall-" + std::to_string(::getuid()), 0), 0u) << dir;
        EXPECT_EQ(modeOf(dir), 0700u);
    }
    {
        EnvOverride x("XDG_STATE_HOME", (root + "/st2").c_str());
        EXPECT_EQ(plat::stateDir(), root + "/st2/tilehall");
        EXPECT_EQ(modeOf(root + "/st2/tilehall"), 0700u);
    }
    {
        EnvOverride x("XDG_STATE_HOME", nullptr);
        // HOME counts only because XDG_STATE_HOME is unset in this block.
        EnvOverride h("HOME", (root + "/home2").c_str());
        EXPECT_EQ(plat::stateDir(), root + "/home2/.local/state/tilehall");
        EXPECT_TRUE(fs::is_directory(root + "/home2/.local/state/tilehall"));
    }
}

TEST(Paths, ExecutableDir) {
    std::string dir = plat::executableDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir[0], '/');
    // On Linux /proc/self/exe links to the running program, which gives a second way to find its
    // folder.
    EXPECT_EQ(fs::path(fs::read_symlink("/proc/self/exe")).parent_path().string(), dir);
}

} // namespace
