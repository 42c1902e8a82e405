/*
 * Plays a strip of frames by counting time and choosing which slice of one picture to draw.
 * SetFrameCount has to come first: until then the count is 0, and Play and the frame events are
 * refused. Play sets range, direction and loops; Update gathers elapsed time, steps the frame and
 * calls FireFrameEvents, which tells the parent; Blt turns the current frame into a vertical
 * offset. CGAnimationProc unpacks messages into these calls, and CreateAnimation builds the widget
 * from a dialog item.
 */
#include "CGAnimation.h"

#include "CatchLog.h"
#include "DialogItemBuilders.h"
#include "GuiPictures.h"
#include "GuiSendPost.h"
#include "IServiceClient.h"
#include "ObjectKindRegistry.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"

namespace {

[[maybe_unused]] const bool kRegistered = RegisterGuiKind(OBJ_ANIMATION, &NewGuiObject<CGAnimation>);
[[maybe_unused]] const bool kBuilder = RegisterItemBuilder(SIT_ANIMATION, &CreateAnimation);

} // namespace

CGAnimation::CGAnimation() {
    m_bDrawsInPlace = true;
    m_pfnProc = &CGAnimationProc;
    m_pfnClassProc = &CGAnimationProc;
}

// The count is checked before anything is touched, so a refused one leaves frames and events as
// they were. An accepted one drops all frame events, even when the count stays the same, and
// resets the range to the whole strip.
void CGAnimation::SetFrameCount(int count) {
    CatchLog(
        m_pLog,
        [&] {
            if (count <= 0)
                throw SysError("Frame less or equal than zero!");
            m_vEvents.assign(static_cast<size_t>(count), {});
            Changed();
            m_nFrameCount = count;
            m_nFrom = 0;
            m_nTo = count - 1;
            m_nFrame = 0;
        },
        "CGAnimation::SetFrameCount(%d)", count);
}

// A bad range answers 0 and changes nothing. The ends may come in either order: Play(5, 2, 1) runs
// backwards. Update lowers m_nLoops before testing it, so 0 and 1 both give one pass, while a
// negative value plays until stopped. No frame events fire here.
int CGAnimation::Play(int from, int to, int loops) {
    if (from < 0 || from >= m_nFrameCount || to < 0 || to >= m_nFrameCount)
        return 0;
    m_bPlaying = 1;
    // Undoes the rest that Update asks for once the animation has stopped.
    GraphicObjectResting(this, false);
    m_nFrom = from;
    m_nTo = to;
    if (m_nFrame != from)
        ChangedInPlace();
    m_nFrame = from;
    m_bReverse = to < from ? 1 : 0;
    if (loops < 0) {
        m_bEndless = 1;
    } else {
        m_bEndless = 0;
        m_nLoops = loops;
    }
    return 1;
}

int CGAnimation::SetFrame(int frame) {
    // The limits are those of the current range, not of the strip: after Play(2, 5, 1) frame 1 is
    // refused.
    if (frame < m_nFrom || frame > m_nTo)
        return 0;
    if (m_nFrame != frame)
        ChangedInPlace();
    m_nFrame = frame;
    return 1;
}

// Takes the frame's first free slot and answers 0 when all three are taken. Keys are not compared,
// so one key can hold two slots, and RemoveFrameEvent then frees one per call.
int CGAnimation::AddFrameEvent(int frame, int key, int count) {
    if (frame < 0 || frame >= m_nFrameCount)
        return 0;
    for (FRAMEEVENT& slot : m_vEvents[static_cast<size_t>(frame)]) {
        if (slot.bActive != 1) {
            slot = {1, count, key};
            return 1;
        }
    }
    return 0;
}

int CGAnimation::RemoveFrameEvent(int frame, int key) {
    if (frame < 0 || frame >= m_nFrameCount)
        return 0;
    for (FRAMEEVENT& slot : m_vEvents[static_cast<size_t>(frame)]) {
        if (slot.bActive == 1 && slot.nKey == key) {
            slot.bActive = 0;
            return 1;
        }
    }
    return 0;
}

uint32_t CGAnimation::SetInterval(uint32_t interval) {
    return std::exchange(m_dwInterval, interval);
}

void CGAnimation::FireFrameEvents() {
    if (m_nFrame < 0 || m_nFrame >= static_cast<int>(m_vEvents.size()))
        return;
    // Copy first: a parent may add or remove events while it is told.
    std::array<FRAMEEVENT, kEventSlots> fired = m_vEvents[static_cast<size_t>(m_nFrame)];
    // Counts drop before the parent is told, so a last firing has already freed its slot for an
    // event the parent adds in reply. Counts 0 and 1 both fire once. Without a parent the counts
    // still run down.
    for (FRAMEEVENT& slot : m_vEvents[static_cast<size_t>(m_nFrame)]) {
        if (slot.bActive == 1 && slot.nCount != -1) {
            --slot.nCount;
            if (slot.nCount <= 0)
                slot.bActive = 0;
        }
    }
    if (!m_pParent)
        return;
    // An event the parent removes during this loop is still reported this time, because the loop
    // reads the copy.
    for (const FRAMEEVENT& slot : fired) {
        if (slot.bActive != 1)
            continue;
        GUINOTIFY notify;
        notify.pSender = this;
        notify.nSenderId = m_nID;
        notify.nCode = GUIN_ANIMATION_FRAMEEVENT;
        notify.nValue[0] = m_nFrame;
        notify.nValue[1] = slot.nKey;
        guiSendMessage(m_pParent, GUIM_NOTIFY, static_cast<GUIWPARAM>(m_nID), guiPtrL(&notify));
    }
}

