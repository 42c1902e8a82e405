// The option bar along the table: its buttons, the message history and the
// tempers; the separate draw button.
#include <cstring>
#include <string>

#include "CGDialog.h"
#include "CGPushButton.h"
#include "CMJ16.h"
#include "ClaimButtonProc.h"
#include "ClaimOption.h"
#include "ClientLog.h"
#include "DialogBuilder.h"
#include "DrawLayers.h"
#include "GameProtocol.h"
#include "GuiFocus.h"
#include "GuiSendPost.h"
#include "GuiService.h"
#include "HandleTable.h"
#include "IServiceClient.h"
#include "KeyCode.h"
#include "LayerTable.h"
#include "LayoutScript.h"
#include "OptionIds.h"
#include "ResourceLoader.h"
#include "SceneChanges.h"
#include "TableDialogs.h"
#include "USER.h"

// Voice for the speech panel, set by OptionSpeechClicked from CharacterGender. It keeps its last
// value when the character number is outside that table.
int nSpeechVoice = 0;

namespace {

const char* TrueFalse(int value) {
    return value ? "True" : "False";
}

// The mask bits of an offer and the claim-option flag each sets, as FUNCTION reads them.
struct MaskFlag {
    int mask;
    int flag;
};
// Several bits may lead to one flag: the three win bits all set CLAIM_OPTION_WIN and the three
// sequence bits all set CLAIM_OPTION_SEQUENCE. The flags say which kind of claim is on offer, not
// which variant.
constexpr MaskFlag kMaskFlags[] = {
    {MahjongOptionBit(MJO_DISCARD), CLAIM_OPTION_DISCARD},
    {MahjongOptionBit(MJO_WIN_FIRST), CLAIM_OPTION_WIN},
    {MahjongOptionBit(MJO_WIN_FIRST + 1), CLAIM_OPTION_WIN},
    {MahjongOptionBit(MJO_WIN_LAST), CLAIM_OPTION_WIN},
    {MahjongOptionBit(MJO_UPGRADE), CLAIM_OPTION_UPGRADE},
    {MahjongOptionBit(MJO_CONCEALED_KONG), CLAIM_OPTION_CONCEALED_QUADRUPLET},
    {MahjongOptionBit(MJO_EXPOSED_KONG), CLAIM_OPTION_QUADRUPLET},
    {MahjongOptionBit(MJO_SEQUENCE_FIRST), CLAIM_OPTION_SEQUENCE},
    {MahjongOptionBit(MJO_SEQUENCE_FIRST + 1), CLAIM_OPTION_SEQUENCE},
    {MahjongOptionBit(MJO_SEQUENCE_LAST), CLAIM_OPTION_SEQUENCE},
    {MahjongOptionBit(MJO_TRIPLET), CLAIM_OPTION_TRIPLET},
    {MahjongOptionBit(MJO_READY), CLAIM_OPTION_READY},
    {MahjongOptionBit(MJO_READY_SHOWN), CLAIM_OPTION_READY_SHOWN},
    {MahjongOptionBit(MJO_REPORT_PASS), CLAIM_OPTION_REPORT_PASS},
};

} // namespace

