/*
 * Sums x and y up the parent chain to turn an object's coordinates into screen ones and back, and
 * cuts a rectangle to a clip area. The conversions change the caller's values in place; with a
 * null pointer they return 0 and change nothing.
 */
#include "GuiGeometry.h"

#include <algorithm>

#include "CGObject.h"

namespace {

void AbsoluteOffset(CGObject* object, int* dx, int* dy) {
    *dx = 0;
    *dy = 0;
    for (CGObject* o = object; o; o = o->GetParent()) {
        *dx += o->GetX();
        *dy += o->GetY();
    }
}

} // namespace

int guiScreenToClient(CGObject* object, int* x, int* y) {
    if (!object || !x || !y)
        return 0;
    int dx, dy;
    AbsoluteOffset(object, &dx, &dy);
    *x -= dx;
    *y -= dy;
    return 1;
}

int guiClientToScreen(CGObject* object, int* x, int* y) {
    if (!object || !x || !y)
        return 0;
    int dx, dy;
    AbsoluteOffset(object, &dx, &dy);
    *x += dx;
    *y += dy;
    return 1;
}

int guiPtInRect(int x, int y, int width, int height, int px, int py) {
    return CGObject::PtInRect(x, y, width, height, px, py);
}

int Clipper(int clipX, int clipY, int clipW, int clipH, int x, int y, int w, int h, int* outX, int* outY,
            int* outW, int* outH) {
    // The cut is capped at w, so a rectangle wholly outside ends at width 0, not below it: x 0, w
    // 10 against clipX 50 gives x 10, w 0.
    if (x < clipX) {
        int d = std::min(clipX - x, w);
        w -= d;
        x += d;
    }
    if (y < clipY) {
        int d = std::min(clipY - y, h);
        h -= d;
        y += d;
    }
    if (x + w > clipX + clipW)
        w -= std::min(x + w - clipX - clipW, w);
    if (y + h > clipY + clipH)
        h -= std::min(y + h - clipY - clipH, h);
    if (outX)
        *outX = x;
    if (outY)
        *outY = y;
    if (outW)
        *outW = w;
    if (outH)
        *outH = h;
    return 1;
}
