// The wait-join dialog: its animations play every frame in a loop until it ends.
#include "WaitJoinProc.h"

#include "CGDialog.h"
#include "DialogIds.h"
#include "DialogKit.h"
#include "GuiSendPost.h"
#include "WaitJoinIds.h"

namespace {

// Both ends of the dialog's life walk the same item list, so each loop started at initialisation
// is stopped at the end and no state is kept between the two. Other messages are returned as not
// handled.
GUIRESULT Handle(CGObject* dialog, unsigned message, GUIWPARAM, GUILPARAM) {
    switch (message) {
    case GUIM_INITDIALOG:
        for (int id : kWaitJoinItems) {
            guiSendDlgItemMessage(dialog, id, GUIM_ANIMATION_SETINTERVAL, WAIT_JOIN_FRAME_MS, 0);
            const auto frames =
                static_cast<int>(guiSendDlgItemMessage(dialog, id, GUIM_ANIMATION_GETFRAMECOUNT, 0, 0));
            // The range ends on a frame index, not a count: 12 frames give 11 in the high word.
            // Zero or an error value becomes 0.
            const int last = frames > 0 ? frames - 1 : 0;
            // Frames 0..last, without end.
            guiSendDlgItemMessage(dialog, id, GUIM_ANIMATION_PLAY, static_cast<GUIWPARAM>(last) << 16,
                                  static_cast<GUILPARAM>(-1));
        }
        return 0;
    case GUIM_ENDDIALOG:
        for (int id : kWaitJoinItems)
            guiSendDlgItemMessage(dialog, id, GUIM_ANIMATION_STOP, 0, 0);
        return 0;
    default:
        return GUI_NOT_HANDLED;
    }
}

} // namespace

DIALOG_PROCEDURE(WaitJoinProc, Handle, {.nId = IDC_WAIT_JOIN, .items = kWaitJoinItems});
