// Package files, the Vov packages with their name tables, and the pictures the service
// builds from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BmpFixture.h"
#include "IClientLog.h"
#include "SysError.h"
#include "TestEnv.h"
#include "graphics/GraphicOps.h"
#include "graphics/GraphicServices.h"
#include "graphics/PackFile.h"
#include "graphics/RecordBytes.h"
#include "graphics/ScreenBuffers.h"
#include "graphics/VovPacks.h"
#include "plat/LittleEndian.h"
#include "plat/Text.h"

using tilehall::test::TempDir;
using tilehall::test::writeFile;

namespace {

// A package of the given entries, laid out as the format says.
std::string Package(const std::vector<std::string>& entries) {
    std::string s;
    // The table has one offset more than there are entries, and its first value is both the
    // table's length and the start of entry 0. Two entries of 8 bytes give 12, 20, 28.
    uint32_t offset = 4 * static_cast<uint32_t>(entries.size() + 1);
    plat::appendLe32(s, offset);
    for (const auto& e : entries) {
        // Each further offset is the end of one entry and the start of the next, so an empty entry
        // repeats the offset before it and the last one equals the file size.
        offset += static_cast<uint32_t>(e.size());
        plat::appendLe32(s, offset);
    }
    for (const auto& e : entries)
        s += e;
    return s;
}

// The worked example: a 1x1 white GF_PIC16.
const std::string kWhite("\x01\x00\x01\x00\x01\x00\xFF\xFF", 8);
// A 1x1 GF_PIC16 of pure red in RGB565.
const std::string kRed("\x01\x00\x01\x00\x01\x00\x00\xF8", 8);

// A log that keeps its lines for the tests to look at. The format is not applied: the first
// argument after it is kept as the line, so that argument has to be a C string.
struct Lines : IClientLog {
    std::vector<std::string> lines;
    void LogPrintf(const char*, ...) override;
};
void Lines::LogPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    lines.emplace_back(va_arg(args, const char*));
    va_end(args);
}

} // namespace

TEST(PackFile, ReadTableChecks) {
    TempDir dir;
    // Writes the given table as it stands, right or wrong, and pads with 0x01 bytes up to
    // totalSize. A totalSize below the table's length does not cut the table, which is why one
    // case shortens it with substr.
    auto raw = [](std::vector<uint32_t> table, size_t totalSize) {
        std::string s;
        for (uint32_t v : table)
            plat::appendLe32(s, v);
        s.resize(std::max(totalSize, s.size()), '\x01');
        return s;
    };
    // L is the first offset, and the count follows from it: 16 / 4 - 1 = 3 entries. 0x40004 would
    // mean 65536 entries, one more than the largest table accepted below. 0x80000000 would be
    // negative in a signed 32-bit value and must not pass a size check that way.
    struct Case {
        const char* what;
        std::string bytes;
        int count; // -1: refused
    } cases[] = {
        {"3 entries, L 16", raw({16, 20, 24, 30}, 30), 3},
        {"empty entry", raw({16, 40, 40, 90}, 90), 3},
        {"no entries", raw({4}, 4), 0},
        {"L past the end", raw({16, 16, 16, 16}, 16).substr(0, 12), -1},
        {"L 0x40004", raw({0x40004}, 0x40004), -1},
        {"L not a multiple of 4", raw({6, 6}, 8), -1},
        {"L below 4", raw({0}, 8), -1},
        {"decreasing offset", raw({16, 30, 20, 40}, 40), -1},
        {"offset past the end", raw({12, 12, 500}, 40), -1},
        {"signed L", raw({0x80000000u}, 8), -1},
        {"shorter than L", std::string("\x08\x00\x00", 3), -1},
    };
    for (const auto& c : cases) {
        writeFile(dir.file("p.vov"), c.bytes);
        CPackFile pack;
        EXPECT_EQ(pack.OpenPackage(dir.file("p.vov").c_str()), c.count >= 0 ? 1 : 0) << c.what;
        if (c.count >= 0) {
            EXPECT_EQ(pack.Count(), c.count) << c.what;
        }
    }
    // An entry's size is the difference of two neighbouring offsets: entry 1 is 40 - 40 = 0 bytes
    // and entry 2 is 90 - 40 = 50. Size starts at 99 so that the 0 is known to have been written.
    writeFile(dir.file("p.vov"), raw({16, 40, 40, 90}, 90));
    CPackFile pack;
    ASSERT_EQ(pack.OpenPackage(dir.file("p.vov").c_str()), 1);
    uint32_t size = 99;
    EXPECT_EQ(pack.EntrySize(1, &size), 1);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(pack.EntrySize(2, &size), 1);
    EXPECT_EQ(size, 50u);
    EXPECT_EQ(pack.EntrySize(65536 + 2, &size), 1) << "indexes are 16-bit";
    EXPECT_EQ(size, 50u);
    // Index 3 is one past the last entry, and -1 becomes 65535 in 16 bits, which is past it too.
    EXPECT_EQ(pack.EntrySize(3, &size), 0);
    EXPECT_EQ(pack.EntrySize(-1, &size), 0);
}

