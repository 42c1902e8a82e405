// The end of a hand through the dispatcher: wins, drawn hands, the scoring
// items, money and cycle results, against four seated players with records.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "HandResult.h"
#include "PersonalInfoIds.h"
#include "TableHarness.h"
#include "USER.h"

namespace table_test {
namespace {

// Indexed by seat: SetUp puts account s on seat s, so a seat number is enough to find both the
// player and the user record.
const char* const kAccounts[4] = {"acct0", "acct1", "acct2", "acct3"};

class HandEnd : public TableHarness {
protected:
    void SetUp() override {
        TableHarness::SetUp();
        StartJoined();
        ResetHandResult();
        client->m_szViewAccount = "acct0";
        client->m_nPlayerType = 0;
        for (int s = 0; s < 4; ++s) {
            USER* user = client->AddUser(kAccounts[s], ("Nick" + std::to_string(s)).c_str(), 0);
            // Records start zeroed, so the money and cycle tests can read totals directly. Only
            // entry 21 differs, and it selects the voice: 6 gives voice 1 and 1 gives voice 0,
            // which is the first number in the expected PlaySpeech arguments.
            user->vRecord.Alloc_(34);
            std::fill(user->vRecord.begin(), user->vRecord.end(), 0);
            user->vRecord[21] = s == 1 ? 6 : 1; // seat 1 speaks with voice 1
            user->strRank = ("Rank" + std::to_string(s)).c_str();
            client->SeatPlayer(s, 0, kAccounts[s]);
            PLAYER* player = client->QueryPlayer(s);
            player->nHandCount = 16;
            // Only seat 0, the viewer's own, holds known tiles, running from 4 to 36 and then
            // repeating. The other hands are face down, which is what lets a win replace an entry
            // there.
            for (int i = 0; i < 16; ++i)
                player->vHand[i] = s == 0 ? static_cast<TileCode>(4 + 4 * (i % 9)) : NO_TILE;
        }
        // The result texts are built from these formats. A win on a discard fills in the winner
        // first and then the giver, a self-drawn win the winner alone.
        service.rcStrings[47] = "%s won on %s";
        service.rcStrings[48] = "%s drew it";
        service.rcStrings[74] = "wins %d";
        service.rcStrings[75] = "losses %d";
    }
    USER* User(int seat) { return client->QueryUser(kAccounts[seat]); }
};

TEST_F(HandEnd, ASelfDrawnWinWithACodeLaysTheWinnersHandOpenAndNamesTheWinner) {
    // The turn seat equals the winner named in the line, which makes this a self-drawn win, kind
    // 1. The last number, 69, is the winning tile.
    client->m_nTurnSeat = 1;
    Handle({"103 195 1 69"});
    EXPECT_EQ(client->m_eGameState, 2);
    EXPECT_EQ(g_nWinnerSeat, 1);
    EXPECT_EQ(g_nWinKind, 1);
    EXPECT_STREQ(g_strResultText.c_str(), "Nick1 drew it");
    PLAYER* winner = client->QueryPlayer(1);
    EXPECT_EQ(winner->nHandCount, 16) << "the face-down last entry is replaced";
    EXPECT_EQ(winner->vHand[15], 69);
    // For index 15 the formula gives 4 + 4 * 6 = 28, the value SetUp stored, so seat 0's hand was
    // not touched by seat 1's win.
    EXPECT_EQ(client->QueryPlayer(0)->vHand[15], 4 + 4 * (15 % 9)) << "the own hand is left alone";
    EXPECT_EQ(service.calls.argsOf("PlaySpeech"), std::vector<std::string>{"1, 0, 38"});
    EXPECT_EQ(service.calls.argsOf("PlaySoundEffect"), std::vector<std::string>{"1"});
}

TEST_F(HandEnd, AWinOnADiscardTakesTheLastDiscardIntoTheWinnersHand) {
    // The turn belongs to seat 2 while seat 3 wins, and the giver's last action 4 marks a discard.
    // The tile taken is the newest one, at index count - 1, here 140. Its slot is cleared, the
    // count drops from 2 to 1, and the tile is appended at index 16, so the hand grows to 17
    // instead of having an entry replaced.
    client->m_nTurnSeat = 2;
    client->QueryPlayer(2)->nLastAction = 4;
    client->m_nDiscardedTile[0] = 100;
    client->m_nDiscardedTile[1] = 140;
    client->m_nDiscardedTileCount = 2;
    Handle({"103 195 3"});
    EXPECT_EQ(client->m_nDiscardedTileCount, 1);
    EXPECT_EQ(client->m_nDiscardedTile[1], NO_TILE);
    EXPECT_EQ(client->QueryPlayer(3)->nHandCount, 17);
    EXPECT_EQ(client->QueryPlayer(3)->vHand[16], 140);
    EXPECT_EQ(g_nWinKind, 2);
    EXPECT_STREQ(g_strResultText.c_str(), "Nick3 won on Nick2");
    EXPECT_EQ(service.calls.argsOf("PlaySpeech"), std::vector<std::string>{"0, 0, 37"});
}

TEST_F(HandEnd, WinsThatFindNothingToTakeMoveNothing) {
    struct Case {
        const char* name;
        int lastAction;
        int suitType;
        int discards;
        const char* log;
    };
    const Case cases[] = {
        {"a robbed kong whose meld is a triplet", 2, 2, 1,
         "CMJ16::MessageEvent: SC_HUPAI loser last suit not quadruplet"},
        {"a discard win with no discard listed", 4, 3, 0,
         "CMJ16::MessageEvent: SC_HUPAI no discarded tile to take!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so the log is emptied to keep an earlier message from
        // satisfying this case's check. The giver's meld, the discards and the winner's count are
        // set again for the same reason.
        log.lines.clear();
        PLAYER* giver = client->QueryPlayer(2);
        giver->nLastAction = c.lastAction;
        giver->nSuitCount = 1;
        giver->vSuit[0].nType = c.suitType;
        // The fourth tile is filled in even when the meld is a triplet, so only the meld's type
        // can keep 77 from being taken.
        giver->vSuit[0].nTile[3] = 77;
        client->m_nTurnSeat = 2;
        client->m_nDiscardedTileCount = c.discards;
        client->m_nDiscardedTile[0] = 100;
        client->QueryPlayer(1)->nHandCount = 16;
        Handle({"103 195 1"});
        EXPECT_TRUE(Logged(c.log));
        EXPECT_EQ(client->QueryPlayer(1)->nHandCount, 16);
        EXPECT_EQ(client->m_nDiscardedTileCount, c.discards);
    }
    // A robbed kong with its quadruplet: the fourth tile goes over.
    client->QueryPlayer(2)->nLastAction = 2;
    // Type 3 is the quadruplet. The meld count, the tile 77 and the winner's 16 tiles carry over
    // from the last pass of the loop, so 77 lands at index 16.
    client->QueryPlayer(2)->vSuit[0].nType = 3;
    Handle({"103 195 1"});
    EXPECT_EQ(client->QueryPlayer(1)->vHand[16], 77);
}

TEST_F(HandEnd, AWinnerNobodyHoldsIsDroppedAndTouchesNoSeat) {
    // State 1 and winner 2 are planted beforehand to show that neither is overwritten. Number 7
    // resolves to seat -1, so the handler has to give up before it changes the state, stores the
    // winner or indexes a seat.
    client->m_nTurnSeat = 0;
    client->m_eGameState = 1;
    g_nWinnerSeat = 2;
    Handle({"103 195 7 69"});
    EXPECT_EQ(client->m_eGameState, 1) << "the hand goes on";
    EXPECT_EQ(g_nWinnerSeat, 2);
    EXPECT_TRUE(Logged("CMJ16::MessageEvent: SC_HUPAI winner seat -1 not found!"));
    EXPECT_EQ(service.calls.count("PlaySpeech"), 0);
}

TEST_F(HandEnd, AWinnerWithoutAUserRecordIsNamedFromTheSeatAndSpeaksWithVoiceZero) {
    // Removing the user leaves the player seated. The name then has to come from the seat's own
    // nickname, and the voice falls back to 0 because the entry that chose voice 1 went with the
    // record.
    client->RemoveUser("acct1");
    client->QueryPlayer(1)->strNickname = "Seated1";
    client->m_nTurnSeat = 1;
    Handle({"103 195 1 69"});
    EXPECT_STREQ(g_strResultText.c_str(), "Seated1 drew it");
    EXPECT_EQ(service.calls.argsOf("PlaySpeech"), std::vector<std::string>{"0, 0, 38"});
}

TEST_F(HandEnd, DrawnHandsTakeTheTextOfTheirReason) {
    service.rcStrings[54] = "drawn";
    service.rcStrings[56] = "four winds";
    // Reason 0 takes string 54, while 56 takes the string of its own number. Reason 99 has no
    // string and must give an empty text; the stale text and win kind set before each line show
    // that both are really rewritten.
    for (auto [line, text] : std::vector<std::pair<const char*, const char*>>{
             {"103 196 0", "drawn"}, {"103 196 56", "four winds"}, {"103 196 99", ""}}) {
        g_strResultText = "stale";
        g_nWinKind = 2;
        Handle({line});
        EXPECT_STREQ(g_strResultText.c_str(), text) << line;
        EXPECT_EQ(g_nWinKind, 0);
        EXPECT_EQ(client->m_eGameState, 2);
    }
}

TEST_F(HandEnd, BonusListsTheCountedItemsWithTheirFrames) {
    std::string line = "103 197 12";
    // After the total of 12 come 58 counts, of which only items 3, 53 and 57 are not zero, giving
    // three list entries. Item 3 keeps frame 3, but items 52 and 53 have no picture, so later
    // items move down by two and 57 shows frame 55.
    for (int i = 0; i < 58; ++i)
        line += i == 3 ? " 2" : i == 53 ? " 1" : i == 57 ? " 4" : " 0";
    Handle({line});
    EXPECT_EQ(g_nBonusTotal, 12);
    ASSERT_EQ(g_nBonusCount, 3);
    EXPECT_EQ(g_BonusList[0].nFrame, 3);
    EXPECT_EQ(g_BonusList[0].nCount, 2);
    EXPECT_EQ(g_BonusList[1].nFrame, -1) << "items 52 and 53 have no picture";
    EXPECT_EQ(g_BonusList[2].nFrame, 55);
    EXPECT_EQ(g_BonusList[2].nCount, 4);
}

TEST_F(HandEnd, MoneyAddsToRecordsAndKeepsANoteOnlyWhenItSaysMore) {
    g_strMoneyText[0] = "earlier";
    // The line carries four amounts, four scores and then one text for each seat. The texts of
    // seats 0 and 2 merely repeat their amounts, 500 and -200, so seat 0 keeps its earlier note
    // and seat 2 stays empty.
    Handle({"103 198 500 -100 -200 -200 5 -1 -2 -2 500 bonus -200 x"});
    EXPECT_EQ(User(0)->vRecord[1], 500);
    EXPECT_EQ(client->QueryPlayer(1)->nMoneyWon, -100);
    EXPECT_EQ(client->QueryPlayer(0)->nScore, 5);
    EXPECT_EQ(g_nMoneyDelta[3], -200);
    EXPECT_STREQ(g_strMoneyText[0].c_str(), "earlier") << "a text equal to the amount keeps the old note";
    EXPECT_STREQ(g_strMoneyText[1].c_str(), "bonus");
    EXPECT_STREQ(g_strMoneyText[2].c_str(), "");
    EXPECT_STREQ(g_strMoneyText[3].c_str(), "x");
    ASSERT_NE(client->m_pMoneyResultDlg, nullptr);
    EXPECT_EQ(client->m_pMoneyResultDlg->IsVisible(), 1) << "the money result opens";
    for (int seat = 0; seat < 4; ++seat)
        EXPECT_EQ(client->m_nPersonalInfoItem[seat][2], 1) << "seat " << seat << "'s money line is refreshed";
    EXPECT_EQ(client->IsRedrawRequested(), 1);
}

TEST_F(HandEnd, MoneyEndsTheHandsMusicWhateverTheSettingAndStartsTheZonesWhenOn) {
    for (int on : {0, 1}) {
        g_bBGMOn = on;
        // The call log keeps growing over both passes, so the counts are compared with those taken
        // just before the line. The release is expected once either way, while the play count
        // rises by the setting itself, 0 or 1.
        const int released = service.calls.count("ReleaseSound"), played = service.calls.count("PlayBGM");
        Handle({"103 198 10 20 30 40 1 2 3 4"});
        EXPECT_EQ(service.calls.count("ReleaseSound"), released + 1) << on;
        EXPECT_EQ(service.calls.count("PlayBGM"), played + on) << on;
    }
    g_bBGMOn = 1;
}

// Hostile amounts stop at the ends of int, on the records, the seats and the panel.
TEST_F(HandEnd, MoneySumsStopAtTheirBoundsInsteadOfWrapping) {
    service.rcStrings[22] = "$%s / %s";
    Recorder* panel = MakeRecorder();
    Recorder* money = MakeRecorder();
    money->SetID(IDC_TEXT_MONEY);
    panel->AddChild(money);
    const int seat0 = client->QuerySeat(kAccounts[0]);
    client->QueryPlayer(seat0)->pPersonalInfoDlg = panel;
    client->QueryPlayer(seat0)->nMoneyWon = 10;
    // With 5 left before the bound, the first line already carries these two records past it.
    // Totals that start at zero only reach the bound with the first line and would pass it on the
    // second, which is why the same line is handled twice.
    User(0)->vRecord[1] = INT_MAX - 5;
    User(1)->vRecord[1] = INT_MIN + 5;
    Handle({"103 198 2147483647 -2147483648 0 0 2147483647 -2147483648 0 0"});
    Handle({"103 198 2147483647 -2147483648 0 0 2147483647 -2147483648 0 0"});
    EXPECT_EQ(User(0)->vRecord[1], INT_MAX);
    EXPECT_EQ(User(1)->vRecord[1], INT_MIN);
    EXPECT_EQ(client->QueryPlayerByWind(0)->nMoneyWon, INT_MAX);
    EXPECT_EQ(client->QueryPlayerByWind(1)->nMoneyWon, INT_MIN);
    EXPECT_EQ(client->QueryPlayerByWind(0)->nScore, INT_MAX);
    EXPECT_EQ(client->QueryPlayerByWind(1)->nScore, INT_MIN);
    std::string shown;
    // Each match replaces the previous one, so the text compared is the last one set, after both
    // lines. A find at position 0 serves as a starts-with test.
    for (const std::string& event : Recorder::Events())
        if (event.rfind("settext $", 0) == 0)
            shown = event;
    EXPECT_EQ(shown, "settext $2,147,483,647 / 2,147,483,647");

    // The cycle counters too.
    User(2)->vRecord[13] = INT_MAX;
    User(2)->vRecord[2] = INT_MAX;
    Handle({"103 199 0 0 0 0 0 0 0 0 0 0 1 0"});
    EXPECT_EQ(User(2)->vRecord[13], INT_MAX);
    EXPECT_EQ(User(2)->vRecord[2], INT_MAX);
}

TEST_F(HandEnd, MoneyWithAMissingSeatMovesNoMoney) {
    // Seats 0 and 1 come before the empty seat, so their zeros show that the seats are checked
    // before the first amount is booked. Booking while looking them up would leave the money half
    // moved.
    client->ClearPlayer(2);
    Handle({"103 198 10 20 30 40 1 2 3 4"});
    EXPECT_EQ(User(0)->vRecord[1], 0);
    EXPECT_EQ(User(1)->vRecord[1], 0);
    EXPECT_EQ(User(3)->vRecord[1], 0);
    for (int seat = 0; seat < 4; ++seat) {
        EXPECT_EQ(client->QueryPlayer(seat)->nMoneyWon, 0) << seat;
        EXPECT_EQ(client->QueryPlayer(seat)->nScore, 0) << seat;
        EXPECT_EQ(g_nMoneyDelta[seat], 0) << seat;
    }
    EXPECT_TRUE(!client->m_pMoneyResultDlg || client->m_pMoneyResultDlg->IsVisible() != 1)
        << "no money result opens";
    // The failure is reported once for the whole line, not once for each seat.
    EXPECT_EQ(
        std::count_if(log.lines.begin(), log.lines.end(),
                      [](const std::string& l) { return l.find("seat not found") != std::string::npos; }),
        1);
}

TEST_F(HandEnd, ResultsCountStreaksOnThePanelsAndPickTheGuildDialogByTheFourthBlock) {
    Recorder* panel = MakeRecorder();
    auto* rank = MakeRecorder();
    rank->SetID(2003);
    panel->AddChild(rank);
    client->QueryPlayer(0)->pPersonalInfoDlg = panel;
    Handle({"103 199 1 2 3 4 3 4 0 0 7 7 7 7"});
    // The first result also writes to the panel. Dropping its events leaves only the text of the
    // second result, when the streak has reached 2.
    Recorder::Events().clear();
    Handle({"103 199 1 2 3 4 3 4 0 0 7 7 7 7"});
    EXPECT_EQ(User(0)->vRecord[2], 2);
    EXPECT_EQ(User(0)->vRecord[3], 2);
    EXPECT_EQ(User(0)->vRecord[7], 2);
    EXPECT_EQ(User(0)->vRecord[9], 0);
    EXPECT_EQ(User(1)->vRecord[9], 2);
    // The third block adds up over both lines: 7 + 7 = 14.
    EXPECT_EQ(User(0)->vRecord[13], 14);
    std::vector<std::string> texts;
    for (const std::string& event : Recorder::Events())
        if (event.rfind("settext ", 0) == 0)
            texts.push_back(event);
    // Seat 0's text joins the rank from its user record with string 74 filled with 2. The
    // comparison covers the whole list, so a second text for the panel would fail it too.
    EXPECT_EQ(texts, std::vector<std::string>{"settext Rank0 wins 2"});
    ASSERT_NE(client->m_pCycleResultDlg, nullptr);
    EXPECT_EQ(client->m_pCycleResultDlg->IsVisible(), 1);
    EXPECT_EQ(client->m_pCycleResultGuildDlg, nullptr);

    // The lines above end after three blocks of four, and the guild dialog was not even created
    // for them. This one brings a fourth block, whose last value, 6, belongs to index 3.
    Handle({"103 199 1 2 3 4 0 0 0 0 0 0 0 0 9 8 7 6"});
    EXPECT_EQ(g_nCycleResultGuildValue[3], 6);
    ASSERT_NE(client->m_pCycleResultGuildDlg, nullptr);
    EXPECT_EQ(client->m_pCycleResultGuildDlg->IsVisible(), 1) << "the fourth block picks the guild dialog";
}

} // namespace
} // namespace table_test
