// The private table's acceptance dialog and the wait-accept dialog built from their
// shipped scripts and opened by the table: the record lines of a candidate against
// a string table whose entries echo their ids and arguments, acceptance decided from
// the users and their seats, reject freeing a slot for the next joiner, and the
// candidate's waiting dots, give-up and texts.
#include <cstdio>
#include <string>
#include <vector>

#include "CMJ16.h"
#include "DialogIds.h"
#include "GameSetting.h"
#include "GuiSendPost.h"
#include "KeyCode.h"
#include "PrivateGameAcceptIds.h"
#include "PrivateGameAcceptProc.h"
#include "ResultsFixture.h"
#include "USER.h"
#include "WaitAcceptIds.h"
#include "plat/Text.h"

namespace dialogs_test {
namespace {

// The line that starts play. The tests expect it directly after the third acceptance, and its
// absence after two acceptances shows that the table still waits.
const std::string kStartPlaying = "103 108";

// Server lines go in through Line, the dialog's controls are read and clicked by slot 0 to 2, and
// SentLines gives back what the client answered. The private game setting and the candidate
// strings outlast a single test, so TearDown has to reset them.
class PrivateAccept : public ResultsTest {
protected:
    void SetUp() override {
        ResultsTest::SetUp();
        // Each text echoes a marker with the numbers passed to it, so an expected line such as
        // H[2]M[5] shows both which entries were picked and their arguments. The money text, 67,
        // already comes from the base fixture.
        const std::pair<int, const char*> texts[] = {
            {59, "T59"},     {60, "T60"},       {61, "G[%d|%d|%d|%d]"}, {62, "S62[%d]"}, {63, "W[%d]"},
            {64, "D[%d]"},   {65, "H[%d]"},     {66, "M[%d]"},          {68, "S68[%d]"}, {69, "S69[%d]"},
            {70, "S70[%d]"}, {235, "accepted"}, {236, "rejected"},
        };
        for (const auto& [id, text] : texts)
            service.rcStrings[id] = text;
        service.onGetGuildName = [](int guild, char* buffer, int length) {
            std::snprintf(buffer, static_cast<size_t>(length), "Guild%d", guild);
            return 1;
        };
        g_GameSetting.nPrivateGame = 1;
    }
    void TearDown() override {
        g_GameSetting.nPrivateGame = 0;
        // A name left in a slot, or a selection left behind, would carry over into the next test's
        // dialog.
        for (CString_& candidate : strCandidate)
            candidate = "";
        strSelectedCandidate = "";
        ResultsTest::TearDown();
    }
    // The own client becomes the chief: the dialog opens with the seated candidates.
    void OpenAsChief() {
        Drive(IDC_PRIVATE_GAME_ACCEPT);
        Line("103 162 acct0");
        ASSERT_TRUE(IsOpen());
        // Drops what was sent while opening, so a test's first SentLines holds only the answers to
        // its own clicks.
        SentLines();
    }
    bool IsOpen() const { return Dialog() && Dialog()->IsVisible() == 1; }
    int Slot(int base, int slot) const { return base + PRIVATE_GAME_ACCEPT_SLOT_STEP * slot; }
    // 1 once the candidate is accepted, 0 before that, and -1 when the mark is hidden.
    int Mark(int slot) const { return ShownFrame(Slot(IDC_PRIVATE_GAME_ACCEPT_MARK, slot)); }
    std::string Nickname(int slot) const { return Text(Slot(IDC_PRIVATE_GAME_ACCEPT_NICKNAME, slot)); }
    void Select(int slot) { Click(Slot(IDC_PRIVATE_GAME_ACCEPT_SELECT, slot)); }
    std::vector<std::string> Candidates() const {
        return {strCandidate[0].c_str(), strCandidate[1].c_str(), strCandidate[2].c_str()};
    }
    // A record of `size` entries with the given keys.
    void GiveRecord(const char* account, int size, const std::vector<std::pair<int, int>>& keys) {
        USER* user = client->QueryUser(account);
        ASSERT_NE(user, nullptr);
        user->vRecord.Alloc_(size);
        // Keys at or past the size are dropped, which is how a short record comes about: with size
        // 8, keys 11, 13, 19, 21 and 23 are not written.
        for (const auto& [key, value] : keys)
            if (key < size)
                user->vRecord.Data_()[key] = value;
    }
    // Walks the ids from nickname to guild, so it relies on them being consecutive and in display
    // order. The result has 11 entries, one per line.
    std::vector<std::string> RecordLines() const {
        std::vector<std::string> lines;
        for (int id = IDC_PRIVATE_GAME_ACCEPT_RECORD_NICKNAME; id <= IDC_PRIVATE_GAME_ACCEPT_RECORD_GUILD;
             ++id)
            lines.push_back(Text(id));
        return lines;
    }
};

// All cases rewrite the record of the same user and select slot 0 again, so the test also shows
// that the lines are rebuilt from the record at each selection.
TEST_F(PrivateAccept, TheRecordLinesReadShortRecordsAsZeroAndClampTimeRateAndCharacter) {
    struct Case {
        const char* what;
        int size; // 0: no record
        int streak, minutes, character, games, first, second, wins, guild;
        // title, time, games, win rate, streak, guild
        std::vector<std::string> lines;
    };
    // With 10 games, 2 first and 3 second, the third G number is the rest, 5, and 4 wins give 4 x
    // 100 / 10 = 40. Five wins in 3 games stop at 100, and -5 wins at 0. 1502 minutes split into
    // 1440 + 60 + 2, and zero parts are left out, so 1440 gives D[1] alone. The streak picks its
    // text by value: S69 for 1, S62 for 2 and 3, S70 for -2, a plain 0 for none.
    const std::vector<Case> cases = {
        {"no record", 0, 5, 125, 6, 10, 1, 2, 3, 5, {"T59", "M[0]", "G[0|0|0|0]", "W[0]", "S68[0]", ""}},
        // Keys 0..7 only: the time, the character and the guild lie beyond it.
        {"short record", 8, 3, 125, 6, 10, 2, 3, 4, 5, {"T59", "M[0]", "G[2|3|5|4]", "W[40]", "S62[3]", ""}},
        {"125 minutes",
         24,
         1,
         125,
         6,
         10,
         2,
         3,
         4,
         5,
         {"T60", "H[2]M[5]", "G[2|3|5|4]", "W[40]", "S69[1]", "Guild5"}},
        {"0 minutes", 24, 0, 0, 18, 10, 2, 3, 4, 0, {"T60", "M[0]", "G[2|3|5|4]", "W[40]", "0", ""}},
        {"a day",
         24,
         -2,
         1440,
         5,
         3,
         0,
         0,
         5,
         7,
         {"T59", "D[1]", "G[0|0|3|5]", "W[100]", "S70[-2]", "Guild7"}},
        {"a day, an hour, 2 minutes",
         24,
         2,
         1502,
         99,
         10,
         0,
         0,
         -5,
         0,
         {"T59", "D[1]H[1]M[2]", "G[0|0|10|-5]", "W[0]", "S62[2]", ""}},
        {"negative time, no character",
         24,
         0,
         -30,
         0,
         0,
         0,
         0,
         0,
         0,
         {"T59", "M[0]", "G[0|0|0|0]", "W[0]", "0", ""}},
        // wins x 100 overflows 32 bits.
        {"large counts",
         24,
         0,
         0,
         -1,
         2000000000,
         0,
         0,
         1999999999,
         0,
         {"T59", "M[0]", "G[0|0|2000000000|1999999999]", "W[99]", "0", ""}},
    };
    OpenAsChief();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        USER* user = client->QueryUser("acct1");
        user->strRank = "Rank1";
        // A freed record is a case of its own: its streak line is S68[0], while an existing record
        // with streak 0 shows a plain 0.
        if (c.size == 0)
            user->vRecord.Free_();
        else
            GiveRecord("acct1", c.size,
                       {{1, 900},
                        {2, c.games},
                        {3, c.first},
                        {4, c.second},
                        {6, c.wins},
                        {7, c.streak},
                        {11, c.minutes},
                        {13, 13},
                        {19, 19},
                        {21, c.character},
                        {23, c.guild}});
        Select(0);
        const std::string money = c.size == 0 ? "$0" : "$900";
        // Index 13 exists only from size 14 on, so the record of 8 entries must show 0 here, as it
        // must for index 19.
        const std::string value13 = c.size >= 14 ? "13" : "0";
        const std::string value19 = c.size >= 20 ? "19" : "0";
        EXPECT_EQ(RecordLines(),
                  (std::vector<std::string>{"Nick1", c.lines[0], c.lines[1], money, c.lines[2], value13,
                                            value19, "Rank1", c.lines[3], c.lines[4], c.lines[5]}));
    }
}

TEST_F(PrivateAccept, TwoAcceptedWithTheThirdSlotEmptyKeepTheDialogWhateverTheMarksShow) {
    // The third player leaves before the dialog opens, so slot 2 starts without a user.
    Line("103 158 acct3");
    OpenAsChief();
    EXPECT_EQ(Candidates(), (std::vector<std::string>{"acct1", "acct2", ""}));
    EXPECT_EQ(Nickname(1), "Nick2");
    EXPECT_FALSE(Enabled(Slot(IDC_PRIVATE_GAME_ACCEPT_SELECT, 2))) << "an empty slot cannot be selected";
    EXPECT_FALSE(Enabled(IDC_PRIVATE_GAME_ACCEPT_ACCEPT)) << "nothing selected yet";

    Select(0);
    Click(IDC_PRIVATE_GAME_ACCEPT_ACCEPT);
    EXPECT_FALSE(Enabled(IDC_PRIVATE_GAME_ACCEPT_ACCEPT)) << "answered once";
    // The empty slot's picture showing accepted changes nothing: the users decide.
    guiSendMessage(Item(Slot(IDC_PRIVATE_GAME_ACCEPT_MARK, 2)), GUIM_ANIMATION_SETFRAME, 1, 0);
    Select(1);
    Click(IDC_PRIVATE_GAME_ACCEPT_ACCEPT);
    // All three marks could now read accepted, slot 2 through the forced frame, yet only the two
    // acceptances went out and no start line.
    EXPECT_EQ(SentLines(), (std::vector<std::string>{"103 103 acct1", "103 103 acct2"}));
    EXPECT_TRUE(IsOpen());
    EXPECT_EQ(Mark(0), 1);
    EXPECT_EQ(Mark(1), 1);
    EXPECT_FALSE(Enabled(Slot(IDC_PRIVATE_GAME_ACCEPT_SELECT, 0))) << "an accepted slot is done";
    EXPECT_EQ(client->QueryUser("acct2")->bAccepted, 1);

    // The third joins; once his record is in, the table refreshes the slots.
    Line("103 157 acct4 Nick4 0");
    Line("103 163 acct4 0 1 21 3");
    // Discards what the client sent while the joiner came in, so the next check sees only the
    // acceptance and the start.
    SentLines();
    EXPECT_EQ(Candidates(), (std::vector<std::string>{"acct1", "acct2", "acct4"}));
    EXPECT_EQ(Nickname(2), "Nick4");
    EXPECT_EQ(Mark(2), 0) << "the refresh shows the user, not the old picture";
    EXPECT_EQ(Mark(0), 1);
    Select(2);
    Click(IDC_PRIVATE_GAME_ACCEPT_ACCEPT);
    // The order counts: the last acceptance goes out first, then the start line.
    EXPECT_EQ(SentLines(), (std::vector<std::string>{"103 103 acct4", kStartPlaying}));
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(Candidates(), (std::vector<std::string>{"", "", ""})) << "the ending empties the slots";
}

TEST_F(PrivateAccept, RejectFreesTheSlotEndsTheChoiceAndTheNextJoinerFillsIt) {
    OpenAsChief();
    Select(1);
    EXPECT_EQ(Text(IDC_PRIVATE_GAME_ACCEPT_RECORD_NICKNAME), "Nick2");
    Click(IDC_PRIVATE_GAME_ACCEPT_REJECT);
    EXPECT_EQ(SentLines(), (std::vector<std::string>{"103 104 acct2", "103 111 acct2"}));
    // The other candidates keep their slots; the list does not close up over the gap.
    EXPECT_EQ(Candidates(), (std::vector<std::string>{"acct1", "", "acct3"}));
    EXPECT_EQ(Nickname(1), "");
    EXPECT_EQ(Mark(1), 0);
    // Unlike a slot that was empty when the dialog opened, the freed one can still be selected.
    EXPECT_TRUE(Enabled(Slot(IDC_PRIVATE_GAME_ACCEPT_SELECT, 1)));
    EXPECT_EQ(RecordLines(), std::vector<std::string>(11, ""));
    EXPECT_TRUE(strSelectedCandidate == "") << "the selection went with him";
    EXPECT_FALSE(Enabled(IDC_PRIVATE_GAME_ACCEPT_ACCEPT));
    EXPECT_FALSE(Enabled(IDC_PRIVATE_GAME_ACCEPT_REJECT));
    // Clicks the disabled button on purpose: neither a line nor the accepted flag may result.
    Click(IDC_PRIVATE_GAME_ACCEPT_ACCEPT);
    EXPECT_TRUE(SentLines().empty()) << "the rejected candidate is not accepted";
    EXPECT_EQ(client->QueryUser("acct2")->bAccepted, 0);

    // The freed slot selected: nobody there, so nothing to accept.
    Select(1);
    EXPECT_TRUE(strSelectedCandidate == "");
    EXPECT_FALSE(Enabled(IDC_PRIVATE_GAME_ACCEPT_ACCEPT));

    // The server lets him go and seats the next one; the refresh fills the slot and,
    // emptying the record lines, drops the selection.
    Select(0);
    // Confirms that a selection is active, otherwise the disabled button after the refresh would
    // prove nothing.
    EXPECT_TRUE(Usable(IDC_PRIVATE_GAME_ACCEPT_ACCEPT));
    Line("103 158 acct2");
    Line("103 157 acct5 Nick5 0");
    Line("103 163 acct5 0 1 21 3");
    EXPECT_EQ(SentLines().size(), 2u) << "only the new candidate's record is asked for";
    EXPECT_EQ(Candidates(), (std::vector<std::string>{"acct1", "acct5", "acct3"}));
    EXPECT_EQ(Nickname(1), "Nick5");
    EXPECT_TRUE(Enabled(Slot(IDC_PRIVATE_GAME_ACCEPT_SELECT, 1)));
    EXPECT_FALSE(Enabled(IDC_PRIVATE_GAME_ACCEPT_ACCEPT));
    EXPECT_TRUE(strSelectedCandidate == "");
    EXPECT_TRUE(IsOpen());
}

// Reuses the private table's setup for the other side of the exchange: here the own client is the
// candidate who waits for the chief.
class WaitAccept : public PrivateAccept {
protected:
    void Open() {
        Drive(IDC_WAIT_ACCEPT);
        client->ActivateWaitAccept();
        ASSERT_TRUE(IsOpen());
    }
    // Counts visible dots without regard to which ones they are, so the test checks the position
    // of the last one separately.
    int DotsShown() const {
        int shown = 0;
        for (int k = 0; k < WAIT_ACCEPT_DOTS; ++k)
            shown += Shown(IDC_WAIT_ACCEPT_DOT + k) ? 1 : 0;
        return shown;
    }
};

TEST_F(WaitAccept, TheDotsCountUpOnceASecondAndAreGoneAfterFive) {
    Open();
    // Indexed by the seconds passed, since each pass reads the dots before its Tick. The cycle is
    // five seconds long: 4 dots at second 4, none at second 5, then 1 again.
    const int expected[] = {0, 1, 2, 3, 4, 0, 1};
    for (int second = 0; second < 7; ++second) {
        EXPECT_EQ(DotsShown(), expected[second]) << second << " s";
        if (expected[second] > 0) {
            EXPECT_TRUE(Shown(IDC_WAIT_ACCEPT_DOT + expected[second] - 1)) << "the dots fill from the first";
        }
        Tick();
    }
}

TEST_F(WaitAccept, SpaceGivesUpTheDialogEndsAndTheTableIsLeft) {
    Open();
    // Escape comes first, while the dialog is still open, so that its having no effect can be
    // seen.
    Press(KEY_ESCAPE);
    EXPECT_TRUE(IsOpen()) << "only Space gives up";
    Press(KEY_SPACE);
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(CountSent("105"), 1);
    EXPECT_EQ(client->IsQuitGame(), 1);
    // Two more seconds give a timer that was left running the chance to show dots again.
    Tick();
    Tick();
    EXPECT_EQ(DotsShown(), 0) << "the timer ended with the dialog";
}

TEST_F(WaitAccept, TheTablesTextsReachTheDialogAndOutliveTheirNotice) {
    Open();
    // The comparison is byte for byte, so the expected text is converted to code page 950 first.
    EXPECT_EQ(Text(IDC_WAIT_ACCEPT_TEXT), plat::cp950("等待桌長同意入座"));
    Line("103 150");
    EXPECT_EQ(Text(IDC_WAIT_ACCEPT_TEXT), "accepted");
    // The acceptance also sets the flag on the own user, besides changing the text.
    EXPECT_EQ(client->QueryUser("acct0")->bAccepted, 1);
    Line("103 151");
    EXPECT_EQ(Text(IDC_WAIT_ACCEPT_TEXT), "rejected");
    // Another chief: the text is emptied while the player waits on.
    Line("103 162 acct2");
    EXPECT_TRUE(IsOpen());
    EXPECT_EQ(Text(IDC_WAIT_ACCEPT_TEXT), "");
    // The own client becomes the chief: the wait is over.
    Line("103 162 acct0");
    EXPECT_FALSE(IsOpen());
}

} // namespace
} // namespace dialogs_test
