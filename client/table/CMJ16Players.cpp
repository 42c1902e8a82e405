// The seats and the users announced at the table: the seat numbering, the look-ups
// and the house-keeping of both lists.
#include <algorithm>
#include <cstring>
#include <vector>

#include "CMJ16.h"
#include "GameSetting.h"
#include "CMedalAnimation.h"
#include "ClientLog.h"
#include "HandleTable.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"
#include "USER.h"

namespace {

constexpr int SEAT_COUNT = 4;
// Index into a user's vRecord; QueryUserById skips records with fewer than 23 entries.
constexpr int RECORD_USER_ID = 22;

// Exact, case-sensitive comparison. A null on either side never matches, not even another null, so
// look-ups with a null account find nobody.
bool SameText(const char* a, const char* b) {
    return a && b && std::strcmp(a, b) == 0;
}

// Does no range check; callers test the index first. The cast relies on the list holding USER
// objects and nothing else, which AddUser keeps.
USER* UserAt(PtrVector& list, size_t index) {
    return static_cast<USER*>(list.items[index]);
}

// The first listed user the test accepts, in arrival order.
template <class Test> USER* FindUser(PtrVector& list, Test accepts) {
    for (void* item : list.items)
        if (accepts(*static_cast<USER*>(item)))
            return static_cast<USER*>(item);
    return nullptr;
}

} // namespace

// Finds the seat by its stored sequence, or gives -1. The list size is tested as well as the seat
// count, so this works before all four players exist.
int CMJ16::Sequence2Seat(int sequence) {
    for (int seat = 0; seat < SEAT_COUNT && seat < m_vPlayer.Size_(); ++seat)
        if (m_vPlayer[seat].nSequence == sequence)
            return seat;
    return -1;
}

// Turns a table sequence into a seat as seen by the viewer, who always lands on seat 0. Adding
// SEAT_COUNT is needed because % keeps the sign: sequence 0 seen from 3 gives -3, then 1, so that
// player sits at seat 1.
int CMJ16::SeatOfSequence(int sequence, int viewSequence) {
    return ((sequence - viewSequence) % SEAT_COUNT + SEAT_COUNT) % SEAT_COUNT;
}

// Puts an account on its seat relative to the viewer. The nickname is copied if the user is
// already listed; otherwise the seat keeps the nickname it had.
void CMJ16::SeatPlayer(int sequence, int viewSequence, const char* account) {
    PLAYER* player = QueryPlayer(SeatOfSequence(sequence, viewSequence));
    player->nSequence = sequence;
    player->strAccount = account ? account : "";
    if (USER* user = QueryUser(account))
        player->strNickname = user->szNickname;
    player->bEmpty = 0;
}

// The empty flag must be tested along with the account: ClearPlayer leaves the account text in
// place, so a player who left would otherwise still be found.
int CMJ16::QuerySeat(const char* account) {
    for (int seat = 0; seat < SEAT_COUNT && seat < m_vPlayer.Size_(); ++seat) {
        const PLAYER& player = m_vPlayer[seat];
        if (player.bEmpty == 0 && SameText(player.strAccount.c_str(), account))
            return seat;
    }
    return -1;
}

int CMJ16::QueryEmptySeat() {
    for (int seat = 0; seat < SEAT_COUNT && seat < m_vPlayer.Size_(); ++seat)
        if (m_vPlayer[seat].bEmpty == 1)
            return seat;
    return -1;
}

// Never returns null. A bad seat gets a shared dummy, and its account is set again on each call
// because an earlier caller may have written over it.
PLAYER* CMJ16::QueryPlayer(int seat) {
    if (seat >= 0 && seat < SEAT_COUNT && seat < m_vPlayer.Size_())
        return &m_vPlayer[seat];
    // Shared and writable on purpose: callers test the account, and a write to it
    // reaches no seat.
    static PLAYER dummy;
    dummy.strAccount = "error@QueryPlayer";
    return &dummy;
}

// Takes the wind as a sequence number. A wind without a seat gets a dummy of its own, so its error
// text tells which look-up failed.
PLAYER* CMJ16::QueryPlayerByWind(int wind) {
    int seat = Sequence2Seat(wind);
    if (seat >= 0)
        return &m_vPlayer[seat];
    static PLAYER dummy;
    dummy.strAccount = "error@QueryPlayerByWind!!";
    return &dummy;
}

// Empties a seat for reuse. Account, nickname and sequence stay until SeatPlayer overwrites them,
// so bEmpty decides whether the seat is taken.
void CMJ16::ClearPlayer(int seat) {
    PLAYER* player = QueryPlayer(seat);
    player->bEmpty = 1;
    player->nFlowerCount = 0;
    player->nSuitCount = 0;
    player->nHandCount = 0;
    player->nScore = 0;
    player->nMoneyWon = 0;
    player->nMedalPage = 0;
    player->nReadyHand = 0;
    int slots = std::min(PLAYER_MEDAL_SLOT_COUNT, player->vMedalAnimation.Size_());
    for (int i = 0; i < slots; ++i) {
        CMedalAnimation* medal = player->vMedalAnimation[i];
        if (!medal)
            continue;
        // SetGraphic hands back the graphic it replaced, which then belongs to this code; without
        // the release below the old handle would leak.
        Handle__ old = medal->SetGraphic(NULL_HANDLE);
        if (IsValidHandle(old))
            ReleaseHandle(old);
    }
}

int CMJ16::IsUserInList(const char* account) {
    return QueryUser(account) ? 1 : 0;
}

