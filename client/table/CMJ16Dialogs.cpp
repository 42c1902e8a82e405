// Opening and closing the table's dialogs, one pair per dialog, and the notices
// and settings that go with them. Every dialog opens by its id with the procedure
// its dialog registered; one that cannot be made is logged and the table goes on
// without it. Closing tolerates a dialog that was never made.
#include <vector>

#include "CGDialog.h"
#include "CGPopupButton.h"
#include "CMJ16.h"
#include "ClaimOptionFlags.h"
#include "ClientLog.h"
#include "DialogRegistry.h"
#include "DrawLayers.h"
#include "GameSetting.h"
#include "GuiDialogStack.h"
#include "GuiFocus.h"
#include "GuiSendPost.h"
#include "GuiService.h"
#include "GuiTimers.h"
#include "HandleTable.h"
#include "IServiceClient.h"
#include "KeyCode.h"
#include "LayerTable.h"
#include "LayoutScript.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"
#include "ResourceLoader.h"
#include "ResourceRegistry.h"
#include "ScriptItemStyle.h"
#include "SysError.h"
#include "TableDialogs.h"
#include "TableNotices.h"

namespace {

// The box that names a dialog script the table cannot do without: its text takes
// the file's name.
constexpr int kUnusableScriptCaptionRC = 347;
constexpr int kUnusableScriptRC = 348;

// The dialog `id` made under `parent`; null when there is none.
CGObject* DialogUnder(CGObject* parent, int id) {
    // Walks the whole list of graphic objects and takes the first match. The cast drops what is no
    // dialog, and the parent must be the very one asked for: a dialog with the same id under
    // another parent does not count.
    for (CGObject* object : GraphicObjectList()) {
        auto* dialog = dynamic_cast<CGDialog*>(object);
        if (dialog && dialog->GetID() == id && dialog->GetParent() == parent)
            return dialog;
    }
    return nullptr;
}

// Lets the Deactivate methods run for a dialog that was never opened. Only the dialog ends: the
// member that points to it keeps its value, so a non-null member does not mean an open dialog, and
// code that needs to know asks IsVisible as well.
void EndIfMade(CGObject* dialog) {
    if (dialog)
        guiEndDialog(dialog);
}

} // namespace

// Null for an id with no registered description, so a caller must test the result before using it.
GUIPROC TableDialogProc(int id) {
    const DialogDescription* description = FindDialog(id);
    return description ? description->pfnProc : nullptr;
}

// Opens the dialog in the way its description registers. For an unknown id Modeless is only a
// filler: the overload called here looks the id up again, logs it and returns null.
CGObject* OpenTableDialog(int id, CGObject* parent) {
    const DialogDescription* description = FindDialog(id);
    return OpenTableDialog(id, parent, description ? description->opening : DialogOpening::Modeless);
}

// Opens in the way the caller names, whatever the description says; ActivateMahJongOption needs
// this to force a modeless claim dialog. Null means there is no dialog, either because the id is
// unknown or because it could not be made.
CGObject* OpenTableDialog(int id, CGObject* parent, DialogOpening how) {
    const DialogDescription* description = FindDialog(id);
    if (!description) {
        ClientLogPrintf("OpenTableDialog(%d): no dialog of the table!", id);
        return nullptr;
    }
    // A dialog may be registered to stand under another one. That one replaces the parent only if
    // it exists under the parent passed in; otherwise the new dialog falls back to the caller's
    // parent.
    if (description->nUnder)
        if (CGObject* under = DialogUnder(parent, description->nUnder))
            parent = under;
    if (how == DialogOpening::Modeless)
        return guiCreateDialog(id, parent, description->pfnProc);
    // A SysError from the box ends here as a log line and a null result, so callers meet a failed
    // box in the same form as an unknown id.
    try {
        return guiDialogBox(id, parent, description->pfnProc);
    } catch (const SysError& error) {
        ClientLogPrintf("%s", error.what());
        return nullptr;
    }
}

