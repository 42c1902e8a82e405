/*
 * Keeps a check state together with the picture row that shows it, and turns input messages into
 * changes of both. CGCheckBoxProc receives the messages, has the box change m_nCheck and
 * m_nFrameRow in step and then tells the parent of a press; Blt reads the row and not the state.
 * The caption is a separate picture in m_hCaption, which must be released before a new one is
 * rendered. CreateCheckBox builds the widget from a script item in a fixed order, caption before
 * push-like switch.
 */
#include "CGCheckBox.h"

#include "CatchLog.h"
#include "DefaultColors.h"
#include "DialogItemBuilders.h"
#include "GuiPictures.h"
#include "GuiSendPost.h"
#include "IServiceClient.h"
#include "KeyCode.h"
#include "ObjectKindRegistry.h"
#include "ObjectKinds.h"
#include "TextLines.h"

namespace {

[[maybe_unused]] const bool kRegistered = RegisterGuiKind(OBJ_CHECKBOX, &NewGuiObject<CGCheckBox>);
[[maybe_unused]] const bool kBuilder = RegisterItemBuilder(SIT_CHECKBOX, &CreateCheckBox);

// Both flags must be exactly 1. The procedure asks this for pointer and key input; text and check
// messages go through on a hidden box too.
bool IsUsable(const CGObject* object) {
    return object->IsVisible() == 1 && object->IsEnabled() == 1;
}

} // namespace

CGCheckBox::CGCheckBox() {
    m_pfnProc = &CGCheckBoxProc;
    m_pfnClassProc = &CGCheckBoxProc;
    guiSetDefaultColors(this);
}

CGCheckBox::~CGCheckBox() {
    guiReleasePicture(&m_hCaption);
}

// A disabled box refuses and answers 0. The rows differ by look: a plain picture has unchecked,
// checked and indeterminate in rows 0 to 2, a push-like one has checked, hovered while checked,
// unchecked and indeterminate in rows 0 to 3.
int CGCheckBox::Uncheck() {
    if (m_bEnabled != 1)
        return 0;
    m_nCheck = 0;
    m_nFrameRow = m_bPushLike ? 2 : 0;
    return 1;
}

int CGCheckBox::Check() {
    if (m_bEnabled != 1)
        return 0;
    m_nCheck = 1;
    m_nFrameRow = m_bPushLike ? 0 : 1;
    return 1;
}

int CGCheckBox::SetIndeterminate() {
    if (m_bEnabled != 1 || m_nStateCount < 3)
        return 0;
    m_nCheck = 2;
    m_nFrameRow = m_bPushLike ? 3 : 2;
    return 1;
}

int CGCheckBox::StateCount(int count) {
    return CatchLog(
        m_pLog,
        [&] {
            if (count < 1 || count > 3)
                throw SysError("Invalid state count!");
            int old = m_nStateCount;
            m_nStateCount = count;
            // A count of 1 keeps the row count as it was. The row count must match the picture,
            // since Blt divides the height by it.
            if (count == 2)
                m_nRowCount = 2;
            else if (count == 3)
                m_nRowCount = 3;
            if (m_bPushLike)
                m_nRowCount = 4;
            return old;
        },
        "CGCheckBox::StateCount(%d)", count);
}

// Row 0 is the checked row of a push-like picture, which fits a new box because m_nCheck starts at
// 1.
void CGCheckBox::SetPushLike(int flag) {
    m_bPushLike = flag;
    m_nFrameRow = 0;
    m_nRowCount = 4;
    guiReleasePicture(&m_hCaption);
}

void CGCheckBox::OnInputPush(int x, int y, int button) {
    CatchLog(
        m_pLog,
        [&] {
            if (button != 0)
                return;
            // Two states swap 1 and 0. Three states run 0, 2, 1 and back to 0, so an unchecked box
            // turns indeterminate first and checked on the next press.
            if (m_nCheck == 1)
                Uncheck();
            else if (m_nCheck == 0) {
                if (m_nStateCount <= 2)
                    Check();
                else
                    SetIndeterminate();
            } else if (m_nCheck == 2)
                Check();
        },
        "CGCheckBox::OnInputPush(%d, %d, %d)", x, y, button);
}

// Enabled is tested here as well, because GUIM_SETFOCUS calls this without the usable test.
void CGCheckBox::OnInputMoving(int, int) {
    if (m_bEnabled == 1 && m_bPushLike && m_nCheck == 1)
        m_nFrameRow = 1;
}

void CGCheckBox::OnInputLeave() {
    if (m_bEnabled == 1 && m_bPushLike && m_nCheck == 1)
        m_nFrameRow = 0;
}

// Overwrites m_hCaption without releasing it, so callers release the old picture first.
void CGCheckBox::RenderCaption(const char* text) {
    IServiceClient* service = guiService();
    if (!service)
        return;
    tGraphic picture = service->TextToGraphic(text, m_pFont, m_wTextColor, m_wBackColor, 1, 0);
    m_hCaption = guiHoldPicture(service, picture);
}

void CGCheckBox::OnInit() {
    CatchLog(
        m_pLog,
        [&] {
            guiReleasePicture(&m_hCaption);
            RenderCaption(GetText());
        },
        "CGCheckBox::OnInit");
}

void CGCheckBox::UpdateText() {
    CatchLog(
        m_pLog,
        [&] {
            // Checked before anything is released, so without a service the old caption stays.
            if (!guiService())
                return;
            // Fills m_vLines, which BuildDisplayText reads next, so the order matters.
            SeparateText(GetText());
            std::string display = BuildDisplayText();
            guiReleasePicture(&m_hCaption);
            RenderCaption(display.c_str());
        },
        "CGCheckBox::UpdateText");
}

