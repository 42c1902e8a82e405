/*
 * Puts a procedure in front of the push button's own: it sends the parent a hover or leave command
 * first, then passes the message on, so presses, releases and keys work as in the base class.
 */
#include "CGPopupButton.h"

#include "GuiSendPost.h"
#include "ObjectKindRegistry.h"
#include "ObjectKinds.h"

namespace {

[[maybe_unused]] const bool kRegistered = RegisterGuiKind(OBJ_POPUPBUTTON, &NewGuiObject<CGPopupButton>);

} // namespace

CGPopupButton::CGPopupButton() {
    // Only m_pfnProc is replaced; the base constructor has already put CGPushButtonProc in
    // m_pfnClassProc.
    m_pfnProc = &CGPopupButtonProc;
}

GUIRESULT CGPopupButtonProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    if (!object)
        return GUI_NOT_HANDLED;
    CGObject* parent = object->GetParent();
    if (parent && (message == GUIM_INPUTMOVING || message == GUIM_INPUTLEAVE))
        guiSendMessage(parent, GUIM_COMMAND,
                       guiMakeCommand(object->GetID(),
                                      message == GUIM_INPUTMOVING ? GUIN_POPUP_HOVER : GUIN_POPUP_LEAVE),
                       guiPtrL(object));
    GUIPROC classProc = object->GetDefProc();
    return classProc ? classProc(object, message, wParam, lParam)
                     : guiDefProc(object, message, wParam, lParam);
}
