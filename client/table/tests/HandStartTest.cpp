/*
 * Feeds the table client the server lines that open a hand, from seat assignment through dice and
 * wall break to the deal, and checks the fields, log and history they leave behind. The fixture
 * joins a table in SetUp; tests that need players call SeatTable first, because later lines name
 * players by sequence and a sequence resolves through the seats. State carries over from line to
 * line, so the order of lines within a test matters.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "GameSetting.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"
#include "TableHarness.h"
#include "TileCode.h"

namespace table_test {
namespace {

class HandStart : public TableHarness {
protected:
    void SetUp() override {
        TableHarness::SetUp();
        StartJoined();
    }
    void SeatTable() { SeatFourPlayers(false); }
    struct End {
        int seat, z, index;
        bool operator==(const End&) const = default;
    };
    // Packs the three iterator fields into one value, so a single comparison covers the whole wall
    // position; Rear does the same for the other end.
    End Front() const {
        return {client->m_nStockpileIteratorOfSeatBegin, client->m_nStockpileIteratorOfStackBegin,
                client->m_nStockpileIteratorOfIndexBegin};
    }
    End Rear() const {
        return {client->m_nStockpileIteratorOfSeatEnd, client->m_nStockpileIteratorOfStackEnd,
                client->m_nStockpileIteratorOfIndexEnd};
    }
};

TEST_F(HandStart, SeatAssignmentSeatsEveryoneFromTheViewersPlace) {
    struct Row {
        const char* viewer;
        std::vector<std::string> seats; // accounts of seats 0..3
    };
    // A seated viewer takes seat 0 and the others follow in table order, so acct2 sees acct2,
    // acct3, acct0, acct1. A viewer who holds no place gets acct3 at seat 0.
    for (const Row& row : {Row{"acct2", {"acct2", "acct3", "acct0", "acct1"}},
                           Row{"acct0", {"acct0", "acct1", "acct2", "acct3"}},
                           Row{"watcher", {"acct3", "acct0", "acct1", "acct2"}}}) {
        client->m_szViewAccount = row.viewer;
        SeatTable();
        std::vector<std::string> seats;
        for (int seat = 0; seat < 4; ++seat)
            seats.emplace_back(client->QueryPlayer(seat)->strAccount.c_str());
        EXPECT_EQ(seats, row.seats) << row.viewer;
        // The sequence is independent of the viewer: acct1 sits at seat 3, 1 and then 2 over the
        // three rows but keeps sequence 1.
        EXPECT_EQ(client->QueryPlayer(client->QuerySeat("acct1"))->nSequence, 1);
    }
    EXPECT_EQ(client->m_szBanker, "acct0");
    EXPECT_EQ(client->m_szFirstBanker, "acct0");
    EXPECT_EQ(client->m_szBreakWallAccount, "acct0");
    EXPECT_EQ(client->m_nRoundWind, 0);
    EXPECT_EQ(client->m_bHandArrived, 1);
    EXPECT_EQ(client->m_bSceneAnimationStopped, 0) << "the seat ceremony runs";
}

TEST_F(HandStart, AShortSeatAssignmentIsLoggedAndDropped) {
    // Three accounts where a seat assignment needs four.
    Handle({"103 175 acct0 acct1 acct2"});
    EXPECT_TRUE(Logged("CMJ16::MessageEvent: SC_ASSIGNSEAT format error!!"));
    EXPECT_EQ(client->QuerySeat("acct0"), -1) << "nothing is seated";
    EXPECT_EQ(client->m_bSceneAnimationStopped, 1);
    SeatTable();
    EXPECT_EQ(client->QuerySeat("acct1"), 1) << "the table goes on with the next line";
}

TEST_F(HandStart, ANewHandNamesTheBankerAndKeepsPausesOnlyAfterTheFirstBankersTurn) {
    SeatTable();
    client->m_nPauseCount = 2;
    // The values after 153 start with the banker's sequence, the banker count and the round wind:
    // here 1, 3 and 2. The pause count is judged by the banker before this line, acct0, so it is
    // cleared.
    Handle({"103 153 1 3 2 0"});
    EXPECT_EQ(client->m_nPauseCount, 0) << "the banker before was the first banker";
    EXPECT_EQ(client->m_szBanker, "acct1");
    EXPECT_EQ(client->m_nBankerCount, 3);
    EXPECT_EQ(client->m_nRoundWind, 2);
    EXPECT_EQ(client->m_eGameState, 1);
    EXPECT_EQ(client->m_nTurnSeat, -1);
    client->m_nPauseCount = 2;
    Handle({"103 153 2 0 2 0"});
    EXPECT_EQ(client->m_nPauseCount, 2) << "acct1 was not the first banker";
    EXPECT_EQ(client->m_szBanker, "acct2");
}

TEST_F(HandStart, ANewHandWhoseBankerNoSeatHoldsIsRefused) {
    SeatTable();
    Handle({"103 153 7 1 1 0"});
    EXPECT_TRUE(Logged("CMJ16::MessageEvent: SC_NEWHAND banker sequence 7 has no seat!"));
    EXPECT_EQ(client->m_eGameState, 0);
    EXPECT_EQ(client->m_szBanker, "acct0");
    EXPECT_EQ(client->GetBankerSequence(), 0);
}

TEST_F(HandStart, DiceAreStoredAndCheckedToTheirFaces) {
    struct Row {
        const char* line;
        int wall[3];
        int seat[3];
        bool logged;
    };
    // The number after 174 says how many dice follow: six are three wall dice and three seat dice,
    // three are wall dice alone. The second row expects the seat dice of the first, so the rows
    // must stay in order. In the last row faces are clamped to 1..6: 0 and -3 become 1, 7 and 9
    // become 6. It comes last because its log line would still be found for a row after it.
    const Row rows[] = {
        {"103 174 6 3 4 5 1 2 3 0", {3, 4, 5}, {1, 2, 3}, false},
        {"103 174 3 6 6 1 0", {6, 6, 1}, {1, 2, 3}, false}, // three dice keep the seat dice
        {"103 174 6 0 7 -3 9 1 2 0", {1, 6, 1}, {6, 1, 2}, true},
    };
    for (const Row& row : rows) {
        Handle({row.line});
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(client->m_nBreakWallDice[i], row.wall[i]) << row.line;
            EXPECT_EQ(client->m_nSeatDice[i], row.seat[i]) << row.line;
        }
        EXPECT_EQ(Logged("CMJ16::MessageEvent: SC_DICE break wall die=7 is no die face!"), row.logged)
            << row.line;
    }
}

TEST_F(HandStart, TheWallBreaksAtTheDiceSumCountedAlongTheThrowersWall) {
    SeatTable();
    for (int sum = 3; sum <= 18; ++sum) {
        // Splits the sum into three valid faces, leaving at least 1 for each die still to come: 3
        // gives 1, 1, 1, 10 gives 6, 3, 1 and 18 gives 6, 6, 6.
        const int d1 = std::min(6, sum - 2), d2 = std::min(6, sum - d1 - 1), d3 = sum - d1 - d2;
        Handle(
            {"103 174 3 " + std::to_string(d1) + " " + std::to_string(d2) + " " + std::to_string(d3) + " 0",
             "103 177 2"});
        EXPECT_EQ(client->m_szBreakWallAccount, "acct2");
        // A wall's indexes end at 17, so a sum of 18 is the one case where the front passes to
        // another wall. For 10 the front is at index 10 and the rear at 9 of the same wall.
        if (sum < 18) {
            EXPECT_EQ(Front(), (End{2, 1, sum})) << sum;
            EXPECT_EQ(Rear(), (End{2, 1, sum - 1})) << sum;
        } else {
            // The predecessor's wall at 0, the rear at the end of the thrower's own.
            EXPECT_EQ(Front(), (End{1, 1, 0}));
            EXPECT_EQ(Rear(), (End{2, 1, 17}));
        }
    }
    const End front = Front();
    Handle({"103 177 9"});
    EXPECT_EQ(Front(), front) << "a sequence no seat holds changes nothing";
    EXPECT_EQ(client->m_szBreakWallAccount, "acct2");
}

TEST_F(HandStart, RiseStakeRatesMatchExactlyAndTheFlagStays) {
    struct Row {
        const char* rate;
        int index;
    };
    // No row expects 9, so the first row proves that the index is written. The row for 2.5 expects
    // the same 5 that the row for 10 leaves, so keep the two together.
    g_nRiseStakeIndex = 9;
    for (const Row& row : {Row{"0.0", 6}, Row{"1.5", 0}, Row{"2", 1}, Row{"3", 2}, Row{"4", 3}, Row{"6", 4},
                           Row{"10", 5}, Row{"2.5", 5}, Row{"x", 6}}) {
        Handle({std::string("103 208 ") + row.rate});
        EXPECT_EQ(g_nRiseStakeIndex, row.index) << row.rate;
        EXPECT_EQ(client->m_bRiseStakePending, 1);
    }
}

TEST_F(HandStart, TheDealFillsTheOwnHandAndLeavesTheOthersFaceDown) {
    SeatTable();
    Handle({"103 153 0 0 0 0", "103 174 6 3 4 5 1 2 3 0", "103 177 0"});
    // Leftovers from an earlier hand, set so that the resets checked below can be seen.
    client->m_nDiscardedTileCount = 5;
    client->m_nAllowedActionMask = 7;
    Handle({"103 179 4 8 12 16 20 24 28 32 36 68 72 76 80 101 102 96 256"});
    const PLAYER* own = client->QueryPlayer(0);
    ASSERT_EQ(own->nHandCount, 17) << "the own seat is the banker's";
    EXPECT_EQ(own->vHand[0], 4);
    EXPECT_EQ(own->vHand[16], 256);
    for (int seat = 1; seat < 4; ++seat) {
        EXPECT_EQ(client->QueryPlayer(seat)->nHandCount, 16);
        EXPECT_EQ(client->QueryPlayer(seat)->vHand[0], NO_TILE);
    }
    EXPECT_EQ(client->m_bOpeningFlowerPhase, 1);
    EXPECT_EQ(client->m_nDiscardedTileCount, 0);
    EXPECT_EQ(client->m_nAllowedActionMask, 0);
    EXPECT_EQ(client->m_nPromptDiscardSeat, -1);
    EXPECT_EQ(client->m_eSceneAnimationStep, 16);
    Handle({"103 178"});
    EXPECT_EQ(client->m_bOpeningFlowerPhase, 0) << "the flower phase ends";
}

TEST_F(HandStart, ADealWithoutTheOwnHandDealsFaceDownAndABadOwnHandIsDropped) {
    SeatTable();
    Handle({"103 153 1 0 0 0", "103 179"});
    EXPECT_EQ(client->QueryPlayer(0)->nHandCount, 16);
    EXPECT_EQ(client->QueryPlayer(0)->vHand[0], NO_TILE);
    EXPECT_EQ(client->QueryPlayer(1)->nHandCount, 17) << "acct1 is the banker";
    EXPECT_EQ(client->m_eSceneAnimationStep, 16);
    // Short, long, a code of no tile, one tile twice: logged, nothing dealt.
    const std::string hand15 = "4 8 12 16 20 24 28 32 36 68 72 76 80 84 88";
    for (const std::string& tiles : {hand15, hand15 + " 92 96", hand15 + " 5000", hand15 + " 88"}) {
        // Each row starts from an empty log and from values that no deal leaves (3 tiles, step
        // 30), so neither an old log line nor a partial deal can pass. The own seat is not the
        // banker here, so 16 tiles would be right.
        log.lines.clear();
        client->QueryPlayer(1)->nHandCount = 3;
        client->m_eSceneAnimationStep = 30;
        Handle({"103 179 " + tiles});
        EXPECT_TRUE(Logged("CMJ16::MessageEvent: SC_DEALTILE format error(hand)!")) << tiles;
        EXPECT_EQ(client->QueryPlayer(1)->nHandCount, 3) << tiles;
        EXPECT_EQ(client->m_eSceneAnimationStep, 30) << tiles;
    }
}

TEST_F(HandStart, TheSeatWindLineNamesTheOwnWindOrNothing) {
    SeatTable();
    service.rcStrings[311] = "wind %s!";
    // The values are pairs of sequence and wind: 1 has 1, 0 has 2, 2 has 3 and 3 has 0.
    Handle({"103 217 1 1 0 2 2 3 3 0"});
    ASSERT_EQ(History().size(), 1u);
    EXPECT_EQ(History()[0].text, "[RC241]:wind RC52!") << "the own sequence 0 holds wind 2";
    Handle({"103 217 0 4 1 1 2 2 3 3"});
    ASSERT_EQ(History().size(), 2u);
    EXPECT_EQ(History()[1].text, "[RC241]:wind !");
    EXPECT_TRUE(Logged("CMJ16::MessageEvent: SC_SEATWIND wind=4 is no wind!"));
    Handle({"103 217 0 1 1"});
    EXPECT_EQ(History().size(), 2u) << "a short line is dropped";
}

TEST_F(HandStart, ALuckyTileTableMovesTheSettingIconsBelowItsDialog) {
    SeatTable();
    auto make = [](int x, int y, int h) {
        auto* object = static_cast<CGObject*>(CreateObject(OBJ_STATIC));
        object->SetPosition(x, y, 3);
        object->SetHeight(h);
        return object;
    };
    client->m_pSystemSettingIcon = make(700, 10, 20);
    client->m_pOptionIcon = make(740, 10, 20);
    g_GameSetting.nLuckyTile = 1;
    Handle({"103 179"});
    // The setting is global, so it is put back before the first ASSERT that could leave the test.
    g_GameSetting.nLuckyTile = 0;
    CGObject* lucky = client->m_pLuckyTileDlg;
    ASSERT_NE(lucky, nullptr) << "the deal opened it";
    EXPECT_EQ(lucky->IsVisible(), 1);
    EXPECT_EQ(client->m_pSystemSettingIcon->GetY(), lucky->GetY() + lucky->GetHeight());
    EXPECT_EQ(client->m_pOptionIcon->GetY(), lucky->GetY() + lucky->GetHeight());
    EXPECT_EQ(client->m_pSystemSettingIcon->GetX(), 700);
    EXPECT_EQ(client->m_pOptionIcon->GetX(), 740);
    EXPECT_EQ(client->m_pOptionIcon->GetZ(), 3);
}

} // namespace
} // namespace table_test
