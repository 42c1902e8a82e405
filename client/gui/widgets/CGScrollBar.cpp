/*
 * Keeps a scroll range and a position and answers the messages that read or change them; the
 * arrows are child objects looked up by id at each request. CGScrollBarProc unpacks the parameters
 * and calls the bar's methods. Setting a range leaves the position as it is, so the position can
 * lie outside a newly set range.
 */
#include "CGScrollBar.h"

#include "CatchLog.h"
#include "GuiSendPost.h"
#include "ObjectKindRegistry.h"
#include "ObjectKinds.h"

namespace {

[[maybe_unused]] const bool kRegistered = RegisterGuiKind(OBJ_SCROLLBAR, &NewGuiObject<CGScrollBar>);

constexpr int kArrowFirst = 4;
constexpr int kArrowSecond = 5;

} // namespace

CGScrollBar::CGScrollBar() {
    m_pfnProc = &CGScrollBarProc;
    m_pfnClassProc = &CGScrollBarProc;
}

int CGScrollBar::Blt(ScreenBuffer*, int, int, int, int, int, int, uint8_t, uint8_t) {
    return 1;
}

// The bits are handled from low to high and a later one overrides an earlier: 0x41 disables both
// arrows, then enables them again. The first step that fails ends the call with 0, and the steps
// already done stay done.
int CGScrollBar::EnableArrow(int flags) {
    return CatchLog(
        m_pLog,
        [&] {
            auto set = [this](int id, int enable) {
                CGObject* arrow = FindChild(id);
                if (!arrow)
                    return false;
                arrow->Enable(enable);
                return true;
            };
            if (flags & 0x01) {
                if (!set(kArrowFirst, 0) || !set(kArrowSecond, 0))
                    return 0;
            }
            if (flags & 0x02) {
                // Some bits depend on the orientation: 0x02 and 0x20 are refused when it is 0, and
                // 0x08 when it is 1, the initial value.
                if (m_nOrientation == 0 || !set(kArrowSecond, 0))
                    return 0;
            }
            if (flags & 0x04) {
                if (!set(kArrowFirst, 0))
                    return 0;
            }
            if (flags & 0x08) {
                if (m_nOrientation == 1 || !set(kArrowFirst, 0))
                    return 0;
            }
            if (flags & 0x10) {
                if (!set(kArrowSecond, 0))
                    return 0;
            }
            if (flags & 0x20) {
                if (m_nOrientation == 0 || !set(kArrowFirst, 0))
                    return 0;
            }
            if (flags & 0x40) {
                if (!set(kArrowFirst, 1) || !set(kArrowSecond, 1))
                    return 0;
            }
            return 1;
        },
        "CGScrollBar::EnableArrow(%d)", flags);
}

int CGScrollBar::SetPos(int position) {
    // On success the answer is the previous position: with a range of 0 to 10 and position 3,
    // SetPos(7) answers 3. SetPos(11) changes nothing and answers 0, which is also the answer to a
    // move away from 0.
    if (position < m_nMin || position > m_nMax)
        return 0;
    return std::exchange(m_nPos, position);
}

void CGScrollBar::SetRange(int minimum, int maximum) {
    m_nMin = minimum;
    m_nMax = maximum;
}

GUIRESULT CGScrollBarProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    auto* bar = static_cast<CGScrollBar*>(object);
    if (!bar)
        return GUI_NOT_HANDLED;
    switch (message) {
    case GUIM_SCROLLBAR_ENABLEARROW:
        return bar->EnableArrow(static_cast<int>(wParam));
    case GUIM_SCROLLBAR_GETPOS:
        return bar->GetPos();
    case GUIM_SCROLLBAR_GETRANGE:
        // Either pointer may be null when the caller wants just one end.
        if (int* minimum = guiParamPtr<int>(wParam))
            *minimum = bar->GetMin();
        if (int* maximum = guiParamPtr<int>(lParam))
            *maximum = bar->GetMax();
        return 0;
    case GUIM_SCROLLBAR_GETSCROLLINFO: {
        auto* info = guiParamPtr<GUISCROLLINFO>(lParam);
        if (!info)
            return 0;
        if (info->fMask & GSIF_POS)
            info->nPos = bar->GetPos();
        if (info->fMask & GSIF_RANGE) {
            info->nMin = bar->GetMin();
            info->nMax = bar->GetMax();
        }
        return 1;
    }
    case GUIM_SCROLLBAR_SETPOS:
        return bar->SetPos(static_cast<int>(wParam));
    case GUIM_SCROLLBAR_SETRANGE:
    case GUIM_SCROLLBAR_SETRANGEREDRAW:
        bar->SetRange(static_cast<int>(wParam), static_cast<int>(lParam));
        return bar->GetPos();
    case GUIM_SCROLLBAR_SETSCROLLINFO: {
        const auto* info = guiParamPtr<const GUISCROLLINFO>(lParam);
        if (!info)
            return 0;
        // The position is stored without the range test of SetPos, so both can arrive in one call
        // even when the position fits only the new range.
        if (info->fMask & GSIF_POS)
            bar->StorePosition(info->nPos);
        if (info->fMask & GSIF_RANGE)
            bar->SetRange(info->nMin, info->nMax);
        return 1;
    }
    default:
        return guiDefProc(object, message, wParam, lParam);
    }
}
