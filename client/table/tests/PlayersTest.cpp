/*
 * Checks the table client's seating, its list of users and its game state queries by direct calls,
 * mostly on the client object held by the fixture. Seating works with two numbers: a sequence is a
 * player's place in the game's order, and a seat is that place counted round from the view
 * account. Users are kept apart from seats and joined to them by account, so some results depend
 * on whether the user was listed before or after the seating. The release tests plant a counted
 * handle, set the counter to 0 and read it after the clearing call.
 */
#include <string>
#include <vector>

#include "CMedalAnimation.h"
#include "GameSetting.h"
#include "HandleTable.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"
#include "TableHarness.h"
#include "USER.h"

namespace table_test {
namespace {

using PlayersAndUsers = TableHarness;

// Shared across tests and not reset by the fixture, so a test sets it to 0 just before the call
// whose releases it counts.
int g_freed = 0;
// The data pointer is ignored because it points at a static object, which must not be freed.
void CountFree(void*) {
    ++g_freed;
}

// A handle whose last release is counted.
Handle__ CountedHandle() {
    // Static, so the address given to the handle stays valid after the return; all counted handles
    // share it, since only the release matters.
    static int object;
    Handle__ handle = CreateHandle();
    SetHandleData(handle, &object, &CountFree);
    return handle;
}

// Indexed by sequence: "south" plays at sequence 1.
const char* const kAccounts[4] = {"east", "south", "west", "north"};

TEST(PlayerRecord, ANewSeatIsEmptyUnarrangedAndCleared) {
    PLAYER player;
    EXPECT_EQ(player.bEmpty, 1);
    EXPECT_EQ(player.nSequence, -1);
    // This start value is not zero, so it is checked by itself and stays out of the zero sum at
    // the end.
    EXPECT_EQ(player.nLastAction, 9);
    EXPECT_EQ(player.vFlower.Size_(), 8);
    EXPECT_EQ(player.vSuit.Size_(), 5);
    EXPECT_EQ(player.vHand.Size_(), 17);
    EXPECT_EQ(player.vRevealedSuit.Size_(), 5);
    EXPECT_EQ(player.vMedalAnimation.Size_(), 4);
    for (TileCode code : player.vHand)
        EXPECT_EQ(code, 0);
    for (TileCode code : player.vFlower)
        EXPECT_EQ(code, 0);
    for (const SUIT& suit : player.vSuit)
        EXPECT_EQ(suit.nType + suit.nTile[0] + suit.nTile[3], 0);
    for (CMedalAnimation* medal : player.vMedalAnimation)
        EXPECT_EQ(medal, nullptr);
    for (CGObject* sprite : player.pPrivateHandsGraphic)
        EXPECT_EQ(sprite, nullptr);
    EXPECT_EQ(player.nHandCount + player.nSuitCount + player.nFlowerCount + player.nScore + player.nMoneyWon +
                  player.nReadyHand + player.bAuto + player.bPause,
              0);
}

// For each place k of the view account among the four, the seat of every sequence.
TEST_F(PlayersAndUsers, EverySequenceSitsWhereTheViewAccountPutsIt) {
    // Each entry is (sequence - k + 4) % 4. With k = 3, sequence 0 gives (0 - 3 + 4) % 4 = 1, and
    // sequence 3 gives 0, the view account's own seat.
    const int expected[4][4] = {
        // sequence:  0  1  2  3
        /* k = 0 */ {0, 1, 2, 3},
        /* k = 1 */ {3, 0, 1, 2},
        /* k = 2 */ {2, 3, 0, 1},
        /* k = 3 */ {1, 2, 3, 0},
    };
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE("view at sequence " + std::to_string(k));
        // A new client for each k, so that no seat filled under the previous view is left to
        // answer the queries.
        client = std::make_unique<CMJ16>();
        client->m_szViewAccount = kAccounts[k];
        for (int sequence = 0; sequence < 4; ++sequence) {
            // The static mapping is checked by itself first; the queries below then show that
            // SeatPlayer put the account at the same place.
            EXPECT_EQ(CMJ16::SeatOfSequence(sequence, k), expected[k][sequence]);
            client->SeatPlayer(sequence, k, kAccounts[sequence]);
        }
        EXPECT_EQ(client->QuerySeat(kAccounts[k]), 0) << "the view account is seat 0";
        for (int sequence = 0; sequence < 4; ++sequence) {
            int seat = expected[k][sequence];
            EXPECT_EQ(client->Sequence2Seat(sequence), seat);
            EXPECT_EQ(client->QuerySeat(kAccounts[sequence]), seat);
            // Comparing pointers shows that both lookups reach the same record, not two equal
            // ones.
            EXPECT_EQ(client->QueryPlayerByWind(sequence), client->QueryPlayer(seat));
            EXPECT_EQ(client->QueryPlayer(seat)->bEmpty, 0);
        }
        EXPECT_EQ(client->IsAllSeatArranged(), 1);
        EXPECT_EQ(client->QueryEmptySeat(), -1);
    }
}

TEST_F(PlayersAndUsers, SeatingTakesTheNicknameOfAListedUser) {
    // The user must be listed before the seating, because this test expects the nickname to be
    // there as soon as SeatPlayer has run.
    client->AddUser("south", "Nan", 0);
    client->SeatPlayer(1, 0, "south");
    client->SeatPlayer(2, 0, "west");
    EXPECT_STREQ(client->QueryPlayer(1)->strNickname.c_str(), "Nan");
    EXPECT_STREQ(client->QueryPlayer(2)->strNickname.c_str(), "") << "no user: the nickname stays";
}

TEST_F(PlayersAndUsers, BadSeatsAndUnheldWindsYieldTheirOwnDummies) {
    // Seats run from 0 to 3, so 4 and -1 are the nearest bad ones. Both give the same shared
    // record instead of null, and what a caller writes there must not reach a real seat.
    PLAYER* bad = client->QueryPlayer(4);
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(client->QueryPlayer(-1), bad);
    EXPECT_STREQ(bad->strAccount.c_str(), "error@QueryPlayer");
    bad->strAccount = "scribble";
    bad->nHandCount = 5;
    for (int seat = 0; seat < 4; ++seat)
        EXPECT_EQ(client->QueryPlayer(seat)->nHandCount, 0) << "the dummy is no seat";
    EXPECT_STREQ(client->QueryPlayer(99)->strAccount.c_str(), "error@QueryPlayer")
        << "the account is set again on every bad call";

    // Nobody is seated in this test, so even the valid sequence 2 is unheld. It gets the same
    // dummy as the out-of-range 7, and one distinct from QueryPlayer's.
    PLAYER* noWind = client->QueryPlayerByWind(2);
    EXPECT_NE(noWind, bad);
    EXPECT_EQ(client->QueryPlayerByWind(7), noWind);
    EXPECT_STREQ(noWind->strAccount.c_str(), "error@QueryPlayerByWind!!");
    EXPECT_EQ(client->Sequence2Seat(2), -1);
}

TEST_F(PlayersAndUsers, ClearingASeatEmptiesItButKeepsWhoSatThere) {
    client->SeatPlayer(0, 0, "east");
    // The pointer is used again after the clear: the record is emptied in place, not replaced.
    PLAYER* player = client->QueryPlayer(0);
    player->nHandCount = 16;
    player->nSuitCount = 2;
    player->nFlowerCount = 3;
    player->nScore = 40;
    player->nMoneyWon = -300;
    player->nMedalPage = 2;
    player->nReadyHand = 1;
    // The local pointer is kept so that the medal's graphic can be read after the clear, when its
    // handle must no longer be valid.
    auto* medal = static_cast<CMedalAnimation*>(CreateObject(OBJ_MEDALANIMATION));
    ASSERT_NE(medal, nullptr);
    medal->SetGraphic(CountedHandle());
    player->vMedalAnimation[1] = medal;
    // Counting starts here, after the set-up, so that only releases made by ClearPlayer are seen.
    g_freed = 0;

    client->ClearPlayer(0);
    EXPECT_EQ(player->bEmpty, 1);
    // The sum was 16 + 2 + 3 + 40 - 300 + 2 + 1 = -236 before the clear.
    EXPECT_EQ(player->nHandCount + player->nSuitCount + player->nFlowerCount + player->nScore +
                  player->nMoneyWon + player->nMedalPage + player->nReadyHand,
              0);
    EXPECT_STREQ(player->strAccount.c_str(), "east");
    EXPECT_EQ(player->nSequence, 0);
    // The record still holds the account "east", so the lookup has to heed bEmpty and not just
    // compare names.
    EXPECT_EQ(client->QuerySeat("east"), -1) << "an empty seat is nobody's";
    EXPECT_EQ(client->QueryEmptySeat(), 0);
    EXPECT_EQ(g_freed, 1) << "the medal's picture is released";
    EXPECT_FALSE(IsValidHandle(medal->GetGraphic()));
    client->ClearPlayer(0); // nothing left to release
    EXPECT_EQ(g_freed, 1);
}

TEST_F(PlayersAndUsers, UsersKeepArrivalOrderThroughRemovals) {
    for (const char* account : {"a", "b", "c"})
        ASSERT_NE(client->AddUser(account, (std::string("nick-") + account).c_str(), 0), nullptr);
    // The handle goes straight into the user's picture, which makes RemoveUser the one to release
    // it.
    client->QueryUser("b")->picPhoto.hGraphic = CountedHandle();
    g_freed = 0;
    EXPECT_EQ(client->RemoveUser("b"), 1);
    EXPECT_EQ(g_freed, 1) << "the user's pictures go with it";
    EXPECT_EQ(client->RemoveUser("b"), 0);
    ASSERT_EQ(client->GetUserCount(), 2);
    // Removing "b" moves "c" from index 2 to index 1, so an index held across a removal may mean
    // another user or none.
    EXPECT_STREQ(client->QueryUser(0)->szAccount, "a");
    EXPECT_STREQ(client->QueryUser(1)->szAccount, "c");
    // With two users left, 2 is the first index past the end; a bad index gives null and a log
    // line that names it.
    EXPECT_EQ(client->QueryUser(2), nullptr);
    EXPECT_TRUE(Logged("CMJ16::QueryUser: nIndex=2"));
    EXPECT_EQ(client->QueryUser(-1), nullptr);
    EXPECT_TRUE(Logged("CMJ16::QueryUser: nIndex=-1"));
    EXPECT_EQ(client->IsUserInList("c"), 1);
    EXPECT_EQ(client->IsUserInList("C"), 0) << "accounts compare exactly";
    EXPECT_EQ(client->QueryUserByNickname("nick-c"), client->QueryUser("c"));
    EXPECT_EQ(client->QueryUserByNickname("nick-b"), nullptr);
    client->ClearUserList();
    EXPECT_EQ(client->GetUserCount(), 0);
    EXPECT_EQ(client->QueryUser("a"), nullptr);
}

TEST_F(PlayersAndUsers, ANewUserStartsAsTheUserMessagesMakeIt) {
    USER* user = client->AddUser("acc", "nick", 2);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->nKind, 2);
    EXPECT_EQ(user->vAvatarLayer.Size_(), 100);
    // An empty vRecord is how the client tells that a user's record has not arrived; the lookup by
    // id and the all-records query depend on it.
    EXPECT_EQ(user->vRecord.Size_(), 0) << "no record until it arrives";
    EXPECT_EQ(user->picCharacter.nFrameCount, 1);
    EXPECT_EQ(user->picPhoto.nFrameCount, 1);
    EXPECT_EQ(user->bBlock + user->nTone + user->bAccepted + user->bLeft + user->nPictureKind, 0);
}

