// The seat panels. A panel is closed (fold animation on frame 0), open (on its last
// frame) or moving between them; the fold's frame events say when a move ended, and
// the table root hears of each end, since the deal scene waits for them. Items show
// only what the seat's row allows while the panel is open; bubbles, effects, tempers
// and tokens are shown at once and hidden by their own timers or notices.
#include "PersonalInfoSeatProc.h"

#include <cstring>
#include <string>

#include "AvatarSequence.h"
#include "CGAnimation.h"
#include "CGDialog.h"
#include "CMedalAnimation.h"
#include "ClientFonts.h"
#include "ClientLog.h"
#include "DialogKit.h"
#include "GuiFocus.h"
#include "GuiSendPost.h"
#include "GuiPictures.h"
#include "GuiService.h"
#include "GuiTimers.h"
#include "IServiceClient.h"
#include "PersonalInfoIds.h"
#include "SysError.h"
#include "TableNotices.h"
#include "TableSounds.h"
#include "TableView.h"
#include "USER.h"

namespace {

// Chat bubbles, effects, actions and tempers all stay for five seconds. The wind changes between
// shown and hidden once a second, so a full blink takes two.
constexpr uint32_t kBubbleMs = 5000;
constexpr uint32_t kBlinkMs = 1000;
// These keys are given to AddFrameEvent and come back in nValue[1] of the frame event, where
// Notify tells an opening from a closing by them.
constexpr int kFoldOpened = 0;
constexpr int kFoldClosed = 1;
constexpr int kLevelUpEnded = 2;
// Longest chat or temper text a panel shows.
constexpr size_t kTextLimit = 4096;

// Words of the seat's row the panel writes or reads itself.
constexpr int kWordWind = 8;
// Opened sets these two words itself before it applies the row, and Close clears them with the
// rest of the row.
constexpr int kWordGuild = 16;
constexpr int kWordTrophy = 17;

// The frame of the effect animation for each action.
constexpr int kActionFrame[8] = {11, 12, 13, 13, 13, 15, 14, 14};
// Effects use frames 0 to 10 of the effect animation, and the action frames above start at 11 in
// the same animation.
constexpr int kEffectCount = 11;
// Token ids 2000 to 2002 stand for frames 0 to 2 of the token animation.
constexpr int kFirstToken = 2000;
constexpr int kTokenCount = 3;

// The tooltip's answer lives until the panel's next request.
struct SeatPanelState {
    // ToolTip hands out a pointer into this string, so it has to outlive the call; a local string
    // would be gone before the asker reads it.
    std::string tip;
};

void RestartTimer(CGObject* panel, int id, uint32_t ms) {
    // Killing first makes the time run from now: a second chat line after four seconds still gets
    // its full five.
    guiKillTimer(panel, id);
    guiSetTimer(panel, id, ms, nullptr);
}

CGAnimation* Animation(CGObject* panel, int id) {
    // The result is null when the item is missing or is not an animation, so callers test it
    // before use.
    return dynamic_cast<CGAnimation*>(guiGetDlgItem(panel, id));
}

void SetFrame(CGObject* panel, int id, int frame) {
    guiSendDlgItemMessage(panel, id, GUIM_ANIMATION_SETFRAME, static_cast<GUIWPARAM>(frame), 0);
}

// A text from another player goes in as it stands: bounded, never a format. It goes
// in as a message, so the text item draws its picture anew.
void SetText(CGObject* panel, int id, intptr_t value) {
    // The notice carries the text as a pointer inside an integer, and null becomes an empty text.
    // At most 4096 bytes are looked at, even if no terminator comes earlier. The copy lives until
    // the send has returned.
    const char* text = reinterpret_cast<const char*>(value);
    std::string shown = text ? std::string(text, strnlen(text, kTextLimit)) : std::string();
    guiSendDlgItemMessage(panel, id, GUIM_SETTEXT, 0, guiPtrL(shown.c_str()));
}

USER* SeatUser(CMJ16* table, int seat) {
    // The seat leads to the player, and the player's account name leads to the user. The result is
    // null without a table and may be null when the account is not found, so callers check it.
    return table ? QueryUser(table, QueryPlayer(table, seat)->strAccount.c_str()) : nullptr;
}

void NotifyRoot(CGObject* panel, int code) {
    CGObject* root = panel->GetParent();
    if (!root)
        return;
    // The notice lives on the stack, so it must be sent and not posted: a posted message would be
    // read after this function had returned.
    GUINOTIFY notify;
    notify.pSender = panel;
    notify.nSenderId = panel->GetID();
    notify.nCode = code;
    guiSendMessage(root, GUIM_NOTIFY, static_cast<GUIWPARAM>(panel->GetID()), guiPtrL(&notify));
}

void InitDialog(CGObject* panel, CMJ16* table, int seat) {
    guiSendDlgItemMessage(panel, IDC_ANIMATION_PANEL, GUIM_ANIMATION_SETINTERVAL, 50, 0);
    for (int id : {IDC_ANIMATION_LEVELUP1, IDC_ANIMATION_LEVELUP2, IDC_ANIMATION_LEVELUP3})
        guiSendDlgItemMessage(panel, id, GUIM_ANIMATION_SETINTERVAL, 90, 0);
    // The colours are made by the service; without one the three items keep the colours they have.
    if (IServiceClient* service = guiService()) {
        const auto text = static_cast<uint16_t>(service->MakeColor(50, 0, 50));
        const auto back = static_cast<uint16_t>(service->MakeColor(0, 255, 0));
        for (int id : {IDC_TEXT_BANKER_COUNT, IDC_TEXT_CHAT, IDC_TEXT_TEMPER})
            if (CGObject* item = guiGetDlgItem(panel, id))
                item->SetColors(text, back);
    }
    // The seat's row starts at zero, so an earlier use of the seat cannot leave items switched on
    // for the new panel.
    if (table)
        std::fill(std::begin(m_nPersonalInfoItem(table)[seat]), std::end(m_nPersonalInfoItem(table)[seat]),
                  0);
    // Made and freed through the client's list, so the table's release frees each once.
    for (int id : {IDC_TEXT_NICKNAME, IDC_TEXT_RANK, IDC_TEXT_MONEY}) {
        CGObject* item = guiGetDlgItem(panel, id);
        if (!item)
            continue;
        // Each item gets a font of its own. Sharing one among the three would make the release of
        // the first item's font break the other two.
        tFont font = CreatePointFont_(120, "System");
        if (!font)
            throw SysError("Font create failed!");
        // SetFont gives back the font it replaced. It is deleted only after the item has let go of
        // it.
        if (tFont old = item->SetFont(font))
            DeleteFont(old);
    }
}

void StartAvatarPause(CGObject* panel) {
    RestartTimer(panel, PIT_AVATAR, static_cast<uint32_t>(AvatarPauseMs(DialogRandom())));
}

void Opened(CGObject* panel, CMJ16* table, int seat) {
    if (table) {
        // The guild and trophy words must be set before the row is applied, or the two items would
        // stay hidden until the next refresh.
        m_nPersonalInfoItem(table)[seat][kWordGuild] = 1;
        m_nPersonalInfoItem(table)[seat][kWordTrophy] = 1;
        UpdatePersonalInfoItem(table, panel, seat);
    }
    // The old avatar timer goes first, so a user whose picture is not of kind 1 is left without
    // one. Only kind 1, the layered avatar, gets a new pause.
    guiKillTimer(panel, PIT_AVATAR);
    NotifyRoot(panel, PN_PANEL_OPENED);
    if (USER* user = SeatUser(table, seat); user && user->nPictureKind == 1)
        StartAvatarPause(panel);
}

void Closed(CGObject* panel) {
    guiKillTimer(panel, PIT_AVATAR);
    NotifyRoot(panel, PN_PANEL_CLOSED);
}

// The fold moves to `to` and reports `key` there; a pending report of the other
// way is dropped, so a move cut short never reports twice.
void Fold(CGAnimation* fold, int from, int to, int key, int otherFrame, int otherKey) {
    // Both events are removed before one is added. The first removal drops the report of the
    // opposite move, the second keeps a repeated request for the same move from leaving two
    // reports. The event has to be in place before Play, since a move of a single frame may end at
    // once.
    fold->RemoveFrameEvent(otherFrame, otherKey);
    fold->RemoveFrameEvent(to, key);
    fold->AddFrameEvent(to, key, 1);
    fold->Play(from, to, 1);
}

void Open(CGObject* panel, CMJ16* table, int seat) {
    CGAnimation* fold = Animation(panel, IDC_ANIMATION_PANEL);
    if (!fold || fold->GetFrameCount() <= 0) {
        // A panel without its fold opens at once.
        Opened(panel, table, seat);
        return;
    }
    const int last = fold->GetFrameCount() - 1;
    // With ten frames, a resting panel plays 0 to 9. A panel still moving plays 9 to 9 instead: it
    // jumps to the open position, and the frame event reports the end as usual.
    Fold(fold, fold->IsPlaying() ? last : 0, last, kFoldOpened, 0, kFoldClosed);
}

void Close(CGObject* panel, CMJ16* table, int seat) {
    if (table) {
        // The row is cleared and applied before the fold starts, so the items are gone while the
        // panel shuts.
        std::fill(std::begin(m_nPersonalInfoItem(table)[seat]), std::end(m_nPersonalInfoItem(table)[seat]),
                  0);
        UpdatePersonalInfoItem(table, panel, seat);
    }
    CGAnimation* fold = Animation(panel, IDC_ANIMATION_PANEL);
    if (!fold || fold->GetFrameCount() <= 0) {
        Closed(panel);
        return;
    }
    const int last = fold->GetFrameCount() - 1;
    // A fold in motion jumps to frame 0 and reports there; an open one plays from its last frame
    // back to 0. A panel already resting on frame 0 starts no move and sends no notice.
    if (fold->IsPlaying())
        Fold(fold, 0, 0, kFoldClosed, last, kFoldOpened);
    else if (fold->GetFrame() != 0)
        Fold(fold, last, 0, kFoldClosed, last, kFoldOpened);
}

bool IsOpen(CGObject* panel) {
    CGAnimation* fold = Animation(panel, IDC_ANIMATION_PANEL);
    // Only a fold at rest away from frame 0 counts as open; a panel in motion does not.
    return fold && !fold->IsPlaying() && fold->GetFrame() != 0;
}

void LevelUp(CGObject* panel) {
    const int loops[3] = {1, 1, 2};
    const int ids[3] = {IDC_ANIMATION_LEVELUP1, IDC_ANIMATION_LEVELUP2, IDC_ANIMATION_LEVELUP3};
    // The three animations start together, and a missing or empty one is skipped without stopping
    // the others.
    for (int i = 0; i < 3; ++i) {
        CGAnimation* show = Animation(panel, ids[i]);
        if (!show || show->GetFrameCount() <= 0)
            continue;
        guiShowWindow(show, 1);
        const int last = show->GetFrameCount() - 1;
        // The second animation carries the end event for all three: when its last frame arrives,
        // Notify hides the whole group. The old event is removed first, so a level-up during
        // another does not report twice.
        if (ids[i] == IDC_ANIMATION_LEVELUP2) {
            show->RemoveFrameEvent(last, kLevelUpEnded);
            show->AddFrameEvent(last, kLevelUpEnded, 1);
        }
        show->Play(0, last, loops[i]);
    }
    if (IServiceClient* service = guiService(); service && g_bSoundEffectOn == 1)
        service->PlaySoundEffect(LEVEL_UP_SOUND);
}

GUIRESULT ToolTip(CGObject* asking, CMJ16* table, int seat, GUINOTIFY* notify) {
    if (!table)
        return GUI_NOT_HANDLED;
    CGObject* panel = QueryPlayer(table, seat)->pPersonalInfoDlg;
    const int tool = notify->nSenderId;
    // The text is kept in the state of the asking dialog, and the next request overwrites it.
    // Every known tool answers 1, even with an empty text.
    std::string& tip = DialogState<SeatPanelState>(asking).tip;
    if (tool == IDC_TEXT_MONEY) {
        // The form the panel does not show.
        tip = PersonalMoneyLine(table, seat, g_bMoneyDisplayTotal == 1 ? 0 : 1);
    } else if (tool == IDC_STATIC_GUILD || tool == IDC_STATIC_GUILD_TROPHY) {
        CGObject* item = guiGetDlgItem(panel, tool);
        tip = item ? item->GetText() : "";
    } else if (tool >= IDC_STATIC_MEDAL1 && tool <= IDC_STATIC_MEDAL4) {
        PLAYER* player = QueryPlayer(table, seat);
        // The medal ids are consecutive, so the third medal's tool gives slot 2. A player with
        // fewer medals has no entry there, and the tip is then empty.
        const int slot = tool - IDC_STATIC_MEDAL1;
        CMedalAnimation* medal =
            slot < player->vMedalAnimation.Size_() ? player->vMedalAnimation[slot] : nullptr;
        tip = medal ? medal->GetText() : "";
    } else {
        return GUI_NOT_HANDLED;
    }
    // The pointer is good only until this dialog's next tooltip request.
    notify->nValue[0] = reinterpret_cast<intptr_t>(tip.c_str());
    return 1;
}

void TableNotice(CGObject* panel, CMJ16* table, int seat, const GUINOTIFY& notify) {
    // What the value means depends on the code: a text pointer for chat, an id for effects, tokens
    // and actions, a frame for tempers.
    const intptr_t value = notify.nValue[0];
    switch (notify.nCode) {
    case TN_PANEL_OPEN:
        Open(panel, table, seat);
        break;
    case TN_PANEL_REFRESH:
        // A refresh during a move is skipped, because Opened applies the row once the panel has
        // finished opening.
        if (table && IsOpen(panel))
            UpdatePersonalInfoItem(table, panel, seat);
        break;
    case TN_PANEL_CLOSE:
        Close(panel, table, seat);
        break;
    case TN_PANEL_CHAT:
        SetText(panel, IDC_TEXT_CHAT, value);
        ShowItem(panel, IDC_STATIC_CHAT_BUBBLE, 1);
        ShowItem(panel, IDC_TEXT_CHAT, 1);
        RestartTimer(panel, PIT_CHAT, kBubbleMs);
        break;
    case TN_PANEL_EFFECT:
        // An id outside 0 to 10 is logged and leaves the frame as it was.
        if (value >= 0 && value < kEffectCount)
            SetFrame(panel, IDC_ANIMATION_EFFECT, static_cast<int>(value));
        else
            ClientLogPrintf("PersonalInfoSeatProc: effect ID unknow!");
        ShowItem(panel, IDC_ANIMATION_EFFECT, 1);
        RestartTimer(panel, PIT_EFFECT, kBubbleMs);
        break;
    case TN_PANEL_TOKEN:
        // Zero takes the token and its count away. Tokens have no timer, so they stay until a
        // notice changes them.
        if (value == 0) {
            ShowItem(panel, IDC_TEXT_TOKEN_COUNT, 0);
            ShowItem(panel, IDC_ANIMATION_TOKEN, 0);
            break;
        }
        // Id 2001 shows frame 1. An unknown id hides the picture, while the count below is still
        // updated and shown.
        if (value >= kFirstToken && value < kFirstToken + kTokenCount) {
            SetFrame(panel, IDC_ANIMATION_TOKEN, static_cast<int>(value - kFirstToken));
            ShowItem(panel, IDC_ANIMATION_TOKEN, 1);
        } else {
            ShowItem(panel, IDC_ANIMATION_TOKEN, 0);
            ClientLogPrintf("PersonalInfoSeatProc: token ID unknow!!");
        }
        // The temporary string lasts until the end of this statement, which is enough for a sent
        // message but would not be for a posted one.
        guiSendDlgItemMessage(panel, IDC_TEXT_TOKEN_COUNT, GUIM_SETTEXT, 0,
                              guiPtrL(std::to_string(static_cast<long long>(notify.nValue[1])).c_str()));
        ShowItem(panel, IDC_TEXT_TOKEN_COUNT, 1);
        break;
    case TN_PANEL_ACTION:
        // Action 5 shows frame 15, while actions 2, 3 and 4 share frame 13. Actions use the same
        // animation and timer as effects, so the later of the two replaces the earlier and starts
        // its five seconds anew.
        if (value >= 0 && value < static_cast<intptr_t>(std::size(kActionFrame)))
            SetFrame(panel, IDC_ANIMATION_EFFECT, kActionFrame[value]);
        else
            ClientLogPrintf("PersonalInfoSeatProc: MahJong action ID unknow!");
        ShowItem(panel, IDC_ANIMATION_EFFECT, 1);
        RestartTimer(panel, PIT_EFFECT, kBubbleMs);
        break;
    case TN_PANEL_TEMPER:
        SetFrame(panel, IDC_ANIMATION_TEMPER, static_cast<int>(value));
        SetText(panel, IDC_TEXT_TEMPER, notify.nValue[1]);
        ShowItem(panel, IDC_STATIC_TEMPER_BUBBLE, 1);
        ShowItem(panel, IDC_TEXT_TEMPER, 1);
        ShowItem(panel, IDC_ANIMATION_TEMPER, 1);
        RestartTimer(panel, PIT_TEMPER, kBubbleMs);
        break;
    case TN_PANEL_WIND_BLINK:
        RestartTimer(panel, PIT_WIND_BLINK, kBlinkMs);
        break;
    case TN_PANEL_WIND_STILL:
        guiKillTimer(panel, PIT_WIND_BLINK);
        // The blinking may have stopped while the wind was hidden, so its visibility is taken
        // again from the seat's row.
        ShowItem(panel, IDC_ANIMATION_WIND,
                 table && m_nPersonalInfoItem(table)[seat][kWordWind] == 1 ? 1 : 0);
        break;
    case TN_PANEL_LEVEL_UP:
        LevelUp(panel);
        break;
    default:
        break;
    }
}

GUIRESULT Notify(CGObject* panel, CMJ16* table, int seat, GUIWPARAM wParam, GUINOTIFY* notify) {
    if (!notify)
        return GUI_NOT_HANDLED;
    const int sender = static_cast<int>(wParam);
    // Tooltip requests arrive with sender 0. They are the only notices that can return as handled;
    // the others end in GUI_NOT_HANDLED even when they were acted on.
    if (sender == 0 && notify->nCode == GUIN_TOOLTIP_NEEDTEXT)
        return ToolTip(panel, table, seat, notify);
    if (sender == TABLE_ROOT_ID) {
        TableNotice(panel, table, seat, *notify);
    } else if (sender == IDC_ANIMATION_PANEL && notify->nCode == GUIN_ANIMATION_FRAMEEVENT) {
        // Both directions of the fold report through the same event code, and only the key tells
        // them apart.
        if (notify->nValue[1] == kFoldOpened)
            Opened(panel, table, seat);
        else if (notify->nValue[1] == kFoldClosed)
            Closed(panel);
    } else if (sender == IDC_ANIMATION_LEVELUP2 && notify->nCode == GUIN_ANIMATION_FRAMEEVENT &&
               notify->nValue[1] == kLevelUpEnded) {
        for (int id : {IDC_ANIMATION_LEVELUP1, IDC_ANIMATION_LEVELUP2, IDC_ANIMATION_LEVELUP3})
            ShowItem(panel, id, 0);
    }
    return GUI_NOT_HANDLED;
}

void Timer(CGObject* panel, CMJ16* table, int seat, int id) {
    switch (id) {
    case PIT_CHAT:
        ShowItem(panel, IDC_STATIC_CHAT_BUBBLE, 0);
        ShowItem(panel, IDC_TEXT_CHAT, 0);
        // A timer keeps firing until it is killed, so those that hide something stop themselves
        // after the first tick.
        guiKillTimer(panel, id);
        break;
    case PIT_EFFECT:
        ShowItem(panel, IDC_ANIMATION_EFFECT, 0);
        guiKillTimer(panel, id);
        break;
    case PIT_TEMPER:
        ShowItem(panel, IDC_STATIC_TEMPER_BUBBLE, 0);
        ShowItem(panel, IDC_TEXT_TEMPER, 0);
        ShowItem(panel, IDC_ANIMATION_TEMPER, 0);
        guiKillTimer(panel, id);
        break;
    case PIT_WIND_BLINK:
        // The blink timer is not stopped here; it runs until the table sends TN_PANEL_WIND_STILL.
        if (CGObject* wind = guiGetDlgItem(panel, IDC_ANIMATION_WIND))
            guiShowWindow(wind, wind->IsVisible() == 1 ? 0 : 1);
        break;
    case PIT_AVATAR: {
        USER* user = SeatUser(table, seat);
        if (!user)
            break;
        const int period =
            StepAvatarViewer(guiGetDlgItem(panel, IDC_VIEWER_AVATAR), user->vAvatarLayer, &DialogRandom);
        // A positive period is the wait before the next step, so the timer is set again with it.
        // Otherwise the timer goes on at its present pace.
        if (period > 0)
            RestartTimer(panel, PIT_AVATAR, static_cast<uint32_t>(period));
        break;
    }
    default:
        break;
    }
}

template <int Seat>
GUIRESULT SeatHandler(CGObject* panel, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    // A registered handler takes only four parameters, so the seat is fixed as a template
    // argument, giving each panel its own function around the shared procedure.
    return PersonalInfoSeatProc(panel, message, wParam, lParam, Seat);
}

} // namespace

