/*
 * Composes one picture out of other widgets: Blt walks the attached objects in list order and
 * calls the Blt of each, so a later one lies over an earlier one. The list holds bare pointers,
 * and a forget hook, registered for as long as the viewer lives, takes an object out once it is
 * gone. Attach fills the list, and AttachAvatarLayer builds an animation layer and passes it
 * there. CreateViewer makes the viewer itself from a dialog script item.
 */
#include "CGViewer.h"

#include <algorithm>

#include "CGAnimation.h"
#include "CatchLog.h"
#include "DialogItemBuilders.h"
#include "GuiObjectLinks.h"
#include "GuiPictures.h"
#include "HandleTable.h"
#include "IServiceClient.h"
#include "ObjectKindRegistry.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"
#include "USER.h"

namespace {

[[maybe_unused]] const bool kRegistered = RegisterGuiKind(OBJ_VIEWER, &NewGuiObject<CGViewer>);
[[maybe_unused]] const bool kBuilder = RegisterItemBuilder(SIT_VIEWER, &CreateViewer);

} // namespace

CGViewer::CGViewer() {
    guiAddForgetHook(this, &CGViewer::Forget);
}

CGViewer::~CGViewer() {
    // The hook was registered with this viewer as its owner; left behind, it would make Forget
    // work on a destroyed viewer.
    guiRemoveForgetHook(this);
}

// Removes every match, so an object attached twice loses both entries. The failure list is purged
// as well: a new object may get the same address, and its first failed draw must still be logged.
void CGViewer::Forget(void* owner, CGObject* gone) {
    auto* viewer = static_cast<CGViewer*>(owner);
    auto& attached = viewer->m_vAttached;
    attached.erase(std::remove(attached.begin(), attached.end(), gone), attached.end());
    auto& logged = viewer->m_vLoggedFailures;
    logged.erase(std::remove(logged.begin(), logged.end(), gone), logged.end());
}

int CGViewer::Attach(CGObject* object) {
    return CatchLog(
        m_pLog,
        [&] {
            if (!object)
                return 0;
            // An object that already has a parent keeps it and only joins the draw list.
            // Duplicates are not filtered, so attaching an object twice draws it twice.
            if (!object->GetParent())
                object->SetParent(this);
            m_vAttached.push_back(object);
            Changed();
            return 1;
        },
        "CGViewer::Attach(%p)", static_cast<void*>(object));
}

CGObject* CGViewer::GetItem(int index) const {
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_vAttached[static_cast<size_t>(index)];
}

int CGViewer::Blt(ScreenBuffer* surface, int dstX, int dstY, int srcX, int srcY, int width, int height,
                  uint8_t alpha, uint8_t flags) {
    return CatchLog(
        m_pLog,
        [&] {
            IServiceClient* service = guiService();
            if (!service)
                return 0;
            // A copy: an object's draw may attach or destroy objects.
            std::vector<CGObject*> attached = m_vAttached;
            for (CGObject* object : attached) {
                // The pointer from the copy is only compared until the live list confirms it, so
                // an object forgotten during an earlier draw is skipped without being touched. One
                // attached during this pass waits for the next Blt.
                if (std::find(m_vAttached.begin(), m_vAttached.end(), object) == m_vAttached.end())
                    continue;
                if (object->IsVisible() != 1)
                    continue;
                int ox = object->GetX();
                int oy = object->GetY();
                int x = 0, y = 0, w = 0, h = 0;
                // The window is moved into the object's own coordinates before clipping. With srcX
                // 0, an object 40 wide at x -10 is cut to its columns 10 to 39 and drawn at dstX.
                service->IntersectRect_(0, 0, object->GetWidth(), object->GetHeight(), srcX - ox, srcY - oy,
                                        width, height, &x, &y, &w, &h);
                if (x < 0 || y < 0 || w <= 0 || h <= 0)
                    continue;
                if (object->Blt(surface, dstX + std::max(ox, 0), dstY + std::max(oy, 0), x, y, w, h, alpha,
                                flags) == 0) {
                    if (std::find(m_vLoggedFailures.begin(), m_vLoggedFailures.end(), object) ==
                        m_vLoggedFailures.end()) {
                        m_vLoggedFailures.push_back(object);
                        Log("CGViewer::Blt: Attached object Blt(%p, %d, %d, %d, %d, %d, %d, %d, %d) fail",
                            static_cast<void*>(surface), dstX, dstY, x, y, w, h, alpha, flags);
                    }
                    // The first failure ends the pass, so the objects after it are not drawn in
                    // this call.
                    return 0;
                }
            }
            return 1;
        },
        "CGViewer::Blt(%p, %d, %d, %d, %d, %d, %d, %d, %d) ID=%d", static_cast<void*>(surface), dstX, dstY,
        srcX, srcY, width, height, static_cast<int>(alpha), static_cast<int>(flags), m_nID);
}

CGObject* CreateViewer(RCItemNode* item, CGObject* parent) {
    return BuildItem("CreateViewer", SIT_VIEWER, item, parent, [&](IServiceClient* service) -> CGObject* {
        // The guard holds the object until Release, which comes only after the fields, the style
        // and OnInit are done.
        PartialObject guard(MakeItemObject(OBJ_VIEWER));
        SetUsualFields(service, guard.Get(), item, parent);
        ApplyItemStyle(guard.Get(), service->GetItemStyle(item));
        guard.Get()->OnInit();
        return guard.Release();
    });
}

CGObject* AttachAvatarLayer(CGViewer* viewer, const PICTURE& picture, int id, int x, int y) {
    if (!viewer)
        return nullptr;
    auto* layer = static_cast<CGAnimation*>(static_cast<CGObject*>(CreateObject(OBJ_ANIMATION)));
    if (!layer)
        return nullptr;
    // The reference is added before the layer takes the handle, so the layer's share does not use
    // up the caller's.
    AddReference(picture.hGraphic);
    layer->SetGraphic(picture.hGraphic);
    layer->SetText("Avatar layer");
    layer->SetID(id);
    layer->SetPosition(x, y, 0);
    layer->SetWidth(picture.nWidth);
    layer->SetHeight(picture.nHeight);
    layer->SetFrameCount(std::max(1, picture.nFrameCount));
    layer->SetInterval(1);
    layer->Show(1);
    viewer->Attach(layer);
    return layer;
}
