// The money result built from its shipped script and opened by the table: the bonus
// rows and their pages, the players by wind, the winner's avatar and the dialog's
// shift, and the one ready-for-next-hand line of every ending.
#include <string>
#include <vector>

#include "DialogKit.h"
#include "CGAnimation.h"
#include "CGViewer.h"
#include "DialogIds.h"
#include "GuiTimers.h"
#include "HandResult.h"
#include "HandleTable.h"
#include "KeyCode.h"
#include "MoneyResultIds.h"
#include "MoneyResultProc.h"
#include "ResultsFixture.h"
#include "USER.h"

namespace dialogs_test {
namespace {

// The ready line as the table sends it; CountSent compares the sent lines with this text.
const std::string kReady = "103 134";

unsigned FixedRandom() {
    return 7; // a pause of 6 s
}

struct Bonus {
    int frame, count;
};
// Counts below and above ten cover rows with and without a tens digit. Seven items are more than
// the five rows of a page, so two of them go over to the second page.
const Bonus kBonuses[] = {{0, 3}, {3, 12}, {5, 1}, {30, 8}, {52, 25}, {55, 4}, {21, 2}};

// Loads the dialog hidden and gives the tests its inputs and endings. The results are passed in
// globals, which a test fills before it activates the dialog and which an ending clears again.
class MoneyResult : public ResultsTest {
protected:
    void SetUp() override {
        ResultsTest::SetUp();
        SetDialogRandom(&FixedRandom);
        ASSERT_EQ(client->LoadMoneyResult(), 1);
        Drive(IDC_MONEY_RESULT);
        ASSERT_NE(Dialog(), nullptr);
        EXPECT_FALSE(Dialog()->IsVisible()) << "loaded hidden";
    }
    void TearDown() override {
        SetDialogRandom(nullptr);
        ResultsTest::TearDown();
    }
    void Bonuses(int count, int kind, int total) {
        // Stops at the end of kBonuses, while g_nBonusCount below takes the count as given.
        for (int i = 0; i < count && i < static_cast<int>(std::size(kBonuses)); ++i)
            g_BonusList[i] = {kBonuses[i].frame, kBonuses[i].count};
        g_nBonusCount = count;
        g_nWinKind = kind;
        g_nBonusTotal = total;
    }
    // The five rows as "name/tens/ones", "-" for a hidden part.
    std::string Rows() const {
        std::string out;
        for (int row = 0; row < MONEY_RESULT_BONUS_ROWS; ++row) {
            for (int part = 0; part < 3; ++part) {
                // A row is three consecutive ids: name, tens, ones. The ones digit of row 2 is
                // therefore the first id plus 8.
                const int frame = ShownFrame(IDC_MONEY_RESULT_BONUS_NAME + 3 * row + part);
                // A slash goes before the second and third part, a space before each row but the
                // first, and nothing before the very first part.
                out += (part ? "/" : row ? " " : "") + (frame < 0 ? std::string("-") : std::to_string(frame));
            }
        }
        return out;
    }
    // A dialog that does not exist counts as closed, so the check also holds if an ending destroys
    // it.
    bool Open() const { return Dialog() && Dialog()->IsVisible() == 1; }
    enum class Ending { Ok, Escape, Deal, CountDown };
    // Brings about one ending and leaves it to the caller to check what was sent and cleared. The
    // countdown opens at "10 s", so ten ticks bring it to "0 s" with the dialog still open, and
    // the eleventh closes it.
    void End(Ending ending) {
        switch (ending) {
        case Ending::Ok:
            Click(IDC_MONEY_RESULT_OK);
            break;
        case Ending::Escape:
            Press(KEY_ESCAPE);
            break;
        case Ending::Deal:
            client->CloseResultDialogsForDeal();
            break;
        case Ending::CountDown:
            for (int i = 0; i < 10; ++i)
                Tick();
            EXPECT_TRUE(Open()) << "ten values shown";
            EXPECT_EQ(Text(IDC_MONEY_RESULT_COUNTDOWN), "0 s");
            // Nothing may be sent while the dialog still shows "0 s"; the line belongs to the tick
            // that closes it.
            EXPECT_EQ(CountSent(kReady), 0);
            Tick();
            break;
        }
    }
};

TEST_F(MoneyResult, TheBonusRowsShowEachPageWithTheTotalAfterTheLastItem) {
    struct Case {
        int count, kind, total, nexts;
        std::string rows;
    };
    const std::string none = " -/-/-";
    // The total takes the row after the last item. Five items fill the first page and push it to
    // the second; seven leave two items and the total there. Frame 56 goes with a total above
    // zero, as 13 gives 56/1/3, and 57 with a total of zero. Without items, kind 0 gives 58 and
    // kind 7 hides the row.
    const std::vector<Case> cases = {
        {0, 0, 0, 0, "58/-/-" + none + none + none + none},
        {0, 0, 0, 1, "58/-/-" + none + none + none + none}, // no second page
        {0, 1, 0, 0, "57/-/-" + none + none + none + none},
        {0, 2, 13, 0, "56/1/3" + none + none + none + none},
        {0, 7, 13, 0, "-/-/-" + none + none + none + none},
        {2, 1, 15, 0, "0/-/3 3/1/2 56/1/5" + none + none},
        {2, 0, 15, 0, "0/-/3 3/1/2 56/1/5" + none + none}, // past row 0 whatever the kind
        {5, 2, 20, 0, "0/-/3 3/1/2 5/-/1 30/-/8 52/2/5"},
        {5, 2, 20, 1, "56/2/0" + none + none + none + none},
        {5, 2, 0, 1, "57/-/-" + none + none + none + none},
        {7, 1, 9, 1, "55/-/4 21/-/2 56/-/9" + none + none},
        {7, 1, 9, 3, "55/-/4 21/-/2 56/-/9" + none + none}, // no third page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " items, kind " + std::to_string(c.kind) + ", " +
                     std::to_string(c.nexts) + " pages on");
        // Needed for each case, as the OK that ended the case before has cleared the bonus count.
        Bonuses(c.count, c.kind, c.total);
        client->ActivateMoneyResult();
        ASSERT_TRUE(Open());
        for (int i = 0; i < c.nexts; ++i)
            Click(IDC_MONEY_RESULT_NEXT);
        EXPECT_EQ(Rows(), c.rows);
        if (c.nexts > 0) {
            // At most one page was turned, so the second and third click press against the first
            // page.
            Click(IDC_MONEY_RESULT_PREVIOUS);
            Click(IDC_MONEY_RESULT_PREVIOUS);
            Click(IDC_MONEY_RESULT_PREVIOUS);
            EXPECT_EQ(MoneyResultBonusPage(), 0) << "back to the first page, no further";
        }
        Click(IDC_MONEY_RESULT_OK);
        ASSERT_FALSE(Open());
    }
}

TEST_F(MoneyResult, CountsAndFramesOutsideThePicturesHideTheirPart) {
    // A tens digit past 9, a negative count, an item without a name, a count past the list.
    g_BonusList[0] = {2, 123};
    g_BonusList[1] = {4, -3};
    g_BonusList[2] = {-1, 6};
    // Frame 77 has no name picture, yet its count of 45 still shows both digits: a part is hidden
    // by itself, not with its row.
    g_BonusList[3] = {77, 45};
    g_nBonusCount = 4;
    g_nWinKind = 1;
    g_nBonusTotal = 250;
    client->ActivateMoneyResult();
    EXPECT_EQ(Rows(), "2/-/3 4/-/- -/-/6 -/4/5 56/-/0");

    Click(IDC_MONEY_RESULT_OK);
    // Far past the list, so paging has to stop at the list's own size and not at the count it was
    // given.
    g_nBonusCount = 5000;
    client->ActivateMoneyResult();
    for (int i = 0; i < 20; ++i)
        Click(IDC_MONEY_RESULT_NEXT);
    // The page is kept as the index of its first item: at five rows a page, 55 is reached after
    // eleven clicks, and the other clicks change nothing.
    EXPECT_EQ(MoneyResultBonusPage(), 55) << "the pages end with the list of " << BONUS_ITEM_COUNT;
}

// Items up to 51 use their own number as frame, 52 and 53 have no picture, and from 54 on the
// frame is two lower, so 57 gives 55. The cases stand on both sides of each border.
TEST_F(MoneyResult, FrameOfEachScoringItem) {
    const std::vector<std::pair<int, int>> cases = {{-1, -1}, {0, 0},   {51, 51}, {52, -1},
                                                    {53, -1}, {54, 52}, {57, 55}, {58, -1}};
    for (const auto& [item, frame] : cases)
        EXPECT_EQ(MoneyResultBonusFrame(item), frame) << item;
}

TEST_F(MoneyResult, ThePlayersGoByWindAndASeatWithoutAUserIsNamedByItsWind) {
    // Leaves the seat at wind 2 without a user, so its name has to come from the wind: "Seat3",
    // counted from one.
    client->RemoveUser("acct2");
    const int deltas[] = {300, -100, -150, -50};
    for (int w = 0; w < 4; ++w)
        g_nMoneyDelta[w] = deltas[w];
    // The only wind given a note; the note and its background must stay hidden for the other
    // three.
    g_strMoneyText[1] = "note";
    g_strResultText = "the end";
    client->ActivateMoneyResult();
    const std::vector<std::string> names = {"Nick0", "Nick1", "Seat3", "Nick3"};
    for (int w = 0; w < 4; ++w) {
        SCOPED_TRACE(w);
        // The controls of one wind lie a fixed id step from those of the next, so wind w is found
        // at the first wind's id plus w steps.
        const int step = MONEY_RESULT_WIND_STEP * w;
        EXPECT_EQ(Text(IDC_MONEY_RESULT_NICKNAME + step), names[w]);
        EXPECT_EQ(Text(IDC_MONEY_RESULT_MONEY + step), "$:" + std::to_string(deltas[w]));
        EXPECT_EQ(Shown(IDC_MONEY_RESULT_NOTE + step), w == 1);
        EXPECT_EQ(Shown(IDC_MONEY_RESULT_NOTE_BACK + step), w == 1);
    }
    EXPECT_EQ(Text(IDC_MONEY_RESULT_NOTE + MONEY_RESULT_WIND_STEP), "note");
    EXPECT_EQ(Text(IDC_MONEY_RESULT_END_TEXT), "the end");
    EXPECT_EQ(Text(IDC_MONEY_RESULT_COUNTDOWN), "10 s");
    EXPECT_EQ(Text(IDC_MONEY_RESULT_WINDS), "E/E/E");
    Click(IDC_MONEY_RESULT_OK);
    // The round wind is the first of the three letters and counts from 0 for east, so 2 gives "W"
    // and 3 would be the last with a name.
    client->m_nRoundWind = 2;
    client->ActivateMoneyResult();
    EXPECT_EQ(Text(IDC_MONEY_RESULT_WINDS), "W/E/E");
    Click(IDC_MONEY_RESULT_OK);
    client->m_nRoundWind = 4;
    client->ActivateMoneyResult();
    EXPECT_EQ(Text(IDC_MONEY_RESULT_WINDS), "Unknow/E/E") << "a wind past north has no name";
}

TEST_F(MoneyResult, EveryEndingSendsReadyOnce) {
    const std::vector<Ending> endings = {Ending::Ok, Ending::Escape, Ending::Deal, Ending::CountDown};
    for (const Ending& ending : endings) {
        SCOPED_TRACE(static_cast<int>(ending));
        // Set again for each ending, because the ending before has reset them; with zeros left
        // over, the checks below would prove nothing.
        g_nMoneyDelta[0] = 500;
        g_strResultText = "won";
        g_nBonusCount = 2;
        client->ActivateMoneyResult();
        ASSERT_TRUE(Open());
        End(ending);
        EXPECT_FALSE(Open());
        // CountSent counts only what was sent since it was last asked, which is why the same call
        // can expect 0 further down.
        EXPECT_EQ(CountSent(kReady), 1);
        EXPECT_EQ(g_nMoneyDelta[0], 0);
        EXPECT_EQ(g_strResultText.IsEmpty(), true);
        EXPECT_EQ(g_nBonusCount, 0);
        // What comes after the ending sends nothing more.
        client->CloseResultDialogsForDeal();
        // One tick more than the eleven a full countdown takes, so a countdown left running would
        // send its line within this loop.
        for (int i = 0; i < 12; ++i)
            Tick();
        EXPECT_EQ(CountSent(kReady), 0);
    }
}

TEST_F(MoneyResult, TheWinnersAvatarShowsInsideItsViewerBesideTheShiftedDialogAndPlaysItsSequence) {
    // Gives the avatar frame's origin in the library's coordinates. The layers are placed relative
    // to it: layer 15 at x 94 + 15 becomes 109 - 88 = 21, and y 60 becomes 11.
    service.onGetAvatarFrame = [](int* x, int* y, int*, int*) {
        *x = 88;
        *y = 49;
        return 1;
    };
    USER* winner = client->QueryUser("acct1");
    ASSERT_NE(winner, nullptr);
    // Layers are found by index, so the list must reach past 60, the highest one used here.
    winner->vAvatarLayer.Alloc_(80);
    // Layers 15 and 60 are the dialog's; 16 is not shown here; 20 has no picture.
    for (int layer : {15, 16, 60}) {
        PICTURE& picture = winner->vAvatarLayer[layer];
        // The test holds these handles itself and releases them at its end, after the dialog has
        // given up its own references.
        picture.hGraphic = CreateHandle();
        // Layer 15 needs four frames because its sequence goes up to frame 3; the other layers
        // stand still.
        picture.nFrameCount = layer == 15 ? 4 : 1;
        picture.nWidth = picture.nHeight = 20;
        // The avatar library's coordinates, right of the viewer's width.
        picture.nX = 94 + layer;
        picture.nY = 60;
    }
    // The position moves by two, 0, 2, 4 and back to 0, so it stands on the entries 0, 3 and 0.
    // Frame 3 must therefore appear once the sequence runs, and frame 0 must be left at its end.
    const int order[] = {0, 100, 3, 50, 0};
    winner->vAvatarLayer[15].vFrameOrder.Alloc_(5);
    for (int i = 0; i < 5; ++i)
        winner->vAvatarLayer[15].vFrameOrder[i] = order[i];
    const Handle__ layer15 = winner->vAvatarLayer[15].hGraphic;
    // The count before the dialog opens, against which the sharing and the later release are
    // measured.
    const int references = GetRefCount(layer15);

    // Read before the dialog is activated, since showing a winner moves it.
    const int x = Dialog()->GetX();
    g_nWinnerSeat = 1;
    g_nWinKind = 2;
    client->ActivateMoneyResult();
    EXPECT_EQ(Dialog()->GetX(), x + 50);
    EXPECT_EQ(MoneyResultOffset(Dialog()), 50);
    EXPECT_TRUE(Shown(IDC_MONEY_RESULT_AVATAR));
    EXPECT_TRUE(Shown(IDC_MONEY_RESULT_AVATAR_FRAME));
    auto* viewer = dynamic_cast<CGViewer*>(Item(IDC_MONEY_RESULT_AVATAR));
    ASSERT_NE(viewer, nullptr);
    // Three layers have pictures but only 15 and 60 may arrive, in that order.
    ASSERT_EQ(viewer->GetCount(), 2);
    EXPECT_EQ(viewer->GetItem(0)->GetID(), 15);
    EXPECT_EQ(viewer->GetItem(1)->GetID(), 60);
    for (int i = 0; i < 2; ++i) {
        CGObject* layer = viewer->GetItem(i);
        SCOPED_TRACE(layer->GetID());
        EXPECT_EQ(layer->GetX(), 94 + layer->GetID() - 88) << "placed from the avatar frame's origin";
        EXPECT_EQ(layer->GetY(), 60 - 49);
        EXPECT_LE(layer->GetX() + layer->GetWidth(), viewer->GetWidth()) << "inside the viewer";
    }
    EXPECT_EQ(GetRefCount(layer15), references + 1) << "the layer's picture shared, not moved";

    // The first step after the idle pause of 5 + 7 mod 3 seconds; then 20 ms steps.
    const int timers = guiTimerCount();
    // Five ticks are five seconds, one short of the pause of 5 + 1 = 6, so the sequence must still
    // wait at its start.
    for (int i = 0; i < 5; ++i)
        Tick();
    EXPECT_EQ(winner->vAvatarLayer[15].nOrderPos, 0);
    Tick();
    EXPECT_EQ(winner->vAvatarLayer[15].nOrderPos, 2);
    EXPECT_EQ(guiTimerCount(), timers) << "each step restarts the avatar timer, none is added";

    // The host's passes play each step to its end before the next, then the pause comes.
    auto* animation = dynamic_cast<CGAnimation*>(viewer->GetItem(0));
    ASSERT_NE(animation, nullptr);
    // Starts with the position already reached, so that run adds only changes and the list reads
    // as the path taken.
    std::vector<int> positions = {2};
    bool reachedThree = false;
    // Each pass moves the service's time by 50 ms and lets the table update. Frame 3 is noted on
    // the way, because it is gone again by the end of the run.
    const auto run = [&](int passes) {
        for (int i = 0; i < passes; ++i) {
            service.now += 50;
            client->UpdateData();
            reachedThree = reachedThree || animation->GetFrame() == 3;
            if (winner->vAvatarLayer[15].nOrderPos != positions.back())
                positions.push_back(winner->vAvatarLayer[15].nOrderPos);
        }
    };
    // 40 passes are 2000 ms: enough to finish the sequence, and less than the six-second pause, so
    // it cannot start a second time and lengthen the list.
    run(40);
    EXPECT_TRUE(reachedThree);
    EXPECT_EQ(positions, (std::vector<int>{2, 4, 0})) << "the whole sequence, then the pause";
    EXPECT_EQ(animation->GetFrame(), 0);
    EXPECT_EQ(guiTimerCount(), timers);

    Click(IDC_MONEY_RESULT_OK);
    EXPECT_EQ(viewer->GetCount(), 0);
    EXPECT_EQ(GetRefCount(layer15), references) << "the dialog's references went with it";
    // The ending also forgets the winner, and that is what makes the next activation one without
    // an avatar.
    EXPECT_EQ(g_nWinnerSeat, -1);

    // The next showing without a winner stands where it was built.
    client->ActivateMoneyResult();
    EXPECT_EQ(Dialog()->GetX(), x);
    EXPECT_EQ(MoneyResultOffset(Dialog()), 0);
    EXPECT_FALSE(Shown(IDC_MONEY_RESULT_AVATAR));
    Click(IDC_MONEY_RESULT_OK);
    // Gives back the test's own references; by now the viewer is empty and uses none of these
    // pictures.
    for (int layer : {15, 16, 60})
        ReleaseHandle(winner->vAvatarLayer[layer].hGraphic);
}

} // namespace
} // namespace dialogs_test