TEST_F(PlayersAndUsers, UsersAreFoundByIdOnlyOnceTheirRecordArrived) {
    USER* early = client->AddUser("early", "e", 0);
    USER* late = client->AddUser("late", "l", 0);
    late->vRecord.Alloc_(34);
    // Element 22 is the one QueryUserById compares. The id 0 is used because a missing record must
    // not pass for a record with id 0, and because element 22 of an empty vector must not be read.
    late->vRecord[22] = 0;
    EXPECT_EQ(client->QueryUserById(0), late) << "the unfilled record of the first user is skipped";
    early->vRecord.Alloc_(34);
    early->vRecord[22] = 77;
    EXPECT_EQ(client->QueryUserById(77), early);
    EXPECT_EQ(client->QueryUserById(78), nullptr);
}

TEST_F(PlayersAndUsers, LongTextsAreCutAtACharacterBoundaryAndLogged) {
    std::string longAccount(300, 'x');
    std::string pairs;
    // 128 pairs make 256 bytes, one over the 255 that fit. A cut at 255 would keep the first byte
    // of the last pair, so the text is cut to 254.
    for (int i = 0; i < 128; ++i)
        pairs += "\xA4\x40"; // 256 bytes of Big5 pairs
    USER* user = client->AddUser(longAccount.c_str(), pairs.c_str(), 0);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(std::string(user->szAccount), std::string(255, 'x'));
    EXPECT_EQ(std::string(user->szNickname), pairs.substr(0, 254)) << "no half pair is kept";
    EXPECT_TRUE(Logged("CMJ16::AddUser: account of 300 bytes cut to 255"));
    // The log names the user by the account as already cut, so the account is set before the
    // nickname.
    EXPECT_TRUE(Logged("CMJ16::AddUser(" + std::string(255, 'x') + "): nickname of 256 bytes cut to 254"));

    USER fits;
    EXPECT_EQ(fits.SetAccount(std::string(255, 'y').c_str()), 1);
    // The single leading byte shifts the pairs, so the last one ends exactly at byte 255 and
    // nothing is cut. The result 1 means that the text was kept whole.
    EXPECT_EQ(fits.SetNickname(("a" + pairs.substr(0, 254)).c_str()), 1) << "255 bytes fit";
    // A null nickname is accepted and leaves an empty text, replacing the one set just before.
    EXPECT_EQ(fits.SetNickname(nullptr), 1);
    EXPECT_STREQ(fits.szNickname, "");
}