// Fills the temper list from the script, lets the service replace texts by id and then opens the
// option bar. Without the script it returns 0 before the bar is opened; a bar that fails to open
// is logged, but the result is still 1.
int CMJ16::LoadOption() {
    ResourceScript* opened = SmartReadScript("temper_ex_data_unicode.txt");
    if (!opened) {
        ClientLogPrintf("CMJ16::LoadOption: temper_ex_data_unicode.txt missing!");
        return 0;
    }
    {
        // The inner block ends the script's life as soon as its items have been read.
        LayoutScript script(m_pIService, opened, "temper_ex_data_unicode.txt");
        for (int i = 0; i < script.Count(); ++i) {
            RCItemNode* item = script.Item(i);
            if (!item)
                continue;
            TEMPER temper;
            const char* file = m_pIService->GetItemFile(item);
            // An absent or empty file name leaves the temper in the list without an icon.
            temper.hIcon = file && *file ? SmartReadResource(file) : NULL_HANDLE;
            const char* caption = m_pIService->GetItemCaption(item);
            // A std::string can't be built from a null pointer, so an absent caption becomes an
            // empty text.
            temper.strText = caption ? caption : "";
            temper.nID = m_pIService->GetItemId(item);
            m_vTemper.items.push_back(std::move(temper));
        }
    }
    const int count = m_pIService->GetTemperCount();
    for (int i = 0; i < count; ++i) {
        int id = 0;
        // GetTemperData is told no buffer size, so its texts have to fit into MESSAGE_LINE_SIZE.
        char text[MESSAGE_LINE_SIZE] = "";
        if (m_pIService->GetTemperData(i, &id, text) == 1) {
            text[sizeof text - 1] = '\0';
            // Changes the text of a temper already read from the script; an id that isn't in the
            // list is ignored and adds no entry.
            UpdateTemperData(id, text);
        }
    }
    m_pOptionDlg = OpenTableDialog(IDC_OPTION, this);
    if (!m_pOptionDlg)
        ClientLogPrintf("CMJ16::LoadOption: guiCreateDialog(IDC_OPTION) fail!");
    guiShowWindow(m_pOptionDlg, 1);
    // Takes these controls out of the Tab order, so that stepping with the keyboard does not stop
    // on them. Ids the dialog doesn't have are passed over.
    for (int id : {IDC_PUSHBUTTON_HISTORY_UP, IDC_PUSHBUTTON_HISTORY_DOWN, IDC_OPTION_BAR_2410,
                   IDC_PUSHBUTTON_OPTION_FUNCTION, IDC_PUSHBUTTON_OPTION_QUERY, IDC_PUSHBUTTON_OPTION_EFFECT,
                   IDC_PUSHBUTTON_OPTION_SPEECH, IDC_PUSHBUTTON_OPTION_AUTO, IDC_PUSHBUTTON_OPTION_PAUSE})
        if (CGObject* item = guiGetDlgItem(m_pOptionDlg, id))
            item->SetTabStop(0);
    return 1;
}

// Does nothing while the option bar doesn't exist; a bar without the button is logged. The two
// methods that follow work in the same way on their own buttons.
void CMJ16::EnableOptionButton_Pause(int enable) {
    if (!m_pOptionDlg)
        return;
    CGObject* button = guiGetDlgItem(m_pOptionDlg, IDC_PUSHBUTTON_OPTION_PAUSE);
    if (!button) {
        ClientLogPrintf("CMJ16::EnableOptionButton_Pause(%s) guiGetDlgItem(m_pOptionDlg, "
                        "IDC_PUSHBUTTON_OPTION_PAUSE) fail!",
                        TrueFalse(enable));
        return;
    }
    guiEnableWindow(button, enable);
}

// Acts on the button with the AUTO id, despite the different wording of the method's name.
void CMJ16::EnableOptionButton_ServerTakeOver(int enable) {
    if (!m_pOptionDlg)
        return;
    CGObject* button = guiGetDlgItem(m_pOptionDlg, IDC_PUSHBUTTON_OPTION_AUTO);
    if (!button) {
        ClientLogPrintf("CMJ16::EnableOptionButton_ServerTakeOver(%s) guiGetDlgItem(m_pOptionDlg, "
                        "IDC_PUSHBUTTON_OPTION_AUTO) fail!",
                        TrueFalse(enable));
        return;
    }
    guiEnableWindow(button, enable);
}

void CMJ16::EnableOptionButton_Function(int enable) {
    if (!m_pOptionDlg)
        return;
    CGObject* button = guiGetDlgItem(m_pOptionDlg, IDC_PUSHBUTTON_OPTION_FUNCTION);
    if (!button) {
        ClientLogPrintf(
            "CMJ16::EnableOptionButton_Function(%s) guiGetDlgItem(IDC_PUSHBUTTON_OPTION_FUNCTION) fail!",
            TrueFalse(enable));
        return;
    }
    guiEnableWindow(button, enable);
}

// Returns 1 just when the button exists, is visible and is enabled; a hidden button counts as not
// enabled.
int CMJ16::IsOptionButton_FunctionEnable() {
    CGObject* button = guiGetDlgItem(m_pOptionDlg, IDC_PUSHBUTTON_OPTION_FUNCTION);
    return button && button->IsVisible() && button->IsEnabled() ? 1 : 0;
}

