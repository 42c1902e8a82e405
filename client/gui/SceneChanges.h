#pragma once
// A count of everything that can alter the drawn picture: object and layer changes,
// every GUI message, received lines, tasks at work, the deal scene, the client's
// cursor and the host's calls. The frame remembers the count it drew at; a frame
// that finds the same count would draw the same picture and draws nothing.
// Whatever is unsure counts as a change.
// A change that stays within one rectangle of the screen (an animation's next frame in
// its own place) counts as an area instead: a frame with only such changes draws those
// rectangles again and leaves the rest as it is.
#include <cstdint>
#include <vector>

void guiSceneChanged();
uint64_t guiSceneVersion();

// Right and bottom exclusive.
struct GuiArea {
    int left = 0, top = 0, right = 0, bottom = 0;
};
void guiAreaChanged(const GuiArea& area);
// The areas changed since the last take, overlapping and touching ones joined.
std::vector<GuiArea> guiTakeChangedAreas();
