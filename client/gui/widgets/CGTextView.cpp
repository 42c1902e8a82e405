/*
 * Shows a run of whole lines from a longer text and moves that run by line, page or end.
 * UpdateText wraps the text, BuildDisplayText picks the lines from m_nFirstLine on that fit, and
 * the result is held as a picture for Blt. The scroll methods change the line indexes and the
 * follow flag, then call Moved, which renders again if the first line changed. While m_bFollowEnd
 * is 1, SeparateText recomputes the first line from the end, so a scroll must settle the flag
 * before it calls Moved.
 */
#include "CGTextView.h"

#include <algorithm>

#include "CatchLog.h"
#include "GuiPictures.h"
#include "GuiSendPost.h"
#include "IServiceClient.h"
#include "ObjectKindRegistry.h"
#include "ObjectKinds.h"
#include "TextLines.h"

namespace {

[[maybe_unused]] const bool kRegistered = RegisterGuiKind(OBJ_TEXTVIEW, &NewGuiObject<CGTextView>);

constexpr const char* kSpaceFail = "CGTextView::BuildDisplayText: REZEverar::GetTextExtent of ' ' fail!";

// The log lines of the scroll operations: one colon for a thrown text, two otherwise.
template <class Body> void Logged(CGObject* object, const char* name, Body&& body) {
    CatchLogLines(object->GetLog(), std::forward<Body>(body), "CGTextView:%s catch exception!",
                  "CGTextView::%s catch unknow exception!", name);
}

} // namespace

CGTextView::CGTextView() {
    m_pfnProc = &CGTextViewProc;
    m_pfnClassProc = &CGTextViewProc;
}

void CGTextView::SeparateText(const char* text) {
    CatchLog(
        m_pLog,
        [&] {
            IServiceClient* service = guiService();
            m_vLines =
                WrapTextLines(service, text, m_pFont, m_nWidth,
                              {"CGTextView::SeparateText: REZEverar::GetTextExtent of szLine fail #1!",
                               "CGTextView::SeparateText: REZEverar::GetTextExtent of szLine fail #2!"});
            // When the end is not followed, the first line stays where the reader left it, even
            // though the text was wrapped anew.
            if (m_bFollowEnd != 1 || !service)
                return;
            int count = static_cast<int>(m_vLines.size());
            m_nLastLine = count - 1;
            if (count == 0) {
                m_nFirstLine = 0;
                return;
            }
            int fallback = MeasureSpaceHeight(service, m_pFont, kSpaceFail);
            int total = 0;
            int first = m_nLastLine;
            // Walks back from the last line while whole lines still fit. With height 50 and ten
            // lines of 16, three fit (48), so the first line is 7 and the last 9. If even the last
            // line is too tall, first stays on it.
            for (int i = m_nLastLine; i >= 0; --i) {
                int h = MeasureLineHeight(
                    service, m_pFont, m_vLines[static_cast<size_t>(i)], fallback,
                    "CGTextView::BuildDisplayText: REZEverar::GetTextExtent of szLine fail #4!");
                if (total + h > m_nHeight)
                    break;
                total += h;
                first = i;
            }
            m_nFirstLine = first;
        },
        "CGTextView::SeparateText(%s)", text);
}

// Joins the lines as they stand, adding no separator, and records the last one taken in
// m_nLastLine. The scroll methods take their window size from that value, so it has to follow the
// measured heights. If no line fits, the result is empty and m_nLastLine keeps its value.
std::string CGTextView::BuildDisplayText() {
    std::string result;
    Logged(this, "BuildDisplayText", [&] {
        IServiceClient* service = guiService();
        if (m_vLines.empty() || !service)
            return;
        int fallback = MeasureSpaceHeight(service, m_pFont, kSpaceFail);
        int total = 0;
        for (int i = std::max(m_nFirstLine, 0); i < static_cast<int>(m_vLines.size()); ++i) {
            const std::string& line = m_vLines[static_cast<size_t>(i)];
            int h =
                MeasureLineHeight(service, m_pFont, line, fallback,
                                  "CGTextView::BuildDisplayText: REZEverar::GetTextExtent of szLine fail!");
            if (total + h > m_nHeight)
                break;
            total += h;
            result += line;
            m_nLastLine = i;
        }
    });
    return result;
}

// Renders the text it is given without storing it. Scrolling renders from GetText, so a caller
// that passes some other text sees it replaced at the next move.
void CGTextView::UpdateText(const char* text) {
    CatchLogLines(
        m_pLog,
        [&] {
            IServiceClient* service = guiService();
            if (!text || !service)
                return;
            SeparateText(text);
            std::string display = BuildDisplayText();
            guiReleasePicture(&m_hGraphic);
            m_hGraphic = guiHoldPicture(
                service, service->TextToGraphic(display.c_str(), m_pFont, m_wTextColor, m_wBackColor, 1, 0));
        },
        "CGTextView:UpdateText(%s) catch exception!", "CGTextView::UpdateText(%s) catch unknow exception!",
        text);
}

void CGTextView::Moved(int oldFirst) {
    if (m_nFirstLine != oldFirst)
        UpdateText(GetText());
}

void CGTextView::ScrollLineUp() {
    Logged(this, "ScrollLineUp", [&] {
        int old = m_nFirstLine;
        m_nFirstLine = std::max(m_nFirstLine - 1, 0);
        // Cleared before Moved, since otherwise SeparateText would pull the view straight back to
        // the end.
        m_bFollowEnd = 0;
        Moved(old);
    });
}

