/*
 * Sends the parent its clicked command while the press is being handled, so the later release only
 * runs the button's own release handler, and leaves other messages to the class procedure.
 */
#include "ClaimButtonProc.h"

#include "CGObject.h"
#include "GuiSendPost.h"

GUIRESULT ClaimButtonProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    if (!object)
        return GUI_NOT_HANDLED;
    GUIPROC classProc = object->GetDefProc();
    // A push or release on a hidden or disabled button falls through to the class procedure at the
    // end.
    const bool usable = object->IsVisible() == 1 && object->IsEnabled() == 1;
    if (message == GUIM_INPUTPUSH && usable) {
        object->OnInputPush(guiPointX(lParam), guiPointY(lParam), 0);
        const int x = guiPointX(lParam);
        const int y = guiPointY(lParam);
        // Both edges count: with a width of 80, x from 0 to 80 is accepted.
        if (x >= 0 && y >= 0 && x <= object->GetWidth() && y <= object->GetHeight() && object->GetParent())
            guiSendMessage(object->GetParent(), GUIM_COMMAND, guiMakeCommand(object->GetID(), GUIN_CLICKED),
                           guiPtrL(object));
        return 0;
    }
    if (message == GUIM_INPUTRELEASE && usable) {
        object->OnInputRelease(guiPointX(lParam), guiPointY(lParam), 0);
        return 0;
    }
    return classProc ? classProc(object, message, wParam, lParam)
                     : guiDefProc(object, message, wParam, lParam);
}
