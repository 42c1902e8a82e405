#pragma once
// A plain per-pixel renderer of the blit contract, written straight from the drawing
// rules with no tables and no fast paths, for comparison with the engine.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Graphic.h"

namespace ref {

// l*v/31 rounded half up.
unsigned Scale(unsigned l, unsigned v);
// s over d at level 0..31.
uint16_t Mix(unsigned level, uint16_t s, uint16_t d);
uint16_t Color4444(uint16_t argb);

struct Surface {
    int width = 0, height = 0;
    std::vector<uint16_t> px;
    uint16_t& at(int x, int y) { return px[static_cast<size_t>(y) * width + x]; }
    int pitch() const { return width * 2; }
};

// What one picture pixel does when drawn at the given alpha byte.
struct PixelOp {
    enum Kind { Skip, Draw, End } kind = Skip;
    unsigned level = 0;
    uint16_t color = 0;
};

// One op per picture pixel in storage order, decoded from any record format (streams
// are decoded by a plain reader of their own).
std::vector<PixelOp> DecodeOps(const GraphicRecord* rec, uint8_t alpha);

// BltGraphic's contract on a surface: (dx + i, dy + j) shows column sx + i (mirrored
// W - 1 - sx - i) and row sy + j (flipped H - 1 - sy - j); an End pixel met while
// drawing in reading order stops the drawing.
void Blit(const GraphicRecord* rec, Surface& dst, int dx, int dy, int sx, int sy, int w, int h, uint8_t alpha,
          uint8_t flags);

} // namespace ref
