// Each fixture script (UTF-8 here) is written as a CP950 file and as a UTF-16LE file
// and opened by path; its items must read as its ".items" file says.
#include <gtest/gtest.h>

#include <filesystem>

#include "RCTestSupport.h"
#include "TestEnv.h"

using namespace rctest;
namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = fs::path(TILEHALL_TEST_DIR) / "fixtures";

TEST(RCFixtures, OpenInBothEncodingsAsTheirItemsSay) {
    tilehall::test::TempDir dir;
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(kFixtures)) {
        // A script without an .items file beside it is skipped silently, so it tests nothing until
        // that file exists.
        if (entry.path().extension() != ".txt")
            continue;
        const fs::path itemsFile = fs::path(entry.path()).replace_extension(".items");
        if (!fs::exists(itemsFile))
            continue;
        std::string expected = tilehall::test::readFile(itemsFile.string());
        // Trailing line feeds go because describe ends without one, while a text file normally has
        // one.
        while (!expected.empty() && expected.back() == '\n')
            expected.pop_back();
        const std::string source = tilehall::test::readFile(entry.path().string());
        for (Encoding enc : {Encoding::Ansi, Encoding::Utf16}) {
            SCOPED_TRACE(entry.path().filename().string() + (enc == Encoding::Ansi ? " ansi" : " utf16"));
            // Both encodings use the same file name, so the second pass overwrites the first file
            // and opens the same path with other bytes.
            const std::string path = dir.file(entry.path().filename().string());
            tilehall::test::writeFile(path, encode(source, enc));
            std::vector<std::string> logs;
            RC rc([&](const char* line) { logs.push_back(line); });
            rc.SetCollectNotes(true);
            EXPECT_EQ(rc.Open(path.c_str()), 1) << rc.GetFailLine() << ": " << rc.GetFailReason();
            EXPECT_EQ(describe(rc), expected);
            // The message calls front() on the notes, which is valid only because gtest evaluates
            // it when the expectation fails, that is, when a note exists.
            EXPECT_TRUE(rc.GetNotes().empty())
                << rc.GetNotes().front().nLine << ": " << rc.GetNotes().front().szText;
            EXPECT_TRUE(logs.empty());
        }
        ++checked;
    }
    // Without this floor the test would pass on an empty fixture directory or when no .items file
    // is found.
    EXPECT_GE(checked, 3);
}

} // namespace
