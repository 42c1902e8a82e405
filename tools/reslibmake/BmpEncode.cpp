/*
 * Draws filled shapes into a picture held in memory and converts it to the bytes of a 24-bit BMP.
 * Drawing goes through Picture::set, which drops points outside the picture, so shapes may overlap
 * the edges.
 */
#include "BmpEncode.h"

#include "plat/Bitmap.h"

void Picture::fillRect(int x, int y, int w, int h, uint32_t rgb) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            set(i, j, rgb);
}

// Tests whole-pixel distances with the rim included: r = 0 sets one pixel and r = 1 a plus of
// five.
void Picture::fillCircle(int cx, int cy, int r, uint32_t rgb) {
    for (int j = cy - r; j <= cy + r; ++j)
        for (int i = cx - r; i <= cx + r; ++i)
            if ((i - cx) * (i - cx) + (j - cy) * (j - cy) <= r * r)
                set(i, j, rgb);
}

std::string encodeBmp24(const Picture& picture) {
    plat::Bitmap* bitmap = plat::createBitmap(picture.width, picture.height, 24, false);
    // An empty string is the only sign of failure the caller gets.
    if (!bitmap)
        return {};
    for (int y = 0; y < picture.height; ++y) {
        uint8_t* row = bitmap->row(y);
        for (int x = 0; x < picture.width; ++x) {
            uint32_t rgb = picture.pixels[static_cast<size_t>(y) * picture.width + x];
            // BMP stores blue first: 0x112233 becomes the bytes 33 22 11, and the top byte is
            // dropped.
            row[3 * x] = static_cast<uint8_t>(rgb & 0xFF);
            row[3 * x + 1] = static_cast<uint8_t>((rgb >> 8) & 0xFF);
            row[3 * x + 2] = static_cast<uint8_t>((rgb >> 16) & 0xFF);
        }
    }
    std::string out = plat::encodeBmp(*bitmap);
    plat::deleteBitmap(bitmap);
    return out;
}
