/*
 * Keeps a lift beside the button state (0 idle, 1 hovered, 2 pressed). Moving over an idle,
 * enabled tile raises it, Blt draws it higher by the lift, and only ResetLift lowers it.
 */
#include "CTileButton.h"

#include "CatchLog.h"
#include "ObjectKindRegistry.h"
#include "ObjectKinds.h"

namespace {

[[maybe_unused]] const bool kRegistered = RegisterGuiKind(OBJ_TILEBUTTON, &NewGuiObject<CTileButton>);

} // namespace

void CTileButton::OnInputMoving(int x, int y) {
    CatchLog(
        m_pLog,
        [&] {
            if (m_bEnabled == 1 && m_nState == 0) {
                m_nState = 1;
                // The division drops the remainder: a height of 52 lifts by 6. Changed is called
                // only when the lift really differs.
                if (m_nLift != m_nHeight / 8)
                    Changed();
                m_nLift = m_nHeight / 8;
            }
        },
        "CTileButton::OnInputMoving(%d, %d)", x, y);
}

// Empty on purpose: the override keeps the tile raised after the cursor leaves.
void CTileButton::OnInputLeave() {}

void CTileButton::OnInputPush(int, int, int) {
    if (m_bEnabled == 1)
        m_nState = 2;
}

void CTileButton::OnInputRelease(int, int, int) {
    if (m_bEnabled == 1)
        m_nState = 0;
}

void CTileButton::ResetLift() {
    // A pressed tile stays pressed; a hovered one turns idle, so the next move can raise it again.
    const int state = m_nState == 2 ? 2 : 0;
    if (m_nLift != 0)
        Changed();
    m_nState = state;
    m_nLift = 0;
}

int CTileButton::Blt(ScreenBuffer* surface, int dstX, int dstY, int srcX, int srcY, int width, int height,
                     uint8_t alpha, uint8_t flags) {
    return CatchLog(
        m_pLog,
        [&] {
            return CGPushButton::Blt(surface, dstX, dstY - m_nLift, srcX, srcY, width, height, alpha, flags);
        },
        "CTileButton::Blt(%p, %d, %d, %d, %d, %d, %d, %d, %d)", static_cast<void*>(surface), dstX, dstY, srcX,
        srcY, width, height, static_cast<int>(alpha), static_cast<int>(flags));
}
