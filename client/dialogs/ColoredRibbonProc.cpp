// The coloured ribbon: two ribbon animations played once, the second mirrored, whose
// last frame ends the dialog. Its sound plays whatever the sound setting.
#include "ColoredRibbonProc.h"

#include "CGDialog.h"
#include "CurtainIds.h"
#include "DialogIds.h"
#include "DialogKit.h"
#include "GuiDialogStack.h"
#include "GuiSendPost.h"
#include "IServiceClient.h"
#include "TableView.h"

namespace {

// Tag carried by the frame event and compared again when the notice comes back, so another frame
// event of the same animation does not end the dialog.
constexpr int kRibbonEnded = 2;

// Sets the frame interval, reads the frame count, then plays up to the last frame. A missing item
// or an animation without frames is left alone, as frames - 1 would be negative.
void PlayOnce(CGObject* dialog, int id) {
    CGObject* animation = guiGetDlgItem(dialog, id);
    if (!animation)
        return;
    guiSendMessage(animation, GUIM_ANIMATION_SETINTERVAL, RIBBON_FRAME_MS, 0);
    const int frames = static_cast<int>(guiSendMessage(animation, GUIM_ANIMATION_GETFRAMECOUNT, 0, 0));
    if (frames <= 0)
        return;
    // Only the mirrored animation reports its end, so one notice ends the dialog, not two.
    if (id == IDC_ANIMATION_RIBBON_MIRRORED) {
        animation->SetMirror(1);
        // One end report however often an earlier fall was cut short.
        guiSendMessage(animation, GUIM_ANIMATION_REMOVEFRAMEEVENT, static_cast<GUIWPARAM>(frames - 1),
                       kRibbonEnded);
        guiSendMessage(animation, GUIM_ANIMATION_ADDFRAMEEVENT, static_cast<GUIWPARAM>(frames - 1),
                       (1 << 16) | kRibbonEnded);
    }
    // The high half carries the last frame's index, the low half stays 0: twelve frames give 11 <<
    // 16.
    guiSendMessage(animation, GUIM_ANIMATION_PLAY, static_cast<GUIWPARAM>(frames - 1) << 16, 1);
}

GUIRESULT HandleRibbon(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    switch (message) {
    case GUIM_INITDIALOG:
        PlayOnce(dialog, IDC_ANIMATION_RIBBON);
        PlayOnce(dialog, IDC_ANIMATION_RIBBON_MIRRORED);
        if (CMJ16* table = TableOf(dialog); table && m_pIService(table))
            m_pIService(table)->PlaySoundEffect(RIBBON_SOUND);
        return 1;
    case GUIM_NOTIFY: {
        // The item, the notice code and the tag must all match; other notices stay unhandled.
        const auto* notify = guiParamPtr<const GUINOTIFY>(lParam);
        if (!notify || static_cast<int>(wParam) != IDC_ANIMATION_RIBBON_MIRRORED ||
            notify->nCode != GUIN_ANIMATION_FRAMEEVENT || notify->nValue[1] != kRibbonEnded)
            return GUI_NOT_HANDLED;
        guiEndDialog(dialog);
        return 0;
    }
    default:
        return GUI_NOT_HANDLED;
    }
}

} // namespace

DIALOG_PROCEDURE(ColoredRibbonProc, HandleRibbon, {.nId = IDC_COLORED_RIBBON, .items = kColoredRibbonItems});
