/*
 * Turns mouse, focus and Enter messages into a button state and the row of the graphic to draw,
 * and tells the parent about clicks. CGPushButtonProc unpacks a message and calls an OnInput
 * method, which changes the look through SetLook; Blt reads the row at the next draw. State and
 * row are kept apart because a pushed button shows its normal picture while the cursor is off it.
 * The frame count decides which states can be reached.
 */
#include "CGPushButton.h"

#include "CatchLog.h"
#include "DialogItemBuilders.h"
#include "GuiPictures.h"
#include "GuiSendPost.h"
#include "IServiceClient.h"
#include "KeyCode.h"
#include "ObjectKindRegistry.h"
#include "ObjectKinds.h"

namespace {

[[maybe_unused]] const bool kRegistered = RegisterGuiKind(OBJ_PUSHBUTTON, &NewGuiObject<CGPushButton>);
[[maybe_unused]] const bool kBuilder = RegisterItemBuilder(SIT_PUSHBUTTON, &CreatePushButton);

bool IsUsable(const CGObject* object) {
    return object->IsVisible() == 1 && object->IsEnabled() == 1;
}

} // namespace

CGPushButton::CGPushButton() {
    m_pfnProc = &CGPushButtonProc;
    m_pfnClassProc = &CGPushButtonProc;
    // One state picture of its own size, at its place.
    m_bDrawsInPlace = true;
}

void CGPushButton::SetLook(int state, int row) {
    // The old row is compared before it is overwritten. A change of state alone does not call
    // Changed, since the picture drawn stays the same.
    if (row != m_nFrameRow)
        Changed();
    m_nState = state;
    m_nFrameRow = row;
}

void CGPushButton::ToHover() {
    // Row 1 exists only with two or more pictures; with fewer the button keeps its present look.
    if (m_bEnabled == 1 && m_nFrameCount > 1)
        SetLook(1, 1);
}

void CGPushButton::ToPushed() {
    if (m_bEnabled == 1 && m_nFrameCount > 2)
        SetLook(2, 2);
}

void CGPushButton::ToNormal() {
    if (m_bEnabled == 1)
        SetLook(0, 0);
}

void CGPushButton::SetFrameCount(int count) {
    if (count >= 0 && count <= 4)
        m_nFrameCount = count;
}

void CGPushButton::OnInputMoving(int x, int y) {
    CatchLog(
        m_pLog,
        [&] {
            // A pushed button keeps state 2 while the cursor is dragged about: leaving draws row
            // 0, coming back draws row 2, and the release ends it.
            if (m_nState == 0)
                ToHover();
            else if (m_nState == 2 && m_bEnabled == 1)
                SetLook(m_nState, 2);
        },
        "CGPushButton::OnInputMoving(%d, %d)", x, y);
}

void CGPushButton::OnInputLeave() {
    CatchLog(
        m_pLog,
        [&] {
            if (m_nState != 2)
                ToNormal();
            else if (m_bEnabled == 1)
                SetLook(m_nState, 0);
        },
        "CGPushButton::OnInputLeave");
}

void CGPushButton::OnInputPush(int x, int y, int button) {
    CatchLog(
        m_pLog, [&] { ToPushed(); }, "CGPushButton::OnInputPush(%d, %d, %d)", x, y, button);
}

void CGPushButton::OnInputRelease(int x, int y, int button) {
    CatchLog(
        m_pLog, [&] { ToNormal(); }, "CGPushButton::OnInputRelease(%d, %d, %d)", x, y, button);
}

// SetLook is called directly because ToNormal acts only while m_bEnabled is 1, and the base Enable
// has not run yet. Disabling with fewer than four pictures keeps the current look.
int CGPushButton::Enable(int flag) {
    return CatchLog(
        m_pLog,
        [&] {
            // Enabled again, a hovered or pushed button is drawn plain.
            if (flag == 1)
                SetLook(0, 0);
            else if (m_nFrameCount == 4)
                SetLook(3, 3);
            return CGObject::Enable(flag);
        },
        "CGPushButton::Enable(%s)", flag == 1 ? "True" : "False");
}

void CGPushButton::OnFocus(CGObject* previous) {
    CatchLogLines(
        m_pLog, [&] { ToHover(); }, "CGPushButton::OnFocus catch exception!",
        "CGPushButton::OnFocus(%p) catch unknow exception!", static_cast<void*>(previous));
}

