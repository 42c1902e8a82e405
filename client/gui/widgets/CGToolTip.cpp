/*
 * Shows a short text near the pointer after it has stayed over a registered owner for a while.
 * AddTool records the owners, and RelayEvent, fed with the pointer moves, marks which tools are
 * under the pointer and has Prepare make their pictures. Update then runs each tracked tool's
 * clock and switches its tip on and off, and Blt draws those that are on. The tools' tracking,
 * elapsed and visible fields link these steps. While no tool is tracked the object rests, and
 * RelayEvent wakes it.
 */
#include "CGToolTip.h"

#include <algorithm>
#include <cstring>

#include "CatchLog.h"
#include "GuiGeometry.h"
#include "GuiObjectLinks.h"
#include "GuiPictures.h"
#include "GuiSendPost.h"
#include "HandleTable.h"
#include "IServiceClient.h"
#include "ObjectKindRegistry.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"

namespace {

[[maybe_unused]] const bool kRegistered = RegisterGuiKind(OBJ_TOOLTIP, &NewGuiObject<CGToolTip>);

constexpr int kBelowCursor = 32;

} // namespace

CGToolTip::CGToolTip() {
    m_pfnProc = &CGToolTipProc;
    m_pfnClassProc = &CGToolTipProc;
    if (IServiceClient* service = guiService())
        SetColors(static_cast<uint16_t>(service->MakeColor(50, 50, 50)),
                  static_cast<uint16_t>(service->MakeColor(255, 255, 203)));
    guiAddForgetHook(this, &CGToolTip::Forget);
}

CGToolTip::~CGToolTip() {
    // The hook goes first, so Forget can't be called on a tooltip whose tools are being released.
    guiRemoveForgetHook(this);
    for (auto& tool : m_vTools)
        guiReleasePicture(&tool->hPicture);
}

// A tool whose owner is destroyed goes with it; its tip could never show again.
void CGToolTip::Forget(void* owner, CGObject* gone) {
    auto* tooltip = static_cast<CGToolTip*>(owner);
    auto& tools = tooltip->m_vTools;
    for (auto it = tools.begin(); it != tools.end();) {
        if ((*it)->pOwner == gone) {
            guiReleasePicture(&(*it)->hPicture);
            // The erase yields the next element, so the loop advances by itself only when nothing
            // was removed. The search goes on because one owner may have several tools.
            it = tools.erase(it);
        } else {
            ++it;
        }
    }
}

// Moves sent to the tooltip itself have no effect; the ones that drive it come through RelayEvent.
void CGToolTip::OnInputMoving(int, int) {}

// Answers null outside 0 to count - 1. The tooltip keeps ownership, and the pointer ends with the
// tool when Forget drops it.
const TOOLTIPTOOL* CGToolTip::GetTool(int index) const {
    if (index < 0 || index >= GetToolCount())
        return nullptr;
    return m_vTools[static_cast<size_t>(index)].get();
}

int CGToolTip::Create(CGObject* parent) {
    return CatchLog(
        m_pLog,
        [&] {
            if (!parent)
                return 0;
            // The parent matters twice later: Prepare asks it for callback texts, and Blt takes
            // the tips' origin from it.
            SetParent(parent);
            return 1;
        },
        "CGToolTip::Create(%p)", static_cast<void*>(parent));
}

int CGToolTip::AddTool(CGObject* owner, const char* text) {
    return CatchLog(
        m_pLog,
        [&] {
            if (!owner || !text)
                return 0;
            // Each tool has its own allocation, so a TOOLTIPTOOL pointer held by RelayEvent stays
            // good when the vector grows during a callback.
            auto tool = std::make_unique<TOOLTIPTOOL>();
            tool->pOwner = owner;
            // The marker is compared by content, not by address. Such a tool stores no text now
            // and asks the parent when the pointer enters its owner.
            if (std::strcmp(text, TOOLTIP_TEXT_CALLBACK) == 0)
                tool->bTextCallback = 1;
            else
                tool->szText = text;
            m_vTools.push_back(std::move(tool));
            return 1;
        },
        "CGToolTip::AddTool(%p, %s)", static_cast<void*>(owner), text);
}

void CGToolTip::Prepare(TOOLTIPTOOL* tool) {
    IServiceClient* service = guiService();
    if (tool->bTextCallback) {
        if (!m_pParent)
            return;
        GUINOTIFY notify;
        notify.pSender = tool->pOwner;
        notify.nSenderId = tool->pOwner->GetID();
        notify.nCode = GUIN_TOOLTIP_NEEDTEXT;
        // Asked anew on each entry, since the text may have changed. Any answer but 1 leaves the
        // earlier text and picture as they were.
        if (guiSendMessage(m_pParent, GUIM_NOTIFY, 0, guiPtrL(&notify)) != 1)
            return;
        // The parent keeps the text valid only for the send: copy it at once.
        const char* text = reinterpret_cast<const char*>(notify.nValue[0]);
        tool->szText = text ? text : "";
        if (!service)
            return;
        tGraphic picture =
            service->ToolTipGraphic(tool->szText.c_str(), m_pFont, m_wTextColor, m_wBackColor, 0, 0);
        if (!picture) {
            guiReleasePicture(&tool->hPicture);
            return;
        }
        // The new picture is held before the old one is released, so a failed hold leaves the tool
        // with its old picture.
        Handle__ held = guiHoldPicture(service, picture);
        if (IsValidHandle(held) != 1)
            return;
        guiReleasePicture(&tool->hPicture);
        tool->hPicture = held;
        return;
    }
    // A fixed text is rendered once, on first entry, and its picture is used again afterwards.
    if (guiPictureOf(tool->hPicture) || !service)
        return;
    tGraphic picture = service->TextToGraphic(tool->szText.c_str(), m_pFont, service->MakeColor(0, 0, 0),
                                              service->MakeColor(255, 255, 231), 1, 0);
    tool->hPicture = guiHoldPicture(service, picture);
}