void CGCheckBox::SeparateText(const char* text) {
    m_vLines = WrapWidgetText(m_pLog, "CGCheckBox", text, m_pFont, m_nWidth);
}

std::string CGCheckBox::BuildDisplayText() {
    return FitWidgetText(m_pLog, "CGCheckBox", m_pFont, m_vLines, m_nHeight);
}

int CGCheckBox::Blt(ScreenBuffer* surface, int dstX, int dstY, int srcX, int srcY, int width, int height,
                    uint8_t alpha, uint8_t flags) {
    return guiBltPicture(
        m_pLog, m_hGraphic,
        [&](IServiceClient* service, tGraphic picture) {
            int pictureWidth = service->GraphicWidth(picture);
            int pictureHeight = service->GraphicHeight(picture);
            // A picture 64 high with 4 rows has rows of 16, so row 2 starts at srcY + 32. The test
            // avoids a division by zero.
            int rowHeight = m_nRowCount > 0 ? pictureHeight / m_nRowCount : 0;
            int sourceY = srcY + rowHeight * m_nFrameRow;
            if (sourceY >= pictureHeight) {
                Log("CGCheckBox::Blt: nAnimationSrcY=%d >= nGraphicH=%d", sourceY, pictureHeight);
                return 0;
            }
            service->Blt(picture, surface, dstX, dstY, srcX, sourceY, pictureWidth, rowHeight, alpha, flags);
            if (tGraphic caption = guiPictureOf(m_hCaption)) {
                int captionHeight = service->GraphicHeight(caption);
                // The caption begins at the right edge of the box picture and is centred on the
                // row: 12 high beside a row of 16, it moves down by 2.
                service->Blt(caption, surface, dstX + pictureWidth, dstY + (rowHeight - captionHeight) / 2, 0,
                             0, service->GraphicWidth(caption), captionHeight, alpha, flags);
            }
            return 1;
        },
        "CGCheckBox::Blt(%p, %d, %d, %d, %d, %d, %d, %d, %d)", static_cast<void*>(surface), dstX, dstY, srcX,
        srcY, width, height, static_cast<int>(alpha), static_cast<int>(flags));
}

GUIRESULT CGCheckBoxProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    auto* box = static_cast<CGCheckBox*>(object);
    if (!box)
        return GUI_NOT_HANDLED;
    bool usable = IsUsable(box);
    switch (message) {
    case GUIM_INPUTPUSH:
        if (usable) {
            box->OnInputPush(guiPointX(lParam), guiPointY(lParam), 0);
            // The parent hears of the press after the state has changed, so GetCheck already gives
            // it the new value. The box is not touched here after the message.
            if (box->GetParent())
                guiSendMessage(box->GetParent(), GUIM_COMMAND, guiMakeCommand(box->GetID(), GUIN_CLICKED),
                               guiPtrL(box));
        }
        return 0;
    case GUIM_INPUTMOVING:
        if (usable)
            box->OnInputMoving(guiPointX(lParam), guiPointY(lParam));
        return 0;
    case GUIM_INPUTLEAVE:
        if (usable)
            box->OnInputLeave();
        return 0;
    case GUIM_SETTEXT: {
        const char* text = guiParamPtr<const char>(lParam);
        if (!text)
            return 0;
        box->SetText(text);
        box->UpdateText();
        return 1;
    }
    case GUIM_SETFOCUS:
        box->OnInputMoving(0, 0);
        return 0;
    case GUIM_KILLFOCUS:
        box->OnInputLeave();
        return 0;
    case GUIM_KEYDOWN:
        if (usable && static_cast<int>(wParam) == KEY_RETURN) {
            // Going through the push message makes Enter toggle the box and inform the parent just
            // as a click does.
            guiSendMessage(box, GUIM_INPUTPUSH, 0, 0);
            return 0;
        }
        break;
    case GUIM_CHECKBOX_GETCHECK: {
        int check = box->GetCheck();
        if (check < 0 || check > 2)
            throw SysError("CGCheckBox::GetCheck value error!");
        return check;
    }
    case GUIM_CHECKBOX_SETCHECK: {
        int done;
        switch (wParam) {
        case 0:
            done = box->Uncheck();
            break;
        case 1:
            done = box->Check();
            break;
        case 2:
            done = box->SetIndeterminate();
            break;
        default:
            return 0;
        }
        // 0 means the state was set, GUI_NOT_HANDLED that the box refused, being disabled or
        // lacking a third state.
        return done ? 0 : GUI_NOT_HANDLED;
    }
    default:
        break;
    }
    return guiDefProc(object, message, wParam, lParam);
}

CGObject* CreateCheckBox(RCItemNode* item, CGObject* parent) {
    return BuildItem("CreateCheckBox", SIT_CHECKBOX, item, parent, [&](IServiceClient* service) -> CGObject* {
        ItemPicture picture = LoadItemPicture(service, service->GetItemFile(item), PictureNeed::Required);
        if (!picture.usable)
            return nullptr;
        PartialObject guard(MakePictureWidget(OBJ_CHECKBOX, picture));
        auto* box = static_cast<CGCheckBox*>(guard.Get());
        GiveItemPicture(box, picture);
        SetUsualFields(service, box, item, parent);
        box->SetFocusable(1);
        SetTextLook(service, box);
        // Must precede SetPushLike, which drops the caption rendered here; the other way round a
        // push-like box would keep one.
        box->OnInit();
        int buttonStyle = service->GetItemButtonStyle(item);
        box->StateCount(buttonStyle & GBS_AUTO3STATE ? 3 : 2);
        if (buttonStyle & GBS_PUSHLIKE)
            box->SetPushLike(1);
        ApplyItemStyle(box, service->GetItemStyle(item));
        return guard.Release();
    });
}
