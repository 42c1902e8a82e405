/*
 * Finds the smallest rectangle that holds the visible pixels of a picture and packs its rows
 * tightly into the output. Both crop functions give FindBox a test on the pixel's index and hand
 * the resulting box to CopyBox. The alpha version copies two planes with one box, so an alpha byte
 * and its colour keep the same index.
 */
#include "Crop.h"

#include <cstddef>
#include <cstring>

namespace {

struct Box {
    int left, top, right, bottom;
};

// The bounding box of the pixels for which visible(i) holds; false when there is none.
template <class Visible> bool FindBox(int w, int h, Visible&& visible, Box& box) {
    if (w <= 0 || h <= 0)
        return false;
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    size_t first = 0;
    // The first visible pixel in row order fixes the top row and the last one the bottom row. With
    // w = 5 and visible pixels 7 and 11, the box starts as rows 1 to 2, left 2, right 1; left and
    // right are only first guesses.
    while (first < n && !visible(first))
        ++first;
    if (first == n)
        return false;
    size_t last = n - 1;
    while (!visible(last))
        --last;
    box.top = static_cast<int>(first / w);
    box.left = static_cast<int>(first % w);
    box.bottom = static_cast<int>(last / w);
    box.right = static_cast<int>(last % w);
    // Each row tests just the columns outside the current box, so the box can only widen. In the
    // example, row 1 moves right to 2 and row 2 moves left to 1.
    for (int y = box.top; y <= box.bottom; ++y) {
        const size_t row = static_cast<size_t>(y) * w;
        for (int x = 0; x < box.left; ++x)
            if (visible(row + x)) {
                box.left = x;
                break;
            }
        for (int x = w - 1; x > box.right; --x)
            if (visible(row + x)) {
                box.right = x;
                break;
            }
    }
    return true;
}

void CopyBox(const uint8_t* in, int w, const Box& b, uint8_t* out) {
    const size_t bw = static_cast<size_t>(b.right - b.left + 1);
    // When out is the input itself, source and target can overlap, which memcpy does not allow.
    // Going from the top down keeps later source rows unharmed.
    for (int y = b.top; y <= b.bottom; ++y)
        std::memmove(out + static_cast<size_t>(y - b.top) * bw, in + static_cast<size_t>(y) * w + b.left, bw);
}

} // namespace

void CropByKey8(const uint8_t* indices, int w, int h, uint8_t key, uint8_t* out, uint16_t* outW,
                uint16_t* outH) {
    Box b;
    if (!FindBox(
            w, h, [&](size_t i) { return indices[i] != key; }, b)) {
        *outW = 0;
        *outH = 0;
        return;
    }
    CopyBox(indices, w, b, out);
    *outW = static_cast<uint16_t>(b.right - b.left + 1);
    *outH = static_cast<uint16_t>(b.bottom - b.top + 1);
}

void CropByAlpha8(const uint8_t* alpha, int w, int h, const uint8_t* colors, uint8_t* alphaOut,
                  uint16_t* outW, uint16_t* outH, uint8_t* colorsOut, int* outLeft, int* outTop) {
    Box b;
    if (!FindBox(
            w, h, [&](size_t i) { return alpha[i] > 7; }, b)) {
        *outW = 0;
        *outH = 0;
        return;
    }
    CopyBox(alpha, w, b, alphaOut);
    CopyBox(colors, w, b, colorsOut);
    *outW = static_cast<uint16_t>(b.right - b.left + 1);
    *outH = static_cast<uint16_t>(b.bottom - b.top + 1);
    if (outLeft)
        *outLeft = b.left;
    if (outTop)
        *outTop = b.top;
}
