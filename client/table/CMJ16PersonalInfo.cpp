// The four seat panels: made once while the table loads, filled from the seat's
// PLAYER and USER and the host's pictures and names. Which items show is decided
// here, word by word, in the seat's row of m_nPersonalInfoItem; the panel's own
// procedure applies the row (UpdatePersonalInfoItem) when it is open.
#include <algorithm>
#include <cstring>
#include <string>

#include "CGDialog.h"
#include "CGViewer.h"
#include "CMJ16.h"
#include "CMedalAnimation.h"
#include "ClientLog.h"
#include "DialogRegistry.h"
#include "GuiFocus.h"
#include "GuiPictures.h"
#include "GuiSendPost.h"
#include "GuiService.h"
#include "HandleTable.h"
#include "IServiceClient.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"
#include "PersonalInfoIds.h"
#include "SysError.h"
#include "TableNotices.h"
#include "TileCodes.h"
#include "USER.h"

namespace {

// Record keys the panels read.
constexpr int kKeyMoney = 1;
constexpr int kKeyWinStreak = 7;
constexpr int kKeyLossStreak = 9;
constexpr int kKeyGuild = 23;
constexpr int kKeyTrophy = 33;

// The room the host's medal description gets: {frame, ms} steps.
constexpr int kMedalStepCapacity = 256;
constexpr int kNameSize = 4096;
constexpr int kAvatarLayers = 100;

// Made in this order; a panel that cannot be made stops the rest.
struct PanelOfSeat {
    int seat;
    int id;
};
constexpr PanelOfSeat kPanels[4] = {{1, IDC_PERSONAL_INFO_IMMEDIATE_SUCCESSOR},
                                    {2, IDC_PERSONAL_INFO_OPPOSITION},
                                    {3, IDC_PERSONAL_INFO_PREDECESSOR},
                                    {0, IDC_PERSONAL_INFO_MY_OWN}};

// The words of a row.
enum PanelWord : int {
    // Each value is an index into the seat's row. Medal slot j uses W_MEDAL1 + j, so slots 0 to 3
    // take words 10 to 13; a fifth slot would write into W_TOKEN_COUNT at 14.
    W_RANK = 0,
    W_NICKNAME = 1,
    W_MONEY = 2,
    W_AVATAR = 3,
    W_BANKER = 4,
    W_CHIEF = 5,
    W_MEDAL_LEFT = 6,
    W_MEDAL_RIGHT = 7,
    W_WIND = 8,
    W_BANKER_COUNT = 9,
    W_MEDAL1 = 10,
    W_TOKEN_COUNT = 14,
    W_PAUSE = 15,
    W_GUILD = 16,
    W_TROPHY = 17,
};

// The order the row is applied in, before and after the medal slots.
struct WordItem {
    int word;
    int item;
};
constexpr WordItem kFirstItems[] = {{W_RANK, IDC_TEXT_RANK},
                                    {W_NICKNAME, IDC_TEXT_NICKNAME},
                                    {W_MONEY, IDC_TEXT_MONEY},
                                    {W_WIND, IDC_ANIMATION_WIND},
                                    {W_AVATAR, IDC_VIEWER_AVATAR},
                                    {W_BANKER, IDC_STATIC_BANKER},
                                    {W_CHIEF, IDC_STATIC_CHIEF},
                                    {W_MEDAL_LEFT, IDC_PUSHBUTTON_MEDAL_LEFT},
                                    {W_MEDAL_RIGHT, IDC_PUSHBUTTON_MEDAL_RIGHT},
                                    {W_BANKER_COUNT, IDC_TEXT_BANKER_COUNT}};
constexpr WordItem kLastItems[] = {{W_TOKEN_COUNT, IDC_TEXT_TOKEN_COUNT},
                                   {W_PAUSE, IDC_STATIC_PAUSE},
                                   {W_GUILD, IDC_STATIC_GUILD},
                                   {W_TROPHY, IDC_STATIC_GUILD_TROPHY}};

// Null matches nothing, not even another null.
bool SameText(const char* a, const char* b) {
    return a && b && std::strcmp(a, b) == 0;
}

// The visibility rows exist for the four seats only.
bool BadSeat(int seat) {
    return seat < 0 || seat > 3;
}

// A null user, a key outside the record and a stored 0 all give 0, so callers cannot tell them
// apart by the result.
int RecordValue(const USER* user, int key) {
    return user && key >= 0 && key < user->vRecord.Size_() ? user->vRecord[key] : 0;
}

// The handle table frees with the object alone; every host picture goes back
// through the same function, kept here once.
GraphicFreeFn g_pfnHostFree = nullptr;
void FreeHostPicture(void* picture) {
    if (g_pfnHostFree)
        g_pfnHostFree(static_cast<tGraphic>(picture));
}

void SetItemText(CGObject* item, const char* text) {
    guiSendMessage(item, GUIM_SETTEXT, 0, guiPtrL(text ? text : ""));
}

// A host picture attached to a new handle, each failure logged with the caller's
// own lines; the null handle when any step failed (nothing is left behind).
struct PictureLines {
    // createHandle and setHandle are printed as plain text, but noPicture is itself the format: it
    // needs one %d, for the id.
    const char* createHandle;
    const char* noPicture; // null: a missing picture is not logged
    const char* setHandle;
};
// Success gives the caller a handle that owns the picture, to be passed on to GiveGraphic. The
// handle is made before the picture, so a failure there leaves no picture to free.
Handle__ HoldHostPicture(IServiceClient* service, tGraphic (IServiceClient::*make)(int), int id,
                         const PictureLines& lines) {
    Handle__ held = CreateHandle();
    if (!IsValidHandle(held)) {
        ClientLogPrintf("%s", lines.createHandle);
        return NULL_HANDLE;
    }
    tGraphic picture = (service->*make)(id);
    if (!picture) {
        ReleaseHandle(held);
        if (lines.noPicture)
            ClientLogPrintf(lines.noPicture, id);
        return NULL_HANDLE;
    }
    // Must be set before the handle takes the picture, because FreeHostPicture gets only the
    // picture and looks up the host's function here.
    g_pfnHostFree = service->GraphicFreeCallback();
    if (SetHandleData(held, picture, &FreeHostPicture) & HANDLE_ERROR) {
        // The handle did not take the picture, so the two are let go separately. This relies on a
        // failed SetHandleData keeping no claim on the picture, which would otherwise be freed
        // twice.
        ReleaseHandle(held);
        if (g_pfnHostFree)
            g_pfnHostFree(picture);
        ClientLogPrintf("%s", lines.setHandle);
        return NULL_HANDLE;
    }
    return held;
}

// The item's graphic becomes `held`; the one it had is let go.
void GiveGraphic(CGObject* item, Handle__ held) {
    // NULL_HANDLE as `held` clears the item and still releases what it had. The item itself must
    // not be null.
    Handle__ old = item->SetGraphic(held);
    if (IsValidHandle(old))
        ReleaseHandle(old);
}

} // namespace