TEST(PackFile, LargestTableIsAccepted) {
    TempDir dir;
    std::string s;
    // 0x40000 / 4 is 65536 offsets, hence 65535 entries. Each offset equals the file size, so all
    // the entries are empty and the table alone makes up the file.
    plat::appendLe32(s, 0x40000);
    for (int i = 1; i < 0x10000; ++i)
        plat::appendLe32(s, 0x40000);
    writeFile(dir.file("big.vov"), s);
    EXPECT_EQ(PackFileEntryCount(dir.file("big.vov").c_str()), 65535);
}

TEST(PackFile, EntriesAreValidatedWhenLoaded) {
    TempDir dir;
    const std::string fifteen("\x0F\x00\x01\x00\x01\x00\x00\x00", 8);
    const std::string truncated("\x01\x00\x02\x00\x02\x00\xFF\xFF", 8); // 2x2 needs 14 bytes
    // The offset table is valid, so the package opens and each entry is judged only when it is
    // loaded. Entry 1 is as long as the white picture but has the id 15, entry 2 stops short of
    // its pixels, entry 3 is empty and entry 4 is too short even for an id.
    writeFile(dir.file("p.vov"), Package({kWhite, fifteen, truncated, "", std::string("\x01", 1)}));
    const std::string path = dir.file("p.vov");
    size_t size = 0;
    GraphicRecord* rec = LoadPackEntry(path.c_str(), 0, &size);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(rd16(reinterpret_cast<uint8_t*>(rec) + 6), 0xFFFF) << "returned as stored";
    // Loading leaves the stored RGB565 pixel alone, and the conversion is a separate step on the
    // same record: white goes from 0xFFFF to 0x7FFF.
    ConvertGraphicTo555(rec);
    EXPECT_EQ(rd16(reinterpret_cast<uint8_t*>(rec) + 6), 0x7FFF);
    FreeGraphic(rec);
    // Index 5 lies past the five entries; the others exist and are refused for their contents.
    for (int i : {1, 2, 3, 4, 5})
        EXPECT_EQ(LoadPackEntry(path.c_str(), i), nullptr) << "entry " << i;
    rec = LoadPackEntry(path.c_str(), 65536);
    EXPECT_NE(rec, nullptr) << "65536 wraps to entry 0";
    FreeGraphic(rec);
    EXPECT_EQ(LoadPackEntry(dir.file("missing.vov").c_str(), 0), nullptr);
    EXPECT_EQ(PackFileEntryCount(dir.file("missing.vov").c_str()), 0);
}

class VovTables : public testing::Test {
protected:
    void SetUp() override {
        writeFile(dir.file("two.vov"), Package({kWhite, kRed}));
        writeFile(dir.file("three.vov"), Package({kWhite, kRed, kWhite}));
    }
    // Each call overwrites the same t.txt, so a test can build several packs one after another and
    // compare what they returned.
    std::unique_ptr<VovPack> Build(const std::string& pack, const std::string& table) {
        writeFile(dir.file("t.txt"), table);
        return list.BuildVovPackTable(dir.file(pack).c_str(), dir.file("t.txt").c_str());
    }
    TempDir dir;
    // The list is given the address of the pointer, not the log itself, so both have to outlive
    // it. Members are destroyed in reverse order of declaration, which is why the list comes last.
    Lines log;
    IClientLog* logPtr = &log;
    VovPackList list{&logPtr};
};

