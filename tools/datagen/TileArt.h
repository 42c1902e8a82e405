#pragma once
// Tile pictures of the table scene, drawn from shapes and Ming glyphs (FreeType):
// faces for kinds 0..42 (0 the back, 1..9 characters, 10..18 dots, 19..27 bamboo,
// 28..31 winds, 32..34 dragons, 35..42 flowers), backs, side views and wall stacks,
// each with the alpha of the tile's shape.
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

const Palette& tilePalette();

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