// A panel needs a registry entry for its procedure; a missing entry and a failed creation end
// alike, with 0. Panels made before that stay stored in their seats' PLAYER.
int CMJ16::LoadPersonalInformation() {
    for (const PanelOfSeat& row : kPanels) {
        const DialogDescription* entry = FindDialog(row.id);
        CGObject* panel = entry ? guiCreateDialog(row.id, this, entry->pfnProc) : nullptr;
        if (!panel) {
            ClientLogPrintf("CMJ16::LoadPersonalInformation: guiCreateDialog(%d) fail!", row.id);
            return 0;
        }
        QueryPlayer(row.seat)->pPersonalInfoDlg = panel;
    }
    return 1;
}

// Compares with the text on the panels, not with the user list, so a seat is found by what was
// last written there. The lowest matching seat wins; -1 stands for no match or a null name.
int CMJ16::QuerySeatOnPersonalInfo(const char* nickname) {
    if (!nickname)
        return -1;
    for (int seat = 0; seat < 4; ++seat) {
        char text[kNameSize] = "";
        CGObject* item = guiGetDlgItem(QueryPlayer(seat)->pPersonalInfoDlg, IDC_TEXT_NICKNAME);
        if (!item)
            continue;
        guiSendMessage(item, GUIM_GETTEXT, sizeof text, guiPtrL(text));
        // The last byte is set to zero whatever the item wrote, so strcmp stops inside the buffer.
        text[sizeof text - 1] = '\0';
        if (std::strcmp(text, nickname) == 0)
            return seat;
    }
    return -1;
}

