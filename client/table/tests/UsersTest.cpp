// Who is at the table: the player list and its seating, joins and leaves, the
// records with their queries, medals and quest rewards.
#include <algorithm>
#include <string>
#include <vector>

#include "GameSetting.h"
#include "TableHarness.h"
#include "USER.h"

namespace table_test {
namespace {

// Builds the two lines that go out for one account: the 114 line first, then the 112 line with a
// count of 33 and the keys 1 to 33.
std::string Queries(const std::string& account) {
    std::string record = "103 112 " + account + " 33";
    for (int key = 1; key <= 33; ++key)
        record += " " + std::to_string(key);
    return "103 114 " + account + "\n" + record;
}

class Users : public TableHarness {
protected:
    void SetUp() override {
        TableHarness::SetUp();
        StartJoined();
    }
    // Gives the accounts in seat order with "-" for an empty seat, such as "p bot - -". bEmpty
    // decides, so an account text left in an emptied seat does not show.
    std::string Seats() {
        std::string text;
        for (int seat = 0; seat < 4; ++seat)
            text += (seat ? " " : "") + std::string(client->m_vPlayer[seat].bEmpty
                                                        ? "-"
                                                        : client->m_vPlayer[seat].strAccount.c_str());
        return text;
    }
    std::string SentText() {
        std::string text;
        for (const std::string& line : Sent())
            text += (text.empty() ? "" : "\n") + line;
        return text;
    }
};

TEST_F(Users, PlayerListSeatsThePlayersAroundTheViewAccount) {
    struct Case {
        const char* view;
        const char* seats;
    };
    // The listed order is a ring and the viewer takes seat 0: with c viewing, a b c d is seated as
    // c d a b, so everyone keeps the same neighbours.
    for (Case c : {Case{"a", "a b c d"}, {"b", "b c d a"}, {"c", "c d a b"}, {"d", "d a b c"}}) {
        for (int seat = 0; seat < 4; ++seat)
            client->ClearPlayer(seat);
        client->m_szViewAccount = c.view;
        // After 156 come the counts of players, watchers and bots, here 4, 1 and 0, then an
        // account and a nick for each in that order.
        Handle({"103 156 4 1 0 a A b B c C d D w W"});
        EXPECT_EQ(Seats(), c.seats) << c.view;
        EXPECT_EQ(client->GetUserCount(), 5);
        EXPECT_EQ(client->QueryUser("w")->nKind, 1);
    }
    // Every listed user is queried, in list order.
    ClearSent();
    client->m_szViewAccount = "a";
    // The bot stands last, after the watcher, and is queried like the rest, while a bot that joins
    // later through 157 is not.
    Handle({"103 156 2 1 1 a A b B w W bot1 Bot"});
    EXPECT_EQ(SentText(), Queries("a") + "\n" + Queries("b") + "\n" + Queries("w") + "\n" + Queries("bot1"));
}

TEST_F(Users, PlayerListWithoutTheViewAccountOrWithArrangedSeats) {
    client->m_szViewAccount = "zz";
    const int users = client->GetUserCount();
    Handle({"103 156 2 1 0 a A b B w W"});
    EXPECT_TRUE(Logged("CMJ16::MessageEvent: SC_PLAYERLIST zz not found in list"));
    EXPECT_EQ(Seats(), "- - - -");
    EXPECT_EQ(client->GetUserCount(), users) << "a list that cannot seat the viewer changes nothing";

    client->m_szViewAccount = "a";
    // With sequence numbers 0 to 3 the seats count as arranged, and the list leaves them alone
    // although it contains the viewer; -1 below lifts that.
    for (int seat = 0; seat < 4; ++seat)
        client->m_vPlayer[seat].nSequence = seat;
    Handle({"103 156 2 0 0 a A b B"});
    EXPECT_EQ(Seats(), "- - - -") << "arranged seats are not moved";

    for (int seat = 0; seat < 4; ++seat)
        client->m_vPlayer[seat].nSequence = -1;
    // Players a and b take seats 0 and 1, bots x and y the two left. The third bot z finds none,
    // which undoes no seat already given.
    Handle({"103 156 2 0 3 a A b B x X y Y z Z"});
    EXPECT_EQ(Seats(), "a b x y") << "bots take the first empty seats";
    EXPECT_TRUE(Logged("CMJ16::MessageEvent: SC_PLAYERLIST error on no seat for bot!!"));
}

TEST_F(Users, JoinSeatsPlayersAndBotsAndQueriesTheOthers) {
    // The last field of a join is the kind: 0 for a player, 1 for a watcher, 2 for a bot. A
    // watcher is queried but gets no seat.
    Handle({"103 157 obs O 1"});
    EXPECT_EQ(SentText(), Queries("obs"));
    EXPECT_EQ(Seats(), "- - - -");
    ClearSent();
    Handle({"103 157 p P 0", "103 157 p P 0", "103 157 bot B 2"});
    EXPECT_EQ(SentText(), Queries("p")) << "a bot is not queried";
    EXPECT_EQ(Seats(), "p bot - -");
    // The bot's record has its full size without any reply: indexes 0 to 33, so a key serves
    // directly as the index.
    EXPECT_EQ(client->QueryUser("bot")->vRecord.Size_(), 34);
    Handle({"103 157 bot B 2"});
    EXPECT_EQ(Seats(), "p bot bot -") << "a bot is seated again";
    Handle({"103 157 q Q 0", "103 157 r R 0"});
    EXPECT_TRUE(Logged("CMJ16::MessageEvent: SC_PLAYERJOIN GAMER r cann't find avaible seat!"));
}

TEST_F(Users, LeaveWithATrailingTokenKeepsTheUserSeated) {
    // Only acct1 and acct2 get a record; acct3 stays without one for the check on the leave line
    // below.
    Handle({"103 156 4 0 0 acct0 Nick0 acct1 Nick1 acct2 Nick2 acct3 Nick3", "103 163 acct1 0 1 21 5",
            "103 163 acct2 0 1 21 5"});
    ClearSent();
    ClearHistory();
    service.onCreateCharacterGraphic = [](int, int) {
        return tilehall::test::FakeServiceClient::makeGraphic();
    };
    // A token after the account makes this a leave that holds the seat: the user stays in the list
    // with bLeft set and is shown with face 0, 0.
    Handle({"103 158 acct1 x"});
    EXPECT_EQ(Seats(), "acct0 acct1 acct2 acct3");
    ASSERT_NE(client->QueryUser("acct1"), nullptr);
    EXPECT_EQ(client->QueryUser("acct1")->bLeft, 1);
    EXPECT_EQ(service.calls.last("CreateCharacterGraphic")->args, "0, 0") << "the default face";
    Handle({"103 158 acct2"});
    EXPECT_EQ(Seats(), "acct0 acct1 - acct3");
    EXPECT_EQ(client->QueryUser("acct2"), nullptr);
    ASSERT_EQ(History().size(), 2u);
    EXPECT_EQ(History()[1].text, "[RC77]:RC76");
    Handle({"103 158 acct3"});
    EXPECT_EQ(History().size(), 2u) << "no leave line for a user without a record";
    EXPECT_TRUE(Sent().empty());
    // acct0 is the own account, and its leave is the first one here that sends a line.
    Handle({"103 158 acct0"});
    EXPECT_EQ(Sent(), std::vector<std::string>{"103 118 why ?"});
    Handle({"103 158 nobody"});
    EXPECT_TRUE(Logged("User not found!"));
}

TEST_F(Users, RecordsReplaceKeepOrResetTheValues) {
    // A record line has a result, a pair count and the key and value pairs. Key 21 picks the
    // character graphic, 22 the avatar, and 32 is the rank, whose value is text and goes to
    // strRank.
    Handle({"103 156 1 0 0 acct0 Nick0", "103 163 acct0 0 4 1 50000 21 1 22 1001 32 Rank"});
    // The pointer is used across all the lines that follow, so a record has to update the user in
    // place.
    USER* user = client->QueryUser("acct0");
    ASSERT_EQ(user->vRecord.Size_(), 34);
    EXPECT_EQ(user->vRecord[1], 50000);
    EXPECT_EQ(user->vRecord[22], 1001);
    EXPECT_EQ(user->strRank, "Rank");
    EXPECT_EQ(History().back().text, "[RC77]:RC237");
    EXPECT_EQ(service.calls.last("CreateCharacterGraphic")->args, "1, 0");
    EXPECT_EQ(service.calls.last("QueryAvatarGraphic")->args, "1001");

    Handle({"103 163 acct0 0 0"});
    EXPECT_EQ(user->vRecord[1], 50000) << "n 0 keeps the record";
    // Four pairs are announced: 40 stands alone, 1 gets 7, 32 is followed by an empty token and 9
    // gets 3. If 40 swallowed the 1, the later pairs would be read one token off.
    Handle({"103 163 acct0 0 4 40 1 7 32  9 3"});
    EXPECT_EQ(user->vRecord[1], 7) << "an unknown key takes no value";
    EXPECT_EQ(user->vRecord[9], 3) << "an empty rank is no value either";
    EXPECT_EQ(user->strRank, "Rank");
    // Three pairs are announced and one is there. The line is refused as a whole: key 1 is still
    // 7, not 5, further down.
    Handle({"103 163 acct0 0 3 1 5"});
    EXPECT_EQ(user->vRecord[9], 3) << "a record the line cannot hold keeps the old one";
    std::string pairs;
    // This line does hold all it announces, so the count of 35 itself has to be refused.
    for (int i = 0; i < 35; ++i)
        pairs += " 1 " + std::to_string(i);
    Handle({"103 163 acct0 0 35" + pairs});
    EXPECT_TRUE(Logged("CMJ16::MessageEvent: SC_USERRECORD format error(count)!")) << "more pairs than keys";
    EXPECT_EQ(user->vRecord[1], 7);
    Handle({"103 163 acct0 1"});
    EXPECT_EQ(user->vRecord[1], 0);
    EXPECT_EQ(user->strRank, "RC3");
    Handle({"103 163 nobody 0 1 1 5"});
    EXPECT_TRUE(Logged("CMJ16::MessageEvent: SC_USERRECORD user not in list"));
}

TEST_F(Users, ARecordWithoutACharacterPictureKeepsThePictureKind) {
    Handle({"103 156 1 0 0 acct0 Nick0"});
    USER* user = client->QueryUser("acct0");
    // 2 is a marker that differs from the 0 a character picture brings, so it shows whether the
    // kind was written.
    user->nPictureKind = 2;
    service.onCreateCharacterGraphic = [](int, int) -> tGraphic { return nullptr; };
    Handle({"103 163 acct0 0 1 21 5"});
    EXPECT_EQ(user->nPictureKind, 2) << "no picture came back";
    service.onCreateCharacterGraphic = [](int, int) {
        return tilehall::test::FakeServiceClient::makeGraphic();
    };
    Handle({"103 163 acct0 0 1 21 5"});
    EXPECT_EQ(user->nPictureKind, 0) << "the character's picture";
}

TEST_F(Users, TheChiefKicksAUserOnTheRogueList) {
    service.onGetRogueCount = [] { return 2; };
    service.onGetRogue = [](int index, char* buffer, int length) {
        std::snprintf(buffer, static_cast<size_t>(length), "%s", index == 0 ? "" : index == 1 ? "0" : "x");
        return 1;
    };
    client->m_szChief = "acct0";
    Handle({"103 161 0", "103 156 4 0 0 acct0 Nick0 acct1 Nick1 acct2 Nick2 acct3 Nick3"});
    // Key 22 is the user id. These three get ids that are not on the list, while acct3's record
    // below has no key 22, so its id stays 0 and matches entry 1.
    Handle({"103 163 acct0 0 1 22 11", "103 163 acct1 0 1 22 12", "103 163 acct2 0 1 22 13"});
    ClearSent();
    Handle({"103 163 acct3 0 1 1 5"});
    EXPECT_EQ(Sent(), std::vector<std::string>{"103 111 acct3"}) << "user id 0 is on the list; no start then";
}

TEST_F(Users, AnOverLongAccountIsRefused) {
    std::string account(300, 'a');
    // Both ways into the user list have to refuse the account; with a check in only one of them
    // the count would not stay 0.
    Handle({"103 156 1 0 0 " + account + " N", "103 157 " + account + " N 0"});
    EXPECT_EQ(client->GetUserCount(), 0);
    EXPECT_TRUE(Logged("CMJ16::MessageEvent: SC_PLAYERLIST format error(account of 300 bytes)!"));
    EXPECT_TRUE(Logged("CMJ16::MessageEvent: SC_PLAYERJOIN format error(account of 300 bytes)!"));
}

TEST_F(Users, MedalsAreBoundedByTheLine) {
    Handle({"103 156 1 0 0 acct0 Nick0", "103 165 acct0 0 3 7 8 9"});
    USER* user = client->QueryUser("acct0");
    EXPECT_EQ(user->vMedal.items, (std::vector<int>{7, 8, 9}));
    // Each of these lines must leave the medals as they are: a count far beyond the two values
    // present, a count of 0, and a result of 3.
    Handle({"103 165 acct0 0 1000000000 1 2", "103 165 acct0 0 0", "103 165 acct0 3 1 1"});
    EXPECT_EQ(user->vMedal.items, (std::vector<int>{7, 8, 9}));
    EXPECT_TRUE(Logged("CMJ16::MessageEvent: SC_USERMEDAL format error(count)!"));
    EXPECT_TRUE(Logged("CMJ16::MessageEvent: SC_USERMEDAL query result is 3"));
}

TEST_F(Users, QuestRewardsOfTheOwnPlayer) {
    // The level follows from the title: Title3 is string 322 here, and level 3 is expected below.
    service.rcStrings[322] = "Title3";
    Handle({"103 156 2 0 0 acct0 Nick0 acct1 Nick1", "103 163 acct0 0 1 1 1000"});
    vQuestReward[0] = {};
    // An entry has an account, a flag, a title, a reward count and the rewards, each with quest,
    // kind, value and two texts. Kind 1 is money and 2 a medal, stored one lower as 0 and 1. Only
    // the own entry's rewards are kept, hence a count of 2 and not 3.
    Handle({"103 237 2 acct0 1 Title3 2 11 1 500 a b 12 2 77 c d acct1 0 T 1 13 1 9 e f"});
    USER* me = client->QueryUser("acct0");
    EXPECT_EQ(me->vRecord[1], 1500);
    EXPECT_EQ(client->m_vPlayer[0].nMoneyWon, 500);
    EXPECT_EQ(client->m_vPlayer[1].nMoneyWon, 9) << "another's money is shown, not recorded";
    EXPECT_EQ(me->strRank, "Title3");
    EXPECT_EQ(nLicenseLevel, 3);
    EXPECT_EQ(client->m_bLicenseLevelUp, 1);
    ASSERT_EQ(nQuestRewardCount, 2);
    EXPECT_EQ(vQuestReward[0].nQuest, 11);
    EXPECT_EQ(vQuestReward[0].nRewardKind, 0);
    EXPECT_EQ(vQuestReward[0].nRewardValue, 500);
    EXPECT_EQ(vQuestReward[1].nRewardKind, 1);
    EXPECT_EQ(me->vMedal.items, std::vector<int>{77});
    Handle({"103 237 0"});
    EXPECT_EQ(nQuestRewardCount, 0);
}

TEST_F(Users, QuestInfoForAListedUserWithoutASeatChangesNoUser) {
    Handle({"103 156 1 1 0 acct0 Nick0 obs Obs", "103 163 obs 0 2 1 1000 32 Old", "103 165 obs 0 1 7"});
    USER* watcher = client->QueryUser("obs");
    ASSERT_NE(watcher, nullptr);
    // These rewards gave the own player 500 and medal 77 in the test above. Without a seat the
    // entry is dropped before rank, record or medals change.
    Handle({"103 237 1 obs 1 New 2 11 1 500 a b 12 2 77 c d"});
    EXPECT_TRUE(Logged("CMJ16::MessageEvent: SESSION_DATA SC_QUEST_INFO QuerySeat fail!"));
    EXPECT_EQ(watcher->strRank, "Old");
    EXPECT_EQ(watcher->vRecord[1], 1000);
    EXPECT_EQ(watcher->vMedal.items, std::vector<int>{7});
    EXPECT_EQ(nQuestRewardCount, 0) << "not the own entry";
}

TEST_F(Users, ACharacter98RecordOpensTheWaitJoiningDialogInPlaceOfThePanelAndTheHistory) {
    Handle({"103 156 4 1 0 acct0 Nick0 acct1 Nick1 acct2 Nick2 acct3 Nick3 obs Obs"});
    for (int seat = 0; seat < 4; ++seat)
        client->m_vPlayer[seat].pPersonalInfoDlg = MakeNoticeTarget("panel" + std::to_string(seat));
    struct Row {
        const char* account;
        int character;
        std::vector<std::string> notices;
        int waitJoining;
        bool history;
    };
    // A seated player with 98 opens the dialog and writes no history; of the two such rows only
    // the own seat's panel still gets its notice. The watcher opens no dialog either way, but 98
    // silences its history line too.
    const Row rows[] = {
        {"acct1", 98, {}, 1, false},
        {"acct0", 98, {"panel0 0"}, 1, false},
        {"acct2", 5, {"panel2 0"}, 0, true},
        {"obs", 98, {}, 0, false},
        {"obs", 5, {}, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.account) + " character " + std::to_string(row.character));
        Notices().clear();
        ClearHistory();
        Handle({std::string("103 163 ") + row.account + " 0 1 21 " + std::to_string(row.character)});
        EXPECT_EQ(Notices(), row.notices);
        const bool waiting = client->m_pWaitJoinDlg && client->m_pWaitJoinDlg->IsVisible() == 1;
        EXPECT_EQ(waiting ? 1 : 0, row.waitJoining);
        // Closed after each row, or the next one would find the dialog still open.
        client->DeactivateWaitJoining();
        EXPECT_EQ(History().size(), row.history ? 1u : 0u);
    }
    // Nor does such a user's leave write a line.
    ClearHistory();
    Handle({"103 158 acct1"});
    EXPECT_EQ(Seats(), "acct0 - acct2 acct3");
    EXPECT_TRUE(History().empty());
}

} // namespace
} // namespace table_test
