// The rise-stake announcement: rises 0..5 by frame, the stake back to its base by a
// picture of its own; any other index leaves both as they were. Its timer is the
// only way it ends, and an ending by another way takes the timer with it.
#include "RiseStakeProc.h"

#include <string>

#include "CGDialog.h"
#include "DialogIds.h"
#include "DialogKit.h"
#include "GameSettingInfoIds.h"
#include "GuiSendPost.h"
#include "GuiDialogStack.h"
#include "GuiTimers.h"
#include "RiseStakeIds.h"
#include "TableView.h"

namespace {

constexpr int kLastRiseFrame = 5;

GUIRESULT InitDialog(CGObject* dialog) {
    const int index = g_nRiseStakeIndex;
    if (index >= 0 && index <= kLastRiseFrame) {
        guiSendDlgItemMessage(dialog, IDC_ANIMATION_RISE_STAKE, GUIM_ANIMATION_SETFRAME,
                              static_cast<GUIWPARAM>(index), 0);
        ShowItem(dialog, IDC_ANIMATION_RISE_STAKE, 1);
        ShowItem(dialog, IDC_STATIC_RISE_STAKE_BASE, 0);
    } else if (index == RISE_STAKE_NONE) {
        ShowItem(dialog, IDC_STATIC_RISE_STAKE_BASE, 1);
        ShowItem(dialog, IDC_ANIMATION_RISE_STAKE, 0);
    }
    guiSetTimer(dialog, RISE_STAKE_TIMER, RISE_STAKE_SHOWN_MS, nullptr);
    // The trace tells a watcher what the table shows; the announcement ends by itself.
    if (CMJ16* table = TableOf(dialog))
        TraceTalk(table, "rise stake shown " + std::to_string(index));
    return 1;
}

GUIRESULT Handle(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM) {
    switch (message) {
    case GUIM_INITDIALOG:
        return InitDialog(dialog);
    case GUIM_TIMER:
        if (static_cast<int>(wParam) != RISE_STAKE_TIMER)
            return 0;
        guiKillTimer(dialog, RISE_STAKE_TIMER);
        guiEndDialog(dialog);
        return 0;
    case GUIM_ENDDIALOG:
        guiKillTimer(dialog, RISE_STAKE_TIMER);
        return 0;
    default:
        return GUI_NOT_HANDLED;
    }
}

} // namespace

DIALOG_PROCEDURE(RiseStakeProc, Handle,
                 {.nId = IDC_RISE_STAKE, .items = kRiseStakeItems, .opening = DialogOpening::Modal});
