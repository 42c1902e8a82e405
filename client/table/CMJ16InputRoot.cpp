// The table root's procedure: the commands of the table's dialogs and buttons,
// the notices of its panels, animations and tooltips, and its timers, turned
// into game actions; the pointer and key events that reach the root go on to the
// own hand's modules.
#include <cstdio>

#include "CGDialog.h"
#include "CGObject.h"
#include "CMJ16.h"
#include "ClientLog.h"
#include "GameSetting.h"
#include "GuiSendPost.h"
#include "GuiTimers.h"
#include "IServiceClient.h"
#include "JobRecords.h"
#include "ObjectKinds.h"
#include "OptionIds.h"
#include "PersonalInfoIds.h"
#include "QuitIds.h"
#include "TableDialogs.h"
#include "TableNotices.h"
#include "USER.h"

// Set to 1 while the pointer is on kOptionIcon, and back to 0 when it leaves or clicks there.
// RootCommand reads it when the pointer leaves kSystemSettingIcon.
int g_bOptionIconHover = 0;

namespace {

// Seventeen button ids in a row, turned into hand indexes from 0 to 16 by subtraction: 2513
// reaches PrivateHandClicked as 3.
constexpr int kFirstHandButton = 2510;
constexpr int kLastHandButton = 2526;
constexpr int kSystemSettingIcon = 2609;
constexpr int kOptionIcon = 2610;
// Each timer family takes four ids, one per seat: 1027 to 1030 for the prompts, 1031 to 1034 for
// the arrows. The ranges touch, so the first cannot grow without running into the second.
constexpr int kFirstPromptTimer = 1027;
constexpr int kFirstArrowTimer = 1031;
constexpr int kFirstFlowerTip = 2900;
// The layout data numbers seat 3's seventh flower 3930; 2930 is never asked for.
constexpr int kMisnumberedFlowerTip = 3930;
constexpr size_t kFlowerTipSize = 256;

// Seat panels by id: 2000 is seat 3's, 2300 seat 0's.
int PanelSeat(int id) {
    // The ids do not follow the seat order, so they are matched one by one. The -1 doubles as the
    // test for "not a seat panel" in RootCommand and RootNotify.
    switch (id) {
    case IDC_PERSONAL_INFO_PREDECESSOR:
        return 3;
    case IDC_PERSONAL_INFO_OPPOSITION:
        return 2;
    case IDC_PERSONAL_INFO_IMMEDIATE_SUCCESSOR:
        return 1;
    case IDC_PERSONAL_INFO_MY_OWN:
        return 0;
    default:
        return -1;
    }
}

int SavedSwitch(int on) {
    // Anything other than 1 is saved as 1, the off value, which OnInitial turns back into 0 on the
    // next start.
    return on == 1 ? 0 : 1;
}

} // namespace

// Commands, notices, timers and the loaded notice end here; any other message goes on to the hand
// and then to the default procedure. The object is cast without a check, so this procedure may be
// set only on a CMJ16.
GUIRESULT CMJ16::MessageProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    auto* client = static_cast<CMJ16*>(object);
    switch (message) {
    case GUIM_COMMAND:
        return client->RootCommand(wParam);
    case GUIM_NOTIFY:
        return client->RootNotify(static_cast<int>(wParam), guiParamPtr<GUINOTIFY>(lParam));
    case GUIM_TIMER:
        client->RootTimer(static_cast<int>(wParam));
        return 0;
    case GUIM_DATALOADED:
        // Only a zero wParam counts as loaded. Either way the message stops here and reaches
        // neither PlayInput nor guiDefProc.
        if (wParam == 0)
            client->OnDataLoaded();
        return GUI_NOT_HANDLED;
    default:
        break;
    }
    // The hand's modules get the first say: any result but GUI_NOT_HANDLED is final, 0 included,
    // and keeps the default procedure from running.
    GUIRESULT played = client->PlayInput(message, wParam, lParam);
    if (played != GUI_NOT_HANDLED)
        return played;
    return guiDefProc(object, message, wParam, lParam);
}

