// The system setting dialog. A choice pair per switch: the choice for 1 first, then
// the one for 0 (the money display's pair is numbered the other way round). However
// it ends, the dialog hands the switches to the table once.
#include "SystemSettingProc.h"

#include "CGDialog.h"
#include "DialogIds.h"
#include "DialogKit.h"
#include "GuiDialogStack.h"
#include "GuiSendPost.h"
#include "SystemSettingIds.h"
#include "TableView.h"

namespace {

// The toolkit's check states as this dialog's pictures draw them: the marked choice
// shows state 0.
constexpr int kMarked = 0;
constexpr int kClear = 1;

struct SwitchChoice {
    int* pSwitch;
    int nChoiceFor1;
    int nChoiceFor0;
};

const SwitchChoice kSwitches[] = {
    {&g_bBGMOn, IDC_SYSTEM_SETTING_BGM_ON, IDC_SYSTEM_SETTING_BGM_OFF},
    {&g_bSoundEffectOn, IDC_SYSTEM_SETTING_SOUND_EFFECT_ON, IDC_SYSTEM_SETTING_SOUND_EFFECT_OFF},
    {&g_bSpeechEffectOn, IDC_SYSTEM_SETTING_SPEECH_EFFECT_ON, IDC_SYSTEM_SETTING_SPEECH_EFFECT_OFF},
    {&g_bFunnyAnimationOn, IDC_SYSTEM_SETTING_FUNNY_ANIMATION_ON, IDC_SYSTEM_SETTING_FUNNY_ANIMATION_OFF},
    {&g_bChatBubbleOn, IDC_SYSTEM_SETTING_CHAT_BUBBLE_ON, IDC_SYSTEM_SETTING_CHAT_BUBBLE_OFF},
    {&g_bPromptDiscardedTile, IDC_SYSTEM_SETTING_PROMPT_DISCARD_ON, IDC_SYSTEM_SETTING_PROMPT_DISCARD_OFF},
    {&g_bMoneyDisplayTotal, IDC_SYSTEM_SETTING_MONEY_TOTAL, IDC_SYSTEM_SETTING_MONEY_ADD_ON},
};

void SetCheck(CGObject* dialog, int id, int state) {
    guiSendDlgItemMessage(dialog, id, GUIM_CHECKBOX_SETCHECK, static_cast<GUIWPARAM>(state), 0);
}

void MarkPair(CGObject* dialog, const SwitchChoice& pair, int value) {
    SetCheck(dialog, pair.nChoiceFor1, value == 1 ? kMarked : kClear);
    SetCheck(dialog, pair.nChoiceFor0, value == 1 ? kClear : kMarked);
}

GUIRESULT Command(CGObject* dialog, GUIWPARAM wParam) {
    if (guiCommandCode(wParam) != GUIN_CLICKED)
        return 0;
    const int id = guiCommandId(wParam);
    if (id == IDC_SYSTEM_SETTING_OK) {
        guiEndDialog(dialog);
        return 0;
    }
    for (const SwitchChoice& pair : kSwitches) {
        if (id != pair.nChoiceFor1 && id != pair.nChoiceFor0)
            continue;
        *pair.pSwitch = id == pair.nChoiceFor1 ? 1 : 0;
        MarkPair(dialog, pair, *pair.pSwitch);
        return 0;
    }
    return 0;
}

GUIRESULT Handle(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM) {
    switch (message) {
    case GUIM_INITDIALOG:
        // A value other than 1 counts as 0.
        for (const SwitchChoice& pair : kSwitches)
            MarkPair(dialog, pair, *pair.pSwitch);
        return 1;
    case GUIM_COMMAND:
        return Command(dialog, wParam);
    case GUIM_KEYUP:
        return PressShortcut(dialog, wParam, IDC_SYSTEM_SETTING_OK, IDC_SYSTEM_SETTING_OK);
    case GUIM_ENDDIALOG:
        // Every ending hands the switches over: the table ends the dialog itself on
        // Esc and Space, and the switches changed with it must be applied and saved.
        guiPostMessage(dialog->GetParent(), GUIM_COMMAND, guiMakeCommand(IDC_SYSTEM_SETTING, 0),
                       guiPtrL(dialog));
        return 0;
    default:
        return GUI_NOT_HANDLED;
    }
}

} // namespace

DIALOG_PROCEDURE(SystemSettingProc, Handle, {.nId = IDC_SYSTEM_SETTING, .items = kSystemSettingItems});
