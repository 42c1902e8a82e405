/*
 * Tests CQorRes against small library files written to a temporary resource folder and, in one
 * case, to the working folder. Pictures differ in width, so the width a call gives tells which
 * entry of which library answered it. The Broker fixture resets the shared state, creates a broker
 * and points it at the folder before a test runs. The last test does without the fixture, because
 * it checks how the default folder is chosen.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "CQorRes.h"
#include "ResFixtures.h"
#include "plat/Text.h"

using resfix::bmp;
using resfix::str;

namespace {

// A broker over libraries in a resource folder of its own.
class Broker : public ::testing::Test {
protected:
    void SetUp() override {
        // The shared state outlives a broker object, so it is cleared before the new one is made.
        CQorRes::ResetShared();
        broker = std::make_unique<CQorRes>();
        ASSERT_GT(broker->SetResPath(res.path().c_str()), 0);
    }
    void TearDown() override {
        broker.reset();
        for (const auto& name : cwdFiles)
            std::filesystem::remove(name);
    }
    void lib(const std::string& name, const std::vector<resfix::Item>& items) {
        resfix::writeLibrary(res.file(name + ".qrl"), items);
    }
    // These files land in the working folder, outside the temporary one, so their names are kept
    // for TearDown to remove.
    void cwdLib(const std::string& name, const std::vector<resfix::Item>& items) {
        resfix::writeLibrary(name + ".qrl", items);
        cwdFiles.push_back(name + ".qrl");
    }
    // The width of the answered picture (0 for none); the picture is deleted.
    static int width(plat::Bitmap* b) {
        int w = b ? b->width : 0;
        plat::deleteBitmap(b);
        return w;
    }

    tilehall::test::TempDir res;
    std::unique_ptr<CQorRes> broker;
    std::vector<std::string> cwdFiles;
};

} // namespace

TEST_F(Broker, GuildMarksFallBackToTheFirstLibrarysDefault) {
    // Small marks sit at 1000 + index and big ones at 11000 + index, with index 0 as the default
    // of both.
    lib("di16Guild", {bmp(1000, 10), bmp(11000, 11), bmp(1003, 13), bmp(11003, 23), str(1000, "none"),
                      str(1003, "three")});
    lib("di16Guild2", {bmp(1000, 90), bmp(1007, 17), bmp(11007, 27), str(1007, "seven")});
    EXPECT_EQ(width(broker->GetGuildBmp(3, "di16")), 13);
    EXPECT_EQ(width(broker->GetBigGuildBmp(3, "di16")), 23);
    // Missing in part 0: its default mark, found or not; part 2 is never asked.
    EXPECT_EQ(width(broker->GetGuildBmp(7, "di16")), 10);
    EXPECT_EQ(width(broker->GetBigGuildBmp(7, "di16")), 11);
    EXPECT_EQ(width(broker->GetGuildBmp(8, "di16")), 10);
    // Checks walk every part and have no default.
    EXPECT_EQ(broker->CheckGuildBmp(7, "di16"), 1);
    EXPECT_EQ(broker->CheckBigGuildBmp(7, "di16"), 1);
    EXPECT_EQ(broker->CheckGuildBmp(8, "di16"), 0);
    EXPECT_EQ(broker->CheckBigGuildBmp(8, "di16"), 0);
    char name[32];
    EXPECT_EQ(broker->GetGuildName(3, name, sizeof name, "di16"), 5);
    EXPECT_STREQ(name, "three");
    // Part 1, the second file, holds "seven" for this guild, yet the name falls back as the mark
    // does, to entry 1000 of the first library.
    EXPECT_EQ(broker->GetGuildName(7, name, sizeof name, "di16"), 4);
    EXPECT_STREQ(name, "none");
}

TEST_F(Broker, GuildDefaultMarkMissingGivesNull) {
    // The library has guild 3 but neither 1000 nor 11000, so there is no default to fall back to.
    lib("di16Guild", {bmp(1003, 13), str(1003, "three")});
    EXPECT_EQ(width(broker->GetGuildBmp(5, "di16")), 0);
    EXPECT_EQ(width(broker->GetBigGuildBmp(5, "di16")), 0);
    EXPECT_EQ(width(broker->GetGuildBmp(5, nullptr)), 0); // "MjGuild" does not exist
}

TEST_F(Broker, MedalsWalkThePartsInOrder) {
    // A description lies 20000 above its medal's id: medal 12 has its name at 1012 and its
    // description at 21012.
    lib("di16Medal", {bmp(1001, 41), str(1001, "first"), str(21001, "40,40,0,0")});
    lib("di16Medal2",
        {bmp(1001, 99), bmp(1012, 42), str(1012, "twelve"), str(21012, "40,40,0,0 {0,0 0 150}")});
    EXPECT_EQ(width(broker->GetMedalBmp(1, "di16")), 41);
    EXPECT_EQ(width(broker->GetMedalBmp(12, "di16")), 42);
    EXPECT_EQ(width(broker->GetMedalBmp(13, "di16")), 0);
    char text[256];
    EXPECT_EQ(broker->GetMedalDesc(12, text, sizeof text, "di16"), 21);
    EXPECT_STREQ(text, "40,40,0,0 {0,0 0 150}");
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(broker->GetMedalDesc(13, text, sizeof text, "di16"), 0);
    EXPECT_EQ(text[0], '\0'); // emptied before each library
    int ids[10000];
    EXPECT_EQ(broker->GetMedalList(ids, "di16"), 3);
    // The list joins the parts without removing repeats: 1 from the first library, then 1 and 12
    // from the second.
    EXPECT_EQ(std::vector<int>(ids, ids + 3), (std::vector<int>{1, 1, 12}));
}

// The size includes the terminator. Size 4 leaves room for 3 bytes, but the third would be half of
// the second pair, so 2 are written; size 6 leaves room for 5, which are both pairs and "A".
TEST_F(Broker, NamesFollowLoadStringsCutWithoutSplittingABig5Pair) {
    std::string utf8 = "獎章AB"; // two Big5 pairs, then two bytes
    lib("di16Medal", {bmp(1001, 4), str(1001, utf8)});
    const std::string full = std::string(plat::cp950("獎章")) + "AB";
    struct Case {
        int size, length;
        std::string text;
    } cases[] = {
        {1, 0, ""},
        {2, 0, ""},
        {3, 2, full.substr(0, 2)},
        {4, 2, full.substr(0, 2)},
        {6, 5, full.substr(0, 5)},
        {7, 6, full},
        {256, 6, full},
    };
    for (const Case& c : cases) {
        char buffer[300];
        std::memset(buffer, 'x', sizeof buffer);
        // Keeps the string built from the buffer bounded even if a call writes no terminator.
        buffer[299] = '\0';
        EXPECT_EQ(broker->GetMedalName(1, buffer, c.size, "di16"), c.length) << c.size;
        EXPECT_EQ(std::string(buffer), c.text) << c.size;
        EXPECT_EQ(buffer[c.size], 'x') << c.size; // nothing written past the buffer
    }
    EXPECT_EQ(broker->GetMedalName(1, nullptr, 10, "di16"), 0);
    char one[1];
    EXPECT_EQ(broker->GetMedalName(1, one, 0, "di16"), 0);
}

// Ids are 10000 + 100 * index + variant, so index 5 with variant 99 is 10510. For index 6 the
// matching 10610 is missing: LoadCharBmp turns to 10600 and gives 70, whereas GetCharBmp gives
// nothing.
TEST_F(Broker, CharactersFallBackToVariantZeroAndChooseTheSet) {
    lib("MjChar", {bmp(10500, 50), bmp(10510, 60), bmp(10600, 70)});
    lib("MjCharM", {bmp(10500, 150)});
    struct Case {
        int index, variant, set, load, get;
    } cases[] = {
        {5, 99, 0, 60, 60}, // variant 99 is variant 10
        {5, 10, 0, 60, 60}, {5, 3, 0, 50, 0}, {6, 99, 0, 70, 0}, {5, 0, 1, 150, 150},
        {5, 3, 1, 150, 0},  {7, 0, 0, 0, 0},  {7, 3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(width(broker->LoadCharBmp(c.index, c.variant, c.set)), c.load)
            << c.index << "/" << c.variant;
        EXPECT_EQ(width(broker->GetCharBmp(c.index, c.variant, c.set)), c.get) << c.index << "/" << c.variant;
        // The check agrees with GetCharBmp, not with the fallback of LoadCharBmp.
        EXPECT_EQ(broker->CheckCharBmp(c.index, c.variant, c.set), c.get ? 1 : 0);
    }
}

TEST_F(Broker, ClothingFallsBackToIndexZeroOfTheVariant) {
    lib("MjClothM",
        {bmp(10003, 3), bmp(10703, 73), bmp(10701, 71), str(10003, "plain"), str(30003, "plain desc")});
    lib("MjClothM2", {bmp(10904, 94)});
    EXPECT_EQ(width(broker->GetClothBmp(7, 3)), 73);
    // 10803 is in neither library, so index 0 of the same variant, 10003, answers with width 3.
    EXPECT_EQ(width(broker->GetClothBmp(8, 3)), 3);
    EXPECT_EQ(width(broker->GetClothBmp(9, 4)), 94);
    EXPECT_EQ(width(broker->GetClothBmp(9, 5)), 0);
    EXPECT_EQ(broker->CheckClothBmp(8, 3), 1); // only index 0 exists: still 1
    EXPECT_EQ(broker->CheckClothBmp(8, 2), 0);
    char name[32];
    // There is no string 10703, so the name comes from 10003 although the picture of index 7
    // exists.
    EXPECT_EQ(broker->GetClothName(7, 3, name, sizeof name), 5);
    EXPECT_STREQ(name, "plain");
}

TEST_F(Broker, ListsKeepTheirKindsIdsUpToTenThousand) {
    // 10150 is a variant of index 1 and 20000 is past the range, so this library adds only 1 and
    // 2.
    lib("MjChar", {bmp(10100, 1), bmp(10150, 1), bmp(10200, 1), bmp(20000, 1)});
    lib("MjChar3", {bmp(10300, 1)}); // parts after a missing one still count
    int ids[10000];
    EXPECT_EQ(broker->GetCharList(ids, 0), 3);
    EXPECT_EQ(std::vector<int>(ids, ids + 3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(broker->GetCharList(ids, 1), 0); // no part 0 of the second set

    ResLibWriter big;
    // Ids 0 to 10000 are 10001 entries and "#65535" makes 10002, so the list has to stop at its
    // limit of 10000.
    for (int id = 0; id <= 10000; ++id)
        big.add(ResLibWriter::Bitmap, static_cast<uint32_t>(id), resfix::picture(1, 1));
    big.addNamed(ResLibWriter::Bitmap, "#65535", resfix::picture(1, 1));
    tilehall::test::writeFile(res.file("big.qrl"), big.build());
    // The 16 extra slots keep their -7 unless the list writes past its limit.
    std::vector<int> raw(10000 + 16, -7);
    EXPECT_EQ(broker->GetRawResList("big.qrl", raw.data()), 10000);
    EXPECT_EQ(raw[9999], 9999);
    EXPECT_EQ(raw[10000], -7);

    ResLibWriter named;
    named.addNamed(ResLibWriter::Bitmap, "#123", resfix::picture(1, 1));
    named.addNamed(ResLibWriter::Bitmap, "face", resfix::picture(1, 1));
    named.add(ResLibWriter::Bitmap, 5, resfix::picture(1, 1));
    tilehall::test::writeFile(res.file("named.qrl"), named.build());
    EXPECT_EQ(broker->GetRawResList("named.qrl", raw.data()), 2);
    EXPECT_EQ(raw[0], 5);
    EXPECT_EQ(raw[1], 123);
}

// An absolute path is judged by where it leads: the one inside the resource folder is read, while
// the one outside gives 0 though its file exists.
TEST_F(Broker, RawListsOnlyReadDataFilesInsideTheResourceFolder) {
    tilehall::test::TempDir elsewhere;
    resfix::writeLibrary(elsewhere.file("x.qrl"), {bmp(1, 1)});
    resfix::writeLibrary(res.file("x.qrl"), {bmp(1, 1)});
    int ids[10000];
    EXPECT_EQ(broker->GetRawResList(elsewhere.file("x.qrl").c_str(), ids), 0);
    EXPECT_EQ(broker->GetRawResList("../x.qrl", ids), 0);
    EXPECT_EQ(broker->GetRawResList(res.file("x.qrl").c_str(), ids), 1);
    EXPECT_EQ(broker->GetRawResList("x.qrl", ids), 1);
    EXPECT_EQ(broker->GetRawResList("missing.qrl", ids), 0);
}

TEST_F(Broker, TheWorkingFolderComesFirstAndNamesIgnoreCase) {
    resfix::writeLibrary(res.file("DI16GUILD.QRL"), {bmp(1000, 1), bmp(1004, 40)});
    EXPECT_EQ(width(broker->GetGuildBmp(4, "di16")), 40);
    // Forgets the opened library and the folder, which is why the path is set again. The copy in
    // the working folder, width 44, then wins over the one with 40.
    CQorRes::ResetShared();
    broker->SetResPath(res.path().c_str());
    cwdLib("di16Guild", {bmp(1000, 2), bmp(1004, 44)});
    EXPECT_EQ(width(broker->GetGuildBmp(4, "di16")), 44);
}

TEST_F(Broker, AGameIdInAnotherCaseKeepsTheLibrariesAndAnotherIdDropsThem) {
    lib("di16Guild", {bmp(1000, 1), bmp(1004, 40)});
    lib("xx99Guild", {bmp(1000, 1), bmp(1004, 99)});
    EXPECT_EQ(width(broker->GetGuildBmp(4, "di16")), 40);
    lib("di16Guild", {bmp(1000, 1), bmp(1004, 41)}); // on disk only; the cache answers
    EXPECT_EQ(width(broker->GetGuildBmp(4, "DI16")), 40);
    EXPECT_EQ(width(broker->GetGuildBmp(4, "xx99")), 99);
    // Asking for xx99 dropped the di16 libraries, so this call reads the rewritten file and sees
    // 41 instead of 40.
    EXPECT_EQ(width(broker->GetGuildBmp(4, "di16")), 41);
    EXPECT_EQ(width(broker->GetGuildBmp(4, "../x")), 0); // not a game id
}

TEST_F(Broker, ResourceFolderAndCustomNamesAreBounded) {
    // The result is the length with its terminator, 6 + 1.
    EXPECT_EQ(broker->SetResPath("abcdef"), 7);
    EXPECT_EQ(CQorRes::ResPath(), "abcdef");
    // One character above the limit of 255; both setters must leave the former folder in place.
    std::string longPath(256, 'a');
    EXPECT_EQ(broker->SetResPath(longPath.c_str()), 0);
    EXPECT_EQ(CQorRes::ResPath(), "abcdef");
    broker->InitResPath(longPath.c_str());
    EXPECT_EQ(CQorRes::ResPath(), "abcdef");
    broker->SetResPath(res.path().c_str());

    EXPECT_EQ(broker->SetResName(6, "x"), -1);
    EXPECT_EQ(broker->SetResName(-1, "x"), -1);
    EXPECT_EQ(broker->SetResName(2, "../x"), -1);
    EXPECT_EQ(broker->SetResName(2, "/etc/passwd"), -1);
    EXPECT_EQ(broker->SetResName(2, longPath.c_str()), -1);

    // Mode 1: the named file serves every part of the kind.
    lib("faces", {bmp(10300, 30)});
    EXPECT_EQ(broker->SetResName(2, "faces"), 0);
    EXPECT_EQ(width(broker->LoadCharBmp(3, 0, 0)), 30);
    EXPECT_EQ(width(broker->LoadCharBmp(4, 0, 0)), 0);
    int ids[10000];
    EXPECT_EQ(broker->GetCharList(ids, 0), 10); // the same file, ten times
}

TEST_F(Broker, FileLibrariesByNameAndId) {
    ResLibWriter w;
    // "coin" is both a bitmap and an icon; the widths 33 and 34 show that the type is part of the
    // key.
    w.add(ResLibWriter::Bitmap, 2, resfix::picture(22));
    w.addNamed(ResLibWriter::Bitmap, "coin", resfix::picture(33));
    w.addNamed(ResLibWriter::Icon, "coin", resfix::picture(34));
    w.addNamed(ResLibWriter::Cursor, "hand", resfix::picture(35), nullptr, 1, 2);
    w.addText(2, "two");
    tilehall::test::writeFile(res.file("Faces.qrl"), w.build());
    EXPECT_EQ(width(broker->LoadFileBmp("Faces", "COIN")), 33);
    EXPECT_EQ(width(broker->LoadFileBmp("faces", "#2")), 22);
    EXPECT_EQ(width(broker->LoadFileBmp("Faces", 2)), 22);
    EXPECT_EQ(width(broker->LoadFileIcon("Faces", "coin")), 34);
    EXPECT_EQ(width(broker->LoadFileCursor("Faces", "hand")), 35);
    EXPECT_EQ(width(broker->LoadFileBmp("Faces", "nothing")), 0);
    char text[8];
    EXPECT_EQ(broker->GetFileText("Faces", 2, text, sizeof text), 3);
    EXPECT_STREQ(text, "two");
    EXPECT_EQ(width(broker->LoadFileBmp("../Faces", "coin")), 0);
    // This name has 20 characters, one more than a file library's name may have.
    EXPECT_EQ(width(broker->LoadFileBmp("AVeryLongLibraryName", "coin")), 0);
    EXPECT_EQ(width(broker->LoadFileBmp(nullptr, "coin")), 0);
}

TEST_F(Broker, ACorruptLibraryIsRefusedAndTriedAgainLater) {
    // These 22 bytes are fewer than the 32 of a header. The refusal must not be remembered, so
    // that the next call reads the replaced file.
    tilehall::test::writeFile(res.file("MjChar.qrl"), "QRL1 but not much else");
    EXPECT_EQ(width(broker->LoadCharBmp(1, 0, 0)), 0);
    lib("MjChar", {bmp(10100, 12)});
    EXPECT_EQ(width(broker->LoadCharBmp(1, 0, 0)), 12);
}

TEST(BrokerFolder, DefaultFolderFromMarkerSettingOrWorkingFolder) {
    std::string cwd = std::filesystem::current_path().string();
    tilehall::test::TempDir install;
    // The folder is worked out anew after a reset, so the variable has to be set first and ResPath
    // asked last.
    auto folderWith = [](const char* value) {
        if (value)
            setenv(kInstallPathVariable, value, 1);
        else
            unsetenv(kInstallPathVariable);
        CQorRes::ResetShared();
        return CQorRes::ResPath();
    };
    EXPECT_EQ(folderWith(nullptr), cwd);
    EXPECT_EQ(folderWith(install.path().c_str()), install.path());
    EXPECT_EQ(folderWith(""), cwd); // unreadable: never the root
    EXPECT_EQ(folderWith("relative/path"), cwd);
    EXPECT_EQ(folderWith((install.path() + "/missing").c_str()), cwd);
    tilehall::test::writeFile(cwd + "/" + kInstallMarker, "");
    EXPECT_EQ(folderWith(install.path().c_str()), cwd); // the marker wins
    // The marker and the variable act on the whole process and would change the default folder for
    // tests that run later.
    std::filesystem::remove(cwd + "/" + kInstallMarker);
    unsetenv(kInstallPathVariable);
    CQorRes::ResetShared();
}