void CGAnimation::Update(int elapsed) {
    CatchLog(
        m_pLog,
        [&] {
            if (m_bPlaying != 1) {
                // Stopped, it waits for Play without being asked every pass.
                GraphicObjectResting(this, true);
                return;
            }
            // One call steps at most one frame and the surplus waits: with interval 100,
            // Update(250) steps once and leaves 150, so even Update(0) steps again.
            m_dwElapsed += static_cast<uint32_t>(elapsed);
            if (m_dwElapsed < m_dwInterval)
                return;
            const int shown = m_nFrame;
            // The test itself moves the frame, then asks whether it left the range. Play(0, 2, 2)
            // shows 0, 1, 2, 0, 1, 2: passing the end first lowers the loops to 1 and wraps, then
            // to 0 and stops on 2.
            if (m_bReverse == 0 ? ++m_nFrame > m_nTo : --m_nFrame < m_nTo) {
                if (m_bEndless == 1) {
                    m_nFrame = m_nFrom;
                } else if (--m_nLoops > 0) {
                    m_nFrame = m_nFrom;
                } else {
                    m_bPlaying = 0;
                    m_nFrame = m_nTo;
                }
            }
            if (m_nFrame != shown)
                ChangedInPlace();
            // Frame, loops and playing state are settled by now, so a parent that calls Play or
            // Stop in reply is not overridden.
            FireFrameEvents();
            // An interval of 0 steps once per update.
            m_dwElapsed = m_dwInterval == 0 ? 0 : m_dwElapsed - m_dwInterval;
        },
        "CGAnimation::Update(%d)", elapsed);
}

// The widget's height must equal the height of one frame, since it is the step through the strip:
// height 32 and frame 3 draw from srcY + 96.
int CGAnimation::Blt(ScreenBuffer* surface, int dstX, int dstY, int srcX, int srcY, int width, int height,
                     uint8_t alpha, uint8_t flags) {
    return guiBltPicture(
        m_pLog, m_hGraphic,
        [&](IServiceClient* service, tGraphic picture) {
            service->Blt(picture, surface, dstX, dstY, srcX, srcY + m_nHeight * m_nFrame, width, height,
                         alpha, flags);
            return 1;
        },
        "CGAnimation::Blt(%p, %d, %d, %d, %d, %d, %d, %d, %d) ID=%d", static_cast<void*>(surface), dstX, dstY,
        srcX, srcY, width, height, static_cast<int>(alpha), static_cast<int>(flags), m_nID);
}

GUIRESULT CGAnimationProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    auto* animation = static_cast<CGAnimation*>(object);
    if (!animation)
        return GUI_NOT_HANDLED;
    // Two 16-bit values share one parameter: a wParam of 0x00050002 plays from frame 2 to frame 5.
    auto low = [](uintptr_t value) { return static_cast<int>(static_cast<uint32_t>(value) & 0xFFFFu); };
    auto high = [](uintptr_t value) {
        return static_cast<int>((static_cast<uint32_t>(value) >> 16) & 0xFFFFu);
    };
    switch (message) {
    case GUIM_ANIMATION_PLAY:
        return animation->Play(low(wParam), high(wParam), static_cast<int>(lParam));
    case GUIM_ANIMATION_SETFRAME:
        // Stops first, since a running animation would step on from the chosen frame. It stays
        // stopped even if the frame is refused.
        animation->Stop();
        return animation->SetFrame(static_cast<int>(wParam));
    case GUIM_ANIMATION_STOP:
        animation->Stop();
        return 1;
    case GUIM_ANIMATION_ADDFRAMEEVENT:
        return animation->AddFrameEvent(static_cast<int>(wParam), low(static_cast<uintptr_t>(lParam)),
                                        high(static_cast<uintptr_t>(lParam)));
    case GUIM_ANIMATION_GETFRAMECOUNT:
        return animation->GetFrameCount();
    case GUIM_ANIMATION_GETFRAME:
        return animation->GetFrame();
    case GUIM_ANIMATION_ISSTOPPED:
        return animation->IsPlaying() != 1 ? 1 : 0;
    case GUIM_ANIMATION_REMOVEFRAMEEVENT:
        return animation->RemoveFrameEvent(static_cast<int>(wParam), static_cast<int>(lParam));
    case GUIM_ANIMATION_SETINTERVAL:
        return static_cast<GUIRESULT>(animation->SetInterval(static_cast<uint32_t>(wParam)));
    case GUIM_ANIMATION_GETINTERVAL:
        return static_cast<GUIRESULT>(animation->GetInterval());
    default:
        return guiDefProc(object, message, wParam, lParam);
    }
}

CGObject* CreateAnimation(RCItemNode* item, CGObject* parent) {
    return BuildItem("CreateAnimation", SIT_ANIMATION, item, parent,
                     [&](IServiceClient* service) -> CGObject* {
                         ItemPicture picture =
                             LoadItemPicture(service, service->GetItemFile(item), PictureNeed::NotRequired);
                         // A throw before Release, such as SetFrameCount's for a count of 0,
                         // leaves the half-built widget with the guard and not with the caller.
                         PartialObject guard(MakePictureWidget(OBJ_ANIMATION, picture));
                         auto* animation = static_cast<CGAnimation*>(guard.Get());
                         GiveItemPicture(animation, picture);
                         SetUsualFields(service, animation, item, parent);
                         animation->SetFrameCount(service->GetItemParam5(item));
                         // Replaces the constructor's interval of 0, which would step at every
                         // Update.
                         animation->SetInterval(1000);
                         animation->OnInit();
                         ApplyItemStyle(animation, service->GetItemStyle(item));
                         return guard.Release();
                     });
}