USER* CMJ16::QueryUser(const char* account) {
    return FindUser(m_vUserList, [&](const USER& user) { return SameText(user.szAccount, account); });
}

// Looks up by position in arrival order. Removing a user shifts the later ones down, so an index
// should not be kept across a removal.
USER* CMJ16::QueryUser(int nIndex) {
    if (nIndex < 0 || nIndex >= GetUserCount()) {
        ClientLogPrintf("CMJ16::QueryUser: nIndex=%d", nIndex);
        return nullptr;
    }
    return UserAt(m_vUserList, static_cast<size_t>(nIndex));
}

USER* CMJ16::QueryUserByNickname(const char* nickname) {
    return FindUser(m_vUserList, [&](const USER& user) { return SameText(user.szNickname, nickname); });
}

USER* CMJ16::QueryUserById(int userId) {
    return FindUser(m_vUserList, [&](const USER& user) {
        return user.vRecord.Size_() > RECORD_USER_ID && user.vRecord[RECORD_USER_ID] == userId;
    });
}

int CMJ16::GetUserCount() {
    return static_cast<int>(m_vUserList.items.size());
}

// Creates a user and appends it to the list, which owns it from then on. Names that do not fit are
// cut and logged, not refused. Accounts are not checked for duplicates; look-ups return the
// earliest match.
USER* CMJ16::AddUser(const char* account, const char* nickname, int kind) {
    auto* user = static_cast<USER*>(CreateObject(OBJ_USER));
    if (!user) {
        ClientLogPrintf("CMJ16::AddUser(%s): CreateObject fail!", account ? account : "");
        return nullptr;
    }
    if (!user->SetAccount(account))
        ClientLogPrintf("CMJ16::AddUser: account of %zu bytes cut to %zu", std::strlen(account),
                        std::strlen(user->szAccount));
    if (!user->SetNickname(nickname))
        ClientLogPrintf("CMJ16::AddUser(%s): nickname of %zu bytes cut to %zu", user->szAccount,
                        std::strlen(nickname), std::strlen(user->szNickname));
    user->nKind = static_cast<int16_t>(kind);
    try {
        user->vAvatarLayer.Alloc_(100);
        for (PICTURE* picture : {&user->picCharacter, &user->picPhoto})
            picture->nFrameCount = 1;
        m_vUserList.items.push_back(user);
    } catch (...) {
        // If filling or appending throws, the user is not in the list and nobody else would free
        // it, so it is freed here before the exception goes on.
        HandleUserObjectFreeCallback(user);
        throw;
    }
    return user;
}

// Removes the first user with this account and returns 1, or 0 if there is none. The entry leaves
// the list before the object is freed, so the list never holds a dangling pointer. Pointers from
// QueryUser are invalid afterwards.
int CMJ16::RemoveUser(const char* account) {
    auto& items = m_vUserList.items;
    for (size_t i = 0; i < items.size(); ++i) {
        USER* user = UserAt(m_vUserList, i);
        if (!SameText(user->szAccount, account))
            continue;
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
        HandleUserObjectFreeCallback(user);
        return 1;
    }
    return 0;
}

void CMJ16::ClearUserList() {
    auto& items = m_vUserList.items;
    // Taken out of the list first, so a free that logs finds no half-freed user there.
    std::vector<void*> users;
    users.swap(items);
    for (void* user : users)
        HandleUserObjectFreeCallback(user);
}

const char* CMJ16::GetMyAccount() {
    return m_szMyAccount.c_str();
}

const char* CMJ16::GetChiefAccount() {
    return m_szChief.c_str();
}

int CMJ16::GetPlayerType() {
    return m_nPlayerType;
}

// The flag is kept in 16 bits; its sign carries over.
int CMJ16::IsPrivateGame() {
    return static_cast<int>(g_GameSetting.nPrivateGame);
}

int CMJ16::GetRoundWind() {
    return m_nRoundWind;
}

int CMJ16::IsMyTurn() {
    // A client that has no seat never has the turn, even while nobody has it.
    int seat = QuerySeat(m_szMyAccount.c_str());
    return seat >= 0 && seat == m_nTurnSeat ? 1 : 0;
}

int CMJ16::IsGameInProgress() {
    return m_bGameStarted == 1 && m_nPlayerType == 0 ? 1 : 0;
}

// A sequence of -1 marks a player without a place at the table. One such seat, or fewer than four
// players, gives 0.
int CMJ16::IsAllSeatArranged() {
    if (m_vPlayer.Size_() < SEAT_COUNT)
        return 0;
    for (int seat = 0; seat < SEAT_COUNT; ++seat)
        if (m_vPlayer[seat].nSequence == -1)
            return 0;
    return 1;
}

// Gives 1 once round, seats, wall, melds and hands have arrived. The bitwise & relies on the flags
// being 0 or 1.
int CMJ16::IsGameStateSynchronized() {
    // The flowers come with the other state messages but do not gate the table.
    return m_bRoundArrived & m_bSeatArrived & m_bStockpileArrived & m_bSuitArrived & m_bHandArrived;
}

// Each seat must be taken, its account listed, and that user's record filled. One missing user or
// empty record gives 0, so it can be asked again as records arrive.
int CMJ16::IsAllUserRecordArrivied() {
    if (m_vPlayer.Size_() < SEAT_COUNT)
        return 0;
    for (int seat = 0; seat < SEAT_COUNT; ++seat) {
        const PLAYER& player = m_vPlayer[seat];
        if (player.bEmpty != 0)
            return 0;
        USER* user = QueryUser(player.strAccount.c_str());
        if (!user || user->vRecord.Size_() == 0)
            return 0;
    }
    return 1;
}
