/*
 * Plays a strip of frames from a table of steps. SetFrameDelay loads the table and shows its first
 * step, Update counts time and moves to the next step when the current delay has passed, and Blt
 * cuts the current frame out of the strip. They share the frame number and interval kept by the
 * base animation.
 */
#include "CMedalAnimation.h"

#include "CatchLog.h"
#include "GuiPictures.h"
#include "IServiceClient.h"
#include "ObjectKindRegistry.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"

namespace {

[[maybe_unused]] const bool kRegistered = RegisterGuiKind(OBJ_MEDALANIMATION, &NewGuiObject<CMedalAnimation>);

} // namespace

void CMedalAnimation::SetFrameDelay(const MEDALSTEP* steps, int count) {
    CatchLog(
        m_pLog,
        [&] {
            if (!steps || count <= 0)
                return;
            m_vSteps.assign(steps, steps + count);
            // Only the step, frame and interval restart. The clock runs on, so time gathered since
            // the last change counts towards the first delay.
            m_nStep = 0;
            SetFrame(m_vSteps[0].nFrame);
            m_dwInterval = static_cast<uint32_t>(m_vSteps[0].nDelay);
        },
        "CMedalAnimation::SetFrameDelay(%p, %d)", static_cast<const void*>(steps), count);
}

void CMedalAnimation::Update(int elapsed) {
    CatchLog(
        m_pLog,
        [&] {
            if (m_bPlaying != 1) {
                GraphicObjectResting(this, true);
                return;
            }
            if (m_vSteps.empty())
                return;
            // With steps {0, 100} and {1, 50} and updates of 60 ms, nothing changes at 60, frame 1
            // comes at 120 and frame 0 again at 180. The unsigned difference stays right when the
            // clock wraps.
            m_dwTime += static_cast<uint32_t>(elapsed);
            // A delay of 0 steps once per update.
            if (m_dwTime - m_dwElapsed < m_dwInterval)
                return;
            m_nStep = (m_nStep + 1) % static_cast<int>(m_vSteps.size());
            SetFrame(m_vSteps[static_cast<size_t>(m_nStep)].nFrame);
            m_dwInterval = static_cast<uint32_t>(m_vSteps[static_cast<size_t>(m_nStep)].nDelay);
            // Fired after the frame and interval are set, so the handlers meet the new step.
            FireFrameEvents();
            // Marks the time of this change. An update moves one step at most, and time beyond the
            // delay is dropped.
            m_dwElapsed = m_dwTime;
        },
        "CMedalAnimation::Update(%d)", elapsed);
}

int CMedalAnimation::Blt(ScreenBuffer* surface, int dstX, int dstY, int srcX, int srcY, int width, int height,
                         uint8_t alpha, uint8_t flags) {
    return guiBltPicture(
        m_pLog, m_hGraphic,
        [&](IServiceClient* service, tGraphic picture) {
            // Frame 2 of a widget 40 wide starts 80 pixels into the strip.
            service->Blt(picture, surface, dstX, dstY, srcX + m_nWidth * m_nFrame, srcY, width, height, alpha,
                         flags);
            return 1;
        },
        "CMedalAnimation::Blt(%p, %d, %d, %d, %d, %d, %d, %d, %d)", static_cast<void*>(surface), dstX, dstY,
        srcX, srcY, width, height, static_cast<int>(alpha), static_cast<int>(flags));
}