int CMJ16::IsMahJongOptionShown() {
    return m_pMahJongOptionDlg ? m_pMahJongOptionDlg->IsVisible() : 0;
}

// Turns the mask of allowed actions into claim flags and opens the claim dialog if at least one
// claim is on offer. The flags are global and are rewritten even when no dialog follows.
void CMJ16::OptionFunctionClicked() {
    PLAYER* own = QueryPlayer(0);
    // Goes on only when the hand holds a tile to spare: 14 tiles, or 11 after one meld, leave 2
    // when divided by 3, while 13 or 10 leave 1 and return here.
    if (own->nHandCount % 3 != 2)
        return;
    // Flags left from an earlier offer must go first, because the loop below sets flags but never
    // clears one.
    for (int& flag : g_bClaimOption)
        flag = 0;
    for (const MaskFlag& entry : kMaskFlags)
        if (m_nAllowedActionMask & entry.mask)
            g_bClaimOption[entry.flag] = 1;
    bool claim = false;
    // Relies on the numbering of the claim options: flags outside this range are still set above,
    // but don't open the dialog by themselves.
    for (int i = CLAIM_OPTION_SEQUENCE; i <= CLAIM_OPTION_READY_SHOWN; ++i)
        claim = claim || g_bClaimOption[i] == 1;
    if (!claim)
        return;
    // Discarding is switched off before the dialog opens, and stays off here even if the dialog
    // can't be created.
    EnableDiscard(0);
    m_pMahJongOptionDlg = OpenTableDialog(IDC_MAHJONG_OPTION, this, DialogOpening::Modeless);
    if (m_pMahJongOptionDlg) {
        guiShowWindow(m_pMahJongOptionDlg, 1);
        guiSetFocus(m_pMahJongOptionDlg);
        // Ties the space key to the dialog, so the key is polled on its behalf.
        POLLINGKEY space;
        space.pObject = m_pMahJongOptionDlg;
        space.nKey = KEY_SPACE;
        PollingKeyPush(&space, 1);
    }
}

// The user list, effect and speech panels exclude one another: each of the three click methods
// closes the other two before it opens its own, then clears the focus so that the clicked button
// doesn't keep it.
void CMJ16::OptionQueryClicked() {
    DeactivateEffect();
    DeactivateSpeech();
    ActivateUserList();
    guiSetFocus(nullptr);
}

void CMJ16::OptionEffectClicked() {
    DeactivateUserList();
    DeactivateSpeech();
    ActivateEffect();
    guiSetFocus(nullptr);
}

// Chooses the voice from the player's record before the speech panel opens. An empty record takes
// the first entry of CharacterGender.
void CMJ16::OptionSpeechClicked() {
    USER* user = QueryUser(m_szMyAccount.c_str());
    if (!user) {
        ClientLogPrintf("CMJ16::OptionSpeechClicked: QueryUser(%s) fail!", m_szMyAccount.c_str());
        return;
    }
    if (user->vRecord.Size_() == 0) {
        nSpeechVoice = CharacterGender[0];
        ClientLogPrintf("CMJ16::OptionSpeechClicked: pUser->vRecord.Size_()=%d", user->vRecord.Size_());
    } else {
        // Entry 21 exists only from a size of 22 on; a shorter record gives 0, which leaves the
        // voice unchanged.
        const int character = user->vRecord.Size_() > 21 ? user->vRecord[21] : 0;
        // Returns before the panels are touched, so whatever is open stays open and no speech
        // panel appears.
        if (character == 98)
            return;
        // Characters outside the table keep the voice they had.
        if (character >= 1 && character <= CHARACTER_GENDER_COUNT)
            nSpeechVoice = CharacterGender[character - 1];
    }
    DeactivateUserList();
    DeactivateEffect();
    ActivateSpeech();
    guiSetFocus(nullptr);
}

