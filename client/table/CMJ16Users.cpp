// Who is at the table: the player list, joins and leaves, each user's record and
// medals, and the own quests with their rewards.
#include <cstring>
#include <string>
#include <vector>

#include "Amounts.h"
#include "CMJ16.h"
#include "ClientLog.h"
#include "GameProtocol.h"
#include "GameSetting.h"
#include "GuiPictures.h"
#include "HandleTable.h"
#include "IServiceClient.h"
#include "MessageReader.h"
#include "TableNotices.h"
#include "USER.h"

// Only the first nQuestRewardCount entries are valid. OnQuestInfo starts the list again for each
// line it has read whole.
QUEST_REWARD vQuestReward[QUEST_REWARD_CAPACITY];
int nQuestRewardCount = 0;
int nLicenseLevel = 0;

namespace {

constexpr int kSeats = 4;
// Entries are indexed directly by the server's keys 1 to 33, which is why there are 34; entry 0 is
// never requested.
constexpr int kRecordSize = 34;
// The character that marks a user nobody is told about.
constexpr int kSilentCharacter = 98;
constexpr int kLicenseLevels = 27;

enum UserKind : int { KIND_PLAYER = 0, KIND_OBSERVER = 1, KIND_BOT = 2 };

// One user as read from the player list, kept apart from the real users until the whole line has
// been read.
struct Listed {
    std::string account;
    std::string nickname;
};

// Gives 0 for a missing user, an empty record or a key outside it, so callers need no checks of
// their own.
int RecordValue(const USER* user, int key) {
    return user && key >= 0 && key < user->vRecord.Size_() ? user->vRecord.Data_()[key] : 0;
}

// Tells that the record has entries, not that the server sent them: a record set up by ZeroRecord
// counts too.
bool RecordFilled(const USER* user) {
    return user && user->vRecord.Size_() > 0;
}

void ZeroRecord(USER* user) {
    user->vRecord.Alloc_(kRecordSize);
}

// Amounts come from the server and a plain signed addition could overflow, which is undefined in
// C++, so the sum goes through SaturatedSum.
void AddAmount(int& total, int value) {
    total = SaturatedSum(total, value);
}

// Once the list is full, further rewards are dropped silently instead of being written past its
// end.
void AddReward(int quest, int kind, int value) {
    if (nQuestRewardCount >= QUEST_REWARD_CAPACITY)
        return;
    vQuestReward[nQuestRewardCount++] = QUEST_REWARD{quest, kind, value};
}

} // namespace

// Sends two requests: one for the user, and one for the record that names the number of keys, 33,
// followed by the keys 1 to 33 themselves.
void CMJ16::QueryRecordFromServer(const char* account) {
    if (!account)
        return;
    SendLine("%d %d %s", SESSION_DATA, CS_QUERYUSER, account);
    char line[MESSAGE_LINE_SIZE];
    int length = FormatMessage(line, sizeof line, "%d %d %s %d", SESSION_DATA, CS_QUERYRECORD, account,
                               kRecordSize - 1);
    // A length of 0 or less ends the loop and also suppresses the write below, so a list of keys
    // that could not be completed is not sent.
    for (int key = 1; key < kRecordSize && length > 0; ++key)
        length = AppendMessage(line, sizeof line, length, " %d", key);
    if (length > 0)
        WriteMessage(line, length);
}

// Accounts are the users' keys: one that does not fit the record is refused
// rather than cut into another user's account.
static std::string ReadAccount(MessageReader& reader) {
    std::string account = reader.RequireString("account");
    // A length equal to TEXT_SIZE is refused too, because the terminator needs a byte of its own.
    if (account.size() >= static_cast<size_t>(USER::TEXT_SIZE)) {
        std::string field = "account of " + std::to_string(account.size()) + " bytes";
        reader.Fail(field.c_str());
    }
    return account;
}

