// A server line that is logged as faulty leaves the table exactly as it was: each
// line is replayed on a dealt table and the table compared before and after.
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "ClaimOption.h"
#include "GameSetting.h"
#include "HandResult.h"
#include "TableHarness.h"
#include "TableState.h"
#include "TileCode.h"

namespace table_test {
namespace {

// The copy number tells the tiles of one kind apart: Wan(1, 0) and Wan(1, 3) share a rank but are
// two different tiles. Left out it is copy 0, the copy the own hand gets for its single tiles.
int Wan(int rank, int copy = 0) {
    return MakeTileCode(TILE_WAN, rank, copy);
}
int Ton(int rank, int copy = 0) {
    return MakeTileCode(TILE_TON, rank, copy);
}
std::string Code(int code) {
    return std::to_string(code);
}
// A total and every scoring item's count, the first item once.
std::string BonusLine() {
    // The closing 1 is the count of item 0, so the loop starts at item 1 and the line ends up with
    // BONUS_ITEM_COUNT counts. The faulty row "103 197 8 0" stops after one count and is refused
    // for that.
    std::string line = "103 197 8 1";
    for (int item = 1; item < BONUS_ITEM_COUNT; ++item)
        line += " 0";
    return line;
}

// What a line may change besides the tiles of TableState.
struct Everything {
    // Held by value throughout, so that a snapshot taken before a line does not follow the client
    // when the line changes it.
    TableState table;
    std::array<std::vector<int>, 4> hands; // in hand order, face-down entries too
    std::array<int, 4> lastAction{}, moneyWon{}, readyHand{};
    int mask = 0, gameState = 0, winner = 0, users = 0, sceneStep = 0, bonusTotal = 0, bonusCount = 0;
    std::vector<int> claimFlags, moneyDelta, cycleValues;
    bool moneyDialog = false, cycleDialog = false;
    std::string chief, zone;
    // Compares member by member, so a field added above takes part at once. It proves nothing
    // until Snapshot fills it as well, since two default values are equal.
    bool operator==(const Everything&) const = default;
};

// Builds one known table that the rows of both tests refer to by tile. The tests call TearDown and
// SetUp themselves for each row, so a row never sees what an earlier one left behind, and SetUp
// has to give the same table each time it runs.
class DroppedLines : public TableHarness {
protected:
    void SetUp() override {
        TableHarness::SetUp();
        SeatAtAStandingWall();
        // The own hand face up with all four 1 WAN, the others face down; seat 1 holds
        // a triplet of 5 TON; one discard lies in the area.
        std::vector<int> own{Wan(1, 0), Wan(1, 1), Wan(1, 2), Wan(1, 3)};
        // Eight tiles of WAN and four of TON join the four 1 WAN, which makes the 16 tiles of a
        // dealt hand. The rows count on this hand: Wan(3, 0) is in it, while Ton(8), Ton(9) and
        // Wan(9, 2) are not.
        for (int rank = 2; rank <= 9; ++rank)
            own.push_back(Wan(rank));
        for (int rank = 1; rank <= 4; ++rank)
            own.push_back(Ton(rank));
        ASSERT_EQ(client->Deal(0, own.data(), static_cast<int>(own.size())), 1);
        const std::vector<int> faceDown(16, NO_TILE);
        for (int seat = 1; seat < 4; ++seat)
            ASSERT_EQ(client->Deal(seat, faceDown.data(), 16), 1);
        // The meld is written straight into the player's record, without a claim line, so no wall
        // tile, discard or message is touched on the way.
        SUIT& triplet = client->QueryPlayer(1)->vSuit[0];
        triplet.nType = 2;
        triplet.nTile[0] = Ton(5, 0);
        triplet.nTile[1] = Ton(5, 1);
        triplet.nTile[2] = Ton(5, 2);
        triplet.nTile[3] = NO_TILE;
        client->QueryPlayer(1)->nSuitCount = 1;
        // Three of the 16 dealt tiles now count as the triplet, which leaves 13 in the hand.
        client->QueryPlayer(1)->nHandCount = 13;
        // This tile serves the rows twice: Wan(9, 1) must be refused when it is discarded again,
        // and it is the discard that the claims with Wan(9, 0) and Wan(9, 2) are aimed at.
        client->m_nDiscardedTile[0] = Wan(9, 1);
        client->m_nDiscardedTileCount = 1;
        // Mask and state are set to something other than 0, so a refused line that still resets
        // either of them shows up as a difference.
        client->m_nAllowedActionMask = 3;
        client->m_eGameState = 1;
        // The rows check that a faulty line sends nothing, so whatever the setup sent must not be
        // left in the record.
        ClearSent();
    }
    // Gathers state from three places: the client, its player records and dialogs, and the globals
    // that the result and claim lines write. It only reads, so it can be taken before and after a
    // line without disturbing the comparison.
    Everything Snapshot() {
        Everything e;
        e.table = SnapshotOf(*client);
        for (int seat = 0; seat < 4; ++seat) {
            PLAYER* p = client->QueryPlayer(seat);
            // The count is held to 0..17, the room of a hand, before it is used as an index. Were
            // a bad line to leave a count of 99, 17 entries would be read rather than memory past
            // the hand.
            for (int i = 0; i < std::clamp(p->nHandCount, 0, 17); ++i)
                e.hands[seat].push_back(p->vHand[i]);
            e.lastAction[seat] = p->nLastAction;
            e.moneyWon[seat] = p->nMoneyWon;
            e.readyHand[seat] = p->nReadyHand;
        }
        e.mask = client->m_nAllowedActionMask;
        e.gameState = client->m_eGameState;
        e.winner = g_nWinnerSeat;
        e.users = client->GetUserCount();
        e.sceneStep = client->m_eSceneAnimationStep;
        e.claimFlags.assign(std::begin(g_bClaimOption), std::end(g_bClaimOption));
        e.moneyDelta.assign(std::begin(g_nMoneyDelta), std::end(g_nMoneyDelta));
        e.cycleValues.assign(std::begin(g_nCycleResultValue), std::end(g_nCycleResultValue));
        e.bonusTotal = g_nBonusTotal;
        e.bonusCount = g_nBonusCount;
        // A dialog not made yet counts as hidden, so the pointer is tested before it is asked.
        e.moneyDialog = client->m_pMoneyResultDlg && client->m_pMoneyResultDlg->IsVisible();
        e.cycleDialog = (client->m_pCycleResultDlg && client->m_pCycleResultDlg->IsVisible()) ||
                        (client->m_pCycleResultGuildDlg && client->m_pCycleResultGuildDlg->IsVisible());
        e.chief = client->m_szChief.c_str();
        e.zone = g_GameSetting.strZoneName.c_str();
        return e;
    }
    // Looks for a part of a line, not a whole one, so a row may give just the telling words, such
    // as "seat not found!". It searches all that was logged since the log was last cleared.
    bool LoggedContaining(const std::string& part) const {
        return std::any_of(log.lines.begin(), log.lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
};

// An end of the wall stands on a stack both of whose tiles are gone.
void HideWallEnd(CMJ16& c, bool front) {
    // Both levels of the stack are hidden, since one tile left would still be there to take. The
    // iterators themselves stay where they are, so the next removal at that end meets the empty
    // stack and fails.
    for (int z = 0; z < 2; ++z)
        c.GetStockpileTileGraphic(
             front ? c.m_nStockpileIteratorOfSeatBegin : c.m_nStockpileIteratorOfSeatEnd, z,
             front ? c.m_nStockpileIteratorOfIndexBegin : c.m_nStockpileIteratorOfIndexEnd)
            ->bShown = 0;
}

// Lets the test framework print both snapshots when they differ. Last actions, money, ready hands,
// claim flags, result values and the zone are compared but not printed, so a failure with two
// equal texts points to one of those.
std::ostream& operator<<(std::ostream& out, const Everything& e) {
    out << e.table << "\n hands";
    for (const auto& hand : e.hands) {
        out << " [";
        for (int code : hand)
            out << code << " ";
        out << "]";
    }
    return out << "\n mask " << e.mask << " state " << e.gameState << " winner " << e.winner << " users "
               << e.users << " step " << e.sceneStep << " chief " << e.chief << " bonus " << e.bonusTotal
               << "/" << e.bonusCount << " dialogs " << e.moneyDialog << e.cycleDialog;
}

TEST_F(DroppedLines, AFaultyLineChangesNothingOfTheTable) {
    struct Row {
        int turn; // the turn seat the line acts on
        std::string line;
        std::string logged;
        // Runs on the fresh table before the first snapshot is taken, so what it changes belongs
        // to the starting point and not to the line's effect.
        std::function<void(CMJ16&)> before = nullptr;
    };
    // Fifteen codes to which the rows add the rest. With "80 4" the deal has 17 entries and
    // repeats the 4 at the front; with "80 84 88 92" it has 19, more than the 17 a hand can hold.
    const std::string ownHand15 = "4 5 6 7 8 12 16 20 24 28 32 36 68 72 76";
    // Many rows use real tiles that are already taken: Wan(9, 1) is the discard, Ton(5, 1) and
    // Ton(5, 2) lie in seat 1's triplet, and Wan(1, 2) is in the own hand. A change to the tiles
    // in SetUp can turn such a row into a good line.
    const Row rows[] = {
        // Codes of no tile, wherever a line carries one.
        {1, "103 182 abc", "SC_DROPTILE format error(tile)!"},
        {1, "103 182 5000", "SC_DROPTILE format error(tile)!"},
        {1, "103 181 5000", "SC_DRAWTILE format error(tile)!"},
        {0, "103 181 2147483647", "SC_DRAWTILE format error(tile)!"},
        {0, "103 183 0", "SC_ADDTILE format error(tile)!"},
        {1, "103 185 " + Code(Wan(7, 1)) + " 513", "SC_CHIPAI format error(tiles)!"},
        {1, "103 189 abc", "SC_BUGANG format error(tile)!"},
        {1, "103 188 4 8 12 99999", "SC_ANGANG format error(tiles)!"},
        {1, "103 191 1 2 " + Code(Ton(7)) + " 40", "SC_SHOWHAND format error(tile)!"},
        {1, "103 192 1 1 0 4 8 5000", "SC_LISTSUIT format error(tiles)!"},
        {1, "103 194 0 0 100 2 " + Code(Wan(2, 3)) + " 1023 0", "SC_LISTSTOCKPILE format error(discard)!"},
        {0, "103 195 0 -5", "SC_HUPAI format error(tile)!"},
        // A flower, which no discard and no meld holds.
        {1, "103 182 512", "SC_DROPTILE format error(tile)!"},
        // A tile already among the discards or in a meld.
        {1, "103 182 " + Code(Wan(9, 1)), "SC_DROPTILE format error(tile)!"},
        {2, "103 182 " + Code(Ton(5, 1)), "SC_DROPTILE format error(tile)!"},
        {1, "103 187 " + Code(Wan(9, 0)) + " " + Code(Wan(9, 2)) + " 512",
         "SC_MINGGANG format error(tiles)!"},
        {1, "103 186 512 " + Code(Wan(9, 2)), "SC_PENGPAI format error(tiles)!"},
        {1, "103 189 512", "SC_BUGANG format error(tile)!"},
        {1, "103 188 4 8 12 512", "SC_ANGANG format error(tiles)!"},
        {1, "103 192 1 1 0 4 8 512", "SC_LISTSUIT format error(tiles)!"},
        {1, "103 194 0 0 100 2 " + Code(Wan(2, 3)) + " 512 0", "SC_LISTSTOCKPILE format error(discard)!"},
        {1, "103 194 0 0 100 1 " + Code(Wan(2, 3)) + " 512", "SC_LISTSTOCKPILE format error(discard)!"},
        // One tile twice, or a fifth copy of a kind.
        {0, "103 181 " + Code(Wan(1, 2)), "SC_DRAWTILE format error(tile)!"},
        {1, "103 231 1 2 " + Code(Ton(5, 2)) + " " + Code(Ton(6)), "SC_LISTHAND format error(tile)!"},
        {1, "103 231 2 2 " + Code(Ton(6)) + " " + Code(Ton(6)), "SC_LISTHAND format error(tile)!"},
        {1, "103 193 1 2 512 512", "SC_LISTFLOWER format error(flower)!"},
        {0, "103 179 " + ownHand15 + " 80 4", "SC_DEALTILE format error(hand)!"},
        // A deal longer than the hand.
        {0, "103 179 " + ownHand15 + " 80 84 88 92", "SC_DEALTILE format error(hand)!"},
        // Refused draws and melds: the wall keeps its tiles.
        {1, "103 181", "SC_DRAWTILE hand of 17 has no room!",
         [](CMJ16& c) { c.QueryPlayer(1)->nHandCount = 17; }},
        {1, "103 181", "RemoveOneInStockpileAtFront fail at SC_DRAWTILE!",
         [](CMJ16& c) { HideWallEnd(c, true); }},
        {1, "103 184 512", "SC_BUHUA RemoveOneInStockpileAtRear fail!",
         [](CMJ16& c) { HideWallEnd(c, false); }},
        {1, "103 187 " + Code(Wan(9, 0)) + " " + Code(Wan(9, 2)) + " " + Code(Wan(9, 3)),
         "SC_MINGGANG RemoveOneInStockpileAtRear fail!", [](CMJ16& c) { HideWallEnd(c, false); }},
        {1, "103 189 " + Code(Ton(5, 3)), "SC_BUGANG RemoveOneInStockpileAtRear fail!",
         [](CMJ16& c) { HideWallEnd(c, false); }},
        {1, "103 188", "SC_ANGANG RemoveOneInStockpileAtRear fail!", [](CMJ16& c) { HideWallEnd(c, false); }},
        // Tiles a face-up hand does not hold.
        {0, "103 182 " + Code(Ton(9)), "SC_DROPTILE tile " + Code(Ton(9)) + " not in the hand of seat 0!",
         [](CMJ16& c) { c.AddToPrivateHand(0, Ton(8)); }},
        {0, "103 184 576", "SC_BUHUA tile 576 not in the hand of seat 0!"},
        {0, "103 189 " + Code(Wan(3, 3)), "SC_BUGANG tile " + Code(Wan(3, 3)) + " not in the hand of seat 0!",
         [](CMJ16& c) {
             // The hand holds copy 0 of 3 WAN and the triplet takes copies 1 to 3, so only copy 0
             // could complete it. The line names copy 3, which lies in the meld and not in the
             // hand.
             SUIT& triplet = c.QueryPlayer(0)->vSuit[0];
             triplet.nType = 2;
             triplet.nTile[0] = Wan(3, 1);
             triplet.nTile[1] = Wan(3, 2);
             triplet.nTile[2] = Wan(3, 3);
             c.QueryPlayer(0)->nSuitCount = 1;
         }},
        {0, "103 186 " + Code(Wan(9, 0)) + " " + Code(Wan(9, 2)),
         "SC_PENGPAI tile " + Code(Wan(9, 2)) + " not in the hand of seat 0!"},
        {0,
         "103 188 " + Code(Ton(8, 0)) + " " + Code(Ton(8, 1)) + " " + Code(Ton(8, 2)) + " " + Code(Ton(8, 3)),
         "SC_ANGANG tile " + Code(Ton(8, 0)) + " not in the hand of seat 0!"},
        // The claim offer is read whole before the last one is replaced.
        {0, "103 230 4096 0 2 11 4 8 5 abc", "SC_MAHJONGOPTION format error(option tile)!"},
        {0, "103 230 4096 0 2 11 4 8 6 4 8", "SC_MAHJONGOPTION format error(option fields)!"},
        // A count of entries the line does not carry: no draw is asked for.
        {0, "103 230 8192 0 99 13", "SC_MAHJONGOPTION format error(entry count)!"},
        {0, "103 230 8192 0 2 13", "SC_MAHJONGOPTION format error(entry count)!"},
        // Seats and users.
        {1, "103 180 9", "SC_TURN sequence 9 has no seat!"},
        // A seat written as no number is no seat 0.
        {1, "103 180 x", "SC_TURN format error(sequence)!"},
        {1, "103 201 x 1", "SC_AUTO format error(sequence)!"},
        {1, "103 195 ", "SC_HUPAI format error(winner)!"},
        {1, "103 195 9", "SC_HUPAI winner seat -1 not found!"},
        {1, "103 156 -1 0 0", "SC_PLAYERLIST format error(count)!"},
        {1, "103 156 4 abc 0 acct0 Nick0 acct1 Nick1 acct2 Nick2 acct3 Nick3",
         "SC_PLAYERLIST format error(count)!"},
        {1, "103 156 1 0 0 acct9 Nick9", "SC_PLAYERLIST acct0 not found in list",
         [](CMJ16& c) { c.m_vPlayer[1].nSequence = -1; }},
        {1, "103 237 2 acct0 0 T 1 1 1 500 a b acct1 0", "SC_QUEST_INFO PopString fail!"},
        {1, "103 198 10 20 30 40 1 2 3 4", "seat not found!", [](CMJ16& c) { c.ClearPlayer(2); }},
        // Result lines short of the fields they are read for open no dialog.
        {1, "103 198 1 2", "SC_MONEY format error(money)!"},
        {1, "103 197 8 0", "SC_BONUS format error(item counts)!"},
        {1, "103 199 2", "SC_RESULT format error(results)!"},
        {1, "103 199 1 2 3 4 3 4 0 0 7 7 7 7 9", "SC_RESULT format error(guild values)!"},
        {1, "103 148 1 2 3 4 5 6 7 8 9 T", "SC_SERVERINFO format error(room name)!"},
        {1, "103 207 0", "SC_EXIT format error(reason)!"},
    };
    for (const Row& row : rows) {
        // The framework has already run SetUp once and will run TearDown once more at the end, so
        // tearing down first keeps the two in pairs.
        TearDown();
        SetUp();
        client->m_nTurnSeat = row.turn;
        if (row.before)
            row.before(*client);
        // Cleared after the row's preparation, so that only text logged by the line itself can
        // satisfy the row.
        log.lines.clear();
        const Everything before = Snapshot();
        Handle({row.line});
        EXPECT_TRUE(LoggedContaining(row.logged))
            << row.line << "\nlogged: " << (log.lines.empty() ? "" : log.lines.back());
        EXPECT_EQ(Snapshot(), before) << row.line;
        // A refused line must not answer the server either: the claim offers with a wrong entry
        // count would otherwise ask for a draw.
        EXPECT_TRUE(Sent().empty()) << row.line;
    }
}

TEST_F(DroppedLines, TheSameLinesWithGoodFieldsDoChangeTheTable) {
    // The control of the case above: the fixture takes good lines.
    struct Row {
        int turn;
        std::string line;
    };
    // Several rows are the good twin of a faulty one. "103 230 8192 0 1 13" announces one entry
    // and carries one, where the faulty line announces two; the money line has eight values, where
    // the faulty one stops after two.
    const Row rows[] = {
        {1, "103 182 " + Code(Ton(6))},
        {1, "103 181"},
        {0, "103 181 " + Code(Ton(8))},
        {1, "103 184 512"},
        {1, "103 189 " + Code(Ton(5, 3))},
        {1, "103 231 1 2 " + Code(Ton(6)) + " " + Code(Ton(7))},
        {0, "103 230 4096 0 2 11 4 8 5 " + Code(Wan(9))},
        {0, "103 230 8192 0 1 13"},
        {1, "103 198 1 2 3 4 5 6 7 8"},
        {1, BonusLine()},
        {1, "103 199 1 2 3 4 3 4 0 0 7 7 7 7"},
        {1, "103 156 4 1 0 acct0 Nick0 acct1 Nick1 acct2 Nick2 acct3 Nick3 acct4 Nick4"},
    };
    for (const Row& row : rows) {
        TearDown();
        SetUp();
        client->m_nTurnSeat = row.turn;
        const Everything before = Snapshot();
        Handle({row.line});
        // Any difference will do. The row shows that Snapshot can see this kind of line act,
        // without which an unchanged table in the test above would prove little.
        EXPECT_FALSE(Snapshot() == before) << row.line;
    }
}

} // namespace
} // namespace table_test