// Fills the items and the row; showing them is left to UpdatePersonalInfoItem. An empty seat, or
// an account missing from the user list, returns with the row as it was.
void CMJ16::UpdatePersonalInformation(int seat) {
    if (BadSeat(seat))
        return;
    PLAYER* player = QueryPlayer(seat);
    if (player->bEmpty == 1)
        return;
    if (!QueryUser(player->strAccount.c_str())) {
        ClientLogPrintf("CMJ16::UpdatePersonalInformation: player %s in seat %d not in user list",
                        player->strAccount.c_str(), seat);
        return;
    }
    UpdatePersonalAvatar(seat);
    UpdatePersonalRank(seat);
    UpdatePersonalNickName(seat);
    UpdatePersonalMoney(seat);
    UpdatePersonalMedal(seat);
    UpdatePersonalBankerMark(seat);
    UpdatePersonalChiefMark(seat);
    UpdatePersonalWindMark(seat);
    UpdatePersonalMedalArrow(seat);
    UpdatePersonalGuild(seat);
    UpdatePersonalGuildTrophy(seat);
}

// Only a word of exactly 1 shows its item; any other value hides it. The medal slots are handled
// apart because they are objects kept in PLAYER, not items looked up by id.
void CMJ16::UpdatePersonalInfoItem(CGObject* panel, int seat) {
    if (!panel || seat < 0 || seat > 3)
        return;
    const int* row = m_nPersonalInfoItem[seat];
    for (const WordItem& w : kFirstItems)
        guiShowWindow(guiGetDlgItem(panel, w.item), row[w.word] == 1 ? 1 : 0);
    PLAYER* player = QueryPlayer(seat);
    const int slots = std::min(PLAYER_MEDAL_SLOT_COUNT, player->vMedalAnimation.Size_());
    for (int j = 0; j < slots; ++j)
        guiShowWindow(player->vMedalAnimation[j], row[W_MEDAL1 + j] == 1 ? 1 : 0);
    for (const WordItem& w : kLastItems)
        guiShowWindow(guiGetDlgItem(panel, w.item), row[w.word] == 1 ? 1 : 0);
}

// The avatar's word is 0 while the work runs and becomes 1 only near the end, so an unknown
// account or the exception thrown below leaves it marked as hidden.
void CMJ16::UpdatePersonalAvatar(int seat) {
    if (BadSeat(seat))
        return;
    char line[64];
    std::snprintf(line, sizeof line, "CMJ16::UpdatePersonalAvatar(%d) begin", seat);
    if (m_pIService)
        m_pIService->TraceMessage(line);
    PLAYER* player = QueryPlayer(seat);
    m_nPersonalInfoItem[seat][W_AVATAR] = 0;
    USER* user = QueryUser(player->strAccount.c_str());
    if (!user)
        return;
    auto* viewer = dynamic_cast<CGViewer*>(guiGetDlgItem(player->pPersonalInfoDlg, IDC_VIEWER_AVATAR));
    if (viewer) {
        // The layers are listed before DetachAll, because afterwards the viewer no longer gives
        // them out and they could not be deleted.
        std::vector<CGObject*> attached;
        for (int i = 0; i < viewer->GetCount(); ++i)
            attached.push_back(viewer->GetItem(i));
        viewer->DetachAll();
        for (CGObject* layer : attached)
            DeleteGraphicObject(layer);
    }
    // A user who has left is drawn with picCharacter, whatever picture kind is set. Otherwise 1
    // stands for the stacked layers, 2 for picPhoto and any other value for picCharacter.
    const int kind = user->bLeft == 1 ? 0 : user->nPictureKind;
    if (viewer && kind == 1) {
        // Layer positions are made relative to the frame's corner: with x0 = 100, a layer at nX =
        // 120 is placed at 20. Without a service the corner stays at 0, 0 and positions pass
        // unchanged.
        int x0 = 0, y0 = 0;
        if (m_pIService)
            m_pIService->GetAvatarFrame(&x0, &y0, nullptr, nullptr);
        const int layers = std::min(kAvatarLayers, user->vAvatarLayer.Size_());
        for (int n = 0; n < layers; ++n) {
            const PICTURE& picture = user->vAvatarLayer[n];
            // A layer without a valid picture is skipped, but n still counts it, so the layers
            // after it keep their own numbers.
            if (!IsValidHandle(picture.hGraphic))
                continue;
            if (!AttachAvatarLayer(viewer, picture, n, picture.nX - x0, picture.nY - y0))
                ClientLogPrintf("Memory allocate fail!");
        }
    } else if (viewer) {
        const PICTURE& picture = kind == 2 ? user->picPhoto : user->picCharacter;
        const int id = kind == 2 ? 2 : user->nPictureKind;
        if (IsValidHandle(picture.hGraphic) &&
            !AttachAvatarLayer(viewer, picture, id, picture.nX, picture.nY))
            throw SysError("Memory allocate fail!");
    }
    // Reached also when the viewer is missing or the picture handle is invalid: the word says that
    // the user is known, not that a picture is there.
    m_nPersonalInfoItem[seat][W_AVATAR] = 1;
    std::snprintf(line, sizeof line, "CMJ16::UpdatePersonalAvatar(%d) end", seat);
    if (m_pIService)
        m_pIService->TraceMessage(line);
}

