#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "TableDataCheck.h"
#include "TestEnv.h"

namespace fs = std::filesystem;

namespace {

using tilehall::test::TempDir;
using tilehall::test::writeFile;

const fs::path kTable = fs::path(TILEHALL_RUN_DIR) / "table";

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The generated set, hard-linked into a temp folder; a file to break is replaced,
// never written through its link.
struct SetCopy {
    TempDir dir;
    SetCopy() {
        fs::copy(kTable / "Data", fs::path(dir.path()) / "Data", fs::copy_options::recursive | fs::copy_options::create_hard_links);
    }
    void replace(const std::string& rel, const std::string& bytes) {
        fs::remove(fs::path(dir.path()) / rel);
        writeFile((fs::path(dir.path()) / rel).string(), bytes);
    }
    std::vector<std::string> problems() {
        std::vector<std::string> lines;
        for (const TableDataProblem& p : CheckTableData(fs::path(dir.path())))
            lines.push_back(FormatTableProblem(p));
        return lines;
    }
};

TEST(TableDataCheck, GeneratedSetIsWhole) {
    const auto problems = CheckTableData(kTable);
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : FormatTableProblem(problems[0]));
}

TEST(TableDataCheck, NamesTheBrokenFile) {
    const std::string script = "Data/Regular/opposition_ExposedSuit0302/opposition_ExposedSuit0302.txt";
    const std::string alpha = "Data/Regular/discard/discard17/discard17a.bmp";
    const std::string picture = "Data/Regular/predecessor_FlowersSuit04/tile38.bmp";
    struct Case {
        const char* what;
        std::string file;
        std::string expected;
    };
    SetCopy set;
    std::string text = readAll(fs::path(set.dir.path()) / script);
    text.erase(text.find("GRAPHIC", 10), text.find("\r\n", text.find("GRAPHIC", 10)) + 2 - text.find("GRAPHIC", 10));
    const Case cases[] = {
        {"an item removed", script, script + ": 34 items, 35 expected"},
        {"an alpha twin of another size", alpha, "Data/Regular/discard/discard17/tile01.bmp: size differs from its alpha picture " + alpha},
        {"a 24-bit picture", picture, picture + ": 24 bits per pixel; the table loads 8-bit palette pictures only"},
    };
    set.replace(script, text);
    set.replace(alpha, tilehall::test::bmpFile(25, 32));
    set.replace(picture, tilehall::test::bmpFile(22, 30, 24));
    const auto problems = set.problems();
    for (const Case& c : cases) {
        bool found = false;
        for (const std::string& line : problems)
            found = found || line == c.expected;
        EXPECT_TRUE(found) << c.what << ": no line \"" << c.expected << "\"";
    }
}

TEST(TableDataCheck, LetterCaseCounts) {
    SetCopy set;
    fs::rename(fs::path(set.dir.path()) / "Data/Regular/immediatesuccessor_FlowersSuit03",
               fs::path(set.dir.path()) / "Data/Regular/immediateSuccessor_FlowersSuit03");
    const auto problems = set.problems();
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems[0], "Data/Regular/immediatesuccessor_FlowersSuit03/immediatesuccessor_FlowersSuit03.txt: missing");
}

} // namespace