int CMJ16::LoadGameSettingInfo() {
    // Left as built: the table shows it once its data is loaded.
    m_pGameSettingInfoDlg = OpenTableDialog(IDC_GAME_SETTING_INFO, this);
    if (!m_pGameSettingInfoDlg)
        ClientLogPrintf("CMJ16::LoadGameSettingInfo: guiCreateDialog(IDC_GAME_SETTING_INFO) fail!");
    // The result is 1 even when the dialog is missing: its absence is logged and does not stop the
    // loading.
    return 1;
}

int CMJ16::LoadMahJongOption() {
    // Built ahead of its first use, then put away.
    m_pMahJongOptionDlg = OpenTableDialog(IDC_MAHJONG_OPTION, this);
    if (!m_pMahJongOptionDlg) {
        ClientLogPrintf("CMJ16::LoadMahJongOption: guiDialogBox(IDC_MAHJONG_OPTION) fail!");
        // Without the claim dialog the player could neither claim nor win.
        LeaveForUnusableScript(IDC_MAHJONG_OPTION);
        // Still 1 after a failure: the table is left through the QuitGame call in
        // LeaveForUnusableScript, not through this result.
        return 1;
    }
    guiEndDialog(m_pMahJongOptionDlg);
    return 1;
}

// Tells the player which script cannot be used and then quits the game. Once m_bQuitGame is set it
// does nothing, so a table already being left shows no further box.
void CMJ16::LeaveForUnusableScript(int dialogId) {
    if (!m_pIService || m_bQuitGame)
        return;
    const char* profile = m_pIService->GetProfileString(dialogId);
    // The profile string names the file; when it is null or empty the number of the dialog stands
    // in, so an id of 57 without a profile is shown as "57".
    const std::string file = profile && *profile ? profile : std::to_string(dialogId);
    std::string text = RCFormat(kUnusableScriptRC, {file.c_str()});
    // If the formatted text comes back empty, the box still shows the bare file name instead of
    // nothing.
    if (text.empty())
        text = file;
    const std::string caption = RCText(kUnusableScriptCaptionRC);
    m_pIService->MessageBox_(text.c_str(), caption.c_str());
    QuitGame();
}

// Turns the server's offer into what the player can do. The array is indexed by the CLAIM_OPTION
// values and must reach at least to CLAIM_OPTION_WIN; an entry counts only when it is exactly 1.
// Discarding and showing a flower are just enabled, while a claim opens the dialog.
void CMJ16::ActivateMahJongOption(const int* offer) {
    if (!offer)
        return;
    if (offer[CLAIM_OPTION_DISCARD] == 1)
        EnableDiscard(1);
    if (offer[CLAIM_OPTION_SHOW_FLOWER] == 1)
        EnableShowFlower(1);
    bool claim = false;
    // One dialog serves every claim, so a single flag anywhere from SEQUENCE to WIN is enough. A
    // claim option added to the enum must lie inside this range to open it.
    for (int i = CLAIM_OPTION_SEQUENCE; i <= CLAIM_OPTION_WIN; ++i)
        claim = claim || offer[i] == 1;
    if (!claim)
        return;
    // This comes after the discard was enabled above and overrides it: with both DISCARD and WIN
    // at 1, the discard goes on and then off again, so the claim has to be answered first.
    EnableDiscard(0);
    // With the focus on the option dialog, the claim dialog is forced modeless and is shown and
    // focused by hand. In the other case its registered opening decides.
    if (m_pOptionDlg && guiGetFocus() == m_pOptionDlg) {
        m_pMahJongOptionDlg = OpenTableDialog(IDC_MAHJONG_OPTION, this, DialogOpening::Modeless);
        guiShowWindow(m_pMahJongOptionDlg, 1);
        // The choice keys go to it, unless the player is typing in the chat line.
        if (m_pMahJongOptionDlg && !ChatHasFocus())
            guiSetFocus(m_pMahJongOptionDlg);
    } else {
        m_pMahJongOptionDlg = OpenTableDialog(IDC_MAHJONG_OPTION, this);
    }
    if (!m_pMahJongOptionDlg)
        return;
    // Registers the space bar for the claim dialog. UpdateInput then sends it key presses while
    // the bar is held, but only as long as this dialog has the focus.
    POLLINGKEY space;
    space.pObject = m_pMahJongOptionDlg;
    space.nKey = KEY_SPACE;
    PollingKeyPush(&space, 1);
    ActivatePollingKey(KEY_SPACE);
}