void CGToolTip::RelayEvent(const GUIMESSAGE* message) {
    CatchLog(
        m_pLog,
        [&] {
            if (!message || message->nMessage != GUIM_INPUTMOVING)
                return;
            int px = guiPointX(message->lParam);
            int py = guiPointY(message->lParam);
            // Index loop: the parent may add tools while it is asked for a text.
            for (size_t i = 0; i < m_vTools.size(); ++i) {
                TOOLTIPTOOL* tool = m_vTools[i].get();
                CGObject* owner = tool->pOwner;
                if (!owner || owner->IsVisible() != 1)
                    continue;
                if (CGObject::PtInRect(owner->GetX(), owner->GetY(), owner->GetWidth(), owner->GetHeight(),
                                       px, py) != 1) {
                    // Leaving the owner resets the tool, so coming back starts the full delay
                    // again.
                    tool->bTracking = 0;
                    tool->dwElapsed = 0;
                    tool->bVisible = 0;
                    continue;
                }
                // The position is stored on each move inside, so the tip follows the pointer,
                // while the clock and the picture start only on the first move in.
                tool->nX = px;
                tool->nY = py;
                if (tool->bTracking == 1)
                    continue;
                tool->bTracking = 1;
                m_bTracking = true;
                // Update may have put the object to rest, and without this the new tool's clock
                // would not run.
                GraphicObjectResting(this, false);
                tool->dwElapsed = 0;
                tool->bVisible = 0;
                Prepare(tool);
            }
        },
        "CGToolTip::RelayEvent(%p)", static_cast<const void*>(message));
}

void CGToolTip::Update(int elapsed) {
    if (m_bVisible != 1)
        return;
    // Tracking nothing, it waits for a tool to track without being asked every pass.
    if (!m_bTracking) {
        GraphicObjectResting(this, true);
        return;
    }
    // Rebuilt on each pass: once no tool is tracked, m_bTracking turns false and the next pass
    // lets the object rest.
    bool tracking = false;
    for (auto& tool : m_vTools) {
        tracking = tracking || tool->bTracking == 1;
        if (tool->bTracking != 1)
            continue;
        tool->dwElapsed += static_cast<uint32_t>(elapsed);
        int shown = tool->bVisible;
        // With a delay of 500 and a show time of 5000, the tip is on from 500 up to, but not
        // including, 5500. The tool stays tracked after that, so the tip stays off until the
        // pointer leaves and returns.
        if (tool->dwElapsed >= m_dwDelay + m_dwShowTime)
            tool->bVisible = 0;
        else if (tool->dwElapsed >= m_dwDelay)
            tool->bVisible = 1;
        // A redraw is asked for only when the tip switches on or off, not on each tick.
        if (tool->bVisible != shown)
            guiSceneChanged();
    }
    m_bTracking = tracking;
}

int CGToolTip::Blt(ScreenBuffer* surface, int dstX, int dstY, int srcX, int srcY, int width, int height,
                   uint8_t alpha, uint8_t flags) {
    return CatchLog(
        m_pLog,
        [&] {
            if (m_byAlpha == 0)
                return 1;
            IServiceClient* service = guiService();
            if (!service)
                return 0;
            int px = 0;
            int py = 0;
            // Tool positions are relative to the parent, so its screen origin is added when
            // drawing; with no parent they count as screen positions.
            if (m_pParent)
                guiClientToScreen(m_pParent, &px, &py);
            int screenHeight = service->ScreenBufferHeight(surface);
            int offset = kBelowCursor;
            for (auto& tool : m_vTools) {
                tGraphic picture = tool->bVisible == 1 ? guiPictureOf(tool->hPicture) : nullptr;
                if (!picture)
                    continue;
                int w = service->GraphicWidth(picture);
                int h = service->GraphicHeight(picture);
                // A tip that would reach the bottom edge goes above the pointer if there is room.
                // On a 600 high screen with the pointer at 580 and a tip 20 high, 580 + 32 + 20 is
                // past the edge, so it is drawn at 560. Without room above, offset is left
                // unchanged.
                if (tool->nY + py + kBelowCursor + h >= screenHeight && tool->nY + py - h >= 0)
                    offset = -h;
                service->Blt(picture, surface, px + tool->nX, py + tool->nY + offset, 0, 0, w, h, alpha,
                             flags);
            }
            return 1;
        },
        "CGToolTip::Blt(%p, %d, %d, %d, %d, %d, %d, %d, %d)", static_cast<void*>(surface), dstX, dstY, srcX,
        srcY, width, height, static_cast<int>(alpha), static_cast<int>(flags));
}

GUIRESULT CGToolTipProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    // Moves are answered here and do not reach guiDefProc.
    if (object && message == GUIM_INPUTMOVING) {
        object->OnInputMoving(guiPointX(lParam), guiPointY(lParam));
        return 0;
    }
    return guiDefProc(object, message, wParam, lParam);
}
