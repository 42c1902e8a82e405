// The state of a running hand for a client that joins it: round, seats, melds,
// flowers, the wall with the discards, and the arrival flags that tell when the
// table has caught up.
#include <string>

#include "CMJ16.h"
#include "ClientLog.h"
#include "GameSetting.h"
#include "IServiceClient.h"
#include "MessageReader.h"
#include "TileCodes.h"

namespace {

constexpr int WALL_TILE_COUNT = 144;

// Meld types on the wire and the types the table keeps; -1 refuses the line.
int SuitTypeOfWire(int wire) {
    static const int kTypes[5] = {1, 2, 4, 3, 3};
    return wire >= 0 && wire <= 4 ? kTypes[wire] : -1;
}

} // namespace

bool CMJ16::OnListRound(MessageReader& reader) {
    m_nRoundWind = reader.Int();
    m_nRejoinBankerWind = reader.Int();
    m_nRejoinBreakWallWind = reader.Int();
    m_nBankerCount = reader.Int();
    m_nRejoinTurnSequence = reader.Int();
    m_bRoundArrived = 1;
    if (m_pIService) {
        m_pIService->ReleaseSound(m_hBGM);
        m_hBGM = NULL_HANDLE;
        if (g_bBGMOn == 1)
            m_hBGM = m_pIService->PlayBGM(RCText(19) == g_GameSetting.strZoneName.c_str() ? 1 : 0);
    }
    return true;
}

bool CMJ16::OnListSeat(MessageReader& reader) {
    std::string accounts[4];
    for (std::string& account : accounts) {
        account = reader.String();
        if (account.empty()) {
            ClientLogPrintf("CMJ16::MessageEvent: SC_LISTSEAT PopString fail!");
            return false;
        }
    }
    int own = 3;
    for (int s = 0; s < 4; ++s)
        if (accounts[s] == m_szViewAccount.c_str()) {
            own = s;
            break;
        }
    for (int s = 0; s < 4; ++s)
        SeatPlayer(s, own, accounts[s].c_str());
    m_szBanker = QueryPlayerByWind(m_nRejoinBankerWind)->strAccount;
    m_szBreakWallAccount = QueryPlayerByWind(m_nRejoinBreakWallWind)->strAccount;
    m_nTurnSeat = Sequence2Seat(m_nRejoinTurnSequence);
    m_bSeatArrived = 1;
    return true;
}

int CMJ16::SeatOfWind(int wind, const char* code) {
    const int seat = QuerySeat(QueryPlayerByWind(wind)->strAccount.c_str());
    if (seat < 0 || seat > 3)
        ClientLogPrintf("CMJ16::MessageEvent: %s wind %d has no seat!", code, wind);
    return seat;
}

bool CMJ16::OnListSuit(MessageReader& reader) {
    const int wind = reader.Int();
    const int n = reader.Count(PLAYER_SUIT_COUNT, 4, "count");
    if (n < 0)
        reader.Fail("count");
    // The whole line is read and checked before the seat changes.
    SUIT melds[PLAYER_SUIT_COUNT];
    for (int i = 0; i < n; ++i) {
        melds[i].nType = SuitTypeOfWire(reader.Int());
        if (melds[i].nType < 0)
            reader.Fail("type");
        const int tiles = melds[i].nType >= 3 ? 4 : 3;
        reader.Need(tiles, "tiles");
        for (int t = 0; t < 4; ++t)
            melds[i].nTile[t] = t < tiles ? reader.PlayTileOrFaceDown("tiles") : NO_TILE;
    }
    TileCode tiles[4 * PLAYER_SUIT_COUNT];
    for (int i = 0; i < n; ++i)
        for (int t = 0; t < 4; ++t)
            tiles[4 * i + t] = melds[i].nTile[t];
    reader.CheckCopies(tiles, 4 * n, "tiles");
    const int seat = SeatOfWind(wind, "SC_LISTSUIT");
    if (seat < 0 || seat > 3)
        return false;
    PLAYER* player = QueryPlayer(seat);
    HideExposedSuitGraphic(seat);
    for (int i = 0; i < n; ++i) {
        player->vSuit[i].nType = melds[i].nType;
        for (int t = 0; t < 4; ++t)
            player->vSuit[i].nTile[t] = melds[i].nTile[t];
        // A concealed quadruplet is shown face up: the rejoining client sees its codes.
        ShowMeld(seat, i, false);
    }
    player->nSuitCount = n;
    m_bSuitArrived = 1;
    return true;
}

