/*
 * Copies a live client's table into plain values and prints them when a comparison fails.
 * SnapshotOf walks the four seats, then the discards, the wall, the turn and the banker, and
 * passes each meld through MeldRow so that equal melds give equal rows. The stream operator writes
 * the same fields as text, with Codes for every list. A snapshot owns its strings and vectors, so
 * it stays as taken while the client plays on.
 */
#include "TableState.h"

#include <algorithm>

#include "CMJ16.h"
#include "TileCode.h"

namespace table_test {

// Types from 3 up keep four codes and lower ones three, or fewer if fewer are given. Type 1 with
// codes 4, 8, 12, 0 becomes 1, 4, 8, 12, so a leftover in the fourth place cannot make equal melds
// differ.
std::vector<int> MeldRow(int type, const std::vector<int>& codes) {
    std::vector<int> row{type};
    row.insert(row.end(), codes.begin(), codes.begin() + std::min<size_t>(codes.size(), type >= 3 ? 4 : 3));
    return row;
}

TableState SnapshotOf(CMJ16& client) {
    TableState state;
    for (int seat = 0; seat < 4; ++seat) {
        PLAYER* player = client.QueryPlayer(seat);
        SeatState& s = state.seats[seat];
        s.account = player->strAccount.c_str();
        s.handCount = player->nHandCount;
        // The loop bound is clamped but handCount keeps the raw count: a count of 20 is stored as
        // 20 while 17 places are read. Skipped NO_TILE places can leave faces shorter than
        // handCount.
        for (int i = 0; i < std::clamp(player->nHandCount, 0, 17); ++i)
            if (player->vHand[i] != NO_TILE)
                s.faces.push_back(player->vHand[i]);
        // Sorting takes the order of the hand out of the comparison. Melds, flowers and discards
        // keep the client's order, so there a different order makes two states unequal.
        std::sort(s.faces.begin(), s.faces.end());
        for (int m = 0; m < std::clamp(player->nSuitCount, 0, 5); ++m) {
            const SUIT& suit = player->vSuit[m];
            s.melds.push_back(
                MeldRow(suit.nType, std::vector<int>(std::begin(suit.nTile), std::end(suit.nTile))));
        }
        for (int f = 0; f < std::clamp(player->nFlowerCount, 0, 8); ++f)
            s.flowers.push_back(player->vFlower[f]);
    }
    state.discards.assign(client.m_nDiscardedTile,
                          client.m_nDiscardedTile + std::clamp(client.m_nDiscardedTileCount, 0, 84));
    state.wallLeft = client.GetStockpileRemain();
    state.frontTaken = client.m_nStockpileTakenFromFront;
    state.rearTaken = client.m_nStockpileTakenFromRear;
    state.front = {client.m_nStockpileIteratorOfSeatBegin, client.m_nStockpileIteratorOfStackBegin,
                   client.m_nStockpileIteratorOfIndexBegin};
    state.rear = {client.m_nStockpileIteratorOfSeatEnd, client.m_nStockpileIteratorOfStackEnd,
                  client.m_nStockpileIteratorOfIndexEnd};
    state.turnSeat = client.m_nTurnSeat;
    state.roundWind = client.m_nRoundWind;
    state.bankerCount = client.m_nBankerCount;
    state.banker = client.m_szBanker.c_str();
    state.breakWall = client.m_szBreakWallAccount.c_str();
    return state;
}

namespace {

void Codes(std::ostream& out, const std::vector<int>& codes) {
    out << "[";
    // The separator goes before every code but the first: 4 and 8 print as [4 8], and an empty
    // list as [].
    for (size_t i = 0; i < codes.size(); ++i)
        out << (i ? " " : "") << codes[i];
    out << "]";
}

} // namespace

std::ostream& operator<<(std::ostream& out, const TableState& state) {
    for (int seat = 0; seat < 4; ++seat) {
        const SeatState& s = state.seats[seat];
        out << "\n seat " << seat << " " << s.account << " hand " << s.handCount << " ";
        Codes(out, s.faces);
        out << " melds";
        for (const auto& m : s.melds)
            Codes(out, m);
        out << " flowers ";
        Codes(out, s.flowers);
    }
    out << "\n discards ";
    Codes(out, state.discards);
    out << "\n wall " << state.wallLeft << " left, front " << state.frontTaken << " at " << state.front[0]
        << "/" << state.front[1] << "/" << state.front[2] << ", rear " << state.rearTaken << " at "
        << state.rear[0] << "/" << state.rear[1] << "/" << state.rear[2] << "\n turn " << state.turnSeat
        << " round " << state.roundWind << " banker " << state.banker << " x" << state.bankerCount
        << " wall broken at " << state.breakWall;
    return out;
}

} // namespace table_test
