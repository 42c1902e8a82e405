/*
 * Drives the client's scene on a simulated clock and checks the steps it takes, the sprites it
 * shows and the lines it sends. The seat ceremony, steps 0 to 15, ends parked at 48 and sends "103
 * 119"; the deal, steps 16 to 46, ends stopped at 49 and sends "103 120". Step 47 is a timed wait
 * and 48 a park for an event, with the step to resume at kept in m_eNextSceneAnimationStep. A full
 * test seats the players, runs, opens the hand, deals and runs again; sprites go in first because
 * seating can start the ceremony.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "CGAnimation.h"
#include "GuiSendPost.h"
#include "ItemTokens.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"
#include "TableHarness.h"
#include "USER.h"

namespace table_test {
namespace {

using tilehall::test::FakeServiceClient;

// The table of acct0 (the chief and first banker, sequence 0) with the scene's
// sprites made in place of the loaded ones; every picture "loads".
class Scene : public TableHarness {
protected:
    void SetUp() override {
        TableHarness::SetUp();
        StartJoined();
        service.onMakeVov8Rgb = [](const char*, int, int, int, int, int* size) {
            // The size pointer is optional for callers, so it is filled in only when one was
            // passed.
            if (size)
                *size = 16;
            return FakeServiceClient::makeGraphic();
        };
        // The item list and the token counts are globals. With items on offer, step 46 takes
        // another path and holds back the ready line, so the tests start without any.
        vItem.Free_();
        nTokenLeft = nTokenTotal = 0;
    }
    void TearDown() override {
        // One test allocates vItem; freeing it here keeps that offer out of the tests that follow.
        vItem.Free_();
        TableHarness::TearDown();
    }

    CGObject* Animation(int id, int frames) {
        // The created object is taken as its CGObject base first, and the downcast to CGAnimation
        // starts from that base.
        auto* animation = static_cast<CGAnimation*>(static_cast<CGObject*>(CreateObject(OBJ_ANIMATION)));
        animation->SetID(id);
        animation->SetFrameCount(frames);
        animation->SetInterval(80);
        animation->SetParent(client.get());
        animation->SetGraphicFile("throw.bmp");
        return animation;
    }

    // Call this before SeatTable, because without seat panels the ceremony starts during the
    // seating itself. Frames count from 0, so a die needs six of them: face 2 is frame 1.
    void GiveSprites() {
        for (int i = 0; i < 4; ++i)
            client->m_pThrowDice[i] = Animation(2500 + i, 5);
        for (int i = 0; i < 3; ++i) {
            client->m_pDiceRotate[i] = Animation(2600 + i, 4);
            client->m_pDice[i] = Animation(2610 + i, 6);
        }
        for (int i = 0; i < 4; ++i)
            client->m_vWindTileForSequence[i] = Animation(2620 + i, 5);
    }

    // One drawn frame of about 40 ms: the host's pass, then the picture. Events of
    // the pass (a throw's last frame, a wait's end) can move the step before it draws.
    void Frame(std::vector<int>* trace = nullptr) {
        // 40 ms is half of the sprites' 80 ms interval. The step is noted both after the pass and
        // after the drawing, since either can change it and one note per frame would lose the step
        // in between.
        Advance(40);
        Pass();
        Note(trace);
        client->UpdateGraphic();
        Note(trace);
    }
    void Note(std::vector<int>* trace) const {
        // A step held over several frames is noted once, but one that comes back later, such as
        // the wait 47, is noted again. The trace must not be empty here; Run seeds it with the
        // current step.
        if (trace && client->m_eSceneAnimationStep != trace->back())
            trace->push_back(client->m_eSceneAnimationStep);
    }

    // The steps the scene takes, each once in the order it takes them, until the
    // half ends (parked or finished) or the frame budget runs out; then the lines
    // of the last frame go out.
    std::vector<int> Run(int frames = 2000) {
        // The first entry is the step the scene already stands on, so a trace can begin with 0 or
        // 16. The default budget is 2000 frames of 40 ms, or 80 simulated seconds; a scene that
        // hangs then fails a comparison instead of looping on.
        std::vector<int> trace{client->m_eSceneAnimationStep};
        for (int i = 0; i < frames && !Ended(); ++i)
            Frame(&trace);
        Pass();
        return trace;
    }
    // Step 48 alone is not an end: during a throw the scene stands at 48 with 17 as its next step.
    // The seat half is over when the next step is 48 as well, and the deal half when the stopped
    // flag is set.
    bool Ended() const {
        return client->m_bSceneAnimationStopped == 1 ||
               (client->m_eSceneAnimationStep == 48 && client->m_eNextSceneAnimationStep == 48);
    }

    void SeatTable() { SeatFourPlayers(false); }
    // The dice are the three values after the 6 in the second line. The default 3 4 5 adds up to
    // 12, which the thrower's seat is worked out from.
    void OpenHand(const std::string& dice = "3 4 5") {
        Handle({"103 153 0 0 0 0", "103 174 6 " + dice + " 1 2 3 0", "103 177 0"});
    }
    // Starts the deal half. If the ceremony is still running, this line first finishes it in one
    // go.
    void Deal() { Handle({"103 179 4 8 12 16 20 24 28 32 36 68 72 76 80 101 102 96 256"}); }

    int Sounds(int effect) const {
        // Kept in a local so that begin and end belong to the same list.
        auto played = service.calls.argsOf("PlaySoundEffect");
        return static_cast<int>(std::count(played.begin(), played.end(), std::to_string(effect)));
    }
    int SentCount(const std::string& line) const {
        return static_cast<int>(std::count(Sent().begin(), Sent().end(), line));
    }
};

// The six waits at 47 follow steps 2, 4, 6, 8, 10 and 12. The last 48 is the park in which the
// scene stays until the deal arrives.
const std::vector<int> kSeatHalf = {0,  1, 2,  47, 3,  4,  47, 5,  6,  47, 7, 8,
                                    47, 9, 10, 47, 11, 12, 47, 13, 14, 15, 48};

// The 48 after step 16 is the park for the throw, and four waits follow it. Step 26 appears only
// after a rise stake. Steps 27 to 46 run without waits here, which holds only while the players
// have no hand sprites.
std::vector<int> DealHalf(bool riseStake) {
    std::vector<int> trace = {16, 48, 17, 18, 47, 19, 20, 47, 21, 22, 47, 23, 24, 47, 25};
    if (riseStake)
        trace.push_back(26);
    for (int step = 27; step <= 46; ++step)
        trace.push_back(step);
    trace.push_back(49);
    return trace;
}

TEST_F(Scene, TheSeatCeremonyRunsItsStepsAndSendsSeatArrangedOnce) {
    GiveSprites();
    SeatTable();
    // No seat panels exist: the ceremony starts at once and passes over the panel steps.
    EXPECT_TRUE(
        Logged("CMJ16::MessageEvent: SC_ASSIGNSEAT seat 0 has no panel, the seat ceremony starts at once"));
    EXPECT_EQ(Run(), kSeatHalf);
    EXPECT_EQ(SentCount("103 119"), 1);
    EXPECT_EQ(client->m_bSceneAnimationStopped, 0) << "parked until the deal";
    // The die is hidden at the end but keeps its last frame, so the face can still be read from
    // it.
    EXPECT_EQ(client->m_pDice[1]->IsVisible(), 0);
    EXPECT_EQ(guiSendMessage(client->m_pDice[1], GUIM_ANIMATION_GETFRAME, 0, 0), 1)
        << "seat die 2 shows face 2";
    EXPECT_EQ(guiSendMessage(client->m_vWindTileForSequence[2], GUIM_ANIMATION_GETFRAME, 0, 0), 3)
        << "seat 2 shows the wind of sequence 2";
}

TEST_F(Scene, AFullDealThrowsAtTheBrokenWallDealsSixteenAndSendsReady) {
    GiveSprites();
    SeatTable();
    // Plays the ceremony to its park, so that the deal begins from a finished seat half.
    Run();
    OpenHand();
    Deal();
    EXPECT_EQ(Run(), DealHalf(false));
    // Dice 3 4 5 at seat 0's wall: the thrower sits at (0 + 5 - 12 mod 4) mod 4 = 1.
    EXPECT_EQ(client->m_pCurrentThrowDice, client->m_pThrowDice[1]);
    EXPECT_EQ(Sounds(8), 1);
    EXPECT_EQ(Sounds(3), 17) << "sixteen sets and the banker's tile";
    EXPECT_EQ(Sounds(1), 2);
    // Sixteen sets of four tiles and the banker's extra one make 65 tiles taken out of 144.
    EXPECT_EQ(client->GetStockpileRemain(), 144 - 65);
    EXPECT_EQ(SentCount("103 120"), 1);
    EXPECT_EQ(client->m_eSceneAnimationStep, 49);
    EXPECT_EQ(client->m_bSceneAnimationStopped, 1);
}

TEST_F(Scene, ADealArrivingMidDiceFinishesTheCeremonyAtOnceThenDeals) {
    GiveSprites();
    SeatTable();
    // Stops in the wait before step 5, with the ceremony clearly unfinished.
    while (client->m_eSceneAnimationStep != 47 || client->m_eNextSceneAnimationStep != 5)
        Frame();
    OpenHand();
    // Emptied here so that the "103 119" seen below can only come from the deal's arrival.
    ClearSent();
    Deal();
    EXPECT_EQ(Sent(), std::vector<std::string>{"103 119"}) << "the skipped ceremony still ends in its line";
    EXPECT_EQ(client->m_eSceneAnimationStep, 16);
    // The deal gets a full count of 100; what the ceremony had used up is not carried over.
    EXPECT_EQ(client->m_nSceneAnimationWatchdog, 100);
    EXPECT_EQ(Run(), DealHalf(false));
    EXPECT_EQ(SentCount("103 120"), 1);
}

// The seat is (wall seat + 5 - sum mod 4) mod 4. For wall seat 3 and dice 6 6 6 the sum is 18, 18
// mod 4 is 2, and (3 + 5 - 2) mod 4 gives seat 2.
TEST_F(Scene, TheWallBreakThrowComesFromTheSeatCountedBackFromTheWall) {
    GiveSprites();
    SeatTable();
    struct Row {
        int wallSeat;
        int dice[3];
        int thrower;
    };
    const Row rows[] = {{0, {4, 5, 6}, 2}, {0, {3, 4, 5}, 1}, {1, {1, 1, 1}, 3},
                        {3, {6, 6, 6}, 2}, {2, {1, 2, 1}, 3}, {2, {1, 1, 1}, 0}};
    for (const Row& row : rows) {
        client->m_szBreakWallAccount = client->QueryPlayer(row.wallSeat)->strAccount;
        std::copy(std::begin(row.dice), std::end(row.dice), client->m_nBreakWallDice);
        client->StartSceneAnimation(16);
        // One direct update runs step 16 alone: it picks the thrower and parks at 48 with 17 to
        // follow.
        client->UpdateSceneAnimation(0);
        EXPECT_EQ(client->m_pCurrentThrowDice, client->m_pThrowDice[row.thrower])
            << row.wallSeat << ": " << row.dice[0] << row.dice[1] << row.dice[2];
        EXPECT_EQ(client->m_eSceneAnimationStep, 48);
        EXPECT_EQ(client->m_eNextSceneAnimationStep, 17);
    }
}

TEST_F(Scene, NinetyFiveRunningFramesCutTheHalfOffAndStillSendItsLine) {
    struct Row {
        int step;
        const char* line;
    };
    for (const Row& row : {Row{3, "103 119"}, Row{30, "103 120"}}) {
        ClearSent();
        // Restarting restores the frame count, without which the second row would be cut off
        // early.
        client->StartSceneAnimation(row.step);
        for (int frame = 1; frame < 95; ++frame) {
            // The step is put back before each drawing, so the half cannot reach its own end and
            // only the count of running frames grows.
            client->m_eSceneAnimationStep = row.step;
            client->UpdateGraphic();
        }
        EXPECT_EQ(client->m_bSceneAnimationStopped, 0) << "94 running frames are allowed";
        client->m_eSceneAnimationStep = row.step;
        client->UpdateGraphic();
        EXPECT_EQ(client->m_bSceneAnimationStopped, 1);
        EXPECT_EQ(client->m_eSceneAnimationStep, row.step) << "the cut-off leaves the step";
        EXPECT_EQ(client->m_eNextSceneAnimationStep, 49);
        const std::string trace =
            "CMJ16::UpdateSceneAnimation(False) m_eSceneAnimationStep=" + std::to_string(row.step) +
            " force break";
        EXPECT_TRUE(Logged(trace));
        // The recorder puts quotes around text arguments, hence the quotes added here.
        EXPECT_EQ(service.calls.argsOf("TraceMessage").back(), "\"" + trace + "\"");
        // The cut-off only queues the line; it leaves in this pass.
        Pass();
        EXPECT_EQ(Sent(), std::vector<std::string>{row.line});
    }
}

TEST_F(Scene, WaitsAndParkingDoNotFeedTheWatchdog) {
    GiveSprites();
    SeatTable();
    Run();
    OpenHand();
    Deal();
    Frame(); // the throw parks at 48 for its whole animation
    // The clock stands still and no pass runs, so the throw cannot finish. The 300 drawings are
    // far beyond the limit of 95, yet the count stays at 99, the one unit spent on step 16.
    for (int i = 0; i < 300; ++i)
        client->UpdateGraphic();
    EXPECT_EQ(client->m_bSceneAnimationStopped, 0);
    EXPECT_EQ(client->m_nSceneAnimationWatchdog, 99);
}

TEST_F(Scene, SkipDuringAWaitTakesTheStoredNextStep) {
    GiveSprites();
    SeatTable();
    // Waits for the pause before step 9, where the current step 47 says nothing about where to
    // continue.
    while (client->m_eSceneAnimationStep != 47 || client->m_eNextSceneAnimationStep != 9)
        Frame();
    const int watchdog = client->m_nSceneAnimationWatchdog;
    client->SkipSceneAnimation();
    EXPECT_EQ(client->m_eSceneAnimationStep, 48);
    EXPECT_EQ(client->m_eNextSceneAnimationStep, 48);
    // Steps 9 to 15 ran once each; the wait step itself did not.
    EXPECT_EQ(client->m_nSceneAnimationWatchdog, watchdog - 7);
    Pass();
    EXPECT_EQ(SentCount("103 119"), 1);
}

TEST_F(Scene, MissingSpritesNeverStopTheProtocol) {
    GiveSprites();
    DeleteGraphicObject(client->m_vWindTileForSequence[2]);
    ASSERT_EQ(client->m_vWindTileForSequence[2], nullptr) << "the client forgets a deleted sprite";
    // The dice 3 4 5 make seat 1 the thrower, so the sprite deleted here is not even the one
    // needed; the throw is passed over unless all four exist.
    DeleteGraphicObject(client->m_pThrowDice[3]);
    SeatTable();
    Run();
    EXPECT_EQ(SentCount("103 119"), 1);
    EXPECT_TRUE(Logged(
        "CMJ16::UpdateSceneAnimation: m_vWindTileForSequence[2] missing, CS_SEATARRANGED sent anyway!"));
    OpenHand();
    Deal();
    std::vector<int> trace = Run();
    EXPECT_EQ(trace.front(), 16);
    EXPECT_EQ(trace[1], 17) << "without all four throws the throw is passed over";
    EXPECT_EQ(SentCount("103 120"), 1);
    EXPECT_TRUE(
        Logged("CMJ16::UpdateSceneAnimation: seat 0 standing hand sprites missing, the ready line is sent "
               "anyway!"));
}

TEST_F(Scene, WithoutAnySpriteBothHalvesStillEndInTheirLines) {
    SeatTable();
    Run();
    OpenHand();
    Deal();
    Run();
    // Comparing the whole list also rules out a repeated line or a wrong order.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"103 119", "103 120"}));
}

TEST_F(Scene, LoadedHandsWaitBetweenTheSets) {
    GiveSprites();
    // Both the standing and the exposed pictures are filled for 17 places, sixteen tiles and the
    // banker's extra one. Having them is what makes the dealing steps wait.
    for (int seat = 0; seat < 4; ++seat)
        for (int p = 0; p < 17; ++p) {
            client->QueryPlayer(seat)->SetPrivateHandsGraphic(
                p, static_cast<CGObject*>(CreateObject(OBJ_IMAGE)));
            client->QueryPlayer(seat)->SetExposedPrivateHandsGraphic(
                p, static_cast<CGObject*>(CreateObject(OBJ_IMAGE)));
        }
    SeatTable();
    Run();
    OpenHand();
    Deal();
    std::vector<int> trace = Run();
    // The dice wait four times; every dealing step now waits 300 ms, the banker's
    // tile 50, the covering 100 (the wall has no sprites here, so it does not wait).
    EXPECT_EQ(std::count(trace.begin(), trace.end(), 47), 4 + 16 + 1 + 1);
    EXPECT_EQ(trace.back(), 49);
    EXPECT_EQ(SentCount("103 120"), 1);
    EXPECT_FALSE(
        Logged("CMJ16::UpdateSceneAnimation: seat 0 standing hand sprites missing, the ready line is "
               "sent anyway!"));
}

TEST_F(Scene, ARiseStakeSendsEveryLaterDealThroughItsStep) {
    SeatTable();
    Run();
    OpenHand();
    // The stake comes after the hand opens and before the deal. The second hand below gets no such
    // line and still passes step 26.
    Handle({"103 208 2"});
    Deal();
    std::vector<int> first = Run();
    EXPECT_NE(std::find(first.begin(), first.end(), 26), first.end());
    OpenHand();
    Deal();
    std::vector<int> second = Run();
    EXPECT_NE(std::find(second.begin(), second.end(), 26), second.end()) << "the flag is never cleared";
}

TEST_F(Scene, TheItemOfferOpensTheTokenDialogOnlyFromThreeThousand) {
    // The refused amount goes first: the dialog is still null then, so the one found in the second
    // round was opened by that round.
    for (int money : {2999, 3000}) {
        ClearSent();
        ClearHistory();
        vItem.Alloc_(1);
        nTokenLeft = 1;
        nTokenTotal = 4;
        // The user is made anew in each round, with the money in entry 1 of a two-entry record.
        client->ClearUserList();
        USER* me = client->AddUser("acct0", "Nick0", 0);
        me->vRecord.Alloc_(2);
        me->vRecord[1] = money;
        client->m_nPlayerType = 0;
        client->StartSceneAnimation(46);
        client->UpdateGraphic();
        if (money < 3000) {
            EXPECT_EQ(client->m_pBuyTokenDlg, nullptr);
            ASSERT_EQ(History().size(), 1u);
            EXPECT_EQ(History()[0].text, "RC240");
        } else {
            EXPECT_NE(client->m_pBuyTokenDlg, nullptr);
            EXPECT_TRUE(History().empty());
        }
        Pass();
        const std::vector<std::string> selected{"103 145"};
        EXPECT_EQ(Sent(), money < 3000 ? selected : std::vector<std::string>{})
            << "the item-selected line without an offer, and no ready line while items are offered";
    }
}

TEST_F(Scene, TheRoundsPlaceAndTheDrawingWallFollowTheSeats) {
    SeatTable();
    OpenHand();
    EXPECT_EQ(client->GetBankerSequence(), 0);
    EXPECT_EQ(client->GetSequenceToBeginDrawFromStockpile(), 0);
    // The first value of the 153 line moves the banker to sequence 2, and the 177 line sets the
    // wall to draw from on its own.
    Handle({"103 153 2 0 0 0", "103 177 3"});
    EXPECT_EQ(client->GetBankerSequence(), 2);
    EXPECT_EQ(client->GetSequenceToBeginDrawFromStockpile(), 3);
}

TEST_F(Scene, APanelsFoldNoticeContinuesOnlyWhenEveryPanelIsFolded) {
    CGObject* folds[4];
    for (int seat = 0; seat < 4; ++seat) {
        auto* panel = static_cast<CGObject*>(CreateObject(OBJ_DIALOG));
        folds[seat] = Animation(2001, 5);
        panel->AddChild(folds[seat]);
        client->QueryPlayer(seat)->pPersonalInfoDlg = panel;
    }
    GUINOTIFY notify;
    notify.nCode = 1;
    // Each call parks the scene again with 14 to follow, so the returned step shows what this one
    // notice did.
    auto notice = [&] {
        client->m_eSceneAnimationStep = 48;
        client->m_eNextSceneAnimationStep = 14;
        guiSendMessage(client.get(), GUIM_NOTIFY, 2300, guiPtrL(&notify));
        return client->m_eSceneAnimationStep;
    };
    client->m_bSceneAnimationStopped = 0;
    // The last of the five frames, 4, is an open panel and frame 0 a folded one. The other seats'
    // panels are left at their first frame and count as folded.
    guiSendMessage(folds[2], GUIM_ANIMATION_SETFRAME, 4, 0);
    EXPECT_EQ(notice(), 48) << "seat 2's panel is still open";
    guiSendMessage(folds[2], GUIM_ANIMATION_SETFRAME, 0, 0);
    EXPECT_EQ(notice(), 14);
    client->m_bSceneAnimationStopped = 1;
    EXPECT_EQ(notice(), 48) << "a stopped scene is not woken";
}

TEST_F(Scene, WithEveryPanelTheCeremonyWaitsUntilTheyAllStandUnfolded) {
    CGObject* folds[4];
    for (int seat = 0; seat < 4; ++seat) {
        auto* panel = static_cast<CGObject*>(CreateObject(OBJ_DIALOG));
        folds[seat] = Animation(2001, 5);
        panel->AddChild(folds[seat]);
        client->QueryPlayer(seat)->pPersonalInfoDlg = panel;
        // Seat 1 stops at frame 2, halfway, while the others stand at the unfolded frame 4.
        guiSendMessage(folds[seat], GUIM_ANIMATION_SETFRAME, seat == 1 ? 2 : 4, 0);
    }
    SeatTable();
    EXPECT_EQ(client->m_eSceneAnimationStep, 48);
    EXPECT_EQ(client->m_eNextSceneAnimationStep, 0);
    Passes(10);
    EXPECT_EQ(client->m_eSceneAnimationStep, 48) << "seat 1's panel is still unfolding";
    guiSendMessage(folds[1], GUIM_ANIMATION_SETFRAME, 4, 0);
    // Passes do not draw, so the ceremony is seen at step 0 before it runs on.
    Passes(10);
    EXPECT_EQ(client->m_eSceneAnimationStep, 0) << "the poll and the next-step task start the ceremony";
}

TEST_F(Scene, AnEmptyWallIsLoggedWithTheStepsNameAndTheDealGoesOn) {
    SeatTable();
    // All 144 tiles count as taken, so the next removal has to fail.
    client->m_nStockpileTakenFromFront = 144;
    struct Row {
        int step;
        const char* name;
    };
    // Steps 28 to 43 deal four rounds to four seats, and 44 is the banker's tile. The third set of
    // the seat opposite is 28 + 2 * 4 + 2 = 38.
    for (const Row& row :
         {Row{28, "BANKER_TAKE_1ST_SET_TILE"}, Row{33, "BANKERS_IMMEDIATE_SUCCESSOR_TAKE_2ST_SET_TILE"},
          Row{38, "BANKERS_OPPOSITION_TAKE_3ST_SET_TILE"}, Row{43, "BANKERS_PREDECESSOR_TAKE_4ST_SET_TILE"},
          Row{44, "BANKER_DRAW_TILE"}}) {
        client->StartSceneAnimation(row.step);
        client->UpdateGraphic();
        EXPECT_TRUE(Logged(std::string("RemoveOneInStockpileAtFront fail at ") + row.name + "!")) << row.step;
        EXPECT_EQ(client->m_eSceneAnimationStep, row.step + 1) << "no wait";
    }
    // The dealing sound belongs to a tile really taken from the wall.
    EXPECT_EQ(Sounds(3), 0);
}

} // namespace
} // namespace table_test