void CMJ16::DeactivateMahJongOption() {
    // Only an open dialog is closed: closing ends it with pass, which the server
    // expects for the offer it made, and a pass the player was never offered must
    // not reach it.
    if (m_pMahJongOptionDlg && m_pMahJongOptionDlg->IsVisible())
        guiSendMessage(m_pMahJongOptionDlg, GUIM_CLOSE, 0, 0);
}

int CMJ16::LoadMoneyResult() {
    m_pMoneyResultDlg = OpenTableDialog(IDC_MONEY_RESULT, this);
    if (!m_pMoneyResultDlg)
        ClientLogPrintf("CMJ16::LoadMoneyResult: guiCreateDialog(IDC_MONEY_RESULT) fail!");
    // Built at load time but kept hidden; ActivateMoneyResult brings it up when there is a result
    // to show.
    guiShowWindow(m_pMoneyResultDlg, 0);
    return 1;
}

// Goes through OpenTableDialog again instead of showing the pointer from loading, so the member is
// set to whatever dialog that call returns. The focus is left alone while the player is typing in
// the chat line.
void CMJ16::ActivateMoneyResult() {
    m_pMoneyResultDlg = OpenTableDialog(IDC_MONEY_RESULT, this);
    guiShowWindow(m_pMoneyResultDlg, 1);
    if (m_pMoneyResultDlg && !ChatHasFocus())
        guiSetFocus(m_pMoneyResultDlg);
}

void CMJ16::DeactivateMoneyResult() {
    // A closed dialog has already sent its ready line; closing it again sends none.
    if (m_pMoneyResultDlg && m_pMoneyResultDlg->IsVisible())
        guiSendMessage(m_pMoneyResultDlg, GUIM_CLOSE, 0, 0);
}

void CMJ16::ActivateSystemSettingDlg() {
    m_pSystemSettingDlg = OpenTableDialog(IDC_SYSTEM_SETTING, this);
    guiShowWindow(m_pSystemSettingDlg, 1);
}

void CMJ16::ActivatePrivateGameAccept() {
    m_pPrivateGameAcceptDlg = OpenTableDialog(IDC_PRIVATE_GAME_ACCEPT, this);
    guiShowWindow(m_pPrivateGameAcceptDlg, 1);
    if (m_pPrivateGameAcceptDlg && !ChatHasFocus())
        guiSetFocus(m_pPrivateGameAcceptDlg);
}

// Ended directly through guiEndDialog, unlike the money result, which is sent GUIM_CLOSE and only
// while it is visible.
void CMJ16::DeactivatePrivateGameAccept() {
    EndIfMade(m_pPrivateGameAcceptDlg);
}

void CMJ16::ActivateCycleResult() {
    m_pCycleResultDlg = OpenTableDialog(IDC_CYCLE_RESULT, this);
    guiShowWindow(m_pCycleResultDlg, 1);
    if (m_pCycleResultDlg && !ChatHasFocus())
        guiSetFocus(m_pCycleResultDlg);
}

void CMJ16::DeactivateCycleResult() {
    EndIfMade(m_pCycleResultDlg);
}

void CMJ16::ActivateCycleResultGuild() {
    m_pCycleResultGuildDlg = OpenTableDialog(IDC_CYCLE_RESULT_GUILD, this);
    guiShowWindow(m_pCycleResultGuildDlg, 1);
    if (m_pCycleResultGuildDlg && !ChatHasFocus())
        guiSetFocus(m_pCycleResultGuildDlg);
}