// The id picks the sender and the code says what happened there. A known sender with a code of no
// interest still answers 0, so GUI_NOT_HANDLED mostly marks an unknown id; the quit paths return
// it too.
GUIRESULT CMJ16::RootCommand(GUIWPARAM wParam) {
    const int id = guiCommandId(wParam), code = guiCommandCode(wParam);
    if (id >= kFirstHandButton && id <= kLastHandButton) {
        if (code == GUIN_CLICKED)
            PrivateHandClicked(id - kFirstHandButton);
        return 0;
    }
    // For a seat panel the code is not a click or OK: it carries the id of the medal button, while
    // the id tells whose panel it is.
    if (const int seat = PanelSeat(id); seat >= 0) {
        if (code == IDC_PUSHBUTTON_MEDAL_LEFT)
            MedalPageLeft(seat);
        else if (code == IDC_PUSHBUTTON_MEDAL_RIGHT)
            MedalPageRight(seat);
        return 0;
    }
    switch (id) {
    case IDC_GAME_SETTING:
        if (code == ID_OK) {
            // The three steps are chained: the room background is tried only once the loading bar
            // is there, and the resource loading is scheduled only when both have succeeded.
            if (LoadLoadingBar() &&
                LoadRoomBackground(g_GameSetting.strZoneName.c_str(), g_GameSetting.strHallName.c_str()))
                ScheduleInitResourceLoading();
            return 0;
        }
        if (code == ID_CANCEL)
            return FileQuitTask();
        return 0;
    case IDC_SCORE_DETAIL:
        // The code is not looked at: whatever command the score view sends files the quit.
        return FileQuitTask();
    case IDC_MAHJONG_OPTION:
        if (code == ID_OK)
            ClaimChosen();
        return 0;
    case kSystemSettingIcon:
        // Hovering here brings up the option icon. Leaving hides it again unless the pointer has
        // moved onto that icon, which must have reported its hover by then; otherwise it would
        // vanish before it could be clicked.
        if (code == GUIN_POPUP_HOVER)
            ShowOptionIcon(1);
        else if (code == GUIN_POPUP_LEAVE && g_bOptionIconHover != 1)
            ShowOptionIcon(0);
        return 0;
    case kOptionIcon:
        if (code == GUIN_POPUP_HOVER) {
            g_bOptionIconHover = 1;
        } else if (code == GUIN_POPUP_LEAVE || code == GUIN_CLICKED) {
            // A click hides the icon just as leaving does, and the flag is cleared before the
            // dialog opens, so a later leave of the setting icon hides the option icon again.
            ShowOptionIcon(0);
            g_bOptionIconHover = 0;
            if (code == GUIN_CLICKED)
                ActivateSystemSettingDlg();
        }
        return 0;
    case IDC_SYSTEM_SETTING:
        if (code == ID_OK)
            SystemSettingConfirmed();
        return 0;
    case IDC_CYCLE_RESULT:
    case IDC_CYCLE_RESULT_GUILD:
        if (code == ID_OK)
            CycleEnded();
        return 0;
    case IDC_PUSHBUTTON_ACTIVE_DRAW:
        if (code == GUIN_CLICKED) {
            // The button is disabled right after the request, so a second click cannot send
            // another until something enables it again.
            RequestDraw();
            EnableActiveDrawButton(0);
        }
        return 0;
    case IDC_MESSAGE_BOX:
        if (code == ID_OK) {
            QuitGame();
            return GUI_NOT_HANDLED;
        }
        return 0;
    case IDC_LICENSE:
        if (code == ID_OK)
            RiseCurtain();
        return 0;
    default:
        return GUI_NOT_HANDLED;
    }
}

// Files the quit as a job instead of quitting inside the message. The result is the caller's
// message result: GUI_NOT_HANDLED once the job is filed, 0 when AddJobTask gives none.
GUIRESULT CMJ16::FileQuitTask() {
    return AddJobTask(OBJ_JOBHEADER, JOBTYPE_QUITGAME, 0, "MessageProc: CreateHandle fail!",
                      "MessageProc: GetHandleData fail!")
               ? GUI_NOT_HANDLED
               : 0;
}

// UpdateSystemSetting comes before the switches are read, so that any change it makes to them is
// what gets saved. Without a service nothing is written and the switches hold for this run only.
void CMJ16::SystemSettingConfirmed() {
    UpdateSystemSetting();
    if (!m_pIService)
        return;
    // The settings file reads 0 for on.
    m_pIService->SaveBGMConfig(SavedSwitch(g_bBGMOn));
    m_pIService->SaveSoundEffectConfig(SavedSwitch(g_bSoundEffectOn));
    m_pIService->SaveSpeechEffectConfig(SavedSwitch(g_bSpeechEffectOn));
    m_pIService->SaveFunnyAnimationConfig(SavedSwitch(g_bFunnyAnimationOn));
    m_pIService->SaveChatBubbleConfig(SavedSwitch(g_bChatBubbleOn));
    m_pIService->SavePromptDiscardedTileConfig(SavedSwitch(g_bPromptDiscardedTile));
    // Saved without the inversion of the switches above, since 1 means the total here and in the
    // file; OnInitial reads it back the same way.
    m_pIService->SaveMoneyDisplayConfig(g_bMoneyDisplayTotal == 1 ? 1 : 0);
}

void CMJ16::CycleEnded() {
    if (IsLicenseLevelUp()) {
        // The curtain falls before the licence dialog opens and rises again in RootCommand when
        // that dialog is confirmed.
        DropCurtain();
        ActivateLicense();
    }
    NotifyServerReadyToNextRound();
    // Only the client whose own account is the chief decides about the next start in a private
    // game; the others merely report that they are ready.
    if (IsPrivateGame() && m_nPlayerType == 0 && m_szChief == m_szMyAccount) {
        // One seated player who has not accepted is enough to hold the start, and so is one whose
        // account QueryUser does not find. Empty seats and the chief's own are passed over.
        bool allAccepted = true;
        for (int seat = 0; seat < 4; ++seat) {
            PLAYER* player = QueryPlayer(seat);
            if (player->bEmpty == 1 || player->strAccount == m_szChief)
                continue;
            USER* user = QueryUser(player->strAccount.c_str());
            if (!user || user->bAccepted != 1)
                allAccepted = false;
        }
        if (allAccepted) {
            NotifyServerStartPlaying();
        } else {
            DeactivateWaitAccept();
            ActivatePrivateGameAccept();
            RebuildCandidates();
        }
    }
    // Runs for all four seats, whatever was decided above. Both fields are zeroed before
    // UpdatePersonalMoney is called, so that it finds the new values.
    for (int seat = 0; seat < 4; ++seat) {
        PLAYER* player = QueryPlayer(seat);
        player->nScore = 0;
        player->nMoneyWon = 0;
        UpdatePersonalMoney(seat);
    }
}

