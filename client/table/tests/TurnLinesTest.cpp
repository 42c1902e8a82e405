// The play lines' less travelled paths: a wall end that fails and an empty wall,
// the ready-hand line, quadruplets claimed and upgraded against real triplets,
// offers to a seat the server plays, and which lines ask for a frame.
#include <algorithm>
#include <string>
#include <vector>

#include "ClaimOption.h"
#include "GuiDialogStack.h"
#include "TableHarness.h"
#include "TableState.h"
#include "TileCode.h"
#include "TileCodes.h"

namespace table_test {
namespace {

constexpr int PLUM = TILE_PLANT;

// The copy number, 0 to 3, tells apart the four tiles of one kind. Codes are therefore different
// for each tile, and the tests can check which one moved and not just its kind.
int Wan(int rank, int copy = 0) {
    return MakeTileCode(TILE_WAN, rank, copy);
}
int Ton(int rank, int copy = 0) {
    return MakeTileCode(TILE_TON, rank, copy);
}

// Four players seated, the wall standing and broken at seat 0, no offer open.
class TurnLines : public TableHarness {
protected:
    // The base set-up comes first, since seating the players works on what it prepares. Clearing
    // what was sent comes last, so that a test sees just the lines its own actions cause.
    void SetUp() override {
        TableHarness::SetUp();
        SeatAtAStandingWall();
        ClearSent();
    }
    // Replaces the seat's hand with these tiles. A failed ASSERT here leaves this helper and not
    // the test that called it, so later failures may be mere consequences of the first.
    void Hand(int seat, const std::vector<int>& codes) {
        ASSERT_EQ(client->Deal(seat, codes.data(), static_cast<int>(codes.size())), 1);
    }
    // Fills a hand with NO_TILE, as for a seat whose tiles are not known: such a hand has a count
    // but no faces to compare.
    void FaceDown(int seat, int count) { Hand(seat, std::vector<int>(static_cast<size_t>(count), NO_TILE)); }
    // Looks for a part of a line, so that one word is enough to show that no message about the
    // wall was written, whatever its full text.
    bool LoggedContaining(const std::string& part) const {
        return std::any_of(log.lines.begin(), log.lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    // Gives each seat's panel a name of its own, so that a recorded notice such as "panel2 14"
    // tells which seat was animated. Without it the animation checks have nothing to read.
    void Panels() {
        for (int seat = 0; seat < 4; ++seat)
            client->QueryPlayer(seat)->pPersonalInfoDlg = MakeNoticeTarget("panel" + std::to_string(seat));
    }
};

TEST_F(TurnLines, AWallEndOnAMissingTileRefusesTheDrawAndTheReplacementButAnEmptyWallStillDeals) {
    struct Row {
        std::string line;
        bool front; // the end the line takes from
        bool empty; // the wall is empty, else that end's stack is gone
        std::string logged;
        int hand, flowers;
    };
    const std::string plum = "103 184 " + std::to_string(PLUM);
    const Row rows[] = {
        {"103 181", true, false, "CMJ16::MessageEvent: RemoveOneInStockpileAtFront fail at SC_DRAWTILE!", 16,
         0},
        // The wall is asked before the flower moves, so the refused line shows nothing.
        {plum, false, false, "CMJ16::MessageEvent: SC_BUHUA RemoveOneInStockpileAtRear fail!", 16, 0},
        // Empty is no failure: the server's tile still reaches the hand.
        {"103 181", true, true, "", 17, 0},
        {plum, false, true, "", 16, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line + (row.empty ? " on an empty wall" : " on a missing stack"));
        log.lines.clear();
        service.calls.clear();
        // Shows the whole wall again, because the row before may have hidden a stack. Together
        // with setting the iterator and both counters this makes the rows independent of their
        // order.
        client->ShowStockpileTileGraphic();
        ASSERT_EQ(client->SetStockpileIterator(0, 5), 1);
        // The wall counts as empty once both ends together have taken 144 tiles, here 100 + 44.
        // The split is arbitrary; the sum is what matters.
        client->m_nStockpileTakenFromFront = row.empty ? 100 : 0;
        client->m_nStockpileTakenFromRear = row.empty ? 44 : 0;
        // Hides both levels of the stack the line would take from: number 5 at the front, where
        // the iterator was just set, and number 4 behind it at the rear. The counters stay at 0,
        // so this is a gap and not an empty wall.
        if (!row.empty)
            for (int level = 0; level < 2; ++level)
                client->GetStockpileTileGraphic(0, level, row.front ? 5 : 4)->bShown = 0;
        // Sixteen tiles is the hand before a draw. A draw that succeeds makes it 17, while a
        // flower that is laid out and replaced leaves it at 16.
        FaceDown(1, 16);
        client->QueryPlayer(1)->nFlowerCount = 0;
        client->m_nTurnSeat = 1;
        client->ClearRedrawRequest();
        // Taken after the wall has been prepared, so the comparison shows what the line itself did
        // and not the preparation.
        const TableState before = SnapshotOf(*client);
        Handle({row.line});
        const TableState after = SnapshotOf(*client);
        if (row.logged.empty()) {
            // An empty wall must not be reported as a failure, so no message naming the wall may
            // appear at all.
            EXPECT_FALSE(LoggedContaining("Stockpile"));
        } else {
            EXPECT_TRUE(Logged(row.logged));
        }
        EXPECT_EQ(after.seats[1].handCount, row.hand);
        EXPECT_EQ(after.seats[1].flowers.size(), static_cast<size_t>(row.flowers));
        EXPECT_EQ(after.frontTaken, before.frontTaken) << "a failed or empty end takes nothing";
        EXPECT_EQ(after.rearTaken, before.rearTaken);
        EXPECT_EQ(after.front, before.front);
        EXPECT_EQ(after.rear, before.rear);
        // Of the four rows just the draw from the empty wall asks for a frame and plays the sound.
        // The refused lines stop before that point, and the flower line asks for no frame even
        // when it succeeds.
        EXPECT_EQ(client->IsRedrawRequested(), row.line == "103 181" && row.empty ? 1 : 0);
        EXPECT_EQ(service.calls.count("PlaySoundEffect"), row.line == "103 181" && row.empty ? 1 : 0);
    }
}

TEST_F(TurnLines, TheReadyHandLineMarksTheTurnSeatAndAnnouncesIt) {
    // The expected mark differs from the mode in one case: modes 1 and 2 are stored as they are,
    // while mode 3 leaves the mark at 0 and still brings the music and the announcement.
    struct Row {
        int seat, mode, ready;
        bool user; // the seat's user is listed
    };
    for (const Row row : {Row{1, 1, 1, true}, Row{0, 2, 2, true}, Row{2, 3, 0, true}, Row{3, 1, 1, false}}) {
        SCOPED_TRACE(std::to_string(row.seat) + " mode " + std::to_string(row.mode));
        Panels();
        for (int seat = 0; seat < 4; ++seat) {
            // Marks and rank items are cleared for all seats, so a value found afterwards must
            // come from this row's line.
            client->QueryPlayer(seat)->nReadyHand = 0;
            client->m_nPersonalInfoItem[seat][0] = 0;
        }
        // With an account name that no listed user has, the look-up fails. The mark, the music and
        // the sound effect are still expected, so they must happen before the look-up; speech,
        // rank line and animation come after it.
        if (!row.user)
            client->QueryPlayer(row.seat)->strAccount = "gone";
        service.onPlayBGM = [](int n) { return Handle__{1, static_cast<uint32_t>(n), 7}; };
        service.calls.clear();
        Notices().clear();
        client->m_nTurnSeat = row.seat;
        Handle({"103 190 " + std::to_string(row.mode)});
        EXPECT_EQ(client->QueryPlayer(row.seat)->nReadyHand, row.ready);
        EXPECT_EQ(client->m_nPersonalInfoItem[row.seat][0], row.user ? 1 : 0) << "the rank line is refreshed";
        // The ready-hand music replaces what played.
        EXPECT_EQ(service.calls.count("ReleaseSound"), 1);
        EXPECT_EQ(service.calls.argsOf("PlayBGM"), std::vector<std::string>{"2"});
        EXPECT_EQ(client->m_hBGM.nIndex, 2u);
        EXPECT_EQ(service.calls.argsOf("PlaySoundEffect"), std::vector<std::string>{"1"});
        if (row.user) {
            EXPECT_EQ(service.calls.argsOf("PlaySpeech"), std::vector<std::string>{"0, 0, 42"});
            EXPECT_EQ(Notices(), std::vector<std::string>{"panel" + std::to_string(row.seat) + " 14"});
        } else {
            EXPECT_TRUE(Logged("CMJ16::MessageEvent: SC_TINGPAI QueryUser(gone) fail!"));
            EXPECT_TRUE(Notices().empty()) << "no animation after the missing user";
            // Puts the account name back, so that the seat has its user again for whatever follows
            // this row.
            client->QueryPlayer(row.seat)->strAccount = ("acct" + std::to_string(row.seat)).c_str();
        }
        service.onPlayBGM = nullptr;
    }
    // Quiet and without animations only the mark and the music change.
    g_bSoundEffectOn = g_bFunnyAnimationOn = g_bBGMOn = 0;
    service.calls.clear();
    Notices().clear();
    client->m_nTurnSeat = 2;
    Handle({"103 190 2"});
    EXPECT_EQ(client->QueryPlayer(2)->nReadyHand, 2);
    EXPECT_EQ(service.calls.count("PlayBGM") + service.calls.count("PlaySoundEffect") +
                  service.calls.count("PlaySpeech"),
              0);
    // The handle still held the tune of the last row. With music switched off it has to be reset,
    // or it would go on naming a sound that is no longer in use.
    EXPECT_EQ(client->m_hBGM.nIndex, NULL_HANDLE.nIndex);
    EXPECT_TRUE(Notices().empty());
    // A new hand takes the marks back.
    Handle({"103 153 0 0 0 0"});
    // All four seats are checked because different seats were marked above, and the line for a new
    // hand must clear more than the seat whose turn it is.
    for (int seat = 0; seat < 4; ++seat)
        EXPECT_EQ(client->QueryPlayer(seat)->nReadyHand, 0) << seat;
}

TEST_F(TurnLines, AClaimedQuadrupletAndAnUpgradedTripletMakeTheirKongAndTakeFromTheRear) {
    Panels();
    // Own claim of seat 1's discard: three hand tiles, the discard fourth; the own
    // replacement comes later by its own line.
    Hand(0, {Wan(3), Wan(3, 1), Wan(3, 2), Ton(1), Ton(2)});
    // Seventeen tiles, the size of a hand that has drawn and is about to discard.
    FaceDown(1, 17);
    // The claim needs this order: the turn goes to seat 1, its discard lands on the table, then
    // the turn passes to seat 0. The next line acts for the turn seat and takes the latest
    // discard.
    Handle({"103 180 1", "103 182 " + std::to_string(Wan(3, 3)), "103 180 0"});
    client->ClearRedrawRequest();
    Notices().clear();
    // The line names just the three tiles from the hand. The fourth has to be found among the
    // discards, which is why the expected meld ends with copy 3.
    Handle({"103 187 " + std::to_string(Wan(3)) + " " + std::to_string(Wan(3, 1)) + " " +
            std::to_string(Wan(3, 2))});
    TableState state = SnapshotOf(*client);
    EXPECT_EQ(state.seats[0].melds,
              (std::vector<std::vector<int>>{MeldRow(3, {Wan(3), Wan(3, 1), Wan(3, 2), Wan(3, 3)})}));
    // Five tiles less three leaves two. The replacement is not added here, although the rear of
    // the wall already counts one tile as taken.
    EXPECT_EQ(state.seats[0].faces, (std::vector<int>{Ton(1), Ton(2)}));
    EXPECT_EQ(state.seats[0].handCount, 2);
    // The claimed tile has to leave the discards, both in the snapshot and in the client's own
    // array, or it would exist twice.
    EXPECT_TRUE(state.discards.empty());
    EXPECT_EQ(client->m_nDiscardedTile[0], NO_TILE);
    EXPECT_EQ(state.rearTaken, 1);
    EXPECT_EQ(client->QueryPlayer(0)->nLastAction, 8);
    EXPECT_EQ(service.calls.last("PlaySpeech")->args, "0, 0, 36");
    EXPECT_EQ(Notices(), std::vector<std::string>{"panel0 14"});
    EXPECT_EQ(client->IsRedrawRequested(), 1);

    // Another seat's claim: three backs out, a face-down replacement in.
    FaceDown(2, 16);
    Handle({"103 180 1", "103 182 " + std::to_string(Ton(9, 3)), "103 180 2",
            "103 187 " + std::to_string(Ton(9)) + " " + std::to_string(Ton(9, 1)) + " " +
                std::to_string(Ton(9, 2))});
    state = SnapshotOf(*client);
    EXPECT_EQ(state.seats[2].melds,
              (std::vector<std::vector<int>>{MeldRow(3, {Ton(9), Ton(9, 1), Ton(9, 2), Ton(9, 3)})}));
    // 16 tiles less the three that go into the meld, plus one replacement, makes 14. This differs
    // from the own seat, where the replacement waits for its own line.
    EXPECT_EQ(state.seats[2].handCount, 14);
    EXPECT_EQ(state.rearTaken, 2);

    // Upgrades: the first triplet of the kind takes the fourth; a sequence of the
    // same kind before it is no match.
    PLAYER* own = client->QueryPlayer(0);
    // Written straight into the second meld slot, as the first holds the quadruplet claimed above.
    // The copies are stored as 0, 2, 1 on purpose: the upgrade must keep that order and put the
    // new tile in the free fourth place.
    own->vSuit[1] = SUIT{2, {Wan(7), Wan(7, 2), Wan(7, 1), NO_TILE}};
    own->nSuitCount = 2;
    // Deals the hand anew with the fourth Wan(7) in it, since the upgrade takes that tile out of
    // the hand.
    Hand(0, {Ton(1), Ton(2), Wan(7, 3)});
    client->m_nTurnSeat = 0;
    client->ClearRedrawRequest();
    Notices().clear();
    Handle({"103 189 " + std::to_string(Wan(7, 3))});
    state = SnapshotOf(*client);
    EXPECT_EQ(state.seats[0].melds[1], MeldRow(3, {Wan(7), Wan(7, 2), Wan(7, 1), Wan(7, 3)}));
    EXPECT_EQ(state.seats[0].faces, (std::vector<int>{Ton(1), Ton(2)})) << "no own replacement yet";
    // The counter has run on through the whole test: two claims and this upgrade make three tiles
    // from the rear, one for each quadruplet.
    EXPECT_EQ(state.rearTaken, 3);
    EXPECT_EQ(own->nLastAction, 2);
    EXPECT_EQ(Notices(), std::vector<std::string>{"panel0 14"});
    EXPECT_EQ(client->IsRedrawRequested(), 1);

    PLAYER* right = client->QueryPlayer(3);
    right->vSuit[0] = SUIT{1, {Ton(6), Ton(7), Ton(8), NO_TILE}};
    right->vSuit[1] = SUIT{2, {Ton(6, 1), Ton(6, 2), Ton(6, 3), NO_TILE}};
    right->nSuitCount = 2;
    // Eleven is what a hand of 17 has left after two melds of three.
    FaceDown(3, 11);
    client->m_nTurnSeat = 3;
    Handle({"103 189 " + std::to_string(Ton(6))});
    state = SnapshotOf(*client);
    EXPECT_EQ(state.seats[3].melds,
              (std::vector<std::vector<int>>{MeldRow(1, {Ton(6), Ton(7), Ton(8)}),
                                             MeldRow(3, {Ton(6, 1), Ton(6, 2), Ton(6, 3), Ton(6)})}));
    EXPECT_EQ(state.seats[3].handCount, 11) << "one back out, one face-down replacement in";
    EXPECT_EQ(state.rearTaken, 4);
}

TEST_F(TurnLines, OffersToASeatTheServerPlaysOpenNothingAndSendNothing) {
    client->m_pGameSettingInfoDlg = MakeRecorder();
    const std::string w51 = std::to_string(Wan(5, 1)), w52 = std::to_string(Wan(5, 2));
    struct Row {
        // Each offer appears twice, with the seat played by the server and then by the user, so
        // the second group proves that the offer does open or send something when it is allowed
        // to. A flag of -1 means that the row checks no claim option.
        int automatic;
        std::string offer;
        int flag;
        std::vector<std::string> sent;
        bool dialog, countdown, discards;
    };
    const Row rows[] = {
        {1, "103 230 2048 0 1 11 " + w51 + " " + w52, 1, {}, false, false, false},
        {1, "103 230 8192 0 1 13", -1, {}, false, false, false},
        {1, "103 230 1 0 1 0 0", 8, {}, false, false, false},
        {0, "103 230 2048 0 1 11 " + w51 + " " + w52, 1, {}, true, true, false},
        {0, "103 230 8192 0 1 13", -1, {"103 121"}, false, false, false},
        {0, "103 230 1 0 1 0 0", 8, {}, false, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.offer + (row.automatic ? " played by the server" : ""));
        // The two Wan(5) match the tile that seat 1 discards below, so the first offer has real
        // tiles to be made from.
        Hand(0, {Wan(5, 1), Wan(5, 2), Ton(1)});
        FaceDown(1, 16);
        // Who plays the seat has to be settled before the offer arrives, because the offer is
        // handled according to that setting.
        Handle(
            {"103 201 0 " + std::to_string(row.automatic), "103 180 1", "103 182 " + std::to_string(Wan(5))});
        ASSERT_EQ(client->QueryPlayer(0)->bAuto, row.automatic);
        // Discarding is switched off first, so that a discard key handler found afterwards must
        // have been installed by the offer. The sent lines and recorded events are cleared for the
        // same reason.
        client->EnableDiscard(0);
        ClearSent();
        Recorder::Events().clear();
        Handle({row.offer});
        if (row.flag >= 0) {
            EXPECT_EQ(g_bClaimOption[row.flag], 1) << "the offer is kept all the same";
        }
        // The mask is the first number after the eight characters of "103 230 "; the conversion
        // stops at the next space, so "2048 0 1 11" gives 2048. It is kept for a seat the server
        // plays as well.
        EXPECT_EQ(client->m_nAllowedActionMask, std::stoi(row.offer.substr(8)));
        EXPECT_EQ(Sent(), row.sent);
        EXPECT_EQ(client->IsMahJongOptionShown(), row.dialog ? 1 : 0);
        const auto& events = Recorder::Events();
        // The countdown shows as a notice to the recorder that was put in place of the settings
        // dialog, and it must appear once and not several times.
        EXPECT_EQ(std::count(events.begin(), events.end(), "notify 4 8"), row.countdown ? 1 : 0);
        EXPECT_EQ(client->m_pfnKeyDownModule == &DiscardKeyModule, row.discards);
        // Closes the option dialog before the next row. Left open, it would make a row that
        // expects no dialog fail.
        guiEndDialog(client->m_pMahJongOptionDlg);
    }
}

TEST_F(TurnLines, DrawDiscardAndMeldLinesAskForAFrameWhenTheyRunToTheirEnd) {
    // Puts the space in front of the number, so that codes can be strung together behind the
    // line's own numbers.
    const auto code = [](int c) { return " " + std::to_string(c); };
    struct Row {
        std::string line;
        int redraw;
    };
    const Row rows[] = {
        {"103 181" + code(Ton(5)), 1},
        {"103 182" + code(Ton(1)), 1},
        {"103 185" + code(Wan(2)) + code(Wan(3)), 1},
        {"103 186" + code(Wan(1)) + code(Wan(1, 1)), 1},
        {"103 187" + code(Wan(1)) + code(Wan(1, 1)) + code(Wan(1, 2)), 1},
        {"103 188" + code(Ton(1)) + code(Ton(1, 1)) + code(Ton(1, 2)) + code(Ton(1, 3)), 1},
        {"103 189" + code(Wan(9)), 1},
        {"103 180 0", 0},
        {"103 183" + code(Ton(5)), 0},
        {"103 184" + code(PLUM), 0},
        {"103 190 1", 0},
    };
    // One hand serves all rows: Wan 2 and 3 form a sequence with the discarded Wan(1), two or
    // three Wan(1) make the triplet or quadruplet with it, and the four Ton(1) are a concealed
    // quadruplet. Wan(9) is in neither hand nor meld, yet its line is still expected to ask for a
    // frame.
    const std::vector<int> hand = {Wan(1), Wan(1, 1), Wan(1, 2), Wan(2),   Wan(3),
                                   Ton(1), Ton(1, 1), Ton(1, 2), Ton(1, 3)};
    // Undoes what a line may have changed: hand, melds, flowers, ready mark, discards, turn and
    // the frame request. Without it a meld made by one row would take away the tiles the next one
    // needs.
    auto reset = [&] {
        Hand(0, hand);
        client->QueryPlayer(0)->nSuitCount = 0;
        client->QueryPlayer(0)->nFlowerCount = 0;
        client->QueryPlayer(0)->nReadyHand = 0;
        // The last copy of Wan(1) lies as the sole discard, the tile that the three claiming lines
        // take.
        client->m_nDiscardedTile[0] = Wan(1, 3);
        client->m_nDiscardedTileCount = 1;
        client->m_nTurnSeat = 0;
        client->ClearRedrawRequest();
    };
    for (const Row& row : rows) {
        reset();
        Handle({row.line});
        EXPECT_EQ(client->IsRedrawRequested(), row.redraw) << row.line;
    }
    // Lines that end early leave the request as it was: a watcher's line before
    // the table state is complete, and a discard whose seat has no user to speak.
    for (const Row& row : rows) {
        // The same lines again, the ones that normally ask for a frame among them. Now all must
        // leave the request at 0, as the client is a watcher whose hand has not arrived.
        reset();
        client->m_nPlayerType = 1;
        client->m_bHandArrived = 0;
        Handle({row.line});
        EXPECT_EQ(client->IsRedrawRequested(), 0) << row.line;
        // Both values go back after each row, because reset does not touch them and the check
        // after the loop needs an ordinary player again.
        client->m_nPlayerType = 0;
        client->m_bHandArrived = 1;
    }
    reset();
    // Ton(1) is in the hand and the line succeeded above, so the missing user alone is what ends
    // it before the frame is asked for.
    client->QueryPlayer(0)->strAccount = "gone";
    Handle({"103 182" + code(Ton(1))});
    EXPECT_TRUE(Logged("CMJ16::MessageEvent: SC_DROPTILE QueryUser(gone) fail!"));
    EXPECT_EQ(client->IsRedrawRequested(), 0);
    client->QueryPlayer(0)->strAccount = "acct0";
}

} // namespace
} // namespace table_test
