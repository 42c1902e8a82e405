// The lucky tile dialog opened by the deal: each lucky tile spins in the next slot
// for a second on the GUI clock and settles on its face; the deal's clear stops
// every spin; a sixth tile is dropped with its log line.
#include <algorithm>

#include "DialogKit.h"
#include "CGAnimation.h"
#include "CGDialog.h"
#include "CMJ16.h"
#include "DialogIds.h"
#include "GuiSendPost.h"
#include "GuiTimers.h"
#include "LuckyTileIds.h"
#include "LuckyTileProc.h"
#include "ResultsFixture.h"
#include "TableNotices.h"
#include "TileCodes.h"

namespace dialogs_test {
namespace {

// Stands in for the dialog's random numbers: FixedRandom returns this same value on each draw
// until a test changes it, so the face shown during a spin can be predicted.
unsigned g_nNextRandom = 0;
unsigned FixedRandom() {
    return g_nNextRandom;
}

// Puts the dialog on a fixed random source and opens it with no tiles. Tests then add tiles by
// notice, move the clock with Advance and read the outcome from the slots' frames.
class LuckyTile : public ResultsTest {
protected:
    void SetUp() override {
        ResultsTest::SetUp();
        SetDialogRandom(&FixedRandom);
        g_nNextRandom = 7;
        g_bSoundEffectOn = 1;
        Drive(IDC_LUCKY_TILE);
        client->ActivateLuckyTile();
        // Empties the slots after the opening, so a test's first Add lands in slot 0.
        client->NotifyObject(client->m_pLuckyTileDlg, TN_LUCKY_TILE_CLEAR);
    }
    void TearDown() override {
        SetDialogRandom(nullptr);
        // The count is a global that outlives the fixture; without the reset, tiles left by one
        // test would still be counted in the next.
        g_nLuckyTileCount = 0;
        ResultsTest::TearDown();
    }
    void Add(int kind) { client->NotifyObject(client->m_pLuckyTileDlg, TN_LUCKY_TILE_ADD, kind); }
    // Moves the clock in steps of 10 ms and dispatches messages after the timers of each step, so
    // a long wait is not taken as one jump. A remainder under 10 ms is dropped: Advance(25) moves
    // 20 ms.
    void Advance(int ms) {
        for (int i = 0; i < ms / 10; ++i) {
            guiAdvanceClock(10);
            guiUpdateTimers();
            guiDispatchMessages();
        }
    }
    // The slots' animations have consecutive ids, so slot 1 is the first id plus one.
    int Frame(int slot) const { return ShownFrame(IDC_ANIMATION_LUCKY_TILE + slot); }
    int Logged(const std::string& line) const {
        const auto& lines = toolkit_test::TestLog().lines;
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
};

// The two tiles start 300 ms apart to show that each slot runs on its own second: the first ends
// at 1000 ms and the second at 1300 ms of the test's clock.
TEST_F(LuckyTile, TilesSpinForASecondEachAndSettleOnTheirFaces) {
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_TRUE(Dialog()->IsVisible());
    service.calls.clear();
    Add(KIND_WAN_FIRST + 2);
    EXPECT_EQ(service.calls.argsOf("PlaySoundEffect"), std::vector<std::string>{"21"});
    Advance(300);
    EXPECT_EQ(Frame(0), 7) << "a random face while it spins";
    Add(KIND_WAN_FIRST + 5);
    // 300 + 690 = 990 ms, the last step before the first tile settles.
    Advance(690);
    EXPECT_EQ(Frame(0), 7);
    Advance(10);
    EXPECT_EQ(Frame(0), KindToGraphicIndex(KIND_WAN_FIRST + 2)) << "settled at 1000 ms";
    EXPECT_EQ(Frame(1), 7) << "the second still spins";
    // With a new random value, a slot that still spins must change its frame, while a settled one
    // must not react.
    g_nNextRandom = 8;
    Advance(290);
    EXPECT_EQ(Frame(1), 8);
    EXPECT_EQ(Frame(0), KindToGraphicIndex(KIND_WAN_FIRST + 2)) << "a settled tile stays";
    Advance(10);
    EXPECT_EQ(Frame(1), KindToGraphicIndex(KIND_WAN_FIRST + 5)) << "settled at 1300 ms";
    EXPECT_EQ(Frame(2), 0);
    // Settled tiles stay in the count; it tells how many slots are taken, not how many spin.
    EXPECT_EQ(g_nLuckyTileCount, 2);
}

TEST_F(LuckyTile, TheSpinsSoundFollowsTheSoundEffectsSwitch) {
    for (int on : {0, 1}) {
        SCOPED_TRACE(on);
        // Frees slot 0 again, since the second pass also reads its result from there.
        client->NotifyObject(client->m_pLuckyTileDlg, TN_LUCKY_TILE_CLEAR);
        g_bSoundEffectOn = on;
        service.calls.clear();
        Add(KIND_WAN_FIRST);
        EXPECT_EQ(service.calls.argsOf("PlaySoundEffect"),
                  on ? std::vector<std::string>{"21"} : std::vector<std::string>{});
        Advance(1000);
        EXPECT_EQ(Frame(0), KindToGraphicIndex(KIND_WAN_FIRST)) << "the tile settles either way";
    }
}

TEST_F(LuckyTile, TheSpinShowsFacesOnlyNeverTheBack) {
    // 43 frames or more: faces 1..34 (the random number mod 35, 0 shown as 1); fewer:
    // every frame but the back; a picture of one frame has no face to spin to.
    const struct {
        // With 10 frames the number is taken mod 10: 9 stays 9, 13 gives 3, and 10 gives 0, which
        // is shown as 1. With 43 frames, 69 mod 35 gives 34 and 40 gives 5.
        int frames;
        unsigned random;
        int frame;
    } cases[] = {{43, 0, 1},  {43, 1, 1}, {43, 34, 34}, {43, 35, 1}, {43, 69, 34},
                 {43, 40, 5}, {10, 9, 9}, {10, 10, 1},  {10, 13, 3}, {1, 5, 0}};
    auto* slot = dynamic_cast<CGAnimation*>(Item(IDC_ANIMATION_LUCKY_TILE));
    ASSERT_NE(slot, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames, random " << c.random);
        client->NotifyObject(client->m_pLuckyTileDlg, TN_LUCKY_TILE_CLEAR);
        if (slot->GetFrameCount() != c.frames)
            slot->SetFrameCount(c.frames);
        // Set before the tile is added, so that no draw of this spin can use the previous case's
        // number.
        g_nNextRandom = c.random;
        Add(KIND_WAN_FIRST);
        // Long enough for the spin to show a frame and far short of the 1000 ms at which the
        // tile's own face would replace it.
        Advance(20);
        EXPECT_EQ(Frame(0), c.frame);
    }
}

TEST_F(LuckyTile, TheClearStopsEverySpinAndTheNextTileGoesToSlotZero) {
    for (int notice : {0, 1}) {
        SCOPED_TRACE(notice ? "a notice from sender 8" : "code 26 from the table");
        Add(KIND_WAN_FIRST + 1);
        Add(KIND_WAN_FIRST + 3);
        Advance(500);
        // Taken at 500 ms, while both tiles still spin. Each slot then holds two timers, which
        // makes the four that the clear must remove.
        const int before = guiTimerCount();
        if (notice) {
            GUINOTIFY other;
            other.nSenderId = LUCKY_TILE_CLEARING_SENDER;
            // Not the clear code, so here it is the sender alone that makes the dialog clear.
            other.nCode = 99;
            guiSendMessage(client->m_pLuckyTileDlg, GUIM_NOTIFY, LUCKY_TILE_CLEARING_SENDER, guiPtrL(&other));
        } else {
            client->NotifyObject(client->m_pLuckyTileDlg, TN_LUCKY_TILE_CLEAR);
        }
        EXPECT_EQ(guiTimerCount(), before - 4) << "both slots' spin and stop timers";
        EXPECT_EQ(Frame(0), 0);
        EXPECT_EQ(Frame(1), 0);
        EXPECT_EQ(g_nLuckyTileCount, 0);
        // Runs past the 500 ms the stopped spins had left, so a stop timer that survived would
        // show a face here.
        Advance(1000);
        EXPECT_EQ(Frame(0), 0) << "a cleared slot does not settle later";
        Add(KIND_TON_FIRST);
        Advance(1000);
        EXPECT_EQ(Frame(0), KindToGraphicIndex(KIND_TON_FIRST));
        EXPECT_EQ(Frame(1), 0);
        client->NotifyObject(client->m_pLuckyTileDlg, TN_LUCKY_TILE_CLEAR);
    }
}

TEST_F(LuckyTile, ASixthTileIsLoggedAndDroppedAndFiveStay) {
    for (int i = 0; i < LUCKY_TILE_SLOTS; ++i)
        Add(KIND_WAN_FIRST + i);
    // The full dialog's timer count; a dropped tile must start neither a spin nor a stop timer.
    const int timers = guiTimerCount();
    service.calls.clear();
    Add(KIND_TON_FIRST);
    EXPECT_EQ(Logged("LuckyTileProc: too many lucky tile!!"), 1);
    EXPECT_EQ(guiTimerCount(), timers);
    EXPECT_EQ(service.calls.count("PlaySoundEffect"), 0);
    // The five tiles were added without moving the clock, so they settle together at 1000 ms.
    Advance(1000);
    for (int i = 0; i < LUCKY_TILE_SLOTS; ++i)
        EXPECT_EQ(Frame(i), KindToGraphicIndex(KIND_WAN_FIRST + i)) << i;
    // A kind that is no tile settles on the empty face; another sender's notice is not
    // the dialog's.
    client->NotifyObject(client->m_pLuckyTileDlg, TN_LUCKY_TILE_CLEAR);
    Add(99);
    Advance(1000);
    EXPECT_EQ(Frame(0), 0);
    GUINOTIFY stranger;
    stranger.nSenderId = 7;
    // The right code from the wrong sender: the notice comes back unhandled and the tile added
    // above stays counted.
    stranger.nCode = TN_LUCKY_TILE_CLEAR;
    EXPECT_EQ(guiSendMessage(client->m_pLuckyTileDlg, GUIM_NOTIFY, 7, guiPtrL(&stranger)), GUI_NOT_HANDLED);
    EXPECT_EQ(g_nLuckyTileCount, 1);
}

} // namespace
} // namespace dialogs_test