void CMJ16::UpdatePersonalRank(int seat) {
    if (BadSeat(seat))
        return;
    m_nPersonalInfoItem[seat][W_RANK] = 0;
    PLAYER* player = QueryPlayer(seat);
    USER* user = QueryUser(player->strAccount.c_str());
    if (!user)
        return;
    std::string count;
    if (user->vRecord.Size_() > 0) {
        // A streak counts from 2 up, and wins are looked at first: 3 wins give text 74 with 3,
        // while 1 win and 2 losses give text 75 with 2. Below 2 on both sides, `count` stays
        // empty.
        if (RecordValue(user, kKeyWinStreak) >= 2)
            count = RCFormat(74, {RecordValue(user, kKeyWinStreak)});
        else if (RecordValue(user, kKeyLossStreak) >= 2)
            count = RCFormat(75, {RecordValue(user, kKeyLossStreak)});
    } else {
        ClientLogPrintf("CMJ16::UpdatePersonalRank: pUser->vRecord.Size_()=%d", user->vRecord.Size_());
    }
    std::string ready;
    if (player->nReadyHand == 1)
        ready = "(" + RCText(39) + ")";
    else if (player->nReadyHand == 2)
        ready = "(" + RCText(40) + ")";
    const std::string line = std::string(user->strRank.c_str()) + " " + count + ready;
    SetItemText(guiGetDlgItem(player->pPersonalInfoDlg, IDC_TEXT_RANK), line.c_str());
    m_nPersonalInfoItem[seat][W_RANK] = 1;
}

void CMJ16::UpdatePersonalNickName(int seat) {
    if (BadSeat(seat))
        return;
    m_nPersonalInfoItem[seat][W_NICKNAME] = 0;
    PLAYER* player = QueryPlayer(seat);
    USER* user = QueryUser(player->strAccount.c_str());
    if (!user)
        return;
    SetItemText(guiGetDlgItem(player->pPersonalInfoDlg, IDC_TEXT_NICKNAME), user->szNickname);
    m_nPersonalInfoItem[seat][W_NICKNAME] = 1;
}

// `total` chooses only the first number: 1 takes the money in the user's record, anything else the
// player's nMoneyWon. The second is nScore either way. The user is needed only for 1, and without
// one the result is then an empty string.
std::string CMJ16::PersonalMoneyLine(int seat, int total) {
    if (BadSeat(seat))
        return {};
    PLAYER* player = QueryPlayer(seat);
    USER* user = QueryUser(player->strAccount.c_str());
    if (total == 1 && !user)
        return {};
    char first[32] = "", second[32] = "";
    FormatThousands(total == 1 ? RecordValue(user, kKeyMoney) : player->nMoneyWon, first, sizeof first);
    FormatThousands(player->nScore, second, sizeof second);
    return RCFormat(22, {first, second});
}

void CMJ16::UpdatePersonalMoney(int seat) {
    if (BadSeat(seat))
        return;
    m_nPersonalInfoItem[seat][W_MONEY] = 0;
    PLAYER* player = QueryPlayer(seat);
    if (!QueryUser(player->strAccount.c_str())) {
        ClientLogPrintf("CMJ16::UpdatePersonalMoney(%d): User not found!!", seat);
        return;
    }
    const std::string line = PersonalMoneyLine(seat, g_bMoneyDisplayTotal == 1 ? 1 : 0);
    SetItemText(guiGetDlgItem(player->pPersonalInfoDlg, IDC_TEXT_MONEY), line.c_str());
    m_nPersonalInfoItem[seat][W_MONEY] = 1;
}