// Works in three stages: read and check the line, find the viewer's index k, then replace the user
// list and fill the seats. All refusals belong before ClearUserList, since nothing restores the
// old list after it.
bool CMJ16::OnPlayerList(MessageReader& reader) {
    // A count that is negative or no number would empty the list the seats rely on.
    int counts[3];
    for (int& count : counts) {
        count = reader.Number("count");
        if (count < 0)
            reader.Fail("count");
    }
    // One seat per player; every user takes two tokens.
    if (counts[0] > kSeats)
        reader.Fail("player count");
    // The sum is widened to long long because three large int counts could overflow. Counts of 4,
    // 2 and 1 need at least 14 tokens to be left.
    if ((static_cast<long long>(counts[0]) + counts[1] + counts[2]) * 2 > reader.TokensLeft())
        reader.Fail("count");
    // Read whole before anything changes, so a bad entry leaves the old list.
    std::vector<Listed> listed[3];
    for (int kind = 0; kind < 3; ++kind)
        for (int i = 0; i < counts[kind]; ++i) {
            Listed entry;
            entry.account = ReadAccount(reader);
            entry.nickname = reader.RequireString("nickname");
            listed[kind].push_back(std::move(entry));
        }
    // The seating needs the viewer among the players; without it the line changes nothing.
    int k = -1;
    // The server lists players in its own order, so the viewer's index is needed to turn that
    // order into seats relative to the viewer.
    for (size_t i = 0; i < listed[KIND_PLAYER].size(); ++i)
        if (listed[KIND_PLAYER][i].account == m_szViewAccount.c_str()) {
            k = static_cast<int>(i);
            break;
        }
    // Once all seats are arranged, a new list refreshes the users but leaves the players' seats as
    // they are, and the viewer need not be in it.
    const bool seating = IsAllSeatArranged() != 1;
    if (seating && k < 0) {
        ClientLogPrintf("CMJ16::MessageEvent: SC_PLAYERLIST %s not found in list", m_szViewAccount.c_str());
        return false;
    }

    ClearUserList();
    for (const Listed& entry : listed[KIND_PLAYER]) {
        // A record is requested only for a user that was really added; the answer is handled in
        // OnUserRecord.
        if (AddUser(entry.account.c_str(), entry.nickname.c_str(), KIND_PLAYER))
            QueryRecordFromServer(entry.account.c_str());
    }
    if (seating) {
        for (size_t i = 0; i < listed[KIND_PLAYER].size(); ++i) {
            // Rotates the list so that the viewer gets seat 0. With k = 2, index 2 gives 0, index
            // 3 gives 1 and index 0 gives (0 - 2 + 4) % 4 = 2. Adding kSeats keeps the left side
            // of % from going negative, which would give a negative seat.
            int seat = (static_cast<int>(i) - k + kSeats) % kSeats;
            USER* user = QueryUser(listed[KIND_PLAYER][i].account.c_str());
            if (!user)
                continue;
            PLAYER* player = QueryPlayer(seat);
            player->bEmpty = 0;
            player->strAccount = user->szAccount;
            player->strNickname = user->szNickname;
        }
    }
    for (const Listed& entry : listed[KIND_OBSERVER])
        if (AddUser(entry.account.c_str(), entry.nickname.c_str(), KIND_OBSERVER))
            QueryRecordFromServer(entry.account.c_str());
    // Bots come after the players because they take whatever seats are still empty; seating them
    // earlier could occupy a place that a player's rotation needs.
    for (const Listed& entry : listed[KIND_BOT]) {
        USER* user = AddUser(entry.account.c_str(), entry.nickname.c_str(), KIND_BOT);
        if (!user)
            continue;
        QueryRecordFromServer(entry.account.c_str());
        int seat = QueryEmptySeat();
        if (seat == -1) {
            ClientLogPrintf("CMJ16::MessageEvent: SC_PLAYERLIST error on no seat for bot!!");
            // The bot stays in the user list, only without a seat, and the remaining bots are
            // still handled.
            continue;
        }
        PLAYER* player = QueryPlayer(seat);
        player->bEmpty = 0;
        player->strAccount = user->szAccount;
        player->strNickname = user->szNickname;
    }
    return true;
}

// Adds the user if it is unknown, then seats it if it is a player or a bot. A user already listed
// is not added again and its record is not requested again.
bool CMJ16::OnPlayerJoin(MessageReader& reader) {
    std::string account = ReadAccount(reader);
    std::string nickname = reader.RequireString("nickname");
    int kind = reader.Int();
    USER* user = QueryUser(account.c_str());
    if (!user) {
        user = AddUser(account.c_str(), nickname.c_str(), kind);
        if (!user)
            return false;
        if (kind == KIND_PLAYER || kind == KIND_OBSERVER)
            QueryRecordFromServer(account.c_str());
        else if (kind == KIND_BOT)
            ZeroRecord(user);
    }
    // Observers are listed but take no seat, so they are finished here.
    if (kind != KIND_PLAYER && kind != KIND_BOT)
        return true;
    // A player who already holds a seat keeps it; without this test a repeated join would take a
    // second one.
    if (kind == KIND_PLAYER && QuerySeat(account.c_str()) != -1)
        return true;
    int seat = QueryEmptySeat();
    if (seat == -1) {
        ClientLogPrintf("CMJ16::MessageEvent: SC_PLAYERJOIN %s %s cann't find avaible seat!",
                        kind == KIND_PLAYER ? "GAMER" : "BOT", account.c_str());
        return false;
    }
    PLAYER* player = QueryPlayer(seat);
    player->bEmpty = 0;
    player->strAccount = user->szAccount;
    player->strNickname = user->szNickname;
    // No record is requested for a bot here, so no answer would open its panel later. A player's
    // panel is opened by OnUserRecord when the record arrives.
    if (kind == KIND_BOT) {
        UpdatePersonalInformation(seat);
        NotifyObject(player->pPersonalInfoDlg, TN_PANEL_OPEN);
    }
    return true;
}

