#pragma once
// A tiny BMP writer of the tests, written apart from the data generator's so the two
// check each other. Fields can be bent to make malformed files.
#include <cstdint>
#include <string>
#include <vector>

struct BmpLayout {
    int32_t width = 1;
    int32_t height = 1;
    uint16_t bitCount = 8;
    uint16_t planes = 1;
    uint32_t compression = 0;
    uint16_t magic = 0x4D42;
    std::vector<uint32_t> palette; // 0x00RRGGBB; written as B, G, R, 0
    uint32_t infoSize = 40;        // the info header's size; past 40 bytes it is zeros
    int paletteGapBytes = -1;      // bytes between headers and pixels; -1: 4 x palette
    std::vector<uint8_t> rows;     // top row first, width x height (x3 at 24 bits), unpadded
    int truncateBy = 0;            // bytes cut off the end
};

std::string MakeBmp(const BmpLayout& layout);

// A grey ramp: entry i = (i, i, i).
std::vector<uint32_t> GreyRamp();