// Works in two passes: the slots are emptied and their words cleared, then the medals of the
// current page are put in. A slot that drops out of the second pass thus stays blank and hidden,
// and keeps no medal from the page before.
void CMJ16::UpdatePersonalMedal(int seat) {
    if (BadSeat(seat))
        return;
    PLAYER* player = QueryPlayer(seat);
    USER* user = QueryUser(player->strAccount.c_str());
    if (!user) {
        ClientLogPrintf("CMJ16::UpdatePersonalMedal: player %s in seat %d not in user list",
                        player->strAccount.c_str(), seat);
        return;
    }
    const int slots = std::min(PLAYER_MEDAL_SLOT_COUNT, player->vMedalAnimation.Size_());
    for (int j = 0; j < PLAYER_MEDAL_SLOT_COUNT; ++j) {
        m_nPersonalInfoItem[seat][W_MEDAL1 + j] = 0;
        if (j >= slots)
            continue;
        if (CMedalAnimation* medal = player->vMedalAnimation[j]) {
            medal->Show(0);
            medal->SetText("");
            GiveGraphic(medal, NULL_HANDLE);
        }
    }
    const std::vector<int>& medals = user->vMedal.items;
    for (int j = 0; j < slots; ++j) {
        // nMedalPage is the index of the first medal shown, not a page number: at 4, slot 1 shows
        // medal 5. Slots past the end of the list are left empty.
        const long index = static_cast<long>(player->nMedalPage) + j;
        if (index < 0 || index >= static_cast<long>(medals.size()))
            continue;
        CMedalAnimation* medal = player->vMedalAnimation[j];
        const int id = medals[static_cast<size_t>(index)];
        char name[kNameSize] = "";
        if (!medal || !m_pIService)
            continue;
        m_pIService->GetMedalName(id, name, sizeof name);
        name[sizeof name - 1] = '\0';
        if (!name[0])
            continue;
        Handle__ held =
            HoldHostPicture(m_pIService, &IServiceClient::CreateMedalGraphic, id,
                            {"CMJ16::UpdatePresonalMedal: CreateHandle fail!",
                             "CMJ16::UpdatePersonalMedal: CMJService::CreateMedalGraphic(%d) fail!",
                             "CMJ16::UpdatePersonalMedal: SetHandleData fail!"});
        if (!IsValidHandle(held))
            continue;
        GiveGraphic(medal, held);
        tGraphic picture = guiPictureOf(held);
        const int width = m_pIService->GraphicWidth(picture), height = m_pIService->GraphicHeight(picture);
        int steps[kMedalStepCapacity * 2];
        // Prefilled with frame 0 for 1 ms: if the host fills in nothing, the count of 0 is raised
        // to 1 below and that one step is still valid.
        for (int s = 0; s < kMedalStepCapacity; ++s) {
            steps[2 * s] = 0;
            steps[2 * s + 1] = 1;
        }
        int frameWidth = 0, frameHeight = 0, count = 0;
        m_pIService->GetMedalInfo(id, &frameWidth, &frameHeight, steps, &count);
        // A missing frame size is replaced by the whole picture's, which then makes a single
        // frame.
        if (frameWidth <= 0)
            frameWidth = width;
        if (frameHeight <= 0)
            frameHeight = height;
        // The host's count is data: never past the room it was given.
        count = std::clamp(count, 1, kMedalStepCapacity);
        MEDALSTEP table[kMedalStepCapacity];
        for (int s = 0; s < count; ++s)
            table[s] = {steps[2 * s], steps[2 * s + 1]};
        // The frames lie side by side in the picture: 240 wide with frames of 60 gives 4, played
        // as 0 to 3. A picture narrower than one frame still counts as 1, and a frame width of 0
        // is kept out of the division.
        const int frames = frameWidth > 0 ? std::max(1, width / frameWidth) : 1;
        medal->SetWidth(frameWidth);
        medal->SetHeight(frameHeight);
        medal->SetFrameCount(frames);
        medal->SetFrameDelay(table, count);
        medal->Play(0, frames - 1, -1);
        medal->SetText(name);
        m_nPersonalInfoItem[seat][W_MEDAL1 + j] = 1;
    }
}

