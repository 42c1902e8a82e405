/*
 * Feeds the table client's script readers small layout scripts written on the spot and checks what
 * they do at their limits: too few or too many items, a missing file or picture, an item without a
 * sprite, a file name that leaves its folder. The fixture swaps the data set's folder for a
 * temporary one, so a test controls exactly which files exist. Each test writes scripts, calls a
 * reader or loader, then looks at the sprites and file pairs it recorded, the layer lists and the
 * log. Several tests load again after adding files, so the order of writes and loads matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CGAnimation.h"
#include "CGObject.h"
#include "CTileButton.h"
#include "GuiSendPost.h"
#include "LayerTable.h"
#include "SysError.h"
#include "TableScene.h"
#include "TestEnv.h"

namespace table_test {

namespace {

using tilehall::test::bmpFile;
using tilehall::test::writeFile;

// Builds one script line. Item("ANIMATION", -1, 10, 17, "a.bmp") gives ANIMATION
// "",-1,10,20,30,40,17,"a.bmp". A negative extra or an empty file leaves that field out, comma
// included.
std::string Item(const char* type, int id, int x, int extra, const std::string& file) {
    std::string line =
        std::string(type) + " \"\"," + std::to_string(id) + "," + std::to_string(x) + ",20,30,40";
    if (extra >= 0)
        line += "," + std::to_string(extra);
    if (!file.empty())
        line += ",\"" + file + "\"";
    return line + "\r\n";
}

std::string Graphic(int x, const std::string& file, int id = -1) {
    return Item("GRAPHIC", id, x, -1, file);
}

// An item that takes up an index in the script but makes no sprite and names no file.
std::string Text() {
    return Item("TEXT", -1, 0, -1, "");
}

std::string Tile(int kind) {
    char name[16];
    std::snprintf(name, sizeof name, "tile%02d.bmp", kind);
    return name;
}

// Small scripts of their own in a temporary working folder.
class TableScripts : public TableScene {
protected:
    // The base SetUp runs first because it remembers the folder to return to. Its TearDown goes
    // back there before dir, a member of the fixture, is destroyed.
    void SetUp() override {
        TableScene::SetUp();
        std::filesystem::current_path(dir.path());
    }
    // The readers open paths starting with .\Data\Regular\, relative to the working folder, so the
    // files go under the same path in dir.
    void Write(const std::string& rel, const std::string& bytes) {
        writeFile((std::filesystem::path(dir.path()) / "Data" / "Regular" / rel).string(), bytes);
    }
    // A place script of count items, GRAPHIC from item first on.
    void Place(const std::string& name, int count, int first = 0) {
        // Item i stands at x 10 + i and names picture i, so a sprite's x tells which item made it
        // and a recorded file tells its index.
        std::string script;
        for (int i = 0; i < count; ++i)
            script += i < first ? Text() : Graphic(10 + i, Tile(i));
        Write(name + "/" + name + ".txt", script);
    }
    // Writes a picture together with its alpha, which has the same name with an "a" before the
    // extension. The loaders want the pair. Strips are one frame wide with the frames stacked
    // downwards, so h is frame height times frame count.
    void Picture(const std::string& rel, int w, int h) {
        Write(rel + ".bmp", bmpFile(w, h));
        Write(rel + "a.bmp", bmpFile(w, h));
    }

    tilehall::test::TempDir dir;
};

// Sums all lists of layer 1, since a sprite's level decides which of them it is filed in.
int LayerSize1() {
    size_t n = 0;
    for (int list = 0; list < LAYER_LIST_COUNT; ++list)
        n += LayerList(1, list).size();
    return static_cast<int>(n);
}

// Lives as long as the test program, so a test clears it before the messages it wants to count.
std::vector<std::string>& ParentMessages() {
    static std::vector<std::string> messages;
    return messages;
}

// Notes a command as "<code> <id>" and still passes every message on to the default procedure.
GUIRESULT RecordingProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    if (message == GUIM_COMMAND)
        ParentMessages().push_back(std::to_string(guiCommandCode(wParam)) + " " +
                                   std::to_string(guiCommandId(wParam)));
    return guiDefProc(object, message, wParam, lParam);
}

} // namespace

TEST_F(TableScripts, ItemsCountByIndexAndTheFirstUsedOneMakesThePlace) {
    // Item 0 is a TEXT, items 1 to 41 are GRAPHIC. The sprite therefore comes from item 1 at x 11,
    // while entry 0 stays empty and entry 41 still holds tile41: entries follow the item index,
    // not the count of pictures.
    Place("myown_ExposedPrivateHand01", 42, 1);
    ASSERT_EQ(client->ReadExposedPrivateHandScript(0, "myown_ExposedPrivateHand01", 0), 1);
    PLAYER* own = client->QueryPlayer(0);
    CGObject* place = own->pExposedPrivateHandsGraphic[0];
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->GetX(), 11);
    EXPECT_STREQ(own->ExposedPrivateHandsGraphicReload[0][0].strGraphicFile.c_str(), "");
    EXPECT_STREQ(own->ExposedPrivateHandsGraphicReload[0][41].strGraphicFile.c_str(),
                 ".\\Data\\Regular\\myown_ExposedPrivateHand01\\tile41.bmp");
    EXPECT_STREQ(own->ExposedPrivateHandsGraphicReload[0][41].strAlphaFile.c_str(),
                 ".\\Data\\Regular\\myown_ExposedPrivateHand01\\myown_ExposedPrivateHand01a.bmp");
    // A face without a recorded pair cannot be shown, and the place is left as it was.
    EXPECT_EQ(client->RefreshExposedPrivateHandGraphic(0, 0, 42, 1), 0);
    EXPECT_EQ(place->IsVisible(), 0);

    // One item short of the 42 needed: the reader answers 0 and logs the count it found.
    Place("myown_ExposedPrivateHand02", 41);
    EXPECT_EQ(client->ReadExposedPrivateHandScript(0, "myown_ExposedPrivateHand02", 1), 0);
    EXPECT_TRUE(Logged("CMJ16::ReadExposedPrivateHandScript: .\\Data\\Regular\\myown_ExposedPrivateHand02\\"
                       "myown_ExposedPrivateHand02.txt has 41 items, at least 42 expected!"));
    // Enough items but no picture among them: the script counts as read, and the place simply has
    // no sprite.
    Place("myown_ExposedPrivateHand03", 42, 42);
    EXPECT_EQ(client->ReadExposedPrivateHandScript(0, "myown_ExposedPrivateHand03", 2), 1);
    EXPECT_EQ(own->pExposedPrivateHandsGraphic[2], nullptr);
    // Another index than the table's is refused by the first record: no sprite stays.
    Place("myown_ExposedPrivateHand18", 43);
    // Places run from 0 to 16. The reader logs the exception and lets it through to the caller.
    EXPECT_THROW(client->ReadExposedPrivateHandScript(0, "myown_ExposedPrivateHand18", 17), SysError);
    EXPECT_TRUE(
        Logged("CMJ16::ReadExposedPrivateHandScript(0, myown_ExposedPrivateHand18, 17) catch exception!"));
    // The one sprite is that of the first script; neither the short script, the one of texts nor
    // the refused place added another.
    EXPECT_EQ(LayerSize1(), 1);

    // The fourth tile of a quadruplet lies one level up, so it is drawn over its meld;
    // an item past its 35 kinds is dropped and named.
    Place("myown_Exposed4thOfQuadruplet01", 36);
    // Items 0 to 34 fill the 35 entries. Item 35 is left out, and the script is still accepted.
    ASSERT_EQ(client->ReadExposed4thOfQuadrupletScript(0, "myown_Exposed4thOfQuadruplet01", 0), 1);
    CGObject* fourth = own->vRevealedSuit[0].pExposed4thOfQuadrupletGraphic;
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(fourth->GetZ(), 1);
    // One entry for the whole script: its items share a single sprite and differ only in the
    // recorded files.
    EXPECT_EQ(LayerList(1, 2).size(), 1u);
    EXPECT_TRUE(
        Logged("CMJ16::ReadExposed4thOfQuadrupletScript: .\\Data\\Regular\\myown_Exposed4thOfQuadruplet01\\"
               "myown_Exposed4thOfQuadruplet01.txt item 35 lies beyond its 35 entries, item dropped!"));

    // An item file may not leave its folder (a backslash inside quotes is written twice).
    Write(
        "myown_FlowersSuit01/myown_FlowersSuit01.txt", Graphic(5, "..\\\\..\\\\..\\\\secret.bmp") + [] {
            std::string rest;
            // Seven more items, tile36 to tile42, bring the script to the eight items a flowers
            // script has in these tests.
            for (int i = 1; i < 8; ++i)
                rest += Graphic(5, Tile(35 + i));
            return rest;
        }());
    // Refusing a file name does not fail the script: the item keeps its index with an empty entry,
    // and the reader answers 1.
    ASSERT_EQ(client->ReadFlowersSuitScript(0, "myown_FlowersSuit01", 0), 1);
    EXPECT_STREQ(own->FlowersSuitGraphicReload[0][0].strGraphicFile.c_str(), "");
    EXPECT_TRUE(
        Logged("Layout script .\\Data\\Regular\\myown_FlowersSuit01\\myown_FlowersSuit01.txt: item file "
               "..\\..\\..\\secret.bmp refused!"));
}

TEST_F(TableScripts, TheFirstItemDecidesWhetherTheOwnTileIsChosenOnThePress) {
    // Id 2513 is 2510 plus place 3, the id scheme of the own standing hand. One button and 42
    // pictures make the 43 items of a hand script.
    std::string buttonFirst = Item("PUSHBUTTON", 2513, 10, 1, Tile(0));
    for (int i = 1; i < 43; ++i)
        buttonFirst += Graphic(10, Tile(i), 2513);
    Write("myown_PrivateHand04/myown_PrivateHand04.txt", buttonFirst);
    Place("myown_PrivateHand05", 43);
    ASSERT_EQ(client->ReadPrivateHandScript(0, "myown_PrivateHand04", 3), 1);
    ASSERT_EQ(client->ReadPrivateHandScript(0, "myown_PrivateHand05", 4), 1);
    // Place 17 is past the last one. Here the reader answers 0, where the exposed hand's reader
    // throws.
    EXPECT_EQ(client->ReadPrivateHandScript(0, "myown_PrivateHand05", 17), 0);
    PLAYER* own = client->QueryPlayer(0);
    auto* tile = dynamic_cast<CTileButton*>(own->pPrivateHandsGraphic[3]);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(dynamic_cast<CTileButton*>(own->pPrivateHandsGraphic[4]), nullptr);
    // Two scripts of 43 items each leave two sprites, one for each place.
    EXPECT_EQ(LayerList(3, 0).size() + LayerList(3, 1).size(), 2u);

    CGObject parent;
    parent.SetProc(&RecordingProc);
    // The tile reports to its parent, so a recording parent stands in for the client during the
    // presses.
    tile->SetParent(&parent);
    tile->Show(1);
    // Cleared after Show, so that what follows counts the presses alone.
    ParentMessages().clear();
    guiSendMessage(tile, GUIM_INPUTPUSH, 0, guiMakePoint(5, 5));
    // The message is there before any release has been sent. The release and the press at x 50
    // below add nothing, so the count stays 1.
    EXPECT_EQ(ParentMessages(), (std::vector<std::string>{std::to_string(GUIN_CLICKED) + " 2513"}));
    guiSendMessage(tile, GUIM_INPUTRELEASE, 0, guiMakePoint(5, 5));
    guiSendMessage(tile, GUIM_INPUTPUSH, 0, guiMakePoint(50, 5));
    EXPECT_EQ(ParentMessages().size(), 1u);
    // parent is a local and dies with the test body, while the tile lives on until TearDown; it
    // must not keep pointing there.
    tile->SetParent(client.get());
}

TEST_F(TableScripts, DiscardSlotsAreReadUpToTheFirstMissingOne) {
    for (int s = 1; s <= 10; ++s) {
        // Slot files are numbered from 01, the client's slots from 0: discard05 is slot 4.
        char name[16];
        std::snprintf(name, sizeof name, "discard%02d", s);
        std::string script;
        // Slot 5 names one picture too many: that item is dropped, the slot stays.
        for (int i = 0; i < (s == 5 ? 35 : 34); ++i)
            script += Graphic(s, Tile(i + 1));
        Write(std::string("discard/") + name + "/" + name + ".txt", script);
    }
    // The answer is 0 because discard11 does not exist, yet the ten slots before it stay loaded.
    EXPECT_EQ(client->ReadDiscardTilesScript(), 0);
    EXPECT_TRUE(
        Logged("CMJ16::ReadDiscardTilesScript: .\\Data\\Regular\\discard\\discard05\\discard05.txt item 34 "
               "lies beyond its 34 entries, item dropped!"));
    // Discard kinds count from 1, so item 33, which names tile34, fills kind 34, the last one. The
    // extra item 34 would have been kind 35.
    EXPECT_STREQ(client->GetDiscardTileGraphicReload(4, 34).strGraphicFile.c_str(),
                 ".\\Data\\Regular\\discard\\discard05\\tile34.bmp");
    EXPECT_TRUE(Logged(
        "CMJ16::ReadDiscardTilesScript: .\\Data\\Regular\\discard\\discard11\\discard11.txt missing!"));
    for (int s = 0; s < 10; ++s)
        EXPECT_NE(client->GetDiscardTileGraphic(s), nullptr) << s;
    EXPECT_EQ(client->GetDiscardTileGraphic(10), nullptr);
    EXPECT_STREQ(client->GetDiscardTileGraphicReload(9, 34).strGraphicFile.c_str(),
                 ".\\Data\\Regular\\discard\\discard10\\tile34.bmp");
    std::string noGraphic;
    for (int i = 0; i < 34; ++i)
        noGraphic += Text();
    // With 34 texts the script has its full item count but no picture, so slot 10 still gets no
    // sprite.
    Write("discard/discard11/discard11.txt", noGraphic);
    EXPECT_EQ(client->ReadDiscardTilesScript(), 0);
    EXPECT_EQ(client->GetDiscardTileGraphic(10), nullptr);
}

TEST_F(TableScripts, AnotherSeatsStandingHandShowsOneFrameOfItsStripPerPlace) {
    const std::string name = "predecessorPrivateHand";
    std::string script;
    for (int i = 0; i < 17; ++i)
        script += Item("ANIMATION", -1, 10, 17, name + ".bmp");
    Write(name + "/" + name + ".txt", script);
    // The script is complete, but its strip is not written yet: the loader names both files of the
    // pair and answers 0.
    EXPECT_EQ(client->LoadPrivateHandsTiles(3, name.c_str()), 0);
    EXPECT_TRUE(Logged("CMJ16::LoadRegisteredPicture: .\\Data\\Regular\\predecessorPrivateHand\\"
                       "predecessorPrivateHand.bmp with .\\Data\\Regular\\predecessorPrivateHand\\"
                       "predecessorPrivateHanda.bmp cannot be loaded!"));
    // 17 frames of 40 make a strip 680 high.
    Picture(name + "/" + name, 30, 40 * 17);
    ASSERT_EQ(client->LoadPrivateHandsTiles(3, name.c_str()), 1);
    PLAYER* left = client->QueryPlayer(3);
    for (int p = 0; p < 17; ++p) {
        auto* place = dynamic_cast<CGAnimation*>(left->pPrivateHandsGraphic[p]);
        ASSERT_NE(place, nullptr) << p;
        // All places show the same strip and differ only in the frame. Each place holds its own
        // reference to it, so the picture counts 17.
        EXPECT_EQ(place->GetFrame(), p);
        EXPECT_EQ(place->GetGraphic().nIndex, left->pPrivateHandsGraphic[0]->GetGraphic().nIndex);
    }
    ExpectSpritesHoldTheirReferences();
}

TEST_F(TableScripts, WallLevelsNeedEighteenStacksAndNoSpriteBeyond) {
    // Writes level 0 of the own wall: the given items as its script, and an 18-frame strip of 30
    // each, 540 high.
    auto level = [&](const std::vector<std::string>& items) {
        const std::string stem = "myownStockpile_z0";
        std::string script;
        for (const std::string& item : items)
            script += item;
        Write(stem + "/" + stem + ".txt", script);
        Picture(stem + "/" + stem, 24, 30 * 18);
    };
    auto animation = [] { return Item("ANIMATION", -1, 100, 18, "myownStockpile_z0.bmp"); };
    // 17 animations cover one stack too few; the level is refused as a whole, so even stack 0 has
    // no sprite.
    level(std::vector<std::string>(17, animation()));
    EXPECT_EQ(client->LoadMyOwnStockpileTiles(), 0);
    EXPECT_EQ(client->GetStockpileTileGraphic(0, 0, 0)->pGraphic, nullptr);

    // 20 items: 18 for the stacks, with a text at stack 5, and two texts past the end. Surplus
    // items without a sprite do no harm, and stack 5 is left empty while its neighbours load.
    std::vector<std::string> twenty(18, animation());
    twenty[5] = Text();
    twenty.push_back(Text());
    twenty.push_back(Text());
    level(twenty);
    // Level 1 has no files: the loader stops there, level 0 stays.
    EXPECT_EQ(client->LoadMyOwnStockpileTiles(), 0);
    EXPECT_NE(client->GetStockpileTileGraphic(0, 0, 4)->pGraphic, nullptr);
    EXPECT_EQ(client->GetStockpileTileGraphic(0, 0, 5)->pGraphic, nullptr);
    EXPECT_EQ(client->IsStockpileTileGraphicLoaded(), 0);
    ExpectSpritesHoldTheirReferences();

    // A sprite beyond the 18 stacks is bad data: named and dropped, the level kept.
    twenty[18] = animation();
    level(twenty);
    // The answer is not checked, since it is 0 anyway while level 1 has no files. What counts is
    // that no exception comes out and none was caught and logged.
    EXPECT_NO_THROW(client->LoadMyOwnStockpileTiles());
    EXPECT_TRUE(
        Logged("CMJ16::LoadStockpileTiles: .\\Data\\Regular\\myownStockpile_z0\\myownStockpile_z0.txt "
               "item 18 lies beyond its 18 stacks, item dropped!"));
    EXPECT_FALSE(Logged("CMJ16::LoadMyOwnStockpileTiles catch exception!"));
    EXPECT_NE(client->GetStockpileTileGraphic(0, 0, 17)->pGraphic, nullptr);
    // The level has been loaded twice by now; the sprites of the first load must have given their
    // references back.
    ExpectSpritesHoldTheirReferences();
}

TEST_F(TableScripts, LoadingBarAndPromptTakeExactlyTheirItems) {
    Picture("bar", 100, 90);
    // Two items where exactly one is expected; a surplus is an error here, unlike in the wall
    // scripts.
    Write("loadingbar.txt",
          Item("ANIMATION", -1, 10, 9, "bar.bmp") + Item("ANIMATION", -1, 10, 9, "bar.bmp"));
    EXPECT_EQ(client->LoadLoadingBar(), 0);
    EXPECT_TRUE(Logged("CMJ16::LoadLoadingBar: .\\Data\\Regular\\loadingbar.txt has 2 items, 1 expected!"));
    // The right count but the wrong type: the bar needs an ANIMATION, whose frames show the
    // progress, so a GRAPHIC leaves it null.
    Write("loadingbar.txt", Graphic(10, "bar.bmp"));
    EXPECT_EQ(client->LoadLoadingBar(), 0);
    EXPECT_EQ(client->m_pLoadingBar, nullptr);
    Write("loadingbar.txt", Item("ANIMATION", -1, 10, 9, "bar.bmp"));
    ASSERT_EQ(client->LoadLoadingBar(), 1);
    // Loading twice must leave one bar on layer 5, not two on top of each other.
    ASSERT_EQ(client->LoadLoadingBar(), 1);
    EXPECT_EQ(LayerList(5, 0).size(), 1u);
    EXPECT_EQ(dynamic_cast<CGAnimation*>(client->m_pLoadingBar)->GetFrameCount(), 9);

    Picture("prompt", 30, 40 * 35);
    std::string tiles;
    // One strip item for each seat, at x 0, 100, 200 and 300.
    for (int seat = 0; seat < 4; ++seat)
        tiles += Item("ANIMATION", -1, 100 * seat, 35, "prompt.bmp");
    Write("prompt_discard_unicode.txt", tiles);
    Write("prompt_discard_frame.txt",
          Graphic(0, "prompt.bmp") + Graphic(0, "prompt.bmp") + Graphic(0, "prompt.bmp"));
    // The tiles are read before the frames, so the short frame script fails the loader with the
    // four tiles already made. Layer 6 then holds those 4 and no frame.
    EXPECT_EQ(client->LoadPromptDiscardedTile(), 0);
    EXPECT_TRUE(Logged("CMJ16::LoadPromptDiscardedTile: prompt_discard_frame.txt has 3 items, 4 expected!"));
    for (int seat = 0; seat < 4; ++seat) {
        EXPECT_NE(client->m_pPromptDiscardTile[seat], nullptr) << seat;
        EXPECT_EQ(client->m_pPromptDiscardFrame[seat], nullptr) << seat;
    }
    EXPECT_EQ(LayerList(6, 0).size(), 4u);
}

TEST_F(TableScripts, OwnSeatStopsAtAFailingFlowerAndRelocatesItsHandPictures) {
    // Only four of the eight flower scripts exist. The loader must stop at the fifth and not open
    // a hand script.
    for (int n = 1; n <= 4; ++n) {
        const std::string name = "myown_FlowersSuit0" + std::to_string(n);
        Place(name, 8);
    }
    EXPECT_EQ(client->LoadMyOwnHandTiles(), 0);
    for (const std::string& path : OpenedScripts())
        EXPECT_EQ(path.find("PrivateHand"), std::string::npos) << path;

    for (int n = 5; n <= 8; ++n)
        Place("myown_FlowersSuit0" + std::to_string(n), 8);
    // The first item makes the button of place 0; its file name a12.bmp makes it easy to follow
    // through the relocation.
    std::string hand = Item("PUSHBUTTON", 2510, 10, 1, "a12.bmp");
    for (int i = 1; i < 43; ++i)
        hand += Graphic(10, Tile(i));
    Write("myown_PrivateHand01/myown_PrivateHand01.txt", hand);
    // The second hand script is missing: the loader answers 0 before relocating.
    EXPECT_EQ(client->LoadMyOwnHandTiles(), 0);
    for (int p = 2; p <= 17; ++p) {
        char name[32];
        std::snprintf(name, sizeof name, "myown_PrivateHand%02d", p);
        Place(name, 43);
    }
    // Still 0, because the exposed hand scripts that come next are missing. But all 17 hand places
    // are read by now, so their pictures have been moved to the common folder.
    EXPECT_EQ(client->LoadMyOwnHandTiles(), 0);
    PLAYER* own = client->QueryPlayer(0);
    GraphicReload pair = own->GetPrivateHandsGraphicReload(0, 0);
    // The recorded path changes from myown_PrivateHand01 to myown_PrivateHand and keeps its file
    // name; the alpha becomes the one the folder shares.
    EXPECT_STREQ(pair.strGraphicFile.c_str(), ".\\Data\\Regular\\myown_PrivateHand\\a12.bmp");
    EXPECT_STREQ(pair.strAlphaFile.c_str(), ".\\Data\\Regular\\myown_PrivateHand\\myown_PrivateHanda.bmp");
    // The sprite carries the new path too, not just the recorded pair it will be reloaded from.
    EXPECT_STREQ(own->pPrivateHandsGraphic[0]->GetGraphicFile(),
                 ".\\Data\\Regular\\myown_PrivateHand\\a12.bmp");
}

} // namespace table_test