// The picture of a user's character, replacing the one it had. False when no
// handle could hold it.
static bool SetCharacterPicture(IServiceClient* service, USER* user, tGraphic picture) {
    // No picture counts as success and leaves the present one in place; OnUserRecord relies on
    // this and tests the picture again itself.
    if (!picture)
        return true;
    // The new picture is held before the old one is released, so a failure here leaves the user's
    // picture untouched.
    Handle__ held = guiHoldPicture(service, picture);
    if (!IsValidHandle(held))
        return false;
    // Must come before hGraphic is overwritten, as the old handle would be lost otherwise.
    guiReleasePicture(&user->picCharacter.hGraphic);
    PICTURE& pic = user->picCharacter;
    pic.hGraphic = held;
    pic.nX = 0;
    pic.nY = 0;
    pic.nWidth = service->GraphicWidth(picture);
    pic.nHeight = service->GraphicHeight(picture);
    pic.nFrameCount = 1;
    return true;
}

// Handles two cases: a user who goes for good has the seat cleared and is removed, while one who
// stays is only marked as left and shown with another picture.
bool CMJ16::OnPlayerLeave(MessageReader& reader) {
    std::string account = reader.RequireString("account");
    // Bytes before the terminator mean the user stays seated.
    bool stays = reader.BytesRemain();
    USER* user = QueryUser(account.c_str());
    if (!user) {
        ClientLogPrintf("User not found!");
        return false;
    }
    if (!RecordFilled(user))
        ClientLogPrintf("CMJ16::MessageEvent: SC_PLAYERLEAVE pUser->vRecord.Size_()=%d",
                        user->vRecord.Size_());
    user->bAccepted = 0;
    user->bLeft = 1;
    int seat = QuerySeat(account.c_str());
    if (seat != -1) {
        if (!stays) {
            // The panel is fetched before ClearPlayer empties the seat, so that the close notice
            // still has its target.
            CGObject* panel = QueryPlayer(seat)->pPersonalInfoDlg;
            ClearPlayer(seat);
            NotifyObject(panel, TN_PANEL_CLOSE);
        } else {
            if (!SetCharacterPicture(m_pIService, user, m_pIService->CreateCharacterGraphic(0, 0))) {
                ClientLogPrintf("CMJ16::MessageEvent: SC_PLAYERLEAVE CreateHandle fail!");
                return false;
            }
            UpdatePersonalAvatar(seat);
        }
    }
    if (account == m_szMyAccount.c_str())
        SendLine("%d %d %s", SESSION_DATA, CS_CHAT, "why ?");
    // Only the chief of a private game keeps candidates up to date, and only when another player
    // leaves; observers, bots and the own departure do not matter here.
    if (g_GameSetting.nPrivateGame == 1 && m_szChief == m_szMyAccount &&
        !(account == m_szMyAccount.c_str()) && user->nKind == KIND_PLAYER)
        RebuildCandidates();
    // The history line needs the nickname and the record, so it has to be written before
    // RemoveUser. A user whose record is empty leaves without a line.
    if (RecordFilled(user) && RecordValue(user, 21) != kSilentCharacter)
        AddBracketedHistory(RCText(77), RCFormat(76, {user->szNickname}), 255, 255, 255);
    // Comes last because user is still used by the steps above.
    if (!stays)
        RemoveUser(account.c_str());
    return true;
}