// The count shows only beside the banker mark and from 1 up. Both words are written for a known
// user, so a seat that is no longer banker loses both; an unknown account leaves them as they
// were.
void CMJ16::UpdatePersonalBankerMark(int seat) {
    if (BadSeat(seat))
        return;
    PLAYER* player = QueryPlayer(seat);
    if (!QueryUser(player->strAccount.c_str()))
        return;
    int* row = m_nPersonalInfoItem[seat];
    if (SameText(player->strAccount.c_str(), m_szBanker.c_str())) {
        row[W_BANKER] = 1;
        if (m_nBankerCount >= 1) {
            const std::string count = std::to_string(m_nBankerCount);
            SetItemText(guiGetDlgItem(player->pPersonalInfoDlg, IDC_TEXT_BANKER_COUNT), count.c_str());
            row[W_BANKER_COUNT] = 1;
        } else {
            row[W_BANKER_COUNT] = 0;
        }
    } else {
        row[W_BANKER] = 0;
        row[W_BANKER_COUNT] = 0;
    }
}

void CMJ16::UpdatePersonalChiefMark(int seat) {
    if (BadSeat(seat))
        return;
    m_nPersonalInfoItem[seat][W_CHIEF] =
        SameText(QueryPlayer(seat)->strAccount.c_str(), m_szChief.c_str()) ? 1 : 0;
}

void CMJ16::UpdatePersonalWindMark(int seat) {
    if (BadSeat(seat))
        return;
    PLAYER* player = QueryPlayer(seat);
    // The wind of this hand: the banker sits east and the others follow in the
    // server's order, so the winds move on with the banker.
    const int banker = QuerySeat(m_szBanker.c_str());
    // If the banker has no valid seat, 0 is used, so each seat's own nSequence becomes its wind.
    const int bankerSequence = banker >= 0 && banker <= 3 ? QueryPlayer(banker)->nSequence : 0;
    if (player->nSequence >= 0 && player->nSequence <= 3 && bankerSequence >= 0 && bankerSequence <= 3) {
        // Adding 4 keeps the value from going negative before the remainder: nSequence 1 with the
        // banker at 3 gives (1 - 3 + 4) % 4 = 2. The banker's own seat gets 0.
        const int wind = (player->nSequence - bankerSequence + 4) % 4;
        guiSendDlgItemMessage(player->pPersonalInfoDlg, IDC_ANIMATION_WIND, GUIM_ANIMATION_SETFRAME,
                              static_cast<GUIWPARAM>(wind), 0);
        m_nPersonalInfoItem[seat][W_WIND] = 1;
    } else {
        m_nPersonalInfoItem[seat][W_WIND] = 0;
    }
}

void CMJ16::UpdatePersonalMedalArrow(int seat) {
    if (BadSeat(seat))
        return;
    PLAYER* player = QueryPlayer(seat);
    USER* user = QueryUser(player->strAccount.c_str());
    if (!user) {
        ClientLogPrintf("CMJ16::UpdatePersonalMedalArrow: User not found!");
        return;
    }
    // The signed type matters: with no medals, medals - 1 is -1, where an unsigned size would wrap
    // to a huge value and switch the right arrow on.
    const long medals = static_cast<long>(user->vMedal.items.size());
    m_nPersonalInfoItem[seat][W_MEDAL_LEFT] = player->nMedalPage > 0 ? 1 : 0;
    // The right arrow needs a medal after the four shown: from start 0, five medals give 4 >= 4
    // and show it, four give 3 >= 4 and do not.
    m_nPersonalInfoItem[seat][W_MEDAL_RIGHT] =
        medals - 1 >= static_cast<long>(player->nMedalPage) + 4 ? 1 : 0;
}