TEST_F(PlayersAndUsers, TheRejoinStateIsSynchronizedWithoutTheFlowers) {
    // Pointers to members let the loops below raise all five flags and then drop them one by one.
    int CMJ16::*const flags[] = {&CMJ16::m_bRoundArrived, &CMJ16::m_bSeatArrived, &CMJ16::m_bStockpileArrived,
                                 &CMJ16::m_bSuitArrived, &CMJ16::m_bHandArrived};
    for (auto flag : flags)
        client.get()->*flag = 1;
    // Stays 0 for the whole test, so the state counts as synchronized without it.
    client->m_bFlowerArrived = 0;
    EXPECT_EQ(client->IsGameStateSynchronized(), 1);
    for (auto flag : flags) {
        client.get()->*flag = 0;
        EXPECT_EQ(client->IsGameStateSynchronized(), 0);
        // Raised again so that the next pass has just one flag missing.
        client.get()->*flag = 1;
    }
}

TEST_F(PlayersAndUsers, GameStateQueries) {
    client->m_szMyAccount = "south";
    EXPECT_STREQ(client->GetMyAccount(), "south");
    client->m_szChief = "east";
    EXPECT_STREQ(client->GetChiefAccount(), "east");
    client->m_nRoundWind = 2;
    EXPECT_EQ(client->GetRoundWind(), 2);

    // An account without a seat and a turn that nobody holds must not be taken for a match.
    EXPECT_EQ(client->IsMyTurn(), 0) << "unseated, while nobody has the turn";
    client->SeatPlayer(1, 0, "south");
    client->m_nTurnSeat = 1;
    EXPECT_EQ(client->IsMyTurn(), 1);
    client->m_nTurnSeat = 2;
    EXPECT_EQ(client->IsMyTurn(), 0);

    client->m_bGameStarted = 1;
    // A game is in progress only when it has started and the player type is 0; the checks below
    // change one of the two at a time.
    client->m_nPlayerType = 1;
    EXPECT_EQ(client->GetPlayerType(), 1);
    EXPECT_EQ(client->IsGameInProgress(), 0) << "a watcher's game is never in progress";
    client->m_nPlayerType = 0;
    EXPECT_EQ(client->IsGameInProgress(), 1);
    client->m_bGameStarted = 0;
    EXPECT_EQ(client->IsGameInProgress(), 0);

    // As a signed 16-bit value 0xFFFF is -1; widened without its sign it would come back as 65535.
    g_GameSetting.nPrivateGame = static_cast<int16_t>(0xFFFF);
    EXPECT_EQ(client->IsPrivateGame(), -1) << "the 16-bit flag keeps its sign";
    g_GameSetting.nPrivateGame = 1;
    EXPECT_EQ(client->IsPrivateGame(), 1);
    // The setting is global and outlives the client, so it is put back to 0 for the tests that
    // follow.
    g_GameSetting.nPrivateGame = 0;
}

