/*
 * Checks how Windows-style module names become shared library files and how those are loaded. The
 * fixture copies one prebuilt test library into a temporary tree, and the tests load it relative
 * to the table folder, call an export through its address and unload it. A load has to succeed or
 * fail purely by whether the file lies at the mapped path, and failures are explained through
 * lastLibraryError.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestEnv.h"
#include "plat/Library.h"
#include "plat/Paths.h"

namespace fs = std::filesystem;
using tilehall::test::TempDir;

namespace {

// The layout of the runtime tree: the lobby's folder and the table folder below it.
class LibraryTree : public ::testing::Test {
protected:
    // Puts a working copy of the test library in the folder, creating it if needed. The file name
    // is the one "PlatTestLib.dll" maps to.
    void place(const std::string& folder) {
        fs::create_directories(folder);
        fs::copy_file(PLAT_TESTLIB, folder + "/libPlatTestLib.so", fs::copy_options::overwrite_existing);
    }
    // Returns -1 when the export is missing, which cannot be confused with the expected 4242.
    int call(plat::HMODULE_ m) {
        auto fn = reinterpret_cast<int (*)()>(plat::getProcAddress(m, "platTestValue"));
        return fn ? fn() : -1;
    }
    // Must stay first: members are initialised in this order, and both paths below are built from
    // it.
    TempDir dir;
    std::string lobby = dir.path();
    std::string table = dir.path() + "/table";
};

TEST_F(LibraryTree, SystemNamesMapBesideTheBase) {
    fs::create_directories(table);
    // Backslashes turn into slashes, a .dll ending is dropped in either case, and the last part
    // gains lib and .so. A drive, a leading backslash or an empty name gives an empty path.
    struct Case {
        std::string name, path;
    } cases[] = {
        {"QorRes.dll", table + "/libQorRes.so"},
        {"..\\QorRes.dll", table + "/../libQorRes.so"},
        {"Skoltar", table + "/libSkoltar.so"},
        {"plugins\\X.DLL", table + "/plugins/libX.so"},
        {"C:\\QorRes.dll", ""},
        {"\\QorRes.dll", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::libraryPath(table, c.name), c.path) << c.name;
}

TEST_F(LibraryTree, ParentFirstThenBeside) {
    place(table);
    // The first candidate is missing, the second is found beside the base.
    EXPECT_EQ(plat::loadLibraryFrom(table, "..\\PlatTestLib.dll"), nullptr);
    // The message names the mapped file, not the Windows name that was asked for.
    EXPECT_NE(plat::lastLibraryError().find("libPlatTestLib.so"), std::string::npos);
    plat::HMODULE_ m = plat::loadLibraryFrom(table, "PlatTestLib.dll");
    ASSERT_NE(m, nullptr) << plat::lastLibraryError();
    EXPECT_EQ(call(m), 4242);
    EXPECT_EQ(plat::getProcAddress(m, "noSuchExport"), nullptr);
    EXPECT_TRUE(plat::freeLibrary(m));

    // The same parent-relative name that failed above now finds a file.
    place(lobby);
    m = plat::loadLibraryFrom(table, "..\\platTESTlib.DLL"); // names ignore case, as on Windows
    ASSERT_NE(m, nullptr) << plat::lastLibraryError();
    EXPECT_EQ(call(m), 4242);
    EXPECT_TRUE(plat::freeLibrary(m));
    EXPECT_FALSE(plat::freeLibrary(nullptr));
    EXPECT_EQ(plat::getProcAddress(nullptr, "platTestValue"), nullptr);
}

TEST_F(LibraryTree, NeverASearchPath) {
    place(lobby);
    // Present on the library path and in the working folder, but not beside the base.
    fs::create_directories(table);
    setenv("LD_LIBRARY_PATH", lobby.c_str(), 1);
    // The working folder and the environment belong to the whole process, so both are put back at
    // the end for later tests.
    std::string old = fs::current_path();
    fs::current_path(lobby);
    EXPECT_EQ(plat::loadLibraryFrom(table, "PlatTestLib.dll"), nullptr);
    // Without a base there is nothing to find, unless a copy lies beside the executable. Then a
    // successful load would say nothing about search paths.
    if (!fs::exists(plat::executableDir() + "/libPlatTestLib.so")) {
        EXPECT_EQ(plat::loadLibrary("PlatTestLib.dll"), nullptr);
    }
    fs::current_path(old);
    unsetenv("LD_LIBRARY_PATH");
}

TEST_F(LibraryTree, BrokenLibraryIsRefused) {
    fs::create_directories(table);
    // The file sits at exactly the path "Broken.dll" maps to, so the refusal comes from its
    // contents.
    tilehall::test::writeFile(table + "/libBroken.so", "not an ELF file");
    EXPECT_EQ(plat::loadLibraryFrom(table, "Broken.dll"), nullptr);
    EXPECT_FALSE(plat::lastLibraryError().empty());
}

} // namespace