// Only the item's picture and text change here; the row's W_GUILD word is not touched.
void CMJ16::UpdatePersonalGuild(int seat) {
    if (BadSeat(seat))
        return;
    PLAYER* player = QueryPlayer(seat);
    USER* user = QueryUser(player->strAccount.c_str());
    CGObject* item = guiGetDlgItem(player->pPersonalInfoDlg, IDC_STATIC_GUILD);
    if (!user || !item)
        return;
    // The old mark goes before the later checks, so a user without a guild, or a mark that cannot
    // be made, does not keep the previous one.
    GiveGraphic(item, NULL_HANDLE);
    item->SetText("");
    const int guild = RecordValue(user, kKeyGuild);
    if (user->vRecord.Size_() == 0 || guild == 0 || !m_pIService)
        return;
    Handle__ held =
        HoldHostPicture(m_pIService, &IServiceClient::CreateGuildMarkGraphic, guild,
                        {"CMJ16::UpdatePersonalGuild: CreateHandle fail!",
                         "CMJ16::UpdatePersonalGuild: CMJService::CreateGuildMarkGraphic(%d) fail!",
                         "CMJ16::UpdatePersonalGuild: SetHandleData fail!"});
    if (!IsValidHandle(held))
        return;
    GiveGraphic(item, held);
    char name[kNameSize] = "";
    m_pIService->GetGuildName(guild, name, sizeof name);
    name[sizeof name - 1] = '\0';
    item->SetText(name);
}

void CMJ16::UpdatePersonalGuildTrophy(int seat) {
    if (BadSeat(seat))
        return;
    PLAYER* player = QueryPlayer(seat);
    USER* user = QueryUser(player->strAccount.c_str());
    CGObject* item = guiGetDlgItem(player->pPersonalInfoDlg, IDC_STATIC_GUILD_TROPHY);
    if (!user || !item)
        return;
    GiveGraphic(item, NULL_HANDLE);
    item->SetText("");
    if (user->vRecord.Size_() == 0 || !m_pIService)
        return;
    const int trophy = RecordValue(user, kKeyTrophy);
    // Unlike the guild mark, a value of 0 is still asked for, and a missing picture is not logged
    // because the middle line is null.
    Handle__ held = HoldHostPicture(m_pIService, &IServiceClient::CreateGuildTrophyGraphic, trophy,
                                    {"CMJ16::UpdatePersonalGuildTrophy: CreateHandle fail!", nullptr,
                                     "CMJ16::UpdatePersonalGuildTrophy: SetHandleData fail!"});
    if (!IsValidHandle(held))
        return;
    GiveGraphic(item, held);
    char name[kNameSize] = "";
    m_pIService->GetGuildTrophyName(trophy, name, sizeof name);
    name[sizeof name - 1] = '\0';
    item->SetText(name);
}

void CMJ16::MedalPageLeft(int seat) {
    if (seat < 0 || seat > 3) {
        ClientLogPrintf("CMJ16::MedalPageLeft: nSeat %d unknow!", seat);
        return;
    }
    PLAYER* player = QueryPlayer(seat);
    if (!QueryUser(player->strAccount.c_str())) {
        ClientLogPrintf("CMJ16::MedalPageLeft: user %s unknow!", player->strAccount.c_str());
        return;
    }
    // The start goes back by four and stops at 0: from 2 it becomes 0, not -2.
    player->nMedalPage = std::max(0, player->nMedalPage - 4);
    UpdatePersonalMedal(seat);
    UpdatePersonalMedalArrow(seat);
    // The notice goes last, when the slots and the words are already up to date for the panel to
    // apply.
    NotifyObject(player->pPersonalInfoDlg, TN_PANEL_REFRESH);
}

void CMJ16::MedalPageRight(int seat) {
    if (seat < 0 || seat > 3) {
        ClientLogPrintf("CMJ16::MedalPageRight: nSeat %d unknow!", seat);
        return;
    }
    PLAYER* player = QueryPlayer(seat);
    USER* user = QueryUser(player->strAccount.c_str());
    if (!user) {
        ClientLogPrintf("CMJ16::MedalPageRight: user %s unknow!", player->strAccount.c_str());
        return;
    }
    // The same test as for the right arrow: with nine medals the start goes 0, 4, 8 and stays at
    // 8, since 8 >= 12 fails. The refresh below runs even when the start does not move.
    if (static_cast<long>(user->vMedal.items.size()) - 1 >= static_cast<long>(player->nMedalPage) + 4)
        player->nMedalPage += 4;
    UpdatePersonalMedal(seat);
    UpdatePersonalMedalArrow(seat);
    NotifyObject(player->pPersonalInfoDlg, TN_PANEL_REFRESH);
}