// Only an absent script gives 0. A script without a usable button is logged and still gives 1; the
// pointer is then null and EnableActiveDrawButton does nothing.
int CMJ16::LoadActiveDrawButton() {
    ResourceScript* opened = SmartReadScript("active_draw.txt");
    if (!opened) {
        ClientLogPrintf("CMJ16::LoadActiveDrawButton: active_draw.txt missing!");
        return 0;
    }
    LayoutScript script(m_pIService, opened, "active_draw.txt");
    // Just the first item of the script is used.
    m_pActiveDrawButton = script.Count() > 0 ? CreatePushButton(script.Item(0), this) : nullptr;
    if (m_pActiveDrawButton) {
        m_pActiveDrawButton->SetProc(&ClaimButtonProc);
        LayerPush(LAYER_DIALOG, m_pActiveDrawButton);
    } else {
        ClientLogPrintf("CMJ16::LoadActiveDrawButton: active_draw.txt holds no push button!");
    }
    return 1;
}

// Shows or hides the draw button and switches the keyboard along with it. Enabling routes key-down
// to DrawKeyModule and polls the space key for the table; disabling puts the empty module back and
// cancels the polling. Both sides must change together, or the key would outlive the button.
void CMJ16::EnableActiveDrawButton(int enable) {
    if (!m_pActiveDrawButton)
        return;
    guiEnableWindow(m_pActiveDrawButton, enable);
    guiShowWindow(m_pActiveDrawButton, enable);
    if (enable) {
        m_pfnKeyDownModule = &DrawKeyModule;
        m_pfnKeyUpModule = &ChatKeyModule;
        POLLINGKEY space;
        space.pObject = this;
        space.nKey = KEY_SPACE;
        PollingKeyPush(&space, 1);
        ActivatePollingKey(KEY_SPACE);
    } else {
        m_pfnKeyDownModule = &CMJ16::EmptyModule;
        m_pfnKeyUpModule = &ChatKeyModule;
        CancelPollingKeyPush();
    }
}

// Adds a line to the history list and scrolls to the end. Returns 0 without a list, otherwise the
// result of the scroll message.
int CMJ16::AddMessageHistroy(const char* text, int colour) {
    guiSceneChanged();
    CGObject* list = guiGetDlgItem(m_pOptionDlg, IDC_LISTBOX_MESSAGE_HISTORY);
    if (!list)
        return 0;
    const int background = m_pIService ? m_pIService->MakeColor(0, 255, 0) : 0;
    // The message that adds the line carries no colour, so the colours have to be set on the list
    // beforehand.
    list->SetColors(static_cast<uint16_t>(colour), static_cast<uint16_t>(background));
    guiSendMessage(list, GUIM_LISTBOX_ADDSTRING, 0, guiPtrL(text ? text : ""));
    // Each call adds one line and drops at most one, the oldest at index 0, so a list at the limit
    // returns to the limit.
    if (guiSendMessage(list, GUIM_LISTBOX_GETCOUNT, 0, 0) > MESSAGE_HISTORY_LIMIT)
        guiSendMessage(list, GUIM_LISTBOX_DELETESTRING, 0, 0);
    return static_cast<int>(guiSendMessage(list, GUIM_TIMER, SCROLL_BOTTOM, 0));
}

// Replaces the text of the first temper with this id and returns 1, or returns 0 if there is none.
// A null text is stored as an empty one.
int CMJ16::UpdateTemperData(int id, const char* text) {
    for (TEMPER& temper : m_vTemper.items)
        if (temper.nID == id) {
            temper.strText = text ? text : "";
            return 1;
        }
    return 0;
}

int CMJ16::GetTemperCount() {
    return static_cast<int>(m_vTemper.items.size());
}

Handle__ CMJ16::GetTemperIcon(int index) {
    if (index < 0 || index >= GetTemperCount())
        return NULL_HANDLE;
    return m_vTemper.items[static_cast<size_t>(index)].hIcon;
}

// The pointer belongs to the list entry: it holds until that text is replaced or the list changes.
// An index out of range gives null.
const char* CMJ16::TemperDesc(int index) {
    if (index < 0 || index >= GetTemperCount())
        return nullptr;
    return m_vTemper.items[static_cast<size_t>(index)].strText.c_str();
}

// The index is a position in the list, while the request needs the temper's own id, so the entry
// is looked up first.
void CMJ16::TemperClicked(int index) {
    if (index < 0 || index >= GetTemperCount())
        return;
    const TEMPER& temper = m_vTemper.items[static_cast<size_t>(index)];
    RequestToPlayTemper(temper.nID, temper.strText.c_str());
}
