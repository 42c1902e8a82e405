#include "CMJ16.h"
#include "GuiFocus.h"
#include "IServiceClient.h"
#include "LayerTable.h"
#include "SceneChanges.h"

int CMJ16::DrawLayers() {
    if (m_pIService) {
        int x = 0;
        int y = 0;
        m_pIService->GetCursorPosition(&x, &y);
        if (x != guiGetCursorX() || y != guiGetCursorY())
            guiSceneChanged();
        guiSetCursorX(x);
        guiSetCursorY(y);
    }
    // Nothing changed since the last frame drawn into this buffer: it holds this
    // frame's picture already, and the host presents nothing.
    const uint64_t version = guiSceneVersion();
    if (m_pScreenBuffer && m_pScreenBuffer == m_pDrawnScreenBuffer && version == m_uDrawnSceneVersion)
        return 0;
    DrawLayerObjects(m_pScreenBuffer);
    // A change made while drawing shows in the next frame's count, which then draws.
    m_pDrawnScreenBuffer = m_pScreenBuffer;
    m_uDrawnSceneVersion = version;
    return 0;
}

void CMJ16::DrawObject(CGObject* object) {
    // Drawn over the frame: the next frame draws whole again.
    m_pDrawnScreenBuffer = nullptr;
    DrawObjectTree(m_pScreenBuffer, object);
}
