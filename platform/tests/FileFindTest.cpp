#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TestEnv.h"
#include "plat/FileFind.h"
#include "plat/Text.h"

namespace fs = std::filesystem;
using tilehall::test::TempDir;
using tilehall::test::writeFile;

namespace {

TEST(FileFind, WildcardsByWindowsRules) {
    const std::string xu = "\xB3\x5C", hall = "\xC6\x55";
    struct Case {
        std::string pattern, name;
        bool match;
    } cases[] = {
        {"*", "a.txt", true},
        {"*.*", "README", true},
        {"*.*", "a.b.c", true},
        {"*.txt", "A.TXT", true},
        {"*.txt", "a.txt.bak", false},
        {"DI16????.bmp", "di160001.BMP", true},
        {"DI16????.bmp", "DI1601.bmp", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"x.*", "x", true},
        {"x.*", "xy", false},
        {"*a*b", "zzazzb", true},
        {"*a*b", "zzazzbc", false},
        {"?", xu, true},
        {xu + "*", xu + ".txt", true},
        {hall + "*",
         "\xC6\x75"
         "x",
         false},
        {"*" + hall, "x" + hall, true},
        {"", "", true},
        {"a*", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::matchWildcard(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
}

std::vector<std::string> names(const std::vector<plat::FoundFile>& found) {
    std::vector<std::string> out;
    for (const auto& f : found)
        out.push_back(f.name + (f.isDirectory ? "/" : ""));
    std::sort(out.begin(), out.end());
    return out;
}

TEST(FileFind, SearchesAFolder) {
    TempDir dir;
    writeFile(dir.file("Data/Regular/discard.vov"), "1234");
    writeFile(dir.file("Data/Regular/Myown.VOV"), "");
    writeFile(dir.file("Data/Regular/discard_vov.txt"), "");
    writeFile(dir.file("Data/Regular/許功蓋.vov"), "");
    fs::create_directories(dir.file("Data/Regular/Sub.vov"));
    const std::string base = dir.path() + "/";
    using V = std::vector<std::string>;
    EXPECT_EQ(names(plat::findFiles(base + "data\\regular\\*.vov")),
              (V{"Myown.VOV", "Sub.vov/", "discard.vov", plat::utf8ToCp950("許功蓋.vov")}));
    EXPECT_EQ(names(plat::findFiles(base + "DATA/Regular/discard*")), (V{"discard.vov", "discard_vov.txt"}));
    EXPECT_EQ(names(plat::findFiles(base + "Data\\Regular\\" + plat::utf8ToCp950("許*"))),
              (V{plat::utf8ToCp950("許功蓋.vov")}));
    EXPECT_EQ(names(plat::findFiles(base + "Data\\*")), (V{"Regular/"}));
    EXPECT_TRUE(plat::findFiles(base + "Data\\Regular\\*.bmp").empty());
    EXPECT_TRUE(plat::findFiles(base + "Nowhere\\*").empty());
    EXPECT_TRUE(plat::findFiles(base + "Data\\").empty());

    plat::FileFind find(base + "Data\\Regular\\DISCARD.VOV");
    plat::FoundFile f;
    ASSERT_TRUE(find.next(f));
    EXPECT_EQ(f.name, "discard.vov");
    EXPECT_FALSE(f.isDirectory);
    EXPECT_EQ(f.size, 4u);
    EXPECT_FALSE(find.next(f));
    EXPECT_FALSE(find.next(f));
}

TEST(FileFind, RelativeToTheWorkingFolder) {
    TempDir dir;
    writeFile(dir.file("Sound/Regular/bgm01.wav"), "");
    std::string old = fs::current_path();
    fs::current_path(dir.path());
    EXPECT_EQ(names(plat::findFiles(".\\sound\\REGULAR\\*.WAV")), (std::vector<std::string>{"bgm01.wav"}));
    EXPECT_EQ(names(plat::findFiles("Sou?d")), (std::vector<std::string>{"Sound/"}));
    fs::current_path(old);
}

} // namespace
