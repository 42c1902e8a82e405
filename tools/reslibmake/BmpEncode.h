#pragma once
// A small picture drawn in memory and written as an uncompressed 24-bit BMP file.
#include <cstdint>
#include <string>
#include <vector>

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0x00RRGGBB, rows top first

    Picture(int w, int h, uint32_t fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    void set(int x, int y, uint32_t rgb) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<size_t>(y) * width + x] = rgb;
    }
    void fillRect(int x, int y, int w, int h, uint32_t rgb);
    void fillCircle(int cx, int cy, int r, uint32_t rgb);
};

// Bottom-up rows, as BMP files usually store them.
std::string encodeBmp24(const Picture& picture);
