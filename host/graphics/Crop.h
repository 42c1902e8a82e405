#pragma once
// Cutting 8-bit pictures down to the bounding box of their visible pixels. The outputs
// may be the inputs themselves: rows only move toward the start.
#include <cstdint>

// Visible: an index other than key. With none, *outW = *outH = 0 and nothing is copied.
void CropByKey8(const uint8_t* indices, int w, int h, uint8_t key, uint8_t* out, uint16_t* outW,
                uint16_t* outH);

// Visible: an alpha byte above 7. Both planes are cut to the same box; its left column and
// top row are stored through outLeft and outTop when given. With no visible pixel only
// *outW = *outH = 0 are written.
void CropByAlpha8(const uint8_t* alpha, int w, int h, const uint8_t* colors, uint8_t* alphaOut,
                  uint16_t* outW, uint16_t* outH, uint8_t* colorsOut, int* outLeft, int* outTop);