// Stores the record first, then applies the chief's duties, and after that builds picture, panel
// and history line from the stored values. The later steps read entries 21, 22 and 29, so the
// order matters.
bool CMJ16::OnUserRecord(MessageReader& reader) {
    std::string account = reader.RequireString("account");
    USER* user = QueryUser(account.c_str());
    if (!user) {
        ClientLogPrintf("CMJ16::MessageEvent: SC_USERRECORD user not in list");
        return false;
    }
    bool chief = m_szChief == m_szMyAccount;
    int status = reader.Int();
    // A failed query still leaves a record behind, so RecordFilled can hold for this user, and the
    // rank gets a fixed text.
    if (status != 0) {
        ZeroRecord(user);
        user->strRank = RCText(3).c_str();
    } else {
        int n = reader.Count(kRecordSize, 1, "count");
        bool kicked = false;
        if (n > 0) {
            // Read whole before the record changes: a short line keeps the old one.
            int values[kRecordSize] = {};
            std::string rank;
            for (int i = 0; i < n; ++i) {
                int key = reader.Int();
                // The ranges keep values[key] inside its 34 entries. Key 32 is the exception that
                // carries text: the pairs "21 5 32 Gold" set values[21] to 5 and rank to Gold.
                if ((key >= 1 && key <= 31) || key == 33)
                    values[key] = reader.Int();
                else if (key == 32) {
                    std::string text = reader.String();
                    if (!text.empty())
                        rank = text;
                }
            }
            ZeroRecord(user);
            std::memcpy(user->vRecord.Data_(), values, sizeof values);
            // An absent or empty rank keeps the one the user already has.
            if (!rank.empty())
                user->strRank = rank.c_str();
            if (chief) {
                // The rogue list holds names as text, so entry 22 is turned into decimal text for
                // the comparison; 123 matches only the name "123".
                std::string id = std::to_string(values[22]);
                int rogues = m_pIService->GetRogueCount();
                for (int i = 0; i < rogues && !kicked; ++i) {
                    char name[MESSAGE_LINE_SIZE] = {};
                    m_pIService->GetRogue(i, name, sizeof name);
                    // Ends the text even if the call filled the whole buffer.
                    name[sizeof name - 1] = '\0';
                    if (name[0] && id == name) {
                        KickUser(account.c_str());
                        kicked = true;
                    }
                }
            }
        }
        // A user just kicked must not become a candidate or set off the start rule. A count of 0
        // does get here, with the record unchanged.
        if (!kicked) {
            if (g_GameSetting.nPrivateGame == 1 && chief)
                RebuildCandidates();
            ApplyStartRule();
        }
    }

    // Both values are 0 while the record is still empty.
    int character = RecordValue(user, 21);
    int userId = RecordValue(user, 22);
    tGraphic face = m_pIService->CreateCharacterGraphic(character, RecordValue(user, 29));
    if (!SetCharacterPicture(m_pIService, user, face)) {
        ClientLogPrintf("CMJ16::MessageEvent: SC_USERRECORD CreateHandle fail!");
        return false;
    }
    // Without a character picture the user keeps the picture it shows.
    if (face)
        user->nPictureKind = 0;
    int state = 0;
    if (tGraphic photo = m_pIService->CreatePhotoGraphic(userId, &state)) {
        // Only state 1 passes the photo on to OnPhotoGraphicReceived; in any other state it is
        // released here if the service supplies a callback for that.
        if (state == 1) {
            OnPhotoGraphicReceived(userId, photo);
        } else if (GraphicFreeFn release = m_pIService->GraphicFreeCallback()) {
            // Only a finished photo is handed over; the later answer brings it again.
            release(photo);
        }
    }
    m_pIService->QueryAvatarGraphic(userId);

    int seat = QuerySeat(account.c_str());
    if (seat != -1) {
        UpdatePersonalInformation(seat);
        // For the silent character only the own panel at seat 0 is opened. At other seats the
        // information is updated but no open notice is sent.
        if (character == kSilentCharacter) {
            if (seat == 0)
                NotifyObject(QueryPlayer(0)->pPersonalInfoDlg, TN_PANEL_OPEN);
            ActivateWaitJoining();
        } else {
            NotifyObject(QueryPlayer(seat)->pPersonalInfoDlg, TN_PANEL_OPEN);
        }
    }
    if (RecordFilled(user) && character != kSilentCharacter) {
        // Both kinds share text 237; a player leaves its second place empty, while an observer has
        // text 238 put there.
        if (user->nKind == KIND_PLAYER)
            AddBracketedHistory(RCText(77), RCFormat(237, {user->szNickname, ""}), 255, 255, 255);
        else if (user->nKind == KIND_OBSERVER)
            AddBracketedHistory(RCText(77), RCFormat(237, {user->szNickname, RCText(238).c_str()}), 255, 255,
                                255);
    }
    return true;
}

bool CMJ16::OnUserMedal(MessageReader& reader) {
    std::string account = reader.RequireString("account");
    USER* user = QueryUser(account.c_str());
    if (!user) {
        ClientLogPrintf("CMJ16::MessageEvent: SC_USERMEDAL user not in list");
        return false;
    }
    int status = reader.Int();
    if (status != 0) {
        ClientLogPrintf("CMJ16::MessageEvent: SC_USERMEDAL query result is %d", status);
        return false;
    }
    int n = reader.Count(MESSAGE_LINE_SIZE, 1, "count");
    // An empty list keeps the medals already known; only a positive count replaces them.
    if (n <= 0)
        return true;
    user->vMedal.items.clear();
    for (int i = 0; i < n; ++i)
        user->vMedal.items.push_back(reader.Int());
    return true;
}