void CMJ16::DeactivateCycleResultGuild() {
    EndIfMade(m_pCycleResultGuildDlg);
}

// Clears the table of result dialogs when a new deal begins. The money result is asked to close by
// message, while the two cycle results are simply ended.
void CMJ16::CloseResultDialogsForDeal() {
    DeactivateMoneyResult();
    // The cycle result's mark starts at leave, and only the player may choose that:
    // a deal closing it keeps the player at the table.
    if ((m_pCycleResultDlg && m_pCycleResultDlg->IsVisible()) ||
        (m_pCycleResultGuildDlg && m_pCycleResultGuildDlg->IsVisible()))
        bCycleLeave = 0;
    // These come after the test above, which needs to see whether a cycle result was still open
    // before it is ended.
    DeactivateCycleResult();
    DeactivateCycleResultGuild();
}

int CMJ16::LoadQuitButton() {
    m_pQuitDlg = OpenTableDialog(IDC_QUIT, this);
    if (!m_pQuitDlg)
        ClientLogPrintf("CMJ16::LoadQuitButton: guiCreateDialog(IDC_QUIT) fail!");
    guiShowWindow(m_pQuitDlg, 1);
    return 1;
}

void CMJ16::ActivateUserList() {
    m_pUserListDlg = OpenTableDialog(IDC_USER_LIST, this);
    guiShowWindow(m_pUserListDlg, 1);
}

void CMJ16::DeactivateUserList() {
    EndIfMade(m_pUserListDlg);
}

void CMJ16::ActivatePersonalRecord() {
    // Under the user list it opens from; without one, under the table.
    m_pPersonalRecordDlg = OpenTableDialog(IDC_PERSONAL_RECORD, this);
    guiShowWindow(m_pPersonalRecordDlg, 1);
}

void CMJ16::ActivateEffect() {
    m_pEffectDlg = OpenTableDialog(IDC_EFFECT_LIST, this);
    guiShowWindow(m_pEffectDlg, 1);
}

void CMJ16::DeactivateEffect() {
    EndIfMade(m_pEffectDlg);
}

void CMJ16::ActivateSpeech() {
    m_pSpeechDlg = OpenTableDialog(IDC_SPEECH, this);
    guiShowWindow(m_pSpeechDlg, 1);
}

void CMJ16::DeactivateSpeech() {
    EndIfMade(m_pSpeechDlg);
}

void CMJ16::ActivateWaitAccept() {
    m_pWaitAcceptDlg = OpenTableDialog(IDC_WAIT_ACCEPT, this);
    guiShowWindow(m_pWaitAcceptDlg, 1);
    if (m_pWaitAcceptDlg && !ChatHasFocus())
        guiSetFocus(m_pWaitAcceptDlg);
}

void CMJ16::DeactivateWaitAccept() {
    EndIfMade(m_pWaitAcceptDlg);
}

// Takes the focus even from the chat line, as ActivateBuyFail and ActivateShufflePrivateHand do;
// the result dialogs ask ChatHasFocus first.
void CMJ16::ActivateBuyToken() {
    m_pBuyTokenDlg = OpenTableDialog(IDC_BUY_TOKEN, this);
    if (m_pBuyTokenDlg)
        guiSetFocus(m_pBuyTokenDlg);
}

void CMJ16::DeactivateBuyToken() {
    EndIfMade(m_pBuyTokenDlg);
}

void CMJ16::ActivateBuyFail() {
    m_pBuyFailDlg = OpenTableDialog(IDC_BUY_FAIL, this);
    if (m_pBuyFailDlg)
        guiSetFocus(m_pBuyFailDlg);
}

void CMJ16::DeactivateBuyFail() {
    EndIfMade(m_pBuyFailDlg);
}

void CMJ16::ActivateRiseStake() {
    // Its own timer ends it.
    OpenTableDialog(IDC_RISE_STAKE, this);
}

