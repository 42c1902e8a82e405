#pragma once
// Shows the object's graphic from its top-left corner, cut to the widget.
#include "CGObject.h"

class CGImage : public CGObject {
public:
    CGImage() { m_bDrawsInPlace = true; }
    int Blt(ScreenBuffer* surface, int dstX, int dstY, int srcX, int srcY, int width, int height,
            uint8_t alpha, uint8_t flags) override;
};

// The widget of a script item of its type, registered with the dialog builder.
struct RCItemNode;
CGObject* CreateGraphic(RCItemNode* item, CGObject* parent);
