#include "SceneChanges.h"

namespace {
// Starts above 0, so a frame that never drew differs from any count.
uint64_t g_sceneVersion = 1;
} // namespace

void guiSceneChanged() {
    ++g_sceneVersion;
}

uint64_t guiSceneVersion() {
    return g_sceneVersion;
}
