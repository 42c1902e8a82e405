#include "CMJ16.h"
#include "GuiFocus.h"
#include "IServiceClient.h"
#include "LayerTable.h"

int CMJ16::DrawLayers() {
    if (m_pIService) {
        int x = 0;
        int y = 0;
        m_pIService->GetCursorPosition(&x, &y);
        guiSetCursorX(x);
        guiSetCursorY(y);
    }
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
        for (int list = 0; list < LAYER_LIST_COUNT; ++list) {
            const auto& objects = LayerList(layer, list);
            // An object's Blt may change the lists; walk by index against the live size.
            for (size_t i = 0; i < objects.size(); ++i) {
                if (objects[i]->IsVisible() == 1)
                    DrawObject(objects[i]);
            }
        }
    }
    return 0;
}

void CMJ16::DrawObject(CGObject* object) {
    if (!object || object->IsVisible() != 1)
        return;
    int x = 0;
    int y = 0;
    for (CGObject* o = object; o; o = o->GetParent()) {
        x += o->GetX();
        y += o->GetY();
    }
    object->Blt(m_pScreenBuffer, x, y, 0, 0, object->GetWidth(), object->GetHeight(), object->GetAlpha(),
                object->GetMirror() != 0 ? 1 : 0);
    int count = object->GetChildCount();
    for (int i = 0; i < count && i < object->GetChildCount(); ++i)
        DrawObject(object->GetChild(i));
}