// Reads all entries into local lists first and applies them afterwards, one account at a time:
// rank, license level, items, and then the panel.
bool CMJ16::OnQuestInfo(MessageReader& reader) {
    static constexpr const char* kPopFail = "SESSION_DATA SC_QUEST_INFO PopString fail!";
    struct Item {
        int quest, kind, value;
    };
    struct Entry {
        std::string account, title;
        int levelUp;
        std::vector<Item> items;
    };
    // Read whole first: an entry without its account or title drops the line unchanged.
    std::vector<Entry> entries;
    // An entry takes at least its account, flag, title and item count.
    int n = reader.Count(MESSAGE_LINE_SIZE, 4, "count");
    for (int e = 0; e < n; ++e) {
        Entry entry;
        entry.account = reader.String();
        if (entry.account.empty())
            reader.FailText(kPopFail);
        entry.levelUp = reader.Int();
        entry.title = reader.String();
        if (entry.title.empty())
            reader.FailText(kPopFail);
        // A quest item takes five tokens.
        int m = reader.Count(MESSAGE_LINE_SIZE, 5, "quest count");
        for (int item = 0; item < m; ++item) {
            Item read;
            read.quest = reader.Int();
            read.kind = reader.Int();
            read.value = reader.Int();
            entry.items.push_back(read);
            // The two texts are read to move past them and to check that they are there; neither
            // is stored.
            std::string first = reader.String();
            std::string second = reader.String();
            if (first.empty() || second.empty()) {
                ClientLogPrintf("CMJ16::MessageEvent: %s", kPopFail);
                break;
            }
        }
        entries.push_back(std::move(entry));
    }

    // Cleared only after the whole line has been read, so a line that is dropped keeps the earlier
    // rewards.
    nQuestRewardCount = 0;
    for (const Entry& entry : entries) {
        const std::string& account = entry.account;
        int seat = QuerySeat(account.c_str());
        if (seat == -1)
            ClientLogPrintf("CMJ16::MessageEvent: SESSION_DATA SC_QUEST_INFO QuerySeat fail!");
        PLAYER* player = QueryPlayer(seat);
        bool own = account == m_szMyAccount.c_str();
        // The seat's user: a listed user without a seat keeps its rank, money and medals.
        USER* user = seat == -1 ? nullptr : QueryUser(player->strAccount.c_str());
        if (RecordFilled(user)) {
            user->strRank = entry.title.c_str();
            UpdatePersonalRank(seat);
        }
        // The own license level is the position of the title among texts 319 to 345: a title equal
        // to text 321 gives level 2. A title that matches none leaves the level as it was.
        if (own)
            for (int k = 0; k < kLicenseLevels; ++k)
                if (entry.title == RCText(319 + k)) {
                    nLicenseLevel = k;
                    break;
                }
        for (const Item& item : entry.items) {
            // The own rewards are stored with the kind lowered by one, so kinds 1, 2 and 3 become
            // 0, 1 and 2. Kind 1 also adds to record entry 1 and to the money won, kind 2 adds a
            // medal, and kind 3 changes nothing but the reward list.
            switch (item.kind) {
            case 1:
                if (own)
                    AddReward(item.quest, 0, item.value);
                // Entry 1 is indexed directly, so the record must have entries first.
                if (RecordFilled(user))
                    AddAmount(user->vRecord.Data_()[1], item.value);
                AddAmount(player->nMoneyWon, item.value);
                break;
            case 2:
                if (own)
                    AddReward(item.quest, 1, item.value);
                if (user)
                    user->vMedal.items.push_back(item.value);
                break;
            case 3:
                if (own)
                    AddReward(item.quest, 2, item.value);
                break;
            default:
                break;
            }
        }
        if (entry.levelUp == 1) {
            if (own)
                m_bLicenseLevelUp = 1;
            NotifyObject(player->pPersonalInfoDlg, TN_PANEL_LEVEL_UP);
        }
        // The panel is updated once per entry, after all its items, and so shows the final sums.
        // An account without a seat has no panel to update.
        if (seat != -1) {
            UpdatePersonalMoney(seat);
            UpdatePersonalMedal(seat);
            UpdatePersonalMedalArrow(seat);
        }
    }
    return true;
}