void CMJ16::ActivateShufflePrivateHand() {
    m_pShufflePrivateHandDlg = OpenTableDialog(IDC_SHUFFLE_PRIVATE_HAND, this);
    guiShowWindow(m_pShufflePrivateHandDlg, 1);
    if (m_pShufflePrivateHandDlg)
        guiSetFocus(m_pShufflePrivateHandDlg);
}

void CMJ16::DeactivateShufflePrivateHand() {
    EndIfMade(m_pShufflePrivateHandDlg);
}

void CMJ16::ActivateLuckyTile() {
    m_pLuckyTileDlg = OpenTableDialog(IDC_LUCKY_TILE, this);
    guiShowWindow(m_pLuckyTileDlg, 1);
}

void CMJ16::DeactivateLuckyTile() {
    EndIfMade(m_pLuckyTileDlg);
}

void CMJ16::ActivateWaitJoining() {
    m_pWaitJoinDlg = OpenTableDialog(IDC_WAIT_JOIN, this);
    guiShowWindow(m_pWaitJoinDlg, 1);
}

void CMJ16::DeactivateWaitJoining() {
    EndIfMade(m_pWaitJoinDlg);
}

void CMJ16::ActivateTemper(CGObject* bar) {
    // A child of the option bar; shown again while open, it starts again at its first page.
    if (!bar)
        return;
    guiShowWindow(OpenTableDialog(IDC_TEMPER, bar), 1);
}

int CMJ16::LoadLicenseLevelUp() {
    // Left as built, hidden, until a level-up shows it.
    m_pLicenseDlg = OpenTableDialog(IDC_LICENSE, this);
    if (!m_pLicenseDlg)
        ClientLogPrintf("CMJ16::LoadLicenseLevelUp: guiCreateDialog(IDC_LICENSE) fail!");
    return 1;
}

// Shows each level-up once. The flag is cleared after the dialog is opened, so a second call does
// nothing until the flag is set to 1 again.
void CMJ16::ActivateLicense() {
    if (m_bLicenseLevelUp != 1)
        return;
    m_pLicenseDlg = OpenTableDialog(IDC_LICENSE, this);
    guiShowWindow(m_pLicenseDlg, 1);
    m_bLicenseLevelUp = 0;
}

void CMJ16::DeactivateLicense() {
    EndIfMade(m_pLicenseDlg);
}

int CMJ16::IsLicenseLevelUp() {
    return m_bLicenseLevelUp;
}

// The countdown itself belongs to the dialog; the table only passes on the number of seconds in
// the notice.
void CMJ16::StartGameSettingInfoCountDown(int seconds) {
    NotifyObject(m_pGameSettingInfoDlg, TN_INFO_COUNTDOWN_START, seconds);
}

void CMJ16::StopGameSettingInfoCountDown() {
    NotifyObject(m_pGameSettingInfoDlg, TN_INFO_COUNTDOWN_STOP);
}

void CMJ16::UpdatePrivateGameAcceptCandidate() {
    NotifyObject(m_pPrivateGameAcceptDlg, TN_PRIVATE_ACCEPT_REFRESH);
}