TEST_F(VovTables, NameTableCases) {
    const std::string good = "0 \"a.bmp\"\r\n1 \"b.bmp\"\r\n-1 \"END\"\r\n";
    auto pack = Build("two.vov", good);
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->names, (std::vector<std::string>{"a.bmp", "b.bmp"}));
    EXPECT_TRUE(log.lines.empty());

    // A lower-case "end" is read as an ordinary name whose index -1 breaks the sequence. The long
    // token is 298 letters and two quotes. A table may stop without its end line, blank lines are
    // skipped, and what follows the end line is not read.
    struct Case {
        const char* what;
        std::string pack, table;
        std::string logged; // "" for success
    } cases[] = {
        {"count differs", "three.vov", good, "package file count(3) not match the table size(2)"},
        {"sequence", "two.vov", "0 \"a.bmp\"\n2 \"b.bmp\"\n-1 \"END\"\n",
         "b.bmp's index(2) in table file not match the sequence!"},
        {"no quotes", "two.vov", "0 a.bmp\n", "StringInQuotes(a.bmp, szFileName) fail at table file line 1!"},
        {"lower-case end", "two.vov", "0 \"a\"\n1 \"b\"\n-1 \"end\"\n",
         "end's index(-1) in table file not match"},
        {"unquoted END", "two.vov", "0 \"a\"\n1 \"b\"\n-1 END\n",
         "StringInQuotes(END, szFileName) fail at table file line 3!"},
        {"a line without an index", "two.vov", "0 \"a\"\nname \"b\"\n-1 \"END\"\n",
         "line 2 \"name \"b\"\" in table file is not an index and a name"},
        {"a 300-byte token", "two.vov", "0 \"" + std::string(298, 'x') + "\"\n",
         "table file line 1 is too long"},
        {"no end line", "two.vov", "0 \"a\"\n1 \"b\"\n", ""},
        {"blank lines", "two.vov", "\n0 \"a\"\n\n1 \"b\"\n-1 \"END\"\nignored after\n", ""},
    };
    for (const auto& c : cases) {
        log.lines.clear();
        auto p = Build(c.pack, c.table);
        EXPECT_EQ(p == nullptr, !c.logged.empty()) << c.what;
        if (!c.logged.empty()) {
            // A refused table logs one line and no more. The assertion also guards the use of
            // lines[0] below.
            ASSERT_EQ(log.lines.size(), 1u) << c.what;
            EXPECT_NE(log.lines[0].find("CServiceClientW32::BuildVovPackTable("), std::string::npos);
            // Only a part of the line is compared, because the full text goes on around it.
            EXPECT_NE(log.lines[0].find(c.logged), std::string::npos) << c.what << ": " << log.lines[0];
        }
    }
    auto empty = Build("two.vov", "0 \"\"\n1 \"\"\n-1 \"END\"\n");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->names, (std::vector<std::string>{"", ""})) << "two quotes give an empty name";
    EXPECT_EQ(Build("missing.vov", good), nullptr);
    EXPECT_EQ(list.BuildVovPackTable(dir.file("two.vov").c_str(), dir.file("none.txt").c_str()), nullptr);
}

TEST_F(VovTables, WhatIsThrownInsideGetsTheBuildsOwnLine) {
    // A log that fails on the first line it is given: the failure passes out of the
    // build, which writes its own line with both paths and throws it on.
    struct FailingOnce : Lines {
        // The line is stored before the throw, so both the first line and the build's own remain
        // to be counted. Only the first call throws; otherwise the line written while handling the
        // failure would fail as well.
        void LogPrintf(const char* format, ...) override {
            va_list args;
            va_start(args, format);
            lines.emplace_back(va_arg(args, const char*));
            va_end(args);
            if (lines.size() == 1)
                throw SysError("log full");
        }
    } failing;
    IClientLog* failingPtr = &failing;
    VovPackList failingList{&failingPtr};
    // The missing quotes make the build log an error, and that first line is what sets off the
    // exception.
    writeFile(dir.file("t.txt"), "0 a.bmp\n");
    const std::string pack = dir.file("two.vov"), table = dir.file("t.txt");
    EXPECT_THROW(failingList.BuildVovPackTable(pack.c_str(), table.c_str()), SysError);
    ASSERT_EQ(failing.lines.size(), 2u);
    EXPECT_EQ(failing.lines[1],
              "CServiceClientW32::BuildVovPackTable(" + pack + ", " + table + ") catch exception!");
}

TEST_F(VovTables, Utf16TableGivesTheSamePack) {
    // The name has a character outside ASCII, so the two builds agree only if the UTF-16 text is
    // brought back to the same code page bytes.
    const std::string ansi =
        std::string("0 \"") + plat::cp950("牌") + "a.bmp\"\r\n1 \"b.bmp\"\r\n-1 \"END\"\r\n";
    auto a = Build("two.vov", ansi);
    // FF FE is the byte order mark of little-endian UTF-16, placed in front of the converted text.
    auto u = Build("two.vov", "\xFF\xFE" + plat::cp950ToUtf16le(ansi));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(a->names, u->names);
    // Compared with the expected bytes too, since two equally wrong names would pass the check
    // above.
    EXPECT_EQ(a->names[0], std::string(plat::cp950("牌")) + "a.bmp");
}

