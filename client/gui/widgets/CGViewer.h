#pragma once
// Draws a list of attached objects, each clipped to the viewer's window, in the
// order they were attached (a seat's layered avatar). The objects are not owned.
#include <vector>

#include "CGObject.h"

class CGViewer : public CGObject {
public:
    CGViewer();
    ~CGViewer() override;

    int Blt(ScreenBuffer* surface, int dstX, int dstY, int srcX, int srcY, int width, int height,
            uint8_t alpha, uint8_t flags) override;

    // An object without a parent takes the viewer as its parent: it is drawn at the
    // viewer's place, and its changes count there.
    int Attach(CGObject* object);
    void DetachAll() {
        if (!m_vAttached.empty())
            Changed();
        m_vAttached.clear();
    }
    int GetCount() const { return static_cast<int>(m_vAttached.size()); }
    CGObject* GetItem(int index) const;

private:
    static void Forget(void* owner, CGObject* gone);

    std::vector<CGObject*> m_vAttached;
    // Objects whose failed draw was logged; one line per object, not per frame.
    std::vector<const CGObject*> m_vLoggedFailures;
};

// The widget of a script item of its type, registered with the dialog builder.
struct RCItemNode;
CGObject* CreateViewer(RCItemNode* item, CGObject* parent);

// One layer of an avatar on the viewer: an animation object with its own reference to
// the picture's graphic, id `id`, the text "Avatar layer", at (x, y) in the viewer with
// the picture's size and frames (at least one), interval 1, shown and attached; null
// when it cannot be made.
struct PICTURE;
CGObject* AttachAvatarLayer(CGViewer* viewer, const PICTURE& picture, int id, int x, int y);
