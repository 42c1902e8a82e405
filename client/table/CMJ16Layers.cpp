#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CMJ16.h"
#include "ClientLog.h"
#include "GuiFocus.h"
#include "IServiceClient.h"
#include "LayerTable.h"
#include "SceneChanges.h"
#include "ScreenBuffer.h"

namespace {

// TILEHALL_WHOLE_FRAMES=1 draws every changed frame whole, areas too: the picture
// drawn by areas is to be the same, and this is what it is compared with.
bool WholeFramesOnly() {
    static const bool whole = [] {
        const char* value = std::getenv("TILEHALL_WHOLE_FRAMES");
        return value && std::strcmp(value, "1") == 0;
    }();
    return whole;
}

// TILEHALL_CHECK_PLACES=1 draws every frame drawn by places, or not drawn for nothing
// changed, whole again over it and logs where the two differ: a change that was not
// counted shows there as stale pixels.
bool CheckPlaces() {
    static const bool check = [] {
        const char* value = std::getenv("TILEHALL_CHECK_PLACES");
        return value && std::strcmp(value, "1") == 0;
    }();
    return check;
}

void CheckDrawnByPlaces(ScreenBuffer* screen) {
    if (!screen->bits || screen->width <= 0 || screen->height <= 0)
        return;
    const size_t count = static_cast<size_t>(screen->width) * static_cast<size_t>(screen->height);
    const std::vector<uint16_t> byPlaces(screen->bits, screen->bits + count);
    DrawLayerObjects(screen);
    int first = -1, last = -1;
    for (int row = 0; row < screen->height; ++row) {
        const size_t at = static_cast<size_t>(row) * static_cast<size_t>(screen->width);
        if (std::memcmp(byPlaces.data() + at, screen->bits + at, 2 * static_cast<size_t>(screen->width)) == 0)
            continue;
        if (first < 0)
            first = row;
        last = row;
    }
    if (first >= 0)
        ClientLogPrintf("CMJ16::DrawLayers: drawn by places, rows %d to %d differ from the whole picture",
                        first, last);
}

// Each area walks every layer again: past half the screen one whole draw costs less,
// and past a few areas they are joined.
constexpr size_t kMostAreaWalks = 6;

long long Size(const GuiArea& a) {
    return static_cast<long long>(a.right - a.left) * (a.bottom - a.top);
}

GuiArea Joined(const GuiArea& a, const GuiArea& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

bool Overlap(const GuiArea& a, const GuiArea& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Past a few areas (tiles moved here and there), the two whose joining adds the least
// are joined until few are left; an area joined takes in those it then overlaps, so no
// place is drawn twice.
void JoinToFewest(std::vector<GuiArea>& areas) {
    while (areas.size() > kMostAreaWalks) {
        size_t bestA = 0, bestB = 1;
        long long bestAdded = -1;
        for (size_t a = 0; a < areas.size(); ++a)
            for (size_t b = a + 1; b < areas.size(); ++b) {
                const long long added = Size(Joined(areas[a], areas[b])) - Size(areas[a]) - Size(areas[b]);
                if (bestAdded < 0 || added < bestAdded) {
                    bestAdded = added;
                    bestA = a;
                    bestB = b;
                }
            }
        GuiArea joined = Joined(areas[bestA], areas[bestB]);
        areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(bestB));
        areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(bestA));
        for (bool grew = true; grew;) {
            grew = false;
            for (auto it = areas.begin(); it != areas.end(); ++it)
                if (Overlap(*it, joined)) {
                    joined = Joined(joined, *it);
                    areas.erase(it);
                    grew = true;
                    break;
                }
        }
        areas.push_back(joined);
    }
}

bool CheaperWhole(const std::vector<GuiArea>& areas, const ScreenBuffer* screen) {
    long long covered = 0;
    for (const GuiArea& a : areas)
        covered += static_cast<long long>(a.right - a.left) * (a.bottom - a.top);
    return screen && covered * 2 > static_cast<long long>(screen->width) * screen->height;
}

} // namespace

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
    // Nothing changed since the last frame drawn into this buffer but the areas: the
    // buffer holds this frame's picture elsewhere already (with no area the host
    // presents nothing).
    const uint64_t version = guiSceneVersion();
    std::vector<GuiArea> areas = guiTakeChangedAreas();
    JoinToFewest(areas);
    if (m_pScreenBuffer && m_pScreenBuffer == m_pDrawnScreenBuffer && version == m_uDrawnSceneVersion &&
        (areas.empty() || (!WholeFramesOnly() && !CheaperWhole(areas, m_pScreenBuffer)))) {
        DrawLayerAreas(m_pScreenBuffer, areas);
        if (CheckPlaces())
            CheckDrawnByPlaces(m_pScreenBuffer);
        return 0;
    }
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
