// The cycle result dialogs built from their shipped scripts and opened by the table:
// the players by wind, the choices at each kind of table, the countdowns, and the
// ending table (play on, leave, leave through the rank certificate, match again),
// with the table's own closing never making the player leave.
#include <algorithm>
#include <string>
#include <vector>

#include "CMJ16.h"
#include "CycleResultIds.h"
#include "CycleResultProc.h"
#include "DialogIds.h"
#include "GameProtocol.h"
#include "GuiSendPost.h"
#include "HandResult.h"
#include "ResultsFixture.h"

namespace dialogs_test {
namespace {

// Whole lines as the client queues them for the server. The ending sends kQuit for a plain leave
// and kDisconnect when the player goes out through the certificate.
const std::string kQuit = "105";
const std::string kDisconnect = "200";

// The two dialogs share their control ids and these helpers; only the opening call differs. Each
// helper acts on the dialog last opened.
class CycleResult : public ResultsTest {
protected:
    void Open(int dialog) {
        // Comes before the activation check, because IsOpen looks the dialog up by the driven id.
        Drive(dialog);
        if (dialog == IDC_CYCLE_RESULT_GUILD)
            client->ActivateCycleResultGuild();
        else
            client->ActivateCycleResult();
        ASSERT_TRUE(IsOpen());
    }
    bool IsOpen() const { return Dialog() && Dialog()->IsVisible() == 1; }
    int Check(int id) const {
        return static_cast<int>(guiSendMessage(Item(id), GUIM_CHECKBOX_GETCHECK, 0, 0));
    }
    int Posted(int dialog) {
        // The command is posted, not sent, so it reaches the table's recording only after this
        // dispatch. The count covers the whole inbox, which is why tests that open a dialog
        // repeatedly clear it each time.
        guiDispatchMessages();
        int count = 0;
        for (int command : TableCommands())
            count += command == static_cast<int>(guiMakeCommand(dialog, 0)) ? 1 : 0;
        return count;
    }
};

TEST_F(CycleResult, ThePlayersGoByWindWithTheirValuesAndOutcomes) {
    // One seat loses its user, yet its row must still read Nick3, taken from the seat.
    client->RemoveUser("acct3");
    const int values[] = {1200, -300, -500, -400};
    // Outcomes 3, 4 and 5 select texts 71, 72 and 73; 9 stands for a value with no text, whose row
    // must stay blank.
    const int outcomes[] = {3, 4, 5, 9};
    for (int w = 0; w < 4; ++w) {
        g_nCycleResultValue[w] = values[w];
        g_nCycleResultOutcome[w] = outcomes[w];
        g_nCycleResultGuildValue[w] = 10 * w;
    }
    service.rcStrings[71] = "won";
    service.rcStrings[72] = "lost";
    service.rcStrings[73] = "even";
    Open(IDC_CYCLE_RESULT_GUILD);
    const std::vector<std::string> names = {"Nick0", "Nick1", "Nick2", "Nick3"};
    const std::vector<std::string> shown = {"won", "lost", "even", ""};
    for (int w = 0; w < 4; ++w) {
        SCOPED_TRACE(w);
        // The controls of the four winds lie at equal distances in the id space, so wind w's
        // control is the wind 0 id plus w steps.
        const int step = CYCLE_RESULT_WIND_STEP * w;
        EXPECT_EQ(Text(IDC_CYCLE_RESULT_NICKNAME + step), names[w]) << "the seat's own name without a user";
        // The sign follows the dollar mark: -300 shows as "$-300".
        EXPECT_EQ(Text(IDC_CYCLE_RESULT_VALUE + step), "$" + std::to_string(values[w]));
        EXPECT_EQ(Text(IDC_CYCLE_RESULT_OUTCOME + step), shown[w]);
        EXPECT_EQ(Text(IDC_CYCLE_RESULT_GUILD_VALUE + step), std::to_string(10 * w));
    }
    EXPECT_EQ(Check(IDC_CYCLE_RESULT_LEAVE), 1) << "leave is marked";
    EXPECT_EQ(Check(IDC_CYCLE_RESULT_PLAY_ON), 0);
    EXPECT_EQ(Text(IDC_CYCLE_RESULT_COUNTDOWN), "20 s");
}

TEST_F(CycleResult, TheCountDownRunsTenOrTwentySecondsAndThenLeaves) {
    for (const auto& [dialog, seconds] :
         {std::pair{IDC_CYCLE_RESULT, 10}, std::pair{IDC_CYCLE_RESULT_GUILD, 20}}) {
        SCOPED_TRACE(dialog);
        Open(dialog);
        // Ten ticks take the plain dialog from 10 to "0 s" and leave it open; the eleventh closes
        // it. The guild dialog does the same with twenty and twenty-one.
        for (int i = 0; i < seconds; ++i)
            Tick();
        EXPECT_TRUE(IsOpen());
        EXPECT_EQ(Text(IDC_CYCLE_RESULT_COUNTDOWN), "0 s");
        EXPECT_EQ(CountSent(kQuit), 0);
        Tick();
        EXPECT_FALSE(IsOpen());
        EXPECT_EQ(CountSent(kQuit), 1) << "nobody chose: the mark stays at leave";
        // A leaving player must not also tell the table to go on with the next cycle, so no
        // command may have been posted.
        EXPECT_EQ(Posted(dialog), 0);
        EXPECT_EQ(g_nCycleResultValue[0], 0);
    }
}

TEST_F(CycleResult, TheEndingFollowsTheTableTheChoiceAndTheLevelUp) {
    enum Choice { None, PlayOn, Leave };
    struct Case {
        int mode;
        bool forced;
        Choice click;
        bool levelUp;
        // What the ending does.
        bool posted, quit, certificate, matchAgain;
        bool choicesEnabled;
    };
    // Without a level-up, leaving sends the quit line; with one, the certificate takes the place
    // of that line. At mode 2 playing on posts the command and ignores the level-up. At mode 3
    // playing on posts nothing: it sets the match-again flag and leaves as well, by quit or by
    // certificate.
    const std::vector<Case> cases = {
        {2, false, None, false, false, true, false, false, true},
        {2, false, PlayOn, false, true, false, false, false, true},
        {2, false, Leave, false, false, true, false, false, true},
        {2, false, PlayOn, true, true, false, false, false, true},
        {2, false, Leave, true, false, false, true, false, true},
        {2, false, None, true, false, false, true, false, true},
        // Forced: the choices are off, so a click changes nothing.
        {2, true, PlayOn, false, false, true, false, false, false},
        {2, true, None, true, false, false, true, false, false},
        // At a matched table playing on is another match, and this table is left.
        {3, false, PlayOn, false, false, true, false, true, true},
        {3, true, PlayOn, false, false, true, false, true, true},
        {3, false, Leave, false, false, true, false, false, true},
        {3, false, PlayOn, true, false, false, true, true, true},
    };
    // The ending that shows the certificate also drops the curtain, so the curtain has to exist
    // before the first case runs.
    ASSERT_EQ(client->LoadCurtain(), 1);
    ASSERT_NE(client->m_pCurtainDlg, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.forced ? " forced" : "") + " click " +
                     std::to_string(c.click) + (c.levelUp ? " level-up" : ""));
        client->ExecuteMode(c.mode);
        // These flags decide the ending and would otherwise carry over from the case before. They
        // are set before the opening, which already needs the forced flag to enable or disable the
        // choices.
        client->m_bMatchAgain = 0;
        client->m_bLicenseLevelUp = c.levelUp ? 1 : 0;
        bCycleLeaveForced = c.forced ? 1 : 0;
        toolkit_test::Inbox().clear();
        Open(IDC_CYCLE_RESULT);
        // The forced flag switches the choices off at mode 2 only; in the forced mode 3 case they
        // stay on and the click counts.
        EXPECT_EQ(Enabled(IDC_CYCLE_RESULT_PLAY_ON), c.choicesEnabled);
        EXPECT_EQ(Enabled(IDC_CYCLE_RESULT_LEAVE), c.choicesEnabled);
        EXPECT_EQ(Check(IDC_CYCLE_RESULT_LEAVE), 1) << "leave is marked at every showing";
        EXPECT_EQ(Check(IDC_CYCLE_RESULT_PLAY_ON), 0);
        if (c.click == PlayOn)
            Click(IDC_CYCLE_RESULT_PLAY_ON);
        if (c.click == Leave)
            Click(IDC_CYCLE_RESULT_LEAVE);
        // With no click before it, OK accepts the mark set at the opening, which is leave.
        Click(IDC_CYCLE_RESULT_OK);
        EXPECT_FALSE(IsOpen());
        EXPECT_EQ(Posted(IDC_CYCLE_RESULT), c.posted ? 1 : 0);
        // Reading the lines empties the client's queue, so they are taken once and both counts use
        // this copy. It also leaves the queue empty for the next case.
        const std::vector<std::string> lines = SentLines();
        auto count = [&](const std::string& line) { return std::count(lines.begin(), lines.end(), line); };
        EXPECT_EQ(count(kQuit), c.quit ? 1 : 0);
        EXPECT_EQ(count(kDisconnect), c.certificate ? 1 : 0);
        // The certificate is tested for null first, since a case may end without one ever having
        // been made.
        const bool certificate = client->m_pLicenseDlg && client->m_pLicenseDlg->IsVisible() == 1;
        EXPECT_EQ(certificate, c.certificate);
        EXPECT_EQ(client->m_pCurtainDlg->IsVisible() == 1, c.certificate) << "dropped under it";
        // Both are closed here, because a certificate or curtain still showing from this case
        // would spoil the visibility checks of the next.
        guiEndDialog(client->m_pLicenseDlg);
        guiEndDialog(client->m_pCurtainDlg);
        EXPECT_EQ(client->m_bMatchAgain, c.matchAgain ? 1 : 0);
    }
    // A global that outlives the client; left set, it would switch off the choices in later tests.
    bCycleLeaveForced = 0;
}