TEST_F(PlayersAndUsers, AllRecordsArrivedNeedsFourSeatedUsersWithRecords) {
    // Three seats are made complete, then the fourth gains its player, its listed user and its
    // record in turn; the answer stays 0 until the last of these is there.
    for (int sequence = 0; sequence < 3; ++sequence) {
        client->AddUser(kAccounts[sequence], kAccounts[sequence], 0)->vRecord.Alloc_(34);
        client->SeatPlayer(sequence, 0, kAccounts[sequence]);
    }
    EXPECT_EQ(client->IsAllSeatArranged(), 0);
    EXPECT_EQ(client->IsAllUserRecordArrivied(), 0) << "seat 3 is empty";
    client->SeatPlayer(3, 0, "north");
    EXPECT_EQ(client->IsAllUserRecordArrivied(), 0) << "north is not listed";
    USER* north = client->AddUser("north", "n", 0);
    EXPECT_EQ(client->IsAllUserRecordArrivied(), 0) << "north's record has not arrived";
    north->vRecord.Alloc_(34);
    EXPECT_EQ(client->IsAllUserRecordArrivied(), 1);
    // The user at seat 2 is still listed with a record, so the emptied seat alone turns the answer
    // back to 0.
    client->ClearPlayer(2);
    EXPECT_EQ(client->IsAllUserRecordArrivied(), 0);
}

} // namespace
} // namespace table_test