// Builds two popup buttons from the script: item 0 becomes the system setting icon and item 1 the
// option icon. A script that fails its check gives 1, so loading goes on without icons, while a
// picture that cannot be loaded gives 0. An icon finished before such a failure stays in place.
int CMJ16::LoadSystemSetting() {
    ResourceScript* opened = SmartReadScript("systemsetting_icon_unicode.txt");
    LayoutScript script(m_pIService, opened, "systemsetting_icon_unicode.txt");
    if (!script.Check("CMJ16::LoadSystemSetting", 2, 2))
        return 1;
    // Room for the longest path and its terminator. Both buffers are filled anew for each of the
    // two icons.
    const size_t size = static_cast<size_t>(m_pIService->MaxPath()) + 1;
    std::vector<char> file(size, '\0');
    std::vector<char> alpha(size, '\0');
    CGObject** targets[2] = {&m_pSystemSettingIcon, &m_pOptionIcon};
    for (int i = 0; i < 2; ++i) {
        RCItemNode* item = script.Item(i);
        const char* name = m_pIService->GetItemFile(item);
        Handle__ picture = SmartReadResource(name ? name : "");
        if (!IsValidHandle(picture))
            return 0;
        // From here until the button takes the picture, each way out must release the handle and
        // unregister the resource itself.
        if (!QueryResourceFile(picture, file.data(), alpha.data())) {
            ReleaseHandle(picture);
            UnregResource(picture);
            return 0;
        }
        auto* button = static_cast<CGPopupButton*>(static_cast<CGObject*>(CreateObject(OBJ_POPUPBUTTON)));
        if (!button) {
            ReleaseHandle(picture);
            UnregResource(picture);
            throw SysError("Memory allocate fail!");
        }
        button->SetGraphic(picture);
        AddChild(button);
        const char* caption = m_pIService->GetItemCaption(item);
        button->SetText(caption ? caption : "");
        button->SetID(m_pIService->GetItemId(item));
        button->SetPosition(m_pIService->GetItemX(item), m_pIService->GetItemY(item), 0);
        button->SetWidth(m_pIService->GetItemWidth(item));
        button->SetHeight(m_pIService->GetItemHeight(item));
        button->SetFrameCount(m_pIService->GetItemParam6(item));
        button->SetGraphicFile(file.data());
        button->SetAlphaFile(alpha.data());
        button->SetFocusable(1);
        button->OnInit();
        // The two style bits are read separately: a button with both GS_VISIBLE and GS_DISABLE is
        // shown but cannot be used, and one with neither is enabled but hidden.
        const int style = m_pIService->GetItemStyle(item);
        button->Show((style & GS_VISIBLE) ? 1 : 0);
        if (style & GS_DISABLE)
            button->Enable(0);
        // The member is set only after this, so m_pSystemSettingIcon and m_pOptionIcon never point
        // to a half-built button.
        LayerPush(LAYER_DIALOG, button);
        *targets[i] = button;
    }
    return 1;
}

void CMJ16::ShowOptionIcon(int show) {
    if (m_pOptionIcon)
        m_pOptionIcon->Show(show);
}

// Picks the music for the hand: 2 as soon as one seat has a ready hand, otherwise the zone's own
// choice of 0 or 1. QueryPlayer must give a player for each of the four seats.
int CMJ16::HandMusic() {
    for (int seat = 0; seat < 4; ++seat)
        if (QueryPlayer(seat)->nReadyHand != 0)
            return 2;
    return ZoneMusic();
}

// The zone is recognised by its displayed name, compared with text 19, so the two must stay the
// same in the text table and in the setting.
int CMJ16::ZoneMusic() {
    return g_GameSetting.strZoneName == RCText(19).c_str() ? 1 : 0;
}

// Applies changed settings to the table while it runs. The turn arrow is only ever hidden here,
// and the money of all four seats is redrawn before the sound is looked at, so a missing service
// does not hold that back.
void CMJ16::UpdateSystemSetting() {
    if (g_bPromptDiscardedTile == 0)
        HideTurnArrow();
    for (int seat = 0; seat < 4; ++seat)
        UpdatePersonalMoney(seat);
    if (!m_pIService)
        return;
    if (g_bBGMOn == 0) {
        m_pIService->StopSound(m_hBGM);
        return;
    }
    // Music is started only in game state 1; in another state, switching it on changes nothing
    // here.
    if (m_eGameState != 1)
        return;
    // The old sound is released before the new one starts, and the handle is cleared in between so
    // that it never names a released sound. The music begins again even if HandMusic picks the
    // same piece.
    m_pIService->ReleaseSound(m_hBGM);
    m_hBGM = NULL_HANDLE;
    m_hBGM = m_pIService->PlayBGM(HandMusic());
}