void CGTextView::ScrollLineDown() {
    Logged(this, "ScrollLineDown", [&] {
        int old = m_nFirstLine;
        int n = GetLineCount();
        // w is one less than the number of lines shown: first 6 and last 8 give 2.
        int w = m_nLastLine - m_nFirstLine;
        m_nFirstLine += 1;
        // At the end the window is pinned: with n 10, first 7 and last 9, the first line comes out
        // as 7 again and nothing is rendered. The w >= n case keeps it from going negative.
        if (m_nLastLine + 1 >= n)
            m_nFirstLine = w >= n ? 0 : n - w - 1;
        m_nLastLine = m_nFirstLine + w;
        // Reaching the last line turns following on again, so text set later keeps the view at the
        // end.
        if (m_nLastLine == n - 1)
            m_bFollowEnd = 1;
        Moved(old);
    });
}

void CGTextView::ScrollPageUp() {
    Logged(this, "ScrollPageUp", [&] {
        int old = m_nFirstLine;
        int w = m_nLastLine - m_nFirstLine;
        // Moves by a full window with no line shared: first 7 and last 9 become 4 and 6. Near the
        // top it stops at 0.
        m_nFirstLine = std::max(m_nFirstLine - w - 1, 0);
        m_nLastLine = m_nFirstLine + w;
        m_bFollowEnd = 0;
        Moved(old);
    });
}

void CGTextView::ScrollPageDown() {
    Logged(this, "ScrollPageDown", [&] {
        int old = m_nFirstLine;
        int n = GetLineCount();
        int w = m_nLastLine - m_nFirstLine;
        m_nFirstLine = m_nLastLine + 1;
        if (m_nFirstLine + w >= n)
            m_nFirstLine = w >= n ? 0 : n - w - 1;
        m_nLastLine = m_nFirstLine + w;
        if (m_nLastLine == n - 1)
            m_bFollowEnd = 1;
        Moved(old);
    });
}

void CGTextView::ScrollTop() {
    Logged(this, "ScrollTop", [&] {
        int old = m_nFirstLine;
        int w = m_nLastLine - m_nFirstLine;
        m_nFirstLine = 0;
        // A provisional value; if the first line moved, BuildDisplayText replaces it with the last
        // line that really fits.
        m_nLastLine = w;
        m_bFollowEnd = 0;
        Moved(old);
    });
}

void CGTextView::ScrollBottom() {
    Logged(this, "ScrollBottom", [&] {
        int n = GetLineCount();
        // Set before the early return, so a view already at the end starts following too.
        m_bFollowEnd = 1;
        if (m_nLastLine == n - 1)
            return;
        int old = m_nFirstLine;
        int w = m_nLastLine - m_nFirstLine;
        m_nLastLine = n - 1;
        m_nFirstLine = n - 1 - w;
        Moved(old);
    });
}

int CGTextView::Blt(ScreenBuffer* surface, int dstX, int dstY, int srcX, int srcY, int width, int height,
                    uint8_t alpha, uint8_t flags) {
    int result = 0;
    try {
        IServiceClient* service = guiService();
        if (!service)
            return 0;
        tGraphic picture = guiPictureOf(m_hGraphic);
        // Having no picture yet counts as success with nothing to draw; only a missing service
        // answers 0.
        if (!picture)
            return 1;
        int w = std::min({width, m_nWidth, service->GraphicWidth(picture)});
        int h = std::min({height, m_nHeight, service->GraphicHeight(picture)});
        service->Blt(picture, surface, dstX, dstY, 0, 0, w, h, alpha, flags);
        result = 1;
    } catch (const SysError&) {
        Log("CGTextView:Blt(%p, %d, %d, %d, %d, %d, %d, %d, %d) catch exception!",
            static_cast<void*>(surface), dstX, dstY, srcX, srcY, width, height, alpha, flags);
        // The exception is logged here and passed on, so the caller still has to deal with it.
        throw;
    } catch (...) {
        Log("CGTextView::Blt(%p, %d, %d, %d, %d, %d, %d, %d, %d) catch unknow exception!",
            static_cast<void*>(surface), dstX, dstY, srcX, srcY, width, height, alpha, flags);
        throw;
    }
    return result;
}

GUIRESULT CGTextViewProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    auto* view = static_cast<CGTextView*>(object);
    if (!view)
        return GUI_NOT_HANDLED;
    switch (message) {
    case GUIM_SETTEXT:
        view->UpdateText(guiParamPtr<const char>(lParam));
        // The break lets guiDefProc receive the new text as well, because UpdateText does not
        // store it.
        break;
    case GUIM_TIMER:
        // The scroll code sits in the low 16 bits of wParam. Codes not listed are ignored but
        // still answered with 0.
        switch (static_cast<int>(wParam & 0xFFFFu)) {
        case SCROLL_BOTTOM:
            view->ScrollBottom();
            break;
        case SCROLL_LINEDOWN:
            view->ScrollLineDown();
            break;
        case SCROLL_LINEUP:
            view->ScrollLineUp();
            break;
        case SCROLL_PAGEDOWN:
            view->ScrollPageDown();
            break;
        case SCROLL_PAGEUP:
            view->ScrollPageUp();
            break;
        case SCROLL_TOP:
            view->ScrollTop();
            break;
        default:
            break;
        }
        return 0;
    case 26:
        return 0;
    default:
        break;
    }
    return guiDefProc(object, message, wParam, lParam);
}