// Only the tooltip request can be answered here. The other notices are acted upon and still return
// GUI_NOT_HANDLED.
GUIRESULT CMJ16::RootNotify(int sender, GUINOTIFY* notify) {
    if (!notify)
        return GUI_NOT_HANDLED;
    // Tooltip requests arrive with sender 0; the tool they ask about stands in nSenderId.
    if (sender == 0 && notify->nCode == GUIN_TOOLTIP_NEEDTEXT)
        return FlowerTipText(notify);
    if (PanelSeat(sender) >= 0 && notify->nCode == PN_PANEL_CLOSED) {
        // Each closing panel asks whether all four are folded now, so the last one to fold lets
        // the scene go on, unless the scene animation is stopped.
        if (m_bSceneAnimationStopped == 0 && AllPanelsFolded())
            ContinueSceneAnimation();
        return GUI_NOT_HANDLED;
    }
    // A panel opened while the scene waits for all four to fold (an avatar or a record
    // arrived meanwhile) folds again: otherwise no fold notice would ever wake the scene.
    if (PanelSeat(sender) >= 0 && notify->nCode == PN_PANEL_OPENED && SceneFoldsPanels()) {
        NotifyObject(QueryPlayer(PanelSeat(sender))->pPersonalInfoDlg, TN_PANEL_CLOSE);
        return GUI_NOT_HANDLED;
    }
    // Of the frame events of these four animations, only one whose second value is 0 moves the
    // scene on.
    if (sender >= 2500 && sender <= 2503 && notify->nCode == GUIN_ANIMATION_FRAMEEVENT &&
        notify->nValue[1] == 0) {
        ContinueSceneAnimation();
        return GUI_NOT_HANDLED;
    }
    if (sender == IDC_QUIT && notify->nCode == GUIN_MOVEDONE && notify->pSender) {
        // The panel disabled both for the move: usable again where it came to rest.
        for (int item : {IDC_PUSHBUTTON_QUIT_SLIDE, IDC_PUSHBUTTON_QUIT_GAME})
            if (CGObject* control = guiGetDlgItem(notify->pSender, item)) {
                control->Show(1);
                control->Enable(1);
            }
    }
    return GUI_NOT_HANDLED;
}

GUIRESULT CMJ16::FlowerTipText(GUINOTIFY* notify) {
    const int id = notify->nSenderId;
    int seat = -1, flower = -1;
    if (id == kMisnumberedFlowerTip) {
        seat = 3;
        flower = 6;
    } else if (id >= kFirstFlowerTip && id < kFirstFlowerTip + 32 && id != kFirstFlowerTip + 30) {
        // Eight ids per seat: 2913 is 13 past the first, so seat 1 and flower 5. By the same sum
        // 2930 would be seat 3 and flower 6, the place that 3930 fills above.
        seat = (id - kFirstFlowerTip) / 8;
        flower = (id - kFirstFlowerTip) % 8;
    } else {
        return GUI_NOT_HANDLED;
    }
    // The tooltip copies the text at once; each flower place keeps its own.
    static char texts[4][8][kFlowerTipSize];
    char* text = texts[seat][flower];
    CGObject* sprite = QueryPlayer(seat)->pFlowersSuitGraphic[flower];
    // A place without a sprite gives an empty text; a text of 256 bytes or more is cut to 255 and
    // its end mark.
    std::snprintf(text, kFlowerTipSize, "%s", sprite ? sprite->GetText() : "");
    notify->nValue[0] = reinterpret_cast<intptr_t>(text);
    return 1;
}

void CMJ16::RootTimer(int id) {
    // The prompt timer works once: it kills itself after its first tick. The arrow timer below is
    // left running and calls UpdateTurnArrow on each tick.
    if (id >= kFirstPromptTimer && id < kFirstPromptTimer + 4) {
        const int seat = id - kFirstPromptTimer;
        // Full opacity is put back before hiding, so a tile caught half faded does not keep that
        // alpha for its next showing.
        SetPromptDiscardTileAlpha(seat, 255);
        HidePromptDiscardTile(seat);
        UpdateLastDiscardedTileGraphic(1);
        guiKillTimer(this, id);
    } else if (id >= kFirstArrowTimer && id < kFirstArrowTimer + 4) {
        UpdateTurnArrow(id - kFirstArrowTimer);
    }
}
