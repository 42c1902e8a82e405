#pragma once
// A count of everything that can alter the drawn picture: object and layer changes,
// every GUI message, received lines, tasks at work, the deal scene, the client's
// cursor and the host's calls. The frame remembers the count it drew at; a frame
// that finds the same count would draw the same picture and draws nothing.
// Whatever is unsure counts as a change.
#include <cstdint>

void guiSceneChanged();
uint64_t guiSceneVersion();