int CGPushButton::Blt(ScreenBuffer* surface, int dstX, int dstY, int srcX, int srcY, int width, int height,
                      uint8_t alpha, uint8_t flags) {
    return guiBltPicture(
        m_pLog, m_hGraphic,
        [&](IServiceClient* service, tGraphic picture) {
            int pictureWidth = service->GraphicWidth(picture);
            int pictureHeight = service->GraphicHeight(picture);
            if (pictureWidth < width) {
                // One flag serves both failures below, so once either is logged the other stays
                // silent too.
                if (!m_bBltFailLogged)
                    Log("CGPushButton::Blt: nWidth=%d > nGraphicW=%d", width, pictureWidth);
                m_bBltFailLogged = true;
                return 0;
            }
            // The passed height is the step between stacked pictures, so it must be the full
            // height of one. With height 20 and row 2 the source starts at 40; a graphic only 40
            // high has no such row, and nothing is drawn.
            int sourceY = srcY + height * m_nFrameRow;
            if (sourceY >= pictureHeight) {
                if (!m_bBltFailLogged)
                    Log("CGPushButton::Blt: nAnimationSrcY=%d >= nGraphicH=%d", sourceY, pictureHeight);
                m_bBltFailLogged = true;
                return 0;
            }
            service->Blt(picture, surface, dstX, dstY, srcX, sourceY, width, height, alpha, flags);
            return 1;
        },
        "CGPushButton::Blt(%p, %d, %d, %d, %d, %d, %d, %d, %d)", static_cast<void*>(surface), dstX, dstY,
        srcX, srcY, width, height, static_cast<int>(alpha), static_cast<int>(flags));
}

GUIRESULT CGPushButtonProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    // The cast is unchecked, so this procedure belongs only on a CGPushButton or a class derived
    // from it.
    auto* button = static_cast<CGPushButton*>(object);
    if (!button)
        return GUI_NOT_HANDLED;
    int x = guiPointX(lParam);
    int y = guiPointY(lParam);
    bool usable = IsUsable(button);
    switch (message) {
    case GUIM_INPUTPUSH:
        if (usable)
            button->OnInputPush(x, y, 0);
        return 0;
    case GUIM_INPUTRELEASE:
        if (usable) {
            button->OnInputRelease(x, y, 0);
            // A release outside the button gives no click. The look is already back to normal when
            // the parent is told, and the button is not used here afterwards.
            if (CGObject::PtInRect(0, 0, button->GetWidth(), button->GetHeight(), x, y) == 1 &&
                button->GetParent())
                guiSendMessage(button->GetParent(), GUIM_COMMAND,
                               guiMakeCommand(button->GetID(), GUIN_CLICKED), guiPtrL(button));
        }
        return 0;
    case GUIM_INPUTPUSH_ALT:
        if (usable)
            button->OnInputPush(x, y, 1);
        return 0;
    case GUIM_INPUTRELEASE_ALT:
        if (usable)
            button->OnInputRelease(x, y, 1);
        return 0;
    case GUIM_INPUTMOVING:
        if (usable)
            button->OnInputMoving(x, y);
        return 0;
    case GUIM_INPUTLEAVE:
        if (usable)
            button->OnInputLeave();
        return 0;
    case GUIM_SETFOCUS:
        // Focus borrows the hover look by taking the path of a cursor move; the m_bEnabled tests
        // further down keep a disabled button's look unchanged.
        button->OnInputMoving(0, 0);
        return 0;
    case GUIM_KILLFOCUS:
        button->OnInputLeave();
        return 0;
    case GUIM_KEYDOWN:
        if (usable && static_cast<int>(wParam) == KEY_RETURN) {
            guiSendMessage(button, GUIM_INPUTPUSH, 0, 0);
            return 0;
        }
        break;
    case GUIM_KEYUP:
        if (usable && static_cast<int>(wParam) == KEY_RETURN) {
            // An lParam of 0 gives the point 0, 0, inside the button, so Enter passes the same
            // test as a mouse release and counts as a click.
            guiSendMessage(button, GUIM_INPUTRELEASE, 0, 0);
            return 0;
        }
        break;
    case GUIM_BUTTON_GETSTATE:
        // The normal and disabled states share the answer 3.
        switch (button->GetState()) {
        case 1:
            return 1;
        case 2:
            return 2;
        default:
            return 3;
        }
    default:
        break;
    }
    return guiDefProc(object, message, wParam, lParam);
}

CGObject* CreatePushButton(RCItemNode* item, CGObject* parent) {
    return BuildItem("CreatePushButton", SIT_PUSHBUTTON, item, parent,
                     [&](IServiceClient* service) -> CGObject* {
                         ItemPicture picture =
                             LoadItemPicture(service, service->GetItemFile(item), PictureNeed::NotRequired);
                         PartialObject guard(MakePictureWidget(OBJ_PUSHBUTTON, picture));
                         auto* button = static_cast<CGPushButton*>(guard.Get());
                         GiveItemPicture(button, picture);
                         SetUsualFields(service, button, item, parent);
                         // An item value outside 0 to 4 leaves the count at 0, and the button then
                         // draws only row 0. The count is set before the style, so a later
                         // Enable(0) can find the disabled picture.
                         button->SetFrameCount(service->GetItemParam6(item));
                         button->SetFocusable(1);
                         ApplyItemStyle(button, service->GetItemStyle(item));
                         button->OnInit();
                         return guard.Release();
                     });
}