TEST(StringInQuotes, Cases) {
    std::string out = "x";
    EXPECT_EQ(StringInQuotes("", &out), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(StringInQuotes("\"ab\"", &out), 1);
    EXPECT_EQ(out, "ab");
    // A lone quote serves as both the opening and the closing one and gives an empty name. An
    // opening quote with text after it and no closing one is refused.
    EXPECT_EQ(StringInQuotes("\"", &out), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(StringInQuotes("\"ab", &out), 0);
    EXPECT_EQ(StringInQuotes(nullptr, &out), 0);
    EXPECT_EQ(StringInQuotes("\"\"", nullptr), 0);
}

class VovFolder : public testing::Test {
protected:
    // A package and its name table are a pair in one folder: discard.vov goes with
    // discard_vov.txt.
    void Write(const char* name, const std::string& pack, const std::string& table) {
        writeFile(dir.file(std::string(name) + ".vov"), pack);
        writeFile(dir.file(std::string(name) + "_vov.txt"), table);
    }
    // Gives every package name a valid pair with no entries and no names, so that InitVovPack
    // succeeds. A test then overwrites just the packages it is about, before it calls InitVovPack.
    void WriteEmpty() {
        for (const char* name : VovPackList::kNames)
            Write(name, Package({}), "-1 \"END\"\n");
    }
    TempDir dir;
    // Declared before the service, which holds a pointer to it, so the log is destroyed after the
    // service.
    Lines log;
    GraphicServices service;
    void SetUp() override { service.SetLog(&log); }
};

TEST_F(VovFolder, InitNeedsAllFive) {
    WriteEmpty();
    EXPECT_EQ(service.InitVovPack(dir.path().c_str()), 1);
    EXPECT_EQ(service.VovPacks().Packs().size(), 5u);
    service.ReleaseVovPack();
    EXPECT_TRUE(service.VovPacks().Packs().empty());
    // Without this table the third package can't be built, and the two before it are left in the
    // list. The test releases them before it tries again.
    std::remove(dir.file("myown_vov.txt").c_str());
    EXPECT_EQ(service.InitVovPack(dir.path().c_str()), 0);
    EXPECT_EQ(service.VovPacks().Packs().size(), 2u) << "the packs built before stay until released";
    service.ReleaseVovPack();
    // The table is put back so that the corrupt package is the only cause of the next failure: its
    // first offset says 16 bytes, but the file has 4.
    writeFile(dir.file("myown_vov.txt"), "-1 \"END\"\n");
    writeFile(dir.file("opposition.vov"), std::string("\x10\x00\x00\x00", 4));
    EXPECT_EQ(service.InitVovPack(dir.path().c_str()), 0) << "a corrupt package";
}

TEST_F(VovFolder, LookupByNameLeavesBig5TrailBytesAlone) {
    WriteEmpty();
    // C6 55 is one Big5 character; its trail byte is no 'U', so C6 75 is another name.
    Write("discard", Package({kWhite}), "0 \"\xC6\x55.bmp\"\n-1 \"END\"\n");
    ASSERT_EQ(service.InitVovPack(dir.path().c_str()), 1);
    EXPECT_EQ(service.LoadVov8ByName("\xC6\x75.bmp"), nullptr);
    // The ASCII letters of the extension still match in either case; only the trail byte is kept
    // out of the folding.
    GraphicRecord* rec = service.LoadVov8ByName("\xC6\x55.BMP");
    ASSERT_NE(rec, nullptr);
    FreeGraphic(rec);
}

TEST_F(VovFolder, LookupByNameIgnoresCaseAndTakesTheEarlierPackage) {
    WriteEmpty();
    // The same name in two packages, spelt with different case. White in one and red in the other
    // show which package answered.
    Write("immediatesuccessor", Package({kWhite}), "0 \"Data\\a.bmp\"\n-1 \"END\"\n");
    Write("opposition", Package({kRed, kRed}), "0 \"x.bmp\"\n1 \"data\\A.bmp\"\n-1 \"END\"\n");
    ASSERT_EQ(service.InitVovPack(dir.path().c_str()), 1);
    GraphicRecord* rec = service.LoadVov8ByName("DATA\\A.BMP");
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rd16(reinterpret_cast<uint8_t*>(rec) + 6), 0xFFFF) << "the earlier package wins";
    FreeGraphic(rec);
    rec = service.LoadVov8ByName("X.bmp");
    ASSERT_NE(rec, nullptr);
    FreeGraphic(rec);
    EXPECT_EQ(service.LoadVov8ByName("y.bmp"), nullptr);
    EXPECT_EQ(service.LoadVov8ByName(nullptr), nullptr);

    // The alpha overload takes the package's picture, converted once, and leaves *size.
    int size = 1234;
    // White is stored as 0xFFFF and converts to 0x7FFF; a second conversion would take that for
    // RGB565 and give 0x3FFF. The second name is in no package, and the picture is found by the
    // first.
    tGraphic g = service.MakeVov8("data\\a.bmp", "data\\aa.bmp", 1, &size);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(size, 1234);
    EXPECT_EQ(rd16(reinterpret_cast<uint8_t*>(g->record) + 6), 0x7FFF);
    service.GraphicFreeCallback()(g);
    service.ReleaseVovPack();
}

TEST_F(VovFolder, BuilderOverloadsConvertOnceAndReportTheSize) {
    BmpLayout layout;
    layout.width = 2;
    layout.height = 1;
    layout.palette = {0x00FF00, 0xFFFFFF};
    layout.rows = {0, 1};
    const std::string pic = dir.file("p.bmp");
    writeFile(pic, MakeBmp(layout));
    // The same layout is used again, so the alpha picture has the picture's 2 x 1 size; only the
    // palette and the pixel indexes change.
    layout.palette = GreyRamp();
    layout.rows = {255, 128};
    const std::string alpha = dir.file("pa.bmp");
    writeFile(alpha, MakeBmp(layout));

    int size = 0;
    tGraphic g = service.MakeVov8(pic.c_str(), 0, 255, 0, 0, &size);
    ASSERT_NE(g, nullptr);
    const uint8_t* b = reinterpret_cast<uint8_t*>(g->record);
    // The palette starts at byte 8 and holds 256 colours of two bytes, so the picture data begins
    // at 8 + 512 = 520 and takes 3 bytes here.
    EXPECT_EQ(size, 520 + 3);
    EXPECT_EQ(rd16(b + 8), 0x03E0) << "palette converted to RGB555";
    EXPECT_EQ(rd16(b + 10), 0x7FFF);
    FreeGraphicHandle(g);

    g = service.MakeVov8(pic.c_str(), &size);
    ASSERT_NE(g, nullptr);
    // The plain GF_PIC8 has a header of 6 bytes, the 512-byte palette and one byte for each of the
    // two pixels.
    EXPECT_EQ(size, 518 + 2);
    EXPECT_EQ(g->record->id, GF_PIC8);
    FreeGraphicHandle(g);

    g = service.MakeVov8(pic.c_str(), alpha.c_str(), 0, &size);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->record->id, GF_PIC8_RLE);
    FreeGraphicHandle(g);

    g = service.MakeVov8(pic.c_str(), 1, 0, 0, &size);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(g->record)[6], 1);
    FreeGraphicHandle(g);

    EXPECT_EQ(service.MakeVov8(dir.file("none.bmp").c_str(), &size), nullptr);
    writeFile(dir.file("one.vov"), Package({kRed}));
    // Index 65536 wraps to entry 0 here too. Unlike LoadPackEntry, this call converts the picture:
    // red 0xF800 becomes 0x7C00.
    g = service.LoadVov8(dir.file("one.vov").c_str(), 65536);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(rd16(reinterpret_cast<uint8_t*>(g->record) + 6), 0x7C00);
    FreeGraphicHandle(g);
    EXPECT_EQ(service.LoadVov8(dir.file("one.vov").c_str(), 1), nullptr);
    // The missing file and the index past the end were both reported by a null result alone,
    // without a log line.
    EXPECT_TRUE(log.lines.empty());
}

TEST(VovRuntimeTree, ShippedPackagesAreAcceptedAtStartUp) {
    const std::string folder = std::string(TILEHALL_RUN_DIR) + "/table/Data/Regular";
    // Opened only to tell data that was not generated from data that is refused. GTEST_FAIL
    // returns from the test, so fclose is not reached with a null pointer.
    FILE* probe = std::fopen((folder + "/discard.vov").c_str(), "rb");
    if (!probe)
        GTEST_FAIL() << "the runtime tree's data is not generated (the target rundata)";
    std::fclose(probe);
    GraphicServices service;
    EXPECT_EQ(service.InitVovPack(folder.c_str()), 1);
    service.ReleaseVovPack();
}