GUIRESULT PersonalInfoSeatProc(CGObject* panel, unsigned message, GUIWPARAM wParam, GUILPARAM lParam,
                               int seat) {
    // The seat indexes the table's visibility rows, so anything outside 0 to 3 is turned away
    // before a row is touched.
    if (!panel || seat < 0 || seat > 3)
        return GUI_NOT_HANDLED;
    CMJ16* table = TableOf(panel);
    switch (message) {
    case GUIM_INITDIALOG:
        InitDialog(panel, table, seat);
        return 1;
    case GUIM_COMMAND: {
        const int id = guiCommandId(wParam);
        // The medal arrows are passed to the root with the panel's id beside the button's, which
        // tells it whose medals to move. The command is posted, so the root handles it after this
        // click has been dealt with.
        if (guiCommandCode(wParam) == GUIN_CLICKED &&
            (id == IDC_PUSHBUTTON_MEDAL_LEFT || id == IDC_PUSHBUTTON_MEDAL_RIGHT) && panel->GetParent())
            guiPostMessage(panel->GetParent(), GUIM_COMMAND, guiMakeCommand(panel->GetID(), id),
                           guiPtrL(panel));
        return 1;
    }
    case GUIM_NOTIFY:
        return Notify(panel, table, seat, wParam, guiParamPtr<GUINOTIFY>(lParam));
    case GUIM_TIMER:
        Timer(panel, table, seat, static_cast<int>(wParam));
        return 0;
    default:
        return GUI_NOT_HANDLED;
    }
}

// Seats count from the player's own place: 0 is the player, 1 the immediate successor, 2 the
// opposite seat and 3 the predecessor. The number must match the panel's id, since it selects the
// row and the player.
DIALOG_PROCEDURE(PersonalInfoMyOwnProc, SeatHandler<0>,
                 {.nId = IDC_PERSONAL_INFO_MY_OWN, .items = kPersonalInfoItems});
DIALOG_PROCEDURE(PersonalInfoImmediateSuccessorProc, SeatHandler<1>,
                 {.nId = IDC_PERSONAL_INFO_IMMEDIATE_SUCCESSOR, .items = kPersonalInfoItems});
DIALOG_PROCEDURE(PersonalInfoOppositionProc, SeatHandler<2>,
                 {.nId = IDC_PERSONAL_INFO_OPPOSITION, .items = kPersonalInfoItems});
DIALOG_PROCEDURE(PersonalInfoPredecessorProc, SeatHandler<3>,
                 {.nId = IDC_PERSONAL_INFO_PREDECESSOR, .items = kPersonalInfoItems});
