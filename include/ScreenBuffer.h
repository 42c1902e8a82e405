#pragma once
// The 16-bit drawing surface the client draws into and the host presents.
#include <climits>
#include <cstdint>

struct ScreenBuffer {
    uint16_t* bits = nullptr; // width x height RGB555 pixels, top row first
    int width = 0;
    int height = 0;
    int pitch = 0; // bytes per row, always 2 x width
    int penX = 0;
    int penY = 0;
    uint16_t keyColor = 0; // background and key of the line pictures LineTo draws
    // Made anew by every drawing into the pixels (and unique among buffers), so a
    // frame that finds it where the last present left it has nothing to present.
    uint32_t version = 0;
    // Where drawing lands: the drawer narrows it to draw a part of its picture again,
    // and every drawing call keeps within it (and within the buffer), right and bottom
    // exclusive.
    int clipLeft = 0;
    int clipTop = 0;
    int clipRight = INT_MAX;
    int clipBottom = INT_MAX;
    // The rows drawn into since the host last presented the buffer, [drawnTop,
    // drawnBottom): the rows beyond cannot have changed.
    int drawnTop = 0;
    int drawnBottom = INT_MAX;
    // The same rows as a few runs, top down and apart, [drawnRunTop[i], drawnRunBottom[i]):
    // a place at the top and one at the bottom are two runs, not the band between them.
    // None kept (the band alone holds) when the band was set without them.
    static constexpr int kMostDrawnRuns = 8;
    int drawnRuns = 0;
    int drawnRunTop[kMostDrawnRuns] = {};
    int drawnRunBottom[kMostDrawnRuns] = {};

    // Presented: nothing drawn since.
    void ForgetDrawn() {
        drawnTop = drawnBottom = 0;
        drawnRuns = 0;
    }
};
