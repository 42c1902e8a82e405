/*
 * Builds a fixed mid-game table on a client that already has its log, service and screen buffer
 * attached. BuildTableShotScene loads the pictures, sorts two layers, breaks the wall, then fills
 * the seats and the discards. The small helpers turn tile codes into graphic indices and pass them
 * to the client, so the scene lives in the client and its layers and nothing is kept here. Loading
 * has to come first, since the later steps show and change what the loaders created.
 */
#include "TableShotScene.h"

#include <vector>

#include "CGAnimation.h"
#include "CMJ16.h"
#include "TileCode.h"

namespace {

// copy tells apart tiles of the same base and rank: a triplet is built from copies 0, 1 and 2.
TileCode Tile(TileCode base, int rank, int copy = 0) {
    return MakeTileCode(base, rank, copy);
}

// tiles needs at least three codes, because the loop reads tiles[0] to tiles[2] unchecked.
void ShowMeld(CMJ16& client, int seat, int meld, const std::vector<TileCode>& tiles) {
    for (int t = 0; t < 3; ++t)
        client.RefreshExposedSuitGraphic(seat, meld, t, CMJ16::TileCodeToGraphicIndex(tiles[t]), 1);
    // A fourth tile goes through its own call, as for seat 1's four dragons; a meld of three skips
    // it.
    if (tiles.size() == 4)
        client.Refresh4thOfQuadrupletGraphic(seat, meld, CMJ16::TileCodeToGraphicIndex(tiles[3]), 1);
}

void ShowFlowers(CMJ16& client, int seat, const std::vector<TileCode>& flowers) {
    PLAYER* player = client.QueryPlayer(seat);
    for (size_t k = 0; k < flowers.size(); ++k) {
        // Each flower is stored in the player's state and drawn in the same slot k, so state and
        // picture agree.
        player->vFlower[static_cast<int>(k)] = flowers[k];
        client.RefreshFlowerSuit(seat, static_cast<int>(k),
                                 CMJ16::TileCodeToFlowerSetGraphicIndex(flowers[k]), 1);
    }
    player->nFlowerCount = static_cast<int>(flowers.size());
}

// A seat's hand: the codes after its melds, shown face up or covered.
void ShowHand(CMJ16& client, int seat, int melds, const std::vector<int>& codes) {
    // The meld count is set before Deal, since the codes passed cover only the tiles outside the
    // melds.
    client.QueryPlayer(seat)->nSuitCount = melds;
    client.Deal(seat, codes.data(), static_cast<int>(codes.size()));
    client.ShowPrivateHandGraphic(seat);
}

} // namespace

bool BuildTableShotScene(CMJ16& client) {
    // The chain stops at the first loader that answers 0, so the later ones don't run and no state
    // is laid out.
    const bool loaded = client.LoadLoadingBar() && client.LoadRoomBackground("", "") &&
                        client.LoadDiscardTiles() && client.LoadMyOwnHandTiles() &&
                        client.LoadMyOwnStockpileTiles() && client.LoadImmediateSuccessorHandTiles() &&
                        client.LoadImmediateSuccessorStockpileTiles() && client.LoadOppositionHandTiles() &&
                        client.LoadOppositionStockpileTiles() && client.LoadPredecessorHandTiles() &&
                        client.LoadPredecessorStockpileTiles() && client.LoadPromptDiscardedTile();
    if (!loaded)
        return false;
    SortLayer(1);
    SortLayer(3);
    if (client.m_pLoadingBar)
        client.m_pLoadingBar->Show(0);

    // The wall broken at the opposite seat's ninth stack: the deal and ten draws at
    // the front, three flower replacements at the rear.
    client.ShowStockpileTileGraphic();
    client.SetStockpileIterator(2, 9);
    // 64 is four hands of 16; with 1 + 10 more, 75 tiles leave the front, and the three below make
    // 78 gone in all.
    for (int n = 0; n < 64 + 1 + 10; ++n)
        client.RemoveOneInStockpileAtFront();
    for (int n = 0; n < 3; ++n)
        client.RemoveOneInStockpileAtRear();

    ShowMeld(client, 0, 0, {Tile(TILE_DRAGON, 0), Tile(TILE_DRAGON, 0, 1), Tile(TILE_DRAGON, 0, 2)});
    // One meld counts as 3 tiles, so with these 14 codes seat 0 holds 17, one more than the
    // others.
    ShowHand(client, 0, 1,
             {Tile(TILE_WAN, 1), Tile(TILE_WAN, 2), Tile(TILE_WAN, 3), Tile(TILE_WAN, 7), Tile(TILE_WAN, 8),
              Tile(TILE_WAN, 9), Tile(TILE_TON, 2), Tile(TILE_TON, 3), Tile(TILE_TON, 4), Tile(TILE_TON, 6),
              Tile(TILE_SUO, 1), Tile(TILE_SUO, 5), Tile(TILE_SUO, 5, 1), Tile(TILE_WIND, 0)});
    ShowFlowers(client, 0, {Tile(TILE_SEASON, 0), Tile(TILE_PLANT, 2)});

    ShowMeld(
        client, 1, 0,
        {Tile(TILE_DRAGON, 1), Tile(TILE_DRAGON, 1, 1), Tile(TILE_DRAGON, 1, 2), Tile(TILE_DRAGON, 1, 3)});
    // A meld of four still counts as three towards the hand: 3 + 13 = 16. Seat 3 has 2 * 3 + 10 =
    // 16.
    ShowHand(client, 1, 1, std::vector<int>(13, NO_TILE));
    ShowFlowers(client, 1, {Tile(TILE_SEASON, 1)});

    ShowHand(client, 2, 0, std::vector<int>(16, NO_TILE));
    ShowFlowers(client, 2, {Tile(TILE_SEASON, 2), Tile(TILE_SEASON, 3), Tile(TILE_PLANT, 0)});

    ShowMeld(client, 3, 0, {Tile(TILE_TON, 7), Tile(TILE_TON, 8), Tile(TILE_TON, 9)});
    ShowMeld(client, 3, 1, {Tile(TILE_WIND, 3), Tile(TILE_WIND, 3, 1), Tile(TILE_WIND, 3, 2)});
    ShowHand(client, 3, 2, std::vector<int>(10, NO_TILE));
    ShowFlowers(client, 3, {Tile(TILE_PLANT, 3)});

    // Laid down one by one in this order, so reordering the list changes the picture.
    const TileCode discards[] = {
        Tile(TILE_WIND, 1),   Tile(TILE_SUO, 9),    Tile(TILE_WAN, 5),    Tile(TILE_TON, 1),
        Tile(TILE_DRAGON, 2), Tile(TILE_SUO, 2),    Tile(TILE_WAN, 4),    Tile(TILE_TON, 9),
        Tile(TILE_WIND, 2),   Tile(TILE_SUO, 7),    Tile(TILE_WAN, 6),    Tile(TILE_TON, 5),
        Tile(TILE_SUO, 3),    Tile(TILE_WAN, 2, 1), Tile(TILE_TON, 8, 1), Tile(TILE_WIND, 0, 1),
        Tile(TILE_SUO, 8),    Tile(TILE_WAN, 9, 1), Tile(TILE_TON, 6, 1), Tile(TILE_SUO, 4)};
    for (TileCode code : discards)
        client.PutTileToDiscardedArea(code);
    return true;
}
