#include "SceneChanges.h"

#include <algorithm>
#include <utility>

namespace {
// Starts above 0, so a frame that never drew differs from any count.
uint64_t g_sceneVersion = 1;
std::vector<GuiArea> g_areas;

// Overlapping or side by side (a row of tiles): one area.
bool Overlap(const GuiArea& a, const GuiArea& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}
} // namespace

void guiSceneChanged() {
    ++g_sceneVersion;
}

uint64_t guiSceneVersion() {
    return g_sceneVersion;
}

void guiAreaChanged(const GuiArea& area) {
    if (area.right <= area.left || area.bottom <= area.top)
        return;
    GuiArea joined = area;
    // Each overlapping area is taken into this one, until none overlaps it.
    for (bool grew = true; grew;) {
        grew = false;
        for (auto it = g_areas.begin(); it != g_areas.end(); ++it) {
            if (!Overlap(*it, joined))
                continue;
            joined = {std::min(joined.left, it->left), std::min(joined.top, it->top),
                      std::max(joined.right, it->right), std::max(joined.bottom, it->bottom)};
            g_areas.erase(it);
            grew = true;
            break;
        }
    }
    g_areas.push_back(joined);
}

std::vector<GuiArea> guiTakeChangedAreas() {
    return std::exchange(g_areas, {});
}