TEST_F(CycleResult, AMatchedTableOffersAnotherMatch) {
    service.rcStrings[346] = "again";
    client->ExecuteMode(3);
    Open(IDC_CYCLE_RESULT);
    EXPECT_EQ(Text(IDC_CYCLE_RESULT_PLAY_ON), "again");
    // The chosen box shows the mark, clicked once or twice.
    for (int clicks = 1; clicks <= 2; ++clicks) {
        // The second pass clicks a box that is already marked: it must keep its mark, as one of a
        // pair of choices, and not toggle off as a lone checkbox would.
        Click(IDC_CYCLE_RESULT_PLAY_ON);
        EXPECT_EQ(Check(IDC_CYCLE_RESULT_PLAY_ON), 1) << clicks;
        EXPECT_EQ(Check(IDC_CYCLE_RESULT_LEAVE), 0) << clicks;
    }
    Click(IDC_CYCLE_RESULT_LEAVE);
    EXPECT_EQ(Check(IDC_CYCLE_RESULT_PLAY_ON), 0);
    EXPECT_EQ(Check(IDC_CYCLE_RESULT_LEAVE), 1);
}

TEST_F(CycleResult, TheDealClosesEitherDialogAndThePlayerStays) {
    for (int dialog : {IDC_CYCLE_RESULT, IDC_CYCLE_RESULT_GUILD}) {
        SCOPED_TRACE(dialog);
        toolkit_test::Inbox().clear();
        Open(dialog);
        // Leave is marked from the opening, as in every showing, so this shows that a close by the
        // table does not act on the mark: no quit line goes out, only the command to go on.
        client->CloseResultDialogsForDeal();
        EXPECT_FALSE(IsOpen());
        EXPECT_EQ(CountSent(kQuit), 0);
        EXPECT_EQ(Posted(dialog), 1) << "the table goes on with the next cycle";
    }
}

TEST_F(CycleResult, AForcedLeaveBelongsToItsTable) {
    // The first line sets the flag and the second one clears it, so a leave forced at one table
    // cannot switch off the choices at the next.
    Line("103 207 0 gone");
    EXPECT_EQ(bCycleLeaveForced, 1);
    Line("107 " + std::string(PROTOCOL_TAG) + " x");
    EXPECT_EQ(bCycleLeaveForced, 0) << "a new table";
}

} // namespace
} // namespace dialogs_test
