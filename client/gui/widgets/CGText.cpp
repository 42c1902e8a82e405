/*
 * Turns a widget's text into one ready picture and draws that picture on demand. UpdateText does
 * the work in order: wrap the text to the width, keep what fits the height, then replace the held
 * picture. Blt draws only the result, so a change of text, font, colour or size shows after the
 * next UpdateText. OnInit and GUIM_SETTEXT both lead there.
 */
#include "CGText.h"

#include <algorithm>

#include "CatchLog.h"
#include "DefaultColors.h"
#include "DialogItemBuilders.h"
#include "GuiPictures.h"
#include "GuiSendPost.h"
#include "IServiceClient.h"
#include "ObjectKindRegistry.h"
#include "ObjectKinds.h"
#include "TextLines.h"

namespace {

[[maybe_unused]] const bool kRegistered = RegisterGuiKind(OBJ_TEXT, &NewGuiObject<CGText>);
[[maybe_unused]] const bool kBuilder = RegisterItemBuilder(SIT_TEXT, &CreateText);

} // namespace

CGText::CGText() {
    // Its Blt draws its text picture clipped to its rectangle.
    m_bDrawsInPlace = true;
    m_pfnProc = &CGTextProc;
    m_pfnClassProc = &CGTextProc;
    guiSetDefaultColors(this);
}

void CGText::OnInit() {
    CatchLog(
        m_pLog, [&] { UpdateText(); }, "CGText::OnInit");
}

void CGText::SeparateText(const char* text) {
    m_vLines = WrapWidgetText(m_pLog, "CGText", text, m_pFont, m_nWidth);
}

std::string CGText::BuildDisplayText() {
    return FitWidgetText(m_pLog, "CGText", m_pFont, m_vLines, m_nHeight);
}

void CGText::UpdateText() {
    CatchLog(
        m_pLog,
        [&] {
            IServiceClient* service = guiService();
            if (!service)
                return;
            // The wrapped lines must be stored first, because BuildDisplayText reads m_vLines and
            // not the text.
            SeparateText(GetText());
            std::string display = BuildDisplayText();
            // The old picture is let go before its handle is overwritten, or nothing would be left
            // to release it by.
            guiReleasePicture(&m_hGraphic);
            m_hGraphic = guiHoldPicture(
                service, service->TextToGraphic(display.c_str(), m_pFont, m_wTextColor, m_wBackColor, 1, 0));
        },
        "CGText::UpdateText");
}

int CGText::Blt(ScreenBuffer* surface, int dstX, int dstY, int srcX, int srcY, int width, int height,
                uint8_t alpha, uint8_t flags) {
    return guiBltPicture(
        m_pLog, m_hGraphic,
        [&](IServiceClient* service, tGraphic picture) {
            // The source corner is fixed at (0, 0); srcX and srcY serve only the log line. The
            // size is cut to the widget, so a 200 wide request on a 120 wide widget draws 120.
            return guiBltClipped(service, picture, surface, dstX, dstY, 0, 0, std::min(width, m_nWidth),
                                 std::min(height, m_nHeight), alpha, flags);
        },
        "CGText::Blt(%p, %d, %d, %d, %d, %d, %d, %d, %d)", static_cast<void*>(surface), dstX, dstY, srcX,
        srcY, width, height, static_cast<int>(alpha), static_cast<int>(flags));
}

GUIRESULT CGTextProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    auto* text = static_cast<CGText*>(object);
    if (text && message == GUIM_SETTEXT) {
        const char* value = guiParamPtr<const char>(lParam);
        if (!value)
            return 0;
        // SetText has to come first, since UpdateText renders from GetText. A null text was
        // answered with 0 and changes nothing.
        text->SetText(value);
        text->UpdateText();
        return 1;
    }
    return guiDefProc(object, message, wParam, lParam);
}

CGObject* CreateText(RCItemNode* item, CGObject* parent) {
    return BuildItem("CreateText", SIT_TEXT, item, parent, [&](IServiceClient* service) -> CGObject* {
        PartialObject guard(MakeItemObject(OBJ_TEXT));
        SetUsualFields(service, guard.Get(), item, parent);
        // Font and colours must be in place before OnInit, which renders the first picture with
        // them.
        SetTextLook(service, guard.Get());
        ApplyItemStyle(guard.Get(), service->GetItemStyle(item));
        guard.Get()->OnInit();
        return guard.Release();
    });
}
