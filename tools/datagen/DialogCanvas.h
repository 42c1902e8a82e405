#pragma once
// Dialog pictures drawn in palette indices: a keyed 8-bit palette of panel, face,
// field and mark inks, and a canvas written as a BMP with its alpha twin.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "DataGen.h"
#include "PictureWriter.h"

namespace dlgart {

enum Ink : uint8_t {
    Key = 0,
    Panel,
    PanelEdge,
    Face,
    FaceHover,
    FacePushed,
    FaceDisabled,
    Edge,
    Light,
    Box,
    Mark,
    Field,
    FieldEdge,
    Gold,
    Red,
    Shadow,
    TileFace,
    TileBack,
    TileRed,
    TileBlue,
    TileGreen,
    TileInk,
    Cream,
    Crimson,
    Jade,
    Plum,
    Orange,
    Sky,
    Silver,
    Bronze,
};

inline datagen::Palette palette() {
    datagen::Palette p{};
    p[Key] = datagen::kKeyGreen;
    p[Panel] = 0x1E3A5F;
    p[PanelEdge] = 0x8FB3D9;
    p[Face] = 0x2F6FB0;
    p[FaceHover] = 0x4A8FD6;
    p[FacePushed] = 0x1C4A7A;
    p[FaceDisabled] = 0x6E6E6E;
    p[Edge] = 0x0A1A2A;
    p[Light] = 0xE8F0F8;
    p[Box] = 0xF4F4F4;
    p[Mark] = 0xC03020;
    p[Field] = 0x10253D;
    p[FieldEdge] = 0x5C7FA3;
    p[Gold] = 0xE0B030;
    p[Red] = 0xD04040;
    p[Shadow] = 0x000000;
    p[TileFace] = 0xF4EEDC;
    p[TileBack] = 0x2E7D5B;
    p[TileRed] = 0xC02828;
    p[TileBlue] = 0x2850B0;
    p[TileGreen] = 0x207040;
    p[TileInk] = 0x202020;
    p[Cream] = 0xFFF6D8;
    p[Crimson] = 0xB02030;
    p[Jade] = 0x2A9D6A;
    p[Plum] = 0x7A3C8C;
    p[Orange] = 0xE07020;
    p[Sky] = 0x5AB0E8;
    p[Silver] = 0xC8CCD4;
    p[Bronze] = 0xB07038;
    return p;
}

// A picture drawn in palette indices, top row first.
struct Canvas {
    int w, h;
    std::vector<uint8_t> px;
    std::vector<uint8_t> alpha;

    Canvas(int width, int height)
        : w(width), h(height), px(static_cast<size_t>(width) * height, Key),
          alpha(static_cast<size_t>(width) * height, 0) {}

    void dot(int x, int y, uint8_t ink, uint8_t a = 255) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return;
        px[static_cast<size_t>(y) * w + x] = ink;
        alpha[static_cast<size_t>(y) * w + x] = ink == Key ? 0 : a;
    }
    void fill(int x, int y, int cw, int ch, uint8_t ink, uint8_t a = 255) {
        for (int j = y; j < y + ch; ++j)
            for (int i = x; i < x + cw; ++i)
                dot(i, j, ink, a);
    }
    void frame(int x, int y, int cw, int ch, uint8_t ink) {
        fill(x, y, cw, 1, ink);
        fill(x, y + ch - 1, cw, 1, ink);
        fill(x, y, 1, ch, ink);
        fill(x + cw - 1, y, 1, ch, ink);
    }
    // Cuts the corners to the key so keyed drawing shows through them.
    void roundCorners(int x, int y, int cw, int ch, int r) {
        for (int j = 0; j < r; ++j)
            for (int i = 0; i < r - j; ++i) {
                dot(x + i, y + j, Key);
                dot(x + cw - 1 - i, y + j, Key);
                dot(x + i, y + ch - 1 - j, Key);
                dot(x + cw - 1 - i, y + ch - 1 - j, Key);
            }
    }
    // A filled triangle pointing up or down, centred in the cell.
    void arrow(int x, int y, int cw, int ch, bool up, uint8_t ink) {
        int rows = std::min(ch - 2, cw / 2);
        int top = y + (ch - rows) / 2;
        for (int j = 0; j < rows; ++j) {
            int half = up ? j : rows - 1 - j;
            fill(x + cw / 2 - half - 1, top + j, 2 * half + 2, 1, ink);
        }
    }
    // UTF-8 text in a Ming face of the given pixel height, centred in the cell.
    void text(int x, int y, int cw, int ch, const char* utf8, int height, uint8_t ink);
    void write(const datagen::Context& ctx, const std::string& name) const {
        const auto folder = ctx.table / "Data" / "Regular";
        datagen::writeBytes(folder / (name + ".bmp"), datagen::bmp8(w, h, palette(), px));
        datagen::writeBytes(folder / (name + "a.bmp"), datagen::alphaTwin(w, h, alpha));
    }
};

} // namespace dlgart
