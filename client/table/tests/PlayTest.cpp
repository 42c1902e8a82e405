/*
 * Drives a mahjong table client with server lines as text and checks what they do to hands, melds,
 * flowers, discards and the two ends of the wall, and which lines the client sends back. The Play
 * fixture seats the client at a standing wall; a test then deals with Hand or FaceDown, feeds
 * lines through Handle and reads the client's fields, Sent() and the log. A 103 180 line names the
 * seat on turn, and the draw, discard and meld lines after it act on that seat, so it has to come
 * first.
 */
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "BruteForceHand.h"
#include "ClaimOption.h"
#include "GameProtocol.h"
#include "TableHarness.h"
#include "TileCode.h"
#include "TileCodes.h"

namespace table_test {
namespace {

// A wind takes four codes, one per copy, so + 8 is copy 0 of the third wind.
constexpr int WEST = TILE_WIND + 8;
constexpr int PLUM = TILE_PLANT;
constexpr int SPRING = TILE_SEASON;

// Copies of one rank have different codes but the same kind. Tests that compare whole hands rely
// on this to see which copy moved, for example Wan(1) against Wan(1, 1).
int Wan(int rank, int copy = 0) {
    return MakeTileCode(TILE_WAN, rank, copy);
}
int Ton(int rank, int copy = 0) {
    return MakeTileCode(TILE_TON, rank, copy);
}

// A code of the kind, copies counted per kind so one hand never holds a code twice.
int CodeOfKind(int kind, std::map<int, int>& copies) {
    // A kind not yet in the map starts at 0, so the first tile is copy 0. A kind may come at most
    // four times per map: a fifth would get copy 4, which among the honours is already the code of
    // the next kind.
    const int copy = copies[kind]++;
    // The checks run from the highest range down and so rely on the order wind, dragon, wan, ton,
    // suo of the KIND_*_FIRST values. A new range has to be put in at its place in that order.
    if (kind >= KIND_SUO_FIRST)
        return MakeTileCode(TILE_SUO, kind - KIND_SUO_FIRST + 1, copy);
    if (kind >= KIND_TON_FIRST)
        return MakeTileCode(TILE_TON, kind - KIND_TON_FIRST + 1, copy);
    if (kind >= KIND_WAN_FIRST)
        return MakeTileCode(TILE_WAN, kind - KIND_WAN_FIRST + 1, copy);
    if (kind >= KIND_DRAGON_FIRST)
        return TILE_DRAGON + 4 * (kind - KIND_DRAGON_FIRST) + copy;
    // What is left must be a wind, so kinds below KIND_WIND_FIRST may not be passed in. The second
    // tile of the third wind gives TILE_WIND + 4 * 2 + 1.
    return TILE_WIND + 4 * (kind - KIND_WIND_FIRST) + copy;
}

class Play : public TableHarness {
protected:
    void SetUp() override {
        TableHarness::SetUp();
        SeatAtAStandingWall();
        // Comes last so that lines sent while seating don't show up in the first Sent() a test
        // compares.
        ClearSent();
    }
    static void ResetClaimOffer() { CMJ16::ResetClaimOffer(true); }
    // Deals the codes in the given order, in place of what the seat held before; tests deal to one
    // seat repeatedly and count from the new size. ASSERT_EQ leaves only this helper when a deal
    // is refused, so the test body itself runs on.
    void Hand(int seat, const std::vector<int>& codes) {
        ASSERT_EQ(client->Deal(seat, codes.data(), static_cast<int>(codes.size())), 1);
    }
    // A face-down hand is a row of NO_TILE entries: only its size carries information, as for the
    // hands of other players.
    void FaceDown(int seat, int count) { Hand(seat, std::vector<int>(static_cast<size_t>(count), NO_TILE)); }
    // Copies the first nHandCount entries in their present order, so a comparison with it also
    // checks the sorting. An empty hand gives an empty vector.
    std::vector<int> HandOf(int seat) {
        PLAYER* p = client->QueryPlayer(seat);
        return std::vector<int>(&p->vHand[0], &p->vHand[0] + p->nHandCount);
    }
    // Matches a part of a logged line, for messages whose beginning or trailing values the test
    // does not spell out.
    bool LoggedContaining(const std::string& part) const {
        return std::any_of(log.lines.begin(), log.lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    // Only the first m_nDiscardedTileCount entries count as discards; tests empty the area by
    // setting that count to 0.
    std::vector<int> Discards() const {
        return std::vector<int>(client->m_nDiscardedTile,
                                client->m_nDiscardedTile + client->m_nDiscardedTileCount);
    }
};

// A hand about to discard holds 3n + 2 tiles: 17 = 3 * 5 + 2 and 14 = 3 * 4 + 2 lose one, while 16
// and 15 keep their size. The discard area grows in all four rows, whatever the hand does.
TEST_F(Play, ADiscardRemovesAHandTileOnlyFromAHandAboutToDiscardAndSpeaksTheTile) {
    struct Row {
        int held;
        int after;
    };
    int copy = 0;
    for (const Row row : {Row{17, 16}, Row{16, 16}, Row{15, 15}, Row{14, 13}}) {
        FaceDown(1, row.held);
        const int before = client->m_nDiscardedTileCount;
        // Each discard another copy: one tile is discarded once.
        const int tile = Ton(5, copy++);
        Handle({"103 180 1", "103 182 " + std::to_string(tile)});
        EXPECT_EQ(client->QueryPlayer(1)->nHandCount, row.after) << row.held;
        EXPECT_EQ(client->m_nDiscardedTileCount, before + 1);
        EXPECT_EQ(client->m_nDiscardedTile[before], tile);
        EXPECT_EQ(client->QueryPlayer(1)->nLastAction, 4);
    }
    // The speech of 5 TON in acct1's voice; the discard sound before it.
    EXPECT_EQ(service.calls.last("PlaySpeech")->args,
              "0, 0, " + std::to_string(TileCodeToSpeechIndex(Ton(5))));
    // One sound for each of the four rows, including the two whose hand kept its size.
    EXPECT_EQ(service.calls.count("PlaySoundEffect"), 4);
}

// Each row carries a bad line, the message it must log and a discard count to start from. The rows
// cover a full discard area, codes that are no flower, counts that are negative, too large or
// without codes behind them, an unknown meld type and a claim with nothing to claim. In the
// stockpile row the two counts add up to 4000000000, more than a 32-bit int holds.
TEST_F(Play, FaultyLinesAreLoggedAndDroppedLeavingTheTableAsItWas) {
    struct Row {
        std::string line;
        std::string logged;
        int discards; // preset discard count
    };
    const Row rows[] = {
        {"103 182 8", "Discard too much tile!!", 84},
        {"103 184 84", "SC_BUHUA Flower ID unknow!!", 0},
        {"103 191 1 18 " + std::string(18 * 2, ' '), "SC_SHOWHAND format error(count)!", 0},
        {"103 191 1 18 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18", "SC_SHOWHAND format error(count)!", 0},
        {"103 231 1 -1", "SC_LISTHAND format error(count)!", 0},
        {"103 192 1 1 7 4 8 12", "SC_LISTSUIT format error(type)!", 0},
        {"103 192 1 6 0 4 8 12 0 4 8 12 0 4 8 12 0 4 8 12 0 4 8 12 0 4 8 12",
         "SC_LISTSUIT format error(count)!", 0},
        {"103 193 1 9 512 516 520 524 576 580 584 588 512", "SC_LISTFLOWER format error(count)!", 0},
        {"103 193 1 1 84", "SC_LISTFLOWER format error(flower)!", 0},
        {"103 194 0 2000000000 2000000000 0 0", "SC_LISTSTOCKPILE format error(count)!", 0},
        {"103 186 4 5", "SC_PENGPAI claims no discard!", 0},
    };
    for (const Row& row : rows) {
        log.lines.clear();
        // The state is set anew for every row, so that one row's result can't hide or cause
        // another's.
        FaceDown(1, 16);
        // A seat must be on turn here, otherwise the play lines would be turned away for the
        // missing turn and not reach the check the row is about.
        client->m_nTurnSeat = 1;
        client->m_nDiscardedTileCount = row.discards;
        const int front = client->m_nStockpileTakenFromFront, rear = client->m_nStockpileTakenFromRear;
        Handle({row.line});
        EXPECT_TRUE(LoggedContaining(row.logged)) << row.line;
        EXPECT_EQ(client->QueryPlayer(1)->nHandCount, 16) << row.line;
        EXPECT_EQ(client->QueryPlayer(1)->nFlowerCount, 0) << row.line;
        EXPECT_EQ(client->QueryPlayer(1)->nSuitCount, 0) << row.line;
        EXPECT_EQ(client->m_nDiscardedTileCount, row.discards) << row.line;
        EXPECT_EQ(client->m_nStockpileTakenFromFront, front) << row.line;
        EXPECT_EQ(client->m_nStockpileTakenFromRear, rear) << row.line;
    }
    // Before any turn the play lines change nothing.
    log.lines.clear();
    // With -1 no seat is on turn. The hand of 16 left by the last row must survive the four lines.
    client->m_nTurnSeat = -1;
    client->m_nDiscardedTileCount = 0;
    Handle({"103 181", "103 182 8", "103 184 512", "103 186 4 5"});
    EXPECT_TRUE(Logged("CMJ16::MessageEvent: SC_DRAWTILE before any turn!"));
    EXPECT_TRUE(Logged("CMJ16::MessageEvent: SC_DROPTILE before any turn!"));
    EXPECT_EQ(client->m_nDiscardedTileCount, 0);
    EXPECT_EQ(client->QueryPlayer(1)->nHandCount, 16);
}

// Each 103 180 line for the own seat sorts the hand and sends one flower, the first in sorted
// order. Seasons sort before plants, so SPRING goes out before PLUM although PLUM was dealt first.
// The next flower waits until the server names the seat again.
TEST_F(Play, TheOpeningFlowerPhaseShowsOneFlowerPerTurnAfterSortingTheHand) {
    client->m_bOpeningFlowerPhase = 1;
    Hand(0, {PLUM, Wan(2), SPRING, Wan(3)});
    Handle({"103 180 0"});
    EXPECT_EQ(HandOf(0), (std::vector<int>{Wan(2), Wan(3), SPRING, PLUM}));
    EXPECT_EQ(Sent(), std::vector<std::string>{"103 124 " + std::to_string(SPRING)});
    ClearSent();
    // The server takes the flower and gives a replacement at the wall rear.
    Handle({"103 184 " + std::to_string(SPRING), "103 183 " + std::to_string(Wan(4)), "103 180 0"});
    EXPECT_EQ(client->QueryPlayer(0)->nFlowerCount, 1);
    EXPECT_EQ(client->QueryPlayer(0)->vFlower[0], SPRING);
    // The replacement brought by 103 183 is counted at the rear of the wall, not at the front.
    EXPECT_EQ(client->m_nStockpileTakenFromRear, 1);
    EXPECT_EQ(Sent(), std::vector<std::string>{"103 124 " + std::to_string(PLUM)});
    ClearSent();
    Handle({"103 184 " + std::to_string(PLUM), "103 183 " + std::to_string(Wan(5)), "103 180 0"});
    EXPECT_EQ(HandOf(0), (std::vector<int>{Wan(2), Wan(3), Wan(4), Wan(5)}));
    EXPECT_TRUE(Sent().empty()) << "no flower left";
}

// Follows one seat through three moves that each take a tile from the rear: the hand goes 17, 17,
// 14, 15 while the rear count goes 1, 2, 3.
TEST_F(Play, AnotherSeatsFlowerAndQuadrupletsTakeFaceDownReplacementsFromTheRear) {
    FaceDown(2, 17);
    Handle({"103 180 2", "103 184 " + std::to_string(PLUM)});
    EXPECT_EQ(client->QueryPlayer(2)->nHandCount, 17) << "one out, one face-down replacement in";
    EXPECT_EQ(client->QueryPlayer(2)->nLastAction, 0);
    // A concealed quadruplet without codes: four backs out, a meld whose fourth is a back.
    Handle({"103 188"});
    PLAYER* p = client->QueryPlayer(2);
    EXPECT_EQ(p->nSuitCount, 1);
    EXPECT_EQ(p->vSuit[0].nType, 4);
    EXPECT_EQ(p->vSuit[0].nTile[3], NO_TILE);
    // 17 - 4 + 1 = 14: four tiles go into the meld and one replacement comes in.
    EXPECT_EQ(p->nHandCount, 14);
    EXPECT_EQ(client->m_nStockpileTakenFromRear, 2);
    // An upgrade no triplet matches still takes a rear tile and a replacement.
    Handle({"103 189 " + std::to_string(Wan(9))});
    EXPECT_EQ(p->nSuitCount, 1);
    EXPECT_EQ(p->vSuit[0].nType, 4);
    // 14 + 1 = 15: the replacement comes in, and the meld list stays as it was.
    EXPECT_EQ(p->nHandCount, 15);
    EXPECT_EQ(client->m_nStockpileTakenFromRear, 3);
    EXPECT_EQ(p->nLastAction, 2);
}

// A claim line names only the two tiles from the claimer's own hand; the third is the latest
// discard, which moves from the discard area into the meld.
TEST_F(Play, AClaimedDiscardLeavesTheAreaAndTheNextDiscardTakesItsPlace) {
    Hand(0, {Wan(1), Wan(1, 1), Wan(5), Wan(6), Wan(9)});
    FaceDown(1, 17);
    Handle({"103 180 1", "103 182 " + std::to_string(Wan(1, 2))});
    ASSERT_EQ(Discards(), std::vector<int>{Wan(1, 2)});
    Handle({"103 180 0", "103 186 " + std::to_string(Wan(1)) + " " + std::to_string(Wan(1, 1))});
    PLAYER* own = client->QueryPlayer(0);
    ASSERT_EQ(own->nSuitCount, 1);
    EXPECT_EQ(own->vSuit[0].nType, 2);
    EXPECT_EQ(own->vSuit[0].nTile[1], Wan(1, 2)) << "the claimed discard sits in the middle";
    EXPECT_EQ(HandOf(0), (std::vector<int>{Wan(5), Wan(6), Wan(9)}));
    EXPECT_EQ(own->nLastAction, 7);
    EXPECT_TRUE(Discards().empty());
    // The freed slot is blanked as well as uncounted, and the next discard is then written at the
    // same index.
    EXPECT_EQ(client->m_nDiscardedTile[0], NO_TILE);
    Handle({"103 182 " + std::to_string(Wan(9))});
    EXPECT_EQ(Discards(), std::vector<int>{Wan(9)});
    // A sequence from the discard of seat 1, and a sixth meld refused.
    Handle({"103 180 1", "103 182 " + std::to_string(Wan(7)), "103 180 0",
            "103 185 " + std::to_string(Wan(5)) + " " + std::to_string(Wan(6))});
    EXPECT_EQ(own->vSuit[1].nType, 1);
    // The claimed tile is stored in the middle even where it ranks highest: the meld reads 5, 7, 6
    // or 6, 7, 5, not 5, 6, 7.
    EXPECT_EQ(own->vSuit[1].nTile[1], Wan(7));
    // Five melds are the limit. The count is set by hand, so only vSuit[0] and vSuit[1] hold melds
    // made by claims here.
    own->nSuitCount = 5;
    Handle({"103 180 1", "103 182 " + std::to_string(Wan(8)), "103 180 0", "103 186 1 2"});
    EXPECT_TRUE(Logged("CMJ16::MessageEvent: SC_PENGPAI meld count 5 is full!"));
    EXPECT_EQ(Discards(), (std::vector<int>{Wan(9), Wan(8)})) << "the refused claim leaves the discard";
}

// In these lines bit n of the mask stands for option n: 8192 is bit 13, 98304 is bits 15 and 16,
// and 1792 is bits 8, 9 and 10. Options 8 to 10 share flag 0 and differ in the sequences they
// list. Option 13 is answered at once with a draw request and raises no flag. The unknown entry 99
// is passed over, and the entry after it is still read.
TEST_F(Play, ClaimOffersSetTheFlagsAndListsSendTheDrawAndStartTheCountdownOnlyForClaims) {
    // The recorder stands in for the dialog, so the start of the countdown can be seen as the
    // event "notify 4 8".
    client->m_pGameSettingInfoDlg = MakeRecorder();
    struct Row {
        std::string line;
        std::vector<int> flags;
        int sequences;
        std::vector<std::string> sent;
        bool countdown;
    };
    const std::string s2 = std::to_string(Wan(2)), s3 = std::to_string(Wan(3)), s5 = std::to_string(Wan(5));
    const Row rows[] = {
        {"103 230 1792 0 2 8 " + s2 + " " + s3 + " 10 " + s3 + " " + s5, {0}, 2, {}, true},
        {"103 230 8192 0 1 13", {}, 0, {"103 121"}, false},
        {"103 230 98304 0 2 15 16", {6, 7}, 0, {}, false},
        {"103 230 1 0 1 0 2 5 6", {8}, 0, {}, true},
        {"103 230 2048 0 2 99 11 " + s2 + " " + s3, {1}, 0, {}, true},
        {"103 230 1792 0 5 8 4 8 9 4 8 10 4 8 8 4 12 9 4 12", {0}, 3, {}, true},
    };
    for (const Row& row : rows) {
        ClearSent();
        Recorder::Events().clear();
        Handle({row.line});
        // The flags are globals that outlive a line. Comparing the whole set, not just the
        // expected flag, also proves that flags of the previous row are cleared.
        std::vector<int> flags;
        for (int i = 0; i < CLAIM_OPTION_COUNT; ++i)
            if (g_bClaimOption[i])
                flags.push_back(i);
        EXPECT_EQ(flags, row.flags) << row.line;
        // At most three sequences are kept: the last row offers five and ends with 3.
        EXPECT_EQ(g_nSequenceOptionCount, row.sequences) << row.line;
        EXPECT_EQ(Sent(), row.sent) << row.line;
        const auto& events = Recorder::Events();
        EXPECT_EQ(std::count(events.begin(), events.end(), "notify 4 8") == 1, row.countdown) << row.line;
    }
    EXPECT_TRUE(Logged("CMJ16::MessageEvent: SC_MAHJONGOPTION sequence list full, entry dropped!"));
    Handle({"103 230 1792 0 2 8 " + s2 + " " + s3 + " 10 " + s3 + " " + s5});
    // Sequence options are stored as kinds, not as the codes that came in the line.
    EXPECT_EQ(g_nSequenceOptionKind[1][0], TileCodeToKind(Wan(3)));
    EXPECT_EQ(g_nSequenceOptionKind[1][1], TileCodeToKind(Wan(5)));
}

// The order of these calls matters, because each answer depends on the lists offered before it. A
// kong offer raises its flag only if it isn't covered by the remembered one.
TEST_F(Play, ARepeatedKongOfferIsNotMadeAgain) {
    // Builds one offer with an entry of option 6 and four codes per rank, feeds it in and returns
    // the resulting flag. Mask 64 is bit 6.
    auto concealed = [&](const std::vector<int>& ranks) {
        std::string line = "103 230 64 0 " + std::to_string(ranks.size());
        for (int r : ranks)
            line += " 6 " + std::to_string(Wan(r)) + " " + std::to_string(Wan(r, 1)) + " " +
                    std::to_string(Wan(r, 2)) + " " + std::to_string(Wan(r, 3));
        Handle({line});
        return g_bClaimOption[CLAIM_OPTION_CONCEALED_QUADRUPLET];
    };
    EXPECT_EQ(concealed({1}), 1);
    EXPECT_EQ(concealed({1}), 0) << "the same kinds again";
    EXPECT_EQ(concealed({1, 2}), 1) << "more kinds than before";
    EXPECT_EQ(concealed({2}), 0) << "fewer kinds, one in common";
    Handle({"103 230 1 0 0"});
    EXPECT_EQ(concealed({2}), 0) << "an offer without a kong keeps the previous list";
    Handle({"103 179"});
    EXPECT_EQ(concealed({2}), 1) << "a new deal forgets it";
    // The upgrade list is kept the same way.
    Handle({"103 230 32 0 1 5 " + std::to_string(Wan(7))});
    EXPECT_EQ(g_bClaimOption[CLAIM_OPTION_UPGRADE], 1);
    Handle({"103 230 32 0 1 5 " + std::to_string(Wan(7))});
    EXPECT_EQ(g_bClaimOption[CLAIM_OPTION_UPGRADE], 0);
}

// A joining client counts as synchronized once the round, seat, stockpile, meld and hand lists are
// in. The flower list may come later and is still applied.
TEST_F(Play, RejoinListsRebuildTheTableAndSynchronizeWithoutTheFlowers) {
    client->m_nPlayerType = 1;
    // The arrival flags are cleared by hand to put the already seated client back into the state
    // of one that has just joined.
    client->m_bRoundArrived = client->m_bSeatArrived = client->m_bStockpileArrived = 0;
    client->m_bSuitArrived = client->m_bHandArrived = client->m_bFlowerArrived = 0;
    // The first line gives positions only; the accounts behind them come with the second, so
    // banker and wall breaker can be checked by name only after both.
    Handle({"103 173 1 2 3 4 2", "103 176 acct0 acct1 acct2 acct3"});
    EXPECT_EQ(client->m_nRoundWind, 1);
    EXPECT_EQ(client->m_szBanker, "acct2");
    EXPECT_EQ(client->m_szBreakWallAccount, "acct3");
    EXPECT_EQ(client->m_nTurnSeat, 2);
    Handle({"103 194 7 3 100 2 " + std::to_string(Wan(1)) + " " + std::to_string(Wan(2)) + " 0"});
    EXPECT_EQ(client->m_nStockpileTakenFromRear, 3);
    // The line carries the rear count and the tiles still standing, and the front count follows:
    // 144 - 3 - 100 = 41.
    EXPECT_EQ(client->m_nStockpileTakenFromFront, 41);
    EXPECT_EQ(Discards(), (std::vector<int>{Wan(1), Wan(2)})) << "a final 0 adds nothing";
    EXPECT_EQ(client->QueryPlayer(1)->nHandCount, 16);
    // Wire types 0..4 become sequence, triplet, concealed, exposed and upgraded quadruplets.
    Handle({"103 192 1 5 0 4 8 12 1 16 17 18 2 20 21 22 23 3 24 25 26 27 4 28 29 30 31"});
    PLAYER* p = client->QueryPlayerByWind(1);
    ASSERT_EQ(p->nSuitCount, 5);
    const int types[5] = {1, 2, 4, 3, 3};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(p->vSuit[i].nType, types[i]) << i;
    // A three-tile meld leaves its fourth place at NO_TILE.
    EXPECT_EQ(p->vSuit[1].nTile[3], NO_TILE);
    EXPECT_EQ(p->vSuit[2].nTile[3], 23);
    // The hand list is still outstanding at this point.
    EXPECT_EQ(client->IsGameStateSynchronized(), 0);
    Handle({"103 231 1 2 " + std::to_string(Ton(3)) + " " + std::to_string(Ton(4))});
    EXPECT_EQ(client->IsGameStateSynchronized(), 1) << "no flower list needed";
    EXPECT_EQ(client->m_bFlowerArrived, 0);
    Handle({"103 193 1 2 512 576"});
    EXPECT_EQ(p->nFlowerCount, 2);
    EXPECT_EQ(client->m_bFlowerArrived, 1);
}

// Pausing and resuming must both leave their marks in the player, the info table, the spoken line
// and the history.
TEST_F(Play, PausesAndAutomationMarkTheSeatAndWriteTheHistory) {
    client->m_nAllowedActionMask = MahjongOptionBit(MJO_DISCARD);
    Handle({"103 202 0 1"});
    EXPECT_EQ(client->QueryPlayer(0)->bPause, 1);
    EXPECT_EQ(client->m_nPersonalInfoItem[0][15], 1);
    EXPECT_EQ(client->m_nPauseCount, 1);
    Handle({"103 202 0 0"});
    EXPECT_EQ(client->QueryPlayer(0)->bPause, 0);
    // Resuming reinstalls the key handler that fits the allowed actions, which is why the mask is
    // set before the first line.
    EXPECT_EQ(client->m_pfnKeyDownModule, &DiscardKeyModule) << "mask value 1 lets the player discard again";
    EXPECT_EQ(service.calls.argsOf("PlaySpeech"), (std::vector<std::string>{"0, 0, 41", "0, 0, 40"}));
    Handle({"103 201 2 1"});
    EXPECT_EQ(client->QueryPlayer(2)->bAuto, 1);
    // One entry each for the pause, the resume and the automation, so the automation line is at
    // index 2.
    ASSERT_EQ(History().size(), 3u);
    EXPECT_EQ(History()[2].text, "[RC77]:Nick2 RC219RC221");
    Handle({"103 201 7 1"});
    EXPECT_TRUE(Logged("CMJ16::MessageEvent: SC_AUTO sequence 7 has no seat!"));
}

// What a seat shows on the table: melds, flowers and the hand's size, with the
// discards and the wall's two ends.
struct TableState {
    std::vector<std::vector<int>> melds[4];
    std::vector<int> flowers[4];
    int hands[4];
    std::vector<int> discards;
    int front, rear;
    // The default comparison goes member by member and through the arrays element by element. A
    // new member is therefore compared without further work, but snapshot has to fill it.
    bool operator==(const TableState&) const = default;
};

// Plays a few turns, writes the resulting table as the lists a server sends, wipes the client and
// feeds it those lists. The table must come out equal to the played one.
TEST_F(Play, ARejoiningClientReachesTheTableThePlayersSee) {
    Hand(0, {Wan(1), Wan(1, 1), Wan(5), Wan(6), Wan(9), Ton(2), Ton(3), Ton(4)});
    FaceDown(1, 16);
    FaceDown(2, 16);
    FaceDown(3, 16);
    // Seat 0 claims the first discard, so only Wan(9) and Ton(8) stay in the area. Seat 1's flower
    // and seat 3's quadruplet each take a tile from the rear.
    Handle({"103 180 1", "103 181", "103 184 " + std::to_string(PLUM), "103 182 " + std::to_string(Wan(1, 2)),
            "103 180 0", "103 186 " + std::to_string(Wan(1)) + " " + std::to_string(Wan(1, 1)),
            "103 182 " + std::to_string(Wan(9)), "103 180 2", "103 181", "103 182 " + std::to_string(Ton(8)),
            "103 180 3", "103 181", "103 188"});
    // Reads the client's present state, so the same lambda serves before and after the rejoin.
    // Only hand sizes are taken; the codes of the own hand are compared separately.
    auto snapshot = [&] {
        TableState t;
        for (int seat = 0; seat < 4; ++seat) {
            PLAYER* p = client->QueryPlayer(seat);
            for (int m = 0; m < p->nSuitCount; ++m)
                t.melds[seat].push_back({p->vSuit[m].nType, p->vSuit[m].nTile[0], p->vSuit[m].nTile[1],
                                         p->vSuit[m].nTile[2], p->vSuit[m].nTile[3]});
            for (int f = 0; f < p->nFlowerCount; ++f)
                t.flowers[seat].push_back(p->vFlower[f]);
            t.hands[seat] = p->nHandCount;
        }
        t.discards = Discards();
        t.front = client->m_nStockpileTakenFromFront;
        t.rear = client->m_nStockpileTakenFromRear;
        return t;
    };
    const TableState played = snapshot();
    ASSERT_EQ(played.melds[0].size(), 1u);
    ASSERT_EQ(played.melds[3].size(), 1u);

    // The server's lists of that state, to a client that joins now.
    std::vector<std::string> lines = {"103 173 0 0 0 0 3", "103 176 acct0 acct1 acct2 acct3",
                                      "103 194 5 " + std::to_string(played.rear) + " " +
                                          std::to_string(144 - played.front - played.rear) + " " +
                                          std::to_string(played.discards.size())};
    for (int d : played.discards)
        lines.back() += " " + std::to_string(d);
    lines.back() += " 0";
    // Turns nType back into the wire type, the reverse of the table in the rejoin test. Index 0 is
    // only a filler. Type 3 can come from wire type 3 or 4; 3 is used here, and both read back as
    // 3.
    const int wireType[5] = {0, 0, 1, 3, 2};
    for (int seat = 0; seat < 4; ++seat) {
        std::string suit =
            "103 192 " + std::to_string(seat) + " " + std::to_string(played.melds[seat].size());
        for (const auto& m : played.melds[seat]) {
            suit += " " + std::to_string(wireType[m[0]]);
            // Quadruplets, types 3 and 4, are written with four codes and other melds with three.
            for (int t = 1; t <= (m[0] >= 3 ? 4 : 3); ++t)
                suit += " " + std::to_string(m[static_cast<size_t>(t)]);
        }
        lines.push_back(suit);
        std::string flower =
            "103 193 " + std::to_string(seat) + " " + std::to_string(played.flowers[seat].size());
        for (int f : played.flowers[seat])
            flower += " " + std::to_string(f);
        lines.push_back(flower);
        std::string hand = "103 231 " + std::to_string(seat) + " " + std::to_string(played.hands[seat]);
        // Only the own hand has codes to send; the other seats get backs. The lines have to be
        // finished before ResetHandTiles, since they read the live hand.
        for (int i = 0; i < played.hands[seat]; ++i)
            hand += " " + std::to_string(seat == 0 ? client->QueryPlayer(0)->vHand[i] : NO_TILE);
        lines.push_back(hand);
    }
    const std::vector<int> ownHand = HandOf(0);
    for (int seat = 0; seat < 4; ++seat)
        client->ResetHandTiles(seat);
    client->m_nDiscardedTileCount = 0;
    client->m_nTurnSeat = -1;
    client->m_nPlayerType = 1;
    client->m_bRoundArrived = client->m_bSeatArrived = client->m_bStockpileArrived = 0;
    client->m_bSuitArrived = client->m_bHandArrived = client->m_bFlowerArrived = 0;
    // With the arrival flags cleared and no seat on turn, a discard must not touch the area.
    Handle({"103 182 8"});
    EXPECT_TRUE(Discards().empty()) << "play lines wait for the table state";
    Handle(lines);
    EXPECT_EQ(client->IsGameStateSynchronized(), 1);
    EXPECT_EQ(snapshot(), played);
    EXPECT_EQ(HandOf(0), ownHand);
    // The last number of the 103 173 line names the seat on turn.
    EXPECT_EQ(client->m_nTurnSeat, 3);
}

// Sorting puts wan before ton, then winds, then flowers, and entries that are no tile go last.
// Removal goes by exact code: taking Ton(5) leaves Ton(5, 1).
TEST_F(Play, OwnHandListsSortRemoveAndCompare) {
    // Entries that are no tile keep a place and never leave a copy of another behind.
    Hand(0, {5000, Wan(2), NO_TILE, Wan(1)});
    client->SortPrivateHand(0);
    EXPECT_EQ(HandOf(0), (std::vector<int>{Wan(1), Wan(2), 5000, NO_TILE}));
    Hand(0, {WEST, Ton(5), PLUM, Wan(2), Ton(5, 1)});
    client->SortPrivateHand(0);
    EXPECT_EQ(HandOf(0), (std::vector<int>{Wan(2), Ton(5), Ton(5, 1), WEST, PLUM}));
    client->RemoveFromPrivateHand(0, Wan(9));
    EXPECT_EQ(HandOf(0).size(), 5u) << "a face-up hand keeps its tiles when the code is absent";
    EXPECT_TRUE(Logged("CMJ16::RemoveFromPrivateHand(0, 36) tile not in hand!"));
    client->RemoveFromPrivateHand(0, Ton(5));
    EXPECT_EQ(HandOf(0), (std::vector<int>{Wan(2), Ton(5, 1), WEST, PLUM}));
    client->QueryPlayer(1)->nHandCount = 0;
    client->RemoveFromPrivateHand(1, Wan(2));
    EXPECT_EQ(client->QueryPlayer(1)->nHandCount, 0) << "never below empty";

    struct Compare {
        std::vector<int> a, b;
        int subset, identical;
    };
    // One shared value is enough for these rows: {5, 5} against {5, 7} gives 1 for both functions.
    // IsSubset further needs the first list to be no shorter than the second, IsIdentical equal
    // lengths. Two empty lists are identical, but neither is a subset.
    for (const Compare& c :
         {Compare{{5, 7}, {7}, 1, 0}, Compare{{5}, {5, 7}, 0, 0}, Compare{{5, 7}, {7, 5}, 1, 1},
          Compare{{5, 5}, {5, 7}, 1, 1}, Compare{{1, 2}, {3}, 0, 0}, Compare{{}, {}, 0, 1}}) {
        // data() of an empty vector may be null, so a length of 0 has to be enough to keep both
        // functions from reading.
        const int na = static_cast<int>(c.a.size()), nb = static_cast<int>(c.b.size());
        EXPECT_EQ(CMJ16::IsSubset(c.a.data(), na, c.b.data(), nb), c.subset);
        EXPECT_EQ(CMJ16::IsIdentical(c.a.data(), na, c.b.data(), nb), c.identical);
    }
}

TEST_F(Play, TheOwnHandSendsOnlyCodesItHoldsAsTiles) {
    // A deal of codes far outside any tile is refused; a stray entry that got in
    // some other way is never sent.
    Handle({"103 179 " + [] {
        std::string codes;
        for (int i = 0; i < 17; ++i)
            codes += " 2147483647";
        // Drops the leading space, since the text before it already ends with one.
        return codes.substr(1);
    }()});
    EXPECT_TRUE(LoggedContaining("SC_DEALTILE format error(hand)!"));
    Hand(0, {2147483647, NO_TILE, Wan(1)});
    // The stray code maps to kind -1, and so a search by kind can come upon the stray entry
    // itself. The code is therefore checked again before sending, and the refusal is logged.
    client->Discard(TileCodeToKind(2147483647));
    client->ShowFlower(TileCodeToKind(NO_TILE));
    client->Discard(KIND_TON_FIRST);
    client->Discard(KIND_WAN_FIRST);
    Pass();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"103 122 " + std::to_string(Wan(1))}));
    EXPECT_TRUE(LoggedContaining("CMJ16::Discard: no tile of kind -1 held, code 2147483647 not sent"));
}

// Callers name kinds and the client picks held codes for them. Here 16, 17 and 18 are the first
// three wan, of which 17 is held three times. MakeSequence(16, 20) and MakeConcealedQuadruplet(17)
// lack tiles and send nothing.
TEST_F(Play, RequestsPickTheirCodesFromTheOwnHand) {
    Hand(0, {Wan(1), Wan(2), Wan(2, 1), Wan(2, 2), Wan(3), PLUM});
    client->m_nDiscardedTile[0] = Wan(2, 3);
    client->m_nDiscardedTileCount = 1;
    client->Discard(KIND_TON_FIRST);
    client->ShowFlower(5);
    client->MakeSequence(16, 18);
    client->MakeSequence(16, 20);
    client->MakeTriplet();
    client->MakeQuadruplet();
    client->MakeConcealedQuadruplet(17);
    client->UpgradeToQuadruplet(18);
    // Declining sends the code of the latest discard, here Wan(2, 3). The bare Pass() further down
    // is a different function from this one on the client.
    client->Pass();
    client->DeclareWinPattern();
    client->RequestDraw();
    Pass();
    const std::string w2 = std::to_string(Wan(2)), w21 = std::to_string(Wan(2, 1)),
                      w22 = std::to_string(Wan(2, 2));
    EXPECT_EQ(Sent(),
              (std::vector<std::string>{"103 124 " + std::to_string(PLUM),
                                        "103 125 " + std::to_string(Wan(1)) + " " + std::to_string(Wan(3)),
                                        "103 126 " + w2 + " " + w21, "103 127 " + w2 + " " + w21 + " " + w22,
                                        "103 129 " + std::to_string(Wan(3)),
                                        "103 132 " + std::to_string(Wan(2, 3)), "103 130 3", "103 121"}));
    EXPECT_TRUE(Logged("CMJ16::MakeSequence: PickKind fail!"));
    EXPECT_TRUE(LoggedContaining("CMJ16::MakeConcealedQuadruplet: PickKind("));
    ClearSent();
    // With an empty discard area neither declining nor a triplet claim has a tile to refer to, so
    // no line may go out.
    client->m_nDiscardedTileCount = 0;
    client->Pass();
    client->MakeTriplet();
    Pass();
    EXPECT_TRUE(Sent().empty()) << "no discard to claim";
}

// Compares CanMakeWinPattern with an exhaustive search: for each distinct kind of a 17-tile hand,
// drop one tile, try each kind as the new 17th and ask BruteForceWin. Odd trials use near-win
// hands so that positive cases come up often enough.
TEST_F(Play, WinCandidatesAgreeWithTheBruteForceShapeTest) {
    hand_check::HandMaker maker(20261219u);
    int ready = 0;
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<int> kinds =
            maker.Make(17, trial % 2 ? hand_check::HandStyle::NearWin : hand_check::HandStyle::Drawn);
        // A new map for each trial, because copies are counted within one hand.
        std::map<int, int> copies;
        std::vector<int> codes;
        for (int k : kinds)
            codes.push_back(CodeOfKind(k, copies));
        Hand(0, codes);
        std::vector<int> expected;
        for (int kind : kinds) {
            // A kind held more than once is tried only at its first place, which also fixes the
            // order the client's list must have.
            if (std::find(expected.begin(), expected.end(), kind) != expected.end())
                continue;
            std::vector<int> rest = kinds;
            rest.erase(std::find(rest.begin(), rest.end(), kind));
            for (int k = KIND_WIND_FIRST; k <= KIND_LAST; ++k) {
                // The dropped tile is already out of the count, so a kind held four times may
                // still be waited for after one of it is discarded.
                if (std::count(rest.begin(), rest.end(), k) >= 4)
                    continue; // no fifth copy to wait for
                rest.push_back(k);
                const bool win = hand_check::BruteForceWin(rest.data(), static_cast<int>(rest.size()));
                rest.pop_back();
                if (win) {
                    expected.push_back(kind);
                    break;
                }
            }
        }
        // 17 places suffice, one for each tile at most. The call has to set n even without a
        // candidate: left at -1 it would make the range below invalid.
        int found[17] = {}, n = -1;
        EXPECT_EQ(client->CanMakeWinPattern(found, &n), expected.empty() ? 0 : 1);
        EXPECT_EQ(std::vector<int>(found, found + n), expected);
        ready += !expected.empty();
    }
    // Guards against a sample without ready hands, in which the comparison would pass on empty
    // lists alone.
    EXPECT_GT(ready, 20) << "the sample holds ready hands";
    FaceDown(0, 16);
    // Both result pointers may be null when only the yes or no is wanted.
    EXPECT_EQ(client->CanMakeWinPattern(nullptr, nullptr), 0);
    Hand(0, {Wan(1), Wan(1, 1), Wan(1, 2)});
    EXPECT_EQ(client->CanMakeWinPattern(nullptr, nullptr), 0) << "3n tiles are never tested";
}

} // namespace
} // namespace table_test
