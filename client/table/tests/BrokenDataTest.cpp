// The table on a copy of the generated data set with one malformed discard slot
// script, one missing face picture of the own hand and one broken alpha twin: it
// loads, deals and plays on, and its log names each file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "CGObject.h"
#include "TableScene.h"
#include "TestEnv.h"

namespace table_test {
namespace {

namespace fs = std::filesystem;

class BrokenData : public TableScene {
protected:
    void SetUp() override {
        TableScene::SetUp();
        service.onCreatePointFont_ = [](int, const char*) { return reinterpret_cast<tFont>(new char[1]); };
        service.onDeleteFont_ = [](tFont font) {
            delete[] reinterpret_cast<char*>(font);
            return 1;
        };
        // Hard links: a file to break is removed or replaced, never written through.
        const fs::path table = fs::path(TILEHALL_RUN_DIR) / "table";
        fs::copy(table / "Data", fs::path(dir.path()) / "Data",
                 fs::copy_options::recursive | fs::copy_options::create_hard_links);
        fs::current_path(dir.path());
    }

    tilehall::test::TempDir dir;
};

TEST_F(BrokenData, AMalformedSlotAndAMissingFaceLeaveTheTablePlayingAndAreNamed) {
    const fs::path df = fs::path(dir.path()) / "Data" / "Regular";
    // One item more than the slot's 34 kinds.
    const fs::path slot = df / "discard" / "discard05" / "discard05.txt";
    std::string script;
    for (int kind = 1; kind <= 35; ++kind) {
        char line[96];
        std::snprintf(line, sizeof line, "GRAPHIC \"\",-1,376,192,24,32,\"tile%02d.bmp\"\r\n",
                      kind > 34 ? 1 : kind);
        script += line;
    }
    fs::remove(slot);
    tilehall::test::writeFile(slot.string(), script);
    // The face of the own hand's first tile (code 4) is gone.
    char face[32];
    std::snprintf(face, sizeof face, "tile%02d.bmp", CMJ16::TileCodeToGraphicIndex(4));
    fs::remove(df / "myown_PrivateHand" / face);

    // A wall level with one stack more than the wall's 18.
    const fs::path level = df / "myownStockpile_z0" / "myownStockpile_z0.txt";
    std::string stacks = tilehall::test::readFile(level.string());
    stacks += "ANIMATION \"\",-1,208,448,24,30,18,\"myownStockpile_z0.bmp\"\r\n";
    fs::remove(level);
    tilehall::test::writeFile(level.string(), stacks);

    // The resting dice's alpha twin is no picture: the dice are built without one.
    fs::remove(df / "dicea.bmp");
    tilehall::test::writeFile((df / "dicea.bmp").string(), "BM");

    StartJoined();
    ASSERT_EQ(client->LoadLoadingBar(), 1);
    ASSERT_EQ(client->ScheduleInitResourceLoading(), 1);
    Passes(63);
    ASSERT_EQ(client->m_eGameState, 0) << "the table started";
    EXPECT_TRUE(Logged("CMJ16::ReadDiscardTilesScript: .\\Data\\Regular\\discard\\discard05\\discard05.txt "
                       "item 34 lies beyond its 34 entries, item dropped!"));
    EXPECT_TRUE(
        Logged("CMJ16::LoadStockpileTiles: .\\Data\\Regular\\myownStockpile_z0\\myownStockpile_z0.txt "
               "item 18 lies beyond its 18 stacks, item dropped!"));
    EXPECT_TRUE(
        Logged("SmartReadResource: .\\Data\\Regular\\dice.bmp with .\\Data\\Regular\\dicea.bmp cannot be "
               "loaded!"));
    for (int s = 0; s < 84; ++s)
        ASSERT_NE(client->GetDiscardTileGraphic(s), nullptr) << "slot " << s;

    Handle({"103 162 acct0", "103 156 4 0 0 acct0 Nick0 acct1 Nick1 acct2 Nick2 acct3 Nick3",
            "103 175 acct0 acct1 acct2 acct3", "103 153 0 0 0 0", "103 174 6 3 4 5 1 2 3 0", "103 177 0"});
    ASSERT_TRUE(FramesUntilSent("103 119")) << "the seat ceremony ends";
    Handle({"103 179 4 8 12 16 20 24 28 32 36 68 72 76 80 101 102 96 256"});
    ASSERT_TRUE(FramesUntilSent("103 120")) << "the deal ends in the ready line";

    // Every tile but the one without its face stands.
    PLAYER* own = client->QueryPlayer(0);
    int shown = 0;
    for (CGObject* sprite : own->pPrivateHandsGraphic)
        shown += sprite && sprite->IsVisible() == 1;
    EXPECT_EQ(shown, 16);
    const std::string missing = std::string(".\\Data\\Regular\\myown_PrivateHand\\") + face;
    EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [&](const std::string& line) {
        return line.find(missing) != std::string::npos && line.find("cannot be loaded") != std::string::npos;
    })) << missing;

    // Play goes on: the own discard lands in the area.
    Handle({"103 180 0", "103 182 4"});
    Frame();
    EXPECT_EQ(client->m_nDiscardedTileCount, 1);
    ExpectSpritesHoldTheirReferences();
}

} // namespace
} // namespace table_test
