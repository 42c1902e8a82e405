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
    DrawLayerObjects(m_pScreenBuffer);
    return 0;
}

void CMJ16::DrawObject(CGObject* object) {
    DrawObjectTree(m_pScreenBuffer, object);
}
