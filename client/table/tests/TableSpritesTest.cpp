/*
 * Checks the table's sprites on the full data set: how the loaders build them, how hands, discards
 * and the wall show and hide them, and how backgrounds replace each other. Most tests load just
 * the part they need, drive the client's methods directly and then compare sprites, file pairs and
 * log. Picture references are the common thread: after showing, hiding or reloading, the handle
 * table must count exactly the sprites and pins that hold a picture. The wall tests follow two
 * cursors, front and rear, that move towards each other round the ring of four walls; some of them
 * run without loading sprites, since the cursors and shown flags work without pictures.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "CGImage.h"
#include "CommandLine.h"
#include "CGObject.h"
#include "CTileButton.h"
#include "HandleTable.h"
#include "LayerTable.h"
#include "ResourceRegistry.h"
#include "StringResource.h"
#include "StringTables.h"
#include "SysError.h"
#include "TableScene.h"
#include "TileCodes.h"

namespace table_test {

namespace {

// Counts a layer's sprites over all its lists, as levels are filed in separate lists.
int LayerSize(int layer) {
    size_t n = 0;
    for (int list = 0; list < LAYER_LIST_COUNT; ++list)
        n += LayerList(layer, list).size();
    return static_cast<int>(n);
}

// Gives the text of the SysError that f throws, or an empty string when f returns normally. A case
// that expects "" therefore asserts that the call is accepted.
std::string ThrownText(const std::function<void()>& f) {
    try {
        f();
    } catch (const SysError& e) {
        return e.Text();
    }
    return "";
}

// copy tells the equal tiles of a set apart; the picture depends on suit and rank, so two copies
// share it.
TileCode Wan(int rank, int copy = 0) {
    return MakeTileCode(TILE_WAN, rank, copy);
}

// The size test comes first, because s.size() - tail.size() would wrap round for a shorter s.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

using TableSprites = TableScene;

TEST_F(TableSprites, EverySeatsSetsAreBuiltWithTheirCountsIdsAndPlaces) {
    ASSERT_TRUE(LoadScene());
    for (int seat = 0; seat < 4; ++seat) {
        PLAYER* player = client->QueryPlayer(seat);
        EXPECT_EQ(client->IsPrivateHandGraphicLoaded(seat), 1) << seat;
        EXPECT_EQ(client->IsExposedPrivateHandGraphicLoaded(seat), 1) << seat;
        for (int m = 0; m < 5; ++m) {
            for (int t = 0; t < 3; ++t)
                EXPECT_NE(player->vRevealedSuit[m].pExposedSuitGraphic[t], nullptr)
                    << seat << " " << m << " " << t;
            EXPECT_NE(player->vRevealedSuit[m].pExposed4thOfQuadrupletGraphic, nullptr) << seat << " " << m;
        }
        for (int k = 0; k < 8; ++k) {
            ASSERT_NE(player->pFlowersSuitGraphic[k], nullptr) << seat << " " << k;
            // The tooltip ids of the click routing; seat 3's seventh is 3930.
            EXPECT_EQ(player->pFlowersSuitGraphic[k]->GetID(),
                      seat == 3 && k == 6 ? 3930 : 2900 + 8 * seat + k);
        }
    }
    PLAYER* own = client->QueryPlayer(0);
    for (int p = 0; p < 17; ++p) {
        // The own hand is made of buttons because it can be clicked. The places start hidden and
        // without a picture; they get one when a hand is shown.
        auto* tile = dynamic_cast<CTileButton*>(own->pPrivateHandsGraphic[p]);
        ASSERT_NE(tile, nullptr) << p;
        EXPECT_EQ(tile->GetID(), 2510 + p);
        EXPECT_EQ(tile->GetFrameCount(), 1);
        EXPECT_EQ(tile->IsVisible(), 0);
        EXPECT_FALSE(IsValidHandle(tile->GetGraphic()));
    }
    // Only the own standing hand is on the input layer.
    EXPECT_EQ(LayerSize(3), 17);
    // 51 standing places of the other three seats, then for each of the four seats 17 laid-open
    // places, 15 meld tiles, 5 fourth tiles and 8 flowers, 180 in all, then 144 wall tiles and 84
    // discards: 459 sprites.
    EXPECT_EQ(LayerSize(1), 3 * 17 + 4 * (17 + 15 + 5 + 8) + 144 + 84);
    EXPECT_EQ(client->IsStockpileTileGraphicLoaded(), 1);
    for (int s = 0; s < 84; ++s)
        EXPECT_NE(client->GetDiscardTileGraphic(s), nullptr) << s;
    for (int seat = 0; seat < 4; ++seat) {
        ASSERT_NE(client->m_pPromptDiscardTile[seat], nullptr);
        EXPECT_EQ(client->m_pPromptDiscardTile[seat]->IsVisible(), 0);
        // The frame is a child of its prompt tile, so the two belong together.
        EXPECT_EQ(client->m_pPromptDiscardFrame[seat]->GetParent(), client->m_pPromptDiscardTile[seat]);
    }
    ASSERT_NE(client->m_pLoadingBar, nullptr);
    EXPECT_EQ(LayerList(5, 0).size(), 1u);
    ASSERT_NE(client->m_pBackground, nullptr);
    EXPECT_EQ(client->m_pBackground->GetWidth(), 800);
    EXPECT_TRUE(IsValidHandle(client->m_pBackground->GetGraphic()));
    // The own standing hand's pictures live in one folder with one alpha.
    GraphicReload pair = own->GetPrivateHandsGraphicReload(3, 5);
    // Place 3 answers with the common folder rather than a myown_PrivateHand04 of its own.
    EXPECT_STREQ(pair.strGraphicFile.c_str(), ".\\Data\\Regular\\myown_PrivateHand\\tile05.bmp");
    EXPECT_STREQ(pair.strAlphaFile.c_str(), ".\\Data\\Regular\\myown_PrivateHand\\myown_PrivateHanda.bmp");
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    ExpectSpritesHoldTheirReferences();
}

TEST_F(TableSprites, SeatLoadersOpenTheirScriptsInTheirOrderAndLetterCase) {
    ASSERT_EQ(client->LoadImmediateSuccessorHandTiles(), 1);
    std::vector<std::string> opened = OpenedScripts();
    // One script for the standing strip, 17 for the laid-open hand, 15 for the meld tiles, 5 for
    // the fourth tiles and 8 for the flowers: 46. Hence the first indexes below, 0, 1, 18, 33 and
    // 38.
    ASSERT_EQ(opened.size(), 46u);
    const std::string df = ".\\Data\\Regular\\";
    // The names differ in the case of the S in "Successor" from group to group, which matters
    // where the file system tells cases apart.
    EXPECT_EQ(opened[0], df + "immediateSuccessorPrivateHand\\immediateSuccessorPrivateHand.txt");
    EXPECT_EQ(opened[1],
              df + "immediatesuccessor_ExposedPrivateHand01\\immediatesuccessor_ExposedPrivateHand01.txt");
    EXPECT_EQ(opened[18], df + "immediateSuccessor_ExposedSuit0101\\immediateSuccessor_ExposedSuit0101.txt");
    // Three scripts on from the first: a meld's tiles are read together before the next meld.
    EXPECT_EQ(opened[21], df + "immediateSuccessor_ExposedSuit0201\\immediateSuccessor_ExposedSuit0201.txt");
    EXPECT_EQ(
        opened[33],
        df + "immediatesuccessor_Exposed4thOfQuadruplet01\\immediatesuccessor_Exposed4thOfQuadruplet01.txt");
    EXPECT_EQ(opened[38], df + "immediatesuccessor_FlowersSuit01\\immediatesuccessor_FlowersSuit01.txt");

    // Clears the recorded calls, so the own seat's scripts count from 0 again.
    service.calls = {};
    ASSERT_EQ(client->LoadMyOwnHandTiles(), 1);
    opened = OpenedScripts();
    // The own seat reads 8 flowers first, then one script for each of its 17 hand places, then 17
    // laid-open places, 15 meld tiles and 5 fourth tiles: 62.
    ASSERT_EQ(opened.size(), 62u);
    EXPECT_EQ(opened[0], df + "myown_FlowersSuit01\\myown_FlowersSuit01.txt");
    EXPECT_EQ(opened[8], df + "myown_PrivateHand01\\myown_PrivateHand01.txt");
    EXPECT_EQ(opened[25], df + "myown_ExposedPrivateHand01\\myown_ExposedPrivateHand01.txt");
}

TEST_F(TableSprites, AnotherSeatsHandShowsBacksOrFacesAndItsStripKeepsOneReferencePerPlace) {
    ASSERT_EQ(client->LoadOppositionHandTiles(), 1);
    PLAYER* across = client->QueryPlayer(2);
    // Sixteen tiles of unknown face, as another player's hand is dealt; they stand as backs.
    std::vector<int> covered(16, NO_TILE);
    ASSERT_EQ(client->Deal(2, covered.data(), 16), 1);
    // Hide and show again, as every new hand does: the strip must survive each hide.
    for (int round = 0; round < 3; ++round) {
        client->HidePrivateHandGraphic(2);
        ASSERT_EQ(client->ShowPrivateHandGraphic(2), 1) << round;
        ExpectSpritesHoldTheirReferences();
    }
    // A copy of the handle, so its count can still be asked after the places have let go of it.
    const Handle__ strip = across->pPrivateHandsGraphic[0]->GetGraphic();
    // 16 tiles stand, so 16 places hold the strip; the seventeenth is hidden and holds no
    // reference.
    EXPECT_EQ(GetRefCount(strip), 16);
    EXPECT_EQ(across->pPrivateHandsGraphic[16]->IsVisible(), 0);

    // A watcher sees the hand face up on the laid-open places.
    std::vector<int> faces;
    // Ranks 1 to 9 as copy 0, then 1 to 7 as copy 1: sixteen different codes.
    for (int i = 0; i < 16; ++i)
        faces.push_back(MakeTileCode(TILE_TON, 1 + i % 9, i / 9));
    ASSERT_EQ(client->Deal(2, faces.data(), 16), 1);
    ASSERT_EQ(client->ShowExposedPrivateHandGraphic(2), 1);
    for (int i = 0; i < 16; ++i) {
        CGObject* place = across->pExposedPrivateHandsGraphic[i];
        EXPECT_EQ(place->IsVisible(), 1);
        char tile[16];
        std::snprintf(tile, sizeof tile, "tile%02d.bmp", TileCodeToGraphicIndex(faces[i]));
        // The pair is looked up by the tile's picture index, and the file found there must carry
        // the same number.
        EXPECT_TRUE(EndsWith(across->ExposedPrivateHandsGraphicReload[i][TileCodeToGraphicIndex(faces[i])]
                                 .strGraphicFile.c_str(),
                             tile));
    }
    client->ResetHandTiles(2);
    for (CGObject* place : across->pPrivateHandsGraphic)
        EXPECT_FALSE(IsValidHandle(place->GetGraphic()));
    // With every place reset the last reference is gone; a count left above 0 would mean that a
    // hide or a show had taken one too many.
    EXPECT_EQ(GetRefCount(strip), 0);
    ExpectSpritesHoldTheirReferences();
}

TEST_F(TableSprites, OwnHandWithFiveMeldsStandsOnTheLastPlacesAndPinsEachPictureOnce) {
    ASSERT_EQ(client->LoadMyOwnHandTiles(), 1);
    PLAYER* own = client->QueryPlayer(0);
    // Five melds stand for 15 of the 17 places, so the two tiles left start at place 15.
    own->nSuitCount = 5;
    // Two copies of one tile: different codes, the same picture.
    const int tiles[] = {Wan(3), Wan(3, 1)};
    ASSERT_EQ(client->Deal(0, tiles, 2), 1);
    ASSERT_EQ(client->ShowPrivateHandGraphic(0), 1);
    for (int p = 0; p < 15; ++p)
        EXPECT_EQ(own->pPrivateHandsGraphic[p]->IsVisible(), 0) << p;
    EXPECT_EQ(own->pPrivateHandsGraphic[15]->IsVisible(), 1);
    EXPECT_EQ(own->pPrivateHandsGraphic[16]->IsVisible(), 1);
    // Both places show one shared picture.
    EXPECT_EQ(own->pPrivateHandsGraphic[15]->GetGraphic().nIndex,
              own->pPrivateHandsGraphic[16]->GetGraphic().nIndex);
    // Repeated redraws must not pin the picture again. With one pin and two places showing it, its
    // count stays 3.
    for (int i = 0; i < 5; ++i)
        client->UpdatePrivateHandGraphic(0);
    EXPECT_EQ(client->m_lstPinnedPictures.items.size(), 1u);
    ExpectSpritesHoldTheirReferences();

    // A blended tile is opaque again once its picture is swapped, also by a hide.
    client->RefreshPrivateHandGraphicAlpha(0, 15, 128);
    // Asked with 4 the scan finds the blended place 15; asked with 17, one past the last place, it
    // answers -1.
    EXPECT_EQ(client->ScanBlendedPrivateHandGraphic(0, 4), 15);
    EXPECT_EQ(client->ScanBlendedPrivateHandGraphic(0, 17), -1);
    // The last argument 0 hides the place. The alpha of 128 must not stay behind for the next tile
    // shown there.
    EXPECT_EQ(client->RefreshPrivateHandGraphic(0, 15, 0, 0), 1);
    EXPECT_EQ(own->pPrivateHandsGraphic[15]->GetAlpha(), 255);
    // Picture indexes run from 0 to 42. The standing hand logs 43 and answers 0, while the
    // laid-open hand's accessor throws for it.
    EXPECT_EQ(client->RefreshPrivateHandGraphic(0, 15, 43, 1), 0);
    EXPECT_TRUE(Logged("CMJ16::RefreshPrivateHandGraphic: nKindIndex=43 over limit!!"));
    EXPECT_EQ(ThrownText([&] { client->RefreshExposedPrivateHandGraphic(0, 0, 43, 1); }),
              "PLAYER::GetExposedPrivateHandsGraphicReload nKindIndex=43 over limit!");
    const int eighteen[18] = {};
    // A hand has 17 places. The deal of 18 is refused before it touches the hand, so the earlier
    // two tiles are still counted.
    EXPECT_EQ(client->Deal(0, eighteen, 18), 0);
    EXPECT_EQ(own->nHandCount, 2);
}

TEST_F(TableSprites, DiscardsFillTheEightyFourPlacesAndTheNextIsRefused) {
    ASSERT_EQ(client->LoadDiscardTiles(), 1);
    // Codes repeat after 36 discards (n 36 gives rank 1, copy 0 again). Just nine pictures are
    // needed, each shared by the places that show the same rank.
    for (int n = 0; n < 84; ++n)
        client->PutTileToDiscardedArea(MakeTileCode(TILE_SUO, 1 + n % 9, (n / 9) % 4));
    EXPECT_EQ(client->m_nDiscardedTileCount, 84);
    for (int s = 0; s < 84; ++s)
        EXPECT_EQ(client->GetDiscardTileGraphic(s)->IsVisible(), 1) << s;
    ExpectSpritesHoldTheirReferences();
    // Checked before the next discard, so the overflow line below can only come from the 85th
    // tile.
    EXPECT_TRUE(log.lines.empty());
    client->PutTileToDiscardedArea(Wan(1));
    EXPECT_EQ(client->m_nDiscardedTileCount, 84);
    EXPECT_TRUE(Logged("CMJ16::PutTileToDiscardedArea: m_nDiscardedTileCount=84 over limit!"));
    // Hiding gives the pictures back. Nothing else is loaded or pinned in this test, so the
    // registry ends up empty.
    client->HideDiscardedTileGraphic();
    for (int s = 0; s < 84; ++s)
        EXPECT_FALSE(IsValidHandle(client->GetDiscardTileGraphic(s)->GetGraphic())) << s;
    EXPECT_EQ(ResourceRegistryEntryCount(), 0);
}

TEST_F(TableSprites, WallEndsFollowTheRingAcrossTheWallBreaks) {
    // The triples are seat, level and stack, in the order GetStockpileTileGraphic takes them. The
    // client's "Stack" cursors hold the level, 1 for the upper tile and 0 for the lower, and its
    // "Index" cursors hold the stack, 0 to 17.
    struct Case {
        int seat, index;
        int front[3], rear[3];
    };
    // An index from 18 on runs over into the wall of the seat before: seat 1, index 18 is stack 0
    // of seat 0, and seat 0, index 35 is stack 17 of seat 3. The rear starts one stack behind the
    // front; at stack 0 that is stack 17 of the seat after, so seat 2, index 0 puts it on seat 3.
    const Case cases[] = {
        {2, 5, {2, 1, 5}, {2, 1, 4}},
        {2, 0, {2, 1, 0}, {3, 1, 17}},
        {1, 18, {0, 1, 0}, {1, 1, 17}},
        {0, 35, {3, 1, 17}, {3, 1, 16}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(client->SetStockpileIterator(c.seat, c.index), 1);
        EXPECT_EQ(std::make_tuple(client->m_nStockpileIteratorOfSeatBegin,
                                  client->m_nStockpileIteratorOfStackBegin,
                                  client->m_nStockpileIteratorOfIndexBegin),
                  std::make_tuple(c.front[0], c.front[1], c.front[2]))
            << c.seat << " " << c.index;
        EXPECT_EQ(std::make_tuple(client->m_nStockpileIteratorOfSeatEnd,
                                  client->m_nStockpileIteratorOfStackEnd,
                                  client->m_nStockpileIteratorOfIndexEnd),
                  std::make_tuple(c.rear[0], c.rear[1], c.rear[2]))
            << c.seat << " " << c.index;
    }
    // A seat or an index from the server outside the wall changes nothing.
    EXPECT_EQ(client->SetStockpileIterator(-1, 3), 0);
    EXPECT_EQ(client->SetStockpileIterator(1, 36), 0);
    EXPECT_TRUE(Logged("CMJ16::SetStockpileIterator: seat=1 index=36 over limit!"));
    // The front is still where the last accepted case left it, on seat 3.
    EXPECT_EQ(client->m_nStockpileIteratorOfSeatBegin, 3);

    // The front stands on the last stack of seat 2. The first take gets the upper tile and drops
    // to level 0; the second gets the lower one and moves on to the upper tile at stack 0 of seat
    // 1.
    ASSERT_EQ(client->SetStockpileIterator(2, 17), 1);
    EXPECT_EQ(client->RemoveOneInStockpileAtFront(), 0);
    EXPECT_EQ(client->m_nStockpileIteratorOfStackBegin, 0);
    EXPECT_EQ(client->RemoveOneInStockpileAtFront(), 0);
    EXPECT_EQ(std::make_tuple(client->m_nStockpileIteratorOfSeatBegin,
                              client->m_nStockpileIteratorOfStackBegin,
                              client->m_nStockpileIteratorOfIndexBegin),
              std::make_tuple(1, 1, 0));
    // The mirror case: the rear starts at stack 0 of seat 2, and after both of its tiles it goes
    // on at stack 17 of seat 3.
    ASSERT_EQ(client->SetStockpileIterator(2, 1), 1);
    EXPECT_EQ(client->RemoveOneInStockpileAtRear(), 0);
    EXPECT_EQ(client->RemoveOneInStockpileAtRear(), 0);
    EXPECT_EQ(std::make_tuple(client->m_nStockpileIteratorOfSeatEnd, client->m_nStockpileIteratorOfStackEnd,
                              client->m_nStockpileIteratorOfIndexEnd),
              std::make_tuple(3, 1, 17));

    // An upper tile already gone: the lower one is taken and the front moves on.
    client->ShowStockpileTileGraphic();
    ASSERT_EQ(client->SetStockpileIterator(0, 4), 1);
    client->GetStockpileTileGraphic(0, 1, 4)->bShown = 0;
    EXPECT_EQ(client->RemoveOneInStockpileAtFront(), 0);
    EXPECT_EQ(client->GetStockpileTileGraphic(0, 0, 4)->bShown, 0);
    EXPECT_EQ(client->m_nStockpileIteratorOfIndexBegin, 5);
    client->GetStockpileTileGraphic(0, 1, 5)->bShown = 0;
    client->GetStockpileTileGraphic(0, 0, 5)->bShown = 0;
    // Both tiles of stack 5 are gone. The front tries the upper one, then the lower, and answers
    // -3; the log therefore names level 0.
    EXPECT_EQ(client->RemoveOneInStockpileAtFront(), -3);
    EXPECT_TRUE(Logged("CMJ16::RemoveOneInStockpileAtFront: m_nStockpileIteratorOfSeatBegin=0 "
                       "m_nStockpileIteratorOfStackBegin=0 m_nStockpileIteratorOfIndexBegin=5 is hided"));
    // The rear cursor is set by hand on a lower tile that is already gone. The take answers -2 and
    // leaves the cursor where it is.
    client->m_nStockpileIteratorOfSeatEnd = 1;
    client->m_nStockpileIteratorOfStackEnd = 0;
    client->m_nStockpileIteratorOfIndexEnd = 2;
    client->GetStockpileTileGraphic(1, 0, 2)->bShown = 0;
    EXPECT_EQ(client->RemoveOneInStockpileAtRear(), -2);
    EXPECT_TRUE(Logged("CMJ16::RemoveOneInStockpileAtRear: m_nStockpileIteratorOfSeatEnd=1 "
                       "m_nStockpileIteratorOfStackEnd=0 m_nStockpileIteratorOfIndexEnd=2, "
                       "m_nStockpileIteratorOfStackEnd should be Z_LEVEL1"));
    EXPECT_EQ(client->m_nStockpileIteratorOfIndexEnd, 2);
}

TEST_F(TableSprites, FrontTakesVisitEveryWallPositionOnce) {
    ASSERT_EQ(client->LoadMyOwnStockpileTiles() && client->LoadImmediateSuccessorStockpileTiles() &&
                  client->LoadOppositionStockpileTiles() && client->LoadPredecessorStockpileTiles(),
              1);
    client->ShowStockpileTileGraphic();
    // Starts in the middle of wall 1, so the round covers its stacks 9 to 17, then walls 0, 3 and
    // 2, and ends with stacks 0 to 8 of wall 1.
    ASSERT_EQ(client->SetStockpileIterator(1, 9), 1);
    std::set<std::tuple<int, int, int>> taken;
    // 4 walls of 18 stacks with 2 tiles each make 144.
    for (int n = 0; n < 144; ++n) {
        // Read before the take, because the take moves the cursor on.
        const auto at =
            std::make_tuple(client->m_nStockpileIteratorOfSeatBegin, client->m_nStockpileIteratorOfStackBegin,
                            client->m_nStockpileIteratorOfIndexBegin);
        ASSERT_EQ(client->RemoveOneInStockpileAtFront(), 0) << n;
        // insert reports false for a position seen before, so a repeat shows up at the take that
        // made it.
        EXPECT_TRUE(taken.insert(at).second) << n;
        const StockpileTileGraphic* place =
            client->GetStockpileTileGraphic(std::get<0>(at), std::get<1>(at), std::get<2>(at));
        EXPECT_EQ(place->bShown, 0);
        EXPECT_EQ(place->pGraphic->IsVisible(), 0);
    }
    EXPECT_EQ(taken.size(), 144u);
    // An empty wall answers -1 at both ends, and without a log line, unlike the -2 and -3 of a
    // broken wall.
    EXPECT_EQ(client->RemoveOneInStockpileAtFront(), -1);
    EXPECT_EQ(client->RemoveOneInStockpileAtRear(), -1);
    EXPECT_TRUE(log.lines.empty());
    ExpectSpritesHoldTheirReferences();
}

TEST_F(TableSprites, DrawsAndReplacementsFromBothEndsNeverMeetOnATile) {
    client->ShowStockpileTileGraphic();
    ASSERT_EQ(client->SetStockpileIterator(3, 11), 1);
    // The deal takes 64 at the front; then draws and flower replacements alternate.
    for (int n = 0; n < 64; ++n)
        ASSERT_EQ(client->RemoveOneInStockpileAtFront(), 0);
    // 80 tiles are left after the deal. With one rear take after every front count divisible by 3,
    // the wall ends at 124 from the front and 20 from the rear.
    int front = 64, rear = 0;
    while (client->GetStockpileRemain() > 0) {
        ASSERT_EQ(client->RemoveOneInStockpileAtFront(), 0);
        ++front;
        // Asked again because the front take just before may have been the last tile.
        if (client->GetStockpileRemain() > 0 && front % 3 == 0) {
            ASSERT_EQ(client->RemoveOneInStockpileAtRear(), 0);
            ++rear;
        }
    }
    EXPECT_EQ(front + rear, 144);
    EXPECT_EQ(client->RemoveOneInStockpileAtFront(), -1);
    EXPECT_TRUE(log.lines.empty());
    // The sum of 144 alone could hide a tile taken twice; that no place is still shown proves each
    // went once.
    for (auto& wall : client->m_StockpileTileGraphic)
        for (auto& level : wall)
            for (StockpileTileGraphic& place : level)
                EXPECT_EQ(place.bShown, 0);
}

TEST_F(TableSprites, NearerTilesAreDrawnLast) {
    ASSERT_TRUE(LoadScene());
    // The lists are in loading order until they are sorted. Layers 1 and 3 are those that hold the
    // tiles.
    SortLayer(1);
    SortLayer(3);
    // The squared distance from the point (400, 800), below the middle of the screen; comparing
    // squares needs no root.
    auto distance = [](const CGObject* o) {
        const int dx = o->GetX() - 400, dy = o->GetY() - 800;
        return dx * dx + dy * dy;
    };
    for (int layer : {1, 3})
        for (int list = 0; list < LAYER_LIST_COUNT; ++list) {
            const auto& objects = LayerList(layer, list);
            for (size_t i = 1; i < objects.size(); ++i)
                EXPECT_GE(distance(objects[i - 1]), distance(objects[i])) << layer << " " << list << " " << i;
        }
    CGObject far, nearer, edge, centre;
    far.SetPosition(300, 100, 0);
    nearer.SetPosition(300, 500, 0);
    edge.SetPosition(0, 300, 0);
    centre.SetPosition(400, 300, 0);
    CGObject* pa = &far;
    CGObject* pb = &nearer;
    // -1 puts the first object earlier in the list. The squared distances are 500000 for far and
    // 100000 for nearer, so far is drawn first and nearer covers it.
    EXPECT_EQ(CompareDrawDistance(&pa, &pb), -1);
    EXPECT_EQ(CompareDrawDistance(&pb, &pa), 1);
    pa = &edge;
    pb = &centre;
    // Both are at the same height, so the sideways distance decides: 410000 for edge against
    // 250000 for centre.
    EXPECT_EQ(CompareDrawDistance(&pa, &pb), -1);
    EXPECT_EQ(CompareDrawDistance(&pa, &pa), 0);
}

TEST_F(TableSprites, TheSameBackgroundTwiceSharesOnePictureAndAFailedLoadKeepsIt) {
    ASSERT_EQ(client->LoadBackground("backp.bmp"), 1);
    const Handle__ first = client->m_pBackground->GetGraphic();
    ASSERT_EQ(client->LoadBackground("backp.bmp"), 1);
    EXPECT_EQ(client->m_pBackground->GetGraphic().nIndex, first.nIndex);
    // The second load finds the registered picture and the sprite's old reference is given back,
    // so the count stays 1 rather than 2.
    EXPECT_EQ(GetRefCount(first), 1);
    // A missing file must not cost the table the background it already shows.
    EXPECT_EQ(client->LoadBackground("no_such_room.bmp"), 0);
    EXPECT_EQ(client->m_pBackground->GetGraphic().nIndex, first.nIndex);
    EXPECT_EQ(GetRefCount(first), 1);
    ASSERT_EQ(client->LoadBackground("backrace.bmp"), 1);
    // Another picture releases the first one completely; the registry keeps just the new one,
    // still on a single background sprite.
    EXPECT_EQ(GetRefCount(first), 0);
    EXPECT_EQ(ResourceRegistryEntryCount(), 1);
    EXPECT_EQ(LayerList(0, 0).size(), 1u);
}

TEST_F(TableSprites, RoomBackgroundByZoneName) {
    // Entries 276 and 312 have the same text, and a zone that matches either gets the same
    // picture.
    service.rcStrings = {{16, "Free"}, {17, "P"}, {276, "Act"}, {310, "Fantastic4"}, {312, "Act"}};
    struct Case {
        const char* zone;
        const char* picture;
    };
    // Zone names match whatever their letter case. The third zone is in none of the entries above
    // and still gets its own picture; a name nobody knows falls back to backp.bmp.
    const Case cases[] = {
        {"fantastic4", "Fantastic4.bmp"},
        {"ACT", "backact.bmp"},
        {"\xA4\xF1\xC1\xC9", "backrace.bmp"},
        {"nowhere", "backp.bmp"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(client->LoadRoomBackground(c.zone, "hall"), 1) << c.zone;
        // The leading backslash makes the whole file name match, so a longer name with the same
        // ending would fail.
        EXPECT_TRUE(EndsWith(client->m_pBackground->GetGraphicFile(), std::string("\\") + c.picture))
            << c.zone;
    }
}

// The zone reaches the table through the host's room split: every zone text the
// string table ships must come out of that split whole, and choose its own picture.
TEST_F(TableSprites, EveryShippedZoneSurvivesTheHostsRoomSplitAndChoosesItsPicture) {
    LoadStringTables();
    struct Zone {
        int id;
        const char* picture;
    };
    const Zone zones[] = {{16, "backfree.bmp"},       {17, "backp.bmp"},       {18, "backguild.bmp"},
                          {19, "backgamble.bmp"},     {20, "backgrand.bmp"},   {270, "backrisestake.bmp"},
                          {271, "backtoken.bmp"},     {272, "celebrity.bmp"},  {276, "backact.bmp"},
                          {309, "learntogether.bmp"}, {310, "Fantastic4.bmp"}, {312, "backact.bmp"}};
    // Collected by hand to catch an id defined twice; a plain assignment would silently keep the
    // last text.
    std::map<int, std::string> texts;
    for (const NumberedText& entry : StringTable())
        if (texts.count(entry.id))
            ADD_FAILURE() << "string id " << entry.id << " defined twice";
        else
            texts[entry.id] = entry.text;
    // The client now compares against the same texts that the room names below are built from.
    for (const Zone& zone : zones)
        service.rcStrings[zone.id] = texts[zone.id];
    for (const Zone& zone : zones) {
        // An id without a text would have been added to the map as an empty string, so it is
        // caught here before it goes into a room name.
        ASSERT_FALSE(texts[zone.id].empty()) << zone.id;
        int mode = 0;
        // Fresh buffers for each zone, so a name left from the round before cannot pass for a
        // result. The split writes into them through the LaunchTarget.
        char zoneName[128] = {}, hallName[128] = {};
        // The separators come from host entries 9 and 10. A zone text containing one of them would
        // be cut short, which the comparison below would show.
        const std::string room = texts[zone.id] + HostStringEntry(9) + "Hall" + HostStringEntry(10);
        SplitRoomName(room.c_str(), LaunchTarget{mode, zoneName, hallName});
        EXPECT_EQ(std::string(zoneName), texts[zone.id]) << zone.id;
        ASSERT_EQ(client->LoadRoomBackground(zoneName, hallName), 1) << zone.id;
        EXPECT_TRUE(EndsWith(client->m_pBackground->GetGraphicFile(), std::string("\\") + zone.picture))
            << zone.id;
    }
    // The tables are shared by the whole program, so they are emptied again for the tests that
    // follow.
    ClearStringTables();
}

TEST_F(TableSprites, AccessorsRefuseIndexesOutsideTheirTables) {
    PLAYER* own = client->QueryPlayer(0);
    struct Case {
        std::function<void()> call;
        const char* text;
    };
    // Each table is tried just outside its range, and several also at the last valid index, where
    // the expected text is empty. Hand pictures take places 0 to 16 and kinds 0 to 42; discards
    // take places 0 to 83 and kinds 1 to 34, so kind 0 is refused as well. With several wrong
    // indexes the wall reports the seat first, then the level: (4, 2, 18) names the seat, (0, 2,
    // 18) names nZ.
    const Case cases[] = {
        {[&] { own->GetPrivateHandsGraphicReload(17, 0); },
         "PLAYER::GetPrivateHandsGraphicReload nPosition=17 over limit!"},
        {[&] { own->GetPrivateHandsGraphicReload(0, 43); },
         "PLAYER::GetPrivateHandsGraphicReload nKindIndex=43 over limit!"},
        {[&] { own->GetPrivateHandsGraphicReload(16, 42); }, ""},
        {[&] { client->GetDiscardTileGraphicReload(0, 0); },
         "CMJ16::GetDiscardTileGraphicReload: nKindIndex=0 over limit!"},
        {[&] { client->GetDiscardTileGraphicReload(0, 35); },
         "CMJ16::GetDiscardTileGraphicReload: nKindIndex=35 over limit!"},
        {[&] { client->GetDiscardTileGraphicReload(84, 1); },
         "CMJ16::GetDiscardTileGraphicReload: nPosition=84 over limit!"},
        {[&] { client->GetDiscardTileGraphicReload(83, 34); }, ""},
        {[&] { client->SetDiscardTileGraphicReload(5, 40, {}); },
         "CMJ16::SetDiscardTileGraphicReload: nKindIndex=40 over limit!"},
        {[&] { client->GetStockpileTileGraphic(0, 2, 18); },
         "CMJ16::GetStockpileTileGraphic: nZ=2 over limit!"},
        {[&] { client->GetStockpileTileGraphic(4, 2, 18); },
         "CMJ16::GetStockpileTileGraphic: nSeat=4 over limit!"},
        {[&] { client->GetStockpileTileGraphic(3, 1, 17); }, ""},
        {[&] { client->HidePrivateHandHalo(17); }, "Halo index=17 error!!"},
        {[&] { client->ResetHandTiles(4); }, "Unknow seat 4!"},
        {[&] { own->vRevealedSuit[0].GetExposedSuitGraphic(3); },
         "REVEALED_SUIT::GetExposedSuitGraphic nPosition=3 over limit!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThrownText(c.call), c.text);
    // A discard position or kind outside the area answers 0 without reading past it.
    EXPECT_EQ(client->RefreshDiscardedTileGraphic(84, 1, 1), 0);
    EXPECT_EQ(client->RefreshDiscardedTileGraphic(0, 35, 1), 0);
    // A meld has tile positions 0 to 2. Position 3 is refused before the script is opened, which
    // the call count confirms.
    EXPECT_EQ(client->ReadExposedSuitScript(0, "myown_ExposedSuit0101", 0, 3), 0);
    EXPECT_EQ(service.calls.count("OpenResourceScript"), 0);
}

} // namespace table_test
