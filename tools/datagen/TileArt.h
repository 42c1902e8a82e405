#pragma once
// Tile pictures of the table scene, drawn from shapes and Ming glyphs (FreeType):
// faces for kinds 0..42 (0 the back, 1..9 characters, 10..18 dots, 19..27 bamboo,
// 28..31 winds, 32..34 dragons, 35..42 flowers), backs, side views and wall stacks,
// each with the alpha of the tile's shape.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "PictureWriter.h"

namespace datagen {

// Which way the top of a face points on the screen: toward the top (own seat),
// the bottom (the opposite seat), the left (the successor) or the right (the
// predecessor).
enum class Facing { Up, Down, Left, Right };

// How a tile is seen: standing toward the viewer (own hand, its top edge shows),
// lying face up (laid open, melds, discards, flowers; its front edge shows).
enum class Pose { Standing, Lying };

struct TilePicture {
    int w = 0;
    int h = 0;
    std::vector<uint8_t> px;    // palette indices, top row first
    std::vector<uint8_t> alpha; // 0..255 per pixel
};

// Indices of the tile palette.
enum Ink : uint8_t {
    Key = 0,
    Paper,
    PaperShade,
    Edge,
    Back,
    BackLight,
    BackDark,
    Body,
    // Four levels each, lightest first; the last is the pure ink.
    Black = 16,
    Red = 20,
    Green = 24,
    Blue = 28,
    Gold = 32,
};

constexpr uint8_t full(Ink ramp) {
    return static_cast<uint8_t>(ramp + 3);
}

const Palette& tilePalette();

// A picture drawn in palette indices with its alpha, top row first; the key is
// transparent.
struct Surface {
    int w, h;
    std::vector<uint8_t> px, alpha;
    Surface(int width, int height)
        : w(width), h(height), px(static_cast<size_t>(width) * height, Key),
          alpha(static_cast<size_t>(width) * height, 0) {}

    void dot(int x, int y, uint8_t ink) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return;
        px[static_cast<size_t>(y) * w + x] = ink;
        alpha[static_cast<size_t>(y) * w + x] = ink == Key ? 0 : 255;
    }
    void fill(int x, int y, int cw, int ch, uint8_t ink) {
        for (int j = y; j < y + ch; ++j)
            for (int i = x; i < x + cw; ++i)
                dot(i, j, ink);
    }
    void frame(int x, int y, int cw, int ch, uint8_t ink) {
        fill(x, y, cw, 1, ink);
        fill(x, y + ch - 1, cw, 1, ink);
        fill(x, y, 1, ch, ink);
        fill(x + cw - 1, y, 1, ch, ink);
    }
    void disc(double cx, double cy, double r, uint8_t ink) {
        for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y)
            for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x) {
                double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                if (dx * dx + dy * dy <= r * r)
                    dot(x, y, ink);
            }
    }
    void roundCorners(int r) {
        for (int j = 0; j < r; ++j)
            for (int i = 0; i < r - j; ++i) {
                dot(i, j, Key);
                dot(w - 1 - i, j, Key);
                dot(i, h - 1 - j, Key);
                dot(w - 1 - i, h - 1 - j, Key);
            }
    }
    void blit(const Surface& from, int x0, int y0) {
        for (int y = 0; y < from.h; ++y)
            for (int x = 0; x < from.w; ++x) {
                size_t s = static_cast<size_t>(y) * from.w + x;
                if (from.alpha[s])
                    dot(x0 + x, y0 + y, from.px[s]);
            }
    }
    // A Ming glyph centred on (cx, cy).
    void glyph(char32_t c, double cx, double cy, int size, Ink ramp);
    TilePicture picture() const { return {w, h, px, alpha}; }
};

// A tile showing kind (0..42) at w x h.
TilePicture tileFace(int kind, int w, int h, Facing facing, Pose pose);
// A tile face down as the wall and the opposite seat's hand show it.
TilePicture tileBack(int w, int h);
// A standing tile of a side seat seen from across the table: its back and one edge.
TilePicture tileSide(int w, int h, bool edgeOnLeft);
// count frames of the same picture stacked top to bottom.
TilePicture stackFrames(const TilePicture& frame, int count);

// The 8-bit BMP and its alpha twin of a picture.
std::string tileBmp(const TilePicture& picture);
std::string tileAlphaBmp(const TilePicture& picture);

// A Ming glyph painter over palette pictures; coverage is drawn with four levels
// of the ink blended into the paper colour below.
class MingGlyphs {
public:
    MingGlyphs();
    ~MingGlyphs();
    MingGlyphs(const MingGlyphs&) = delete;
    MingGlyphs& operator=(const MingGlyphs&) = delete;

    // The glyph of c (UTF-32) centred on (cx, cy), size pixels high; inkRamp is the
    // first of the ink's four palette levels (lightest first).
    void draw(std::vector<uint8_t>& px, std::vector<uint8_t>& alpha, int w, int h, char32_t c, int cx, int cy,
              int size, uint8_t inkRamp) const;

    static MingGlyphs& instance();

private:
    struct Impl;
    Impl* m_pImpl;
};

} // namespace datagen