bool CMJ16::OnListFlower(MessageReader& reader) {
    const int wind = reader.Int();
    const int n = reader.Count(PLAYER_FLOWER_COUNT, 1, "count");
    if (n < 0)
        reader.Fail("count");
    TileCode flowers[PLAYER_FLOWER_COUNT];
    for (int i = 0; i < n; ++i) {
        flowers[i] = reader.Int();
        const TileKind kind = TileCodeToKind(flowers[i]);
        if (kind < 1 || kind > 8)
            reader.Fail("flower");
    }
    reader.CheckCopies(flowers, n, "flower");
    const int seat = SeatOfWind(wind, "SC_LISTFLOWER");
    if (seat < 0 || seat > 3)
        return false;
    PLAYER* player = QueryPlayer(seat);
    HideFlowersSuitGraphic(seat);
    for (int i = 0; i < n; ++i) {
        player->vFlower[i] = flowers[i];
        RefreshFlowerSuit(seat, i, TileCodeToFlowerSetGraphicIndex(flowers[i]), 1);
    }
    player->nFlowerCount = n;
    m_bFlowerArrived = 1;
    return true;
}

bool CMJ16::OnListStockpile(MessageReader& reader) {
    const int index = reader.Int();
    const int rear = reader.Int();
    const int left = reader.Int();
    const int n = reader.Count(DISCARD_PLACE_COUNT, 1, "count");
    if (n < 0 || rear < 0 || left < 0 || rear > WALL_TILE_COUNT || left > WALL_TILE_COUNT - rear)
        reader.Fail("count");
    TileCode discards[DISCARD_PLACE_COUNT + 1];
    for (int i = 0; i < n; ++i)
        discards[i] = reader.PlayTile("discard");
    // 0 or nothing: no tile is on its way to the discard area.
    const TileCode extra = reader.Int();
    if (extra != 0 && n >= DISCARD_PLACE_COUNT)
        reader.Fail("count");
    if (extra != 0 && !IsPlayTile(extra))
        reader.Fail("discard");
    discards[n] = extra;
    reader.CheckCopies(discards, extra != 0 ? n + 1 : n, "discard");
    SetStockpileIterator(QuerySeat(m_szBreakWallAccount.c_str()), index);
    // The whole wall stands again before the taken tiles leave it.
    ShowStockpileTileGraphic();
    m_nStockpileTakenFromFront = 0;
    m_nStockpileTakenFromRear = 0;
    // Failed removals only mean the wall shows fewer tiles.
    for (int i = 0; i < rear; ++i)
        RemoveOneInStockpileAtRear();
    for (int i = 0; i < WALL_TILE_COUNT - rear - left; ++i)
        RemoveOneInStockpileAtFront();
    // The discard area is the list's, as the wall and the hands are: lists that come
    // again replace what the table showed instead of adding to it.
    HideDiscardedTileGraphic();
    m_nDiscardedTileCount = 0;
    for (int i = 0; i < n; ++i)
        PutTileToDiscardedArea(discards[i]);
    if (extra != 0)
        PutTileToDiscardedArea(extra);
    for (int seat = 0; seat < 4; ++seat) {
        Deal(seat, g_nDealtTile[seat], 16);
        if (m_nPlayerType == 3)
            UpdateExposedPrivateHandGraphic(seat);
        else
            UpdatePrivateHandGraphic(seat);
    }
    m_bStockpileArrived = 1;
    return true;
}
