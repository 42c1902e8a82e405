#pragma once
// The bitmap that stands in for a platform bitmap handle: what the broker and the
// avatar library hand out and the host converts and deletes. Created and deleted
// only through these functions, so any library can delete a bitmap another made.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "plat/Export.h"

namespace plat {

struct Bitmap {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;       // 1, 4, 8, 16, 24 or 32
    bool topDown = false;       // rows stored top row first
    int stride = 0;             // bytes per stored row, a multiple of 4 as in a DIB
    uint8_t* bits = nullptr;    // stride x height bytes
    int paletteCount = 0;       // entries used for 1/4/8 bits
    uint32_t palette[256] = {}; // 0x00RRGGBB
    // 16 bits: RGB555 unless these masks say otherwise (BI_BITFIELDS). 24 and 32 bits
    // are always blue, green, red (, alpha) bytes; readBmp converts other 32-bit masks.
    uint32_t redMask = 0, greenMask = 0, blueMask = 0;

    // Row y counted from the top of the picture, whatever the storage order.
    uint8_t* row(int y) const { return bits + static_cast<size_t>(topDown ? y : height - 1 - y) * stride; }
};

using HBITMAP_ = Bitmap*;

// Zeroed pixels; nullptr for a bad size or no memory.
PLAT_API Bitmap* createBitmap(int width, int height, int bitsPerPixel, bool topDown);
PLAT_API void deleteBitmap(Bitmap* bitmap); // null allowed
// A bitmap owned by one holder, deleted through deleteBitmap.
struct BitmapDeleter {
    void operator()(Bitmap* bitmap) const { deleteBitmap(bitmap); }
};
using BitmapPtr = std::unique_ptr<Bitmap, BitmapDeleter>;

// BMP file bytes to a bitmap (what LoadImage does). Every header field is checked;
// on refusal returns nullptr and, when error is given, says why.
PLAT_API Bitmap* readBmp(const uint8_t* data, size_t size, std::string* error = nullptr);
// The bitmap as the bytes of an uncompressed BMP file (BI_RGB; 16 bits are RGB555):
// bottom row first, rows padded to four bytes, and for 1, 4 and 8 bits a colour
// table of 2^bits entries (the palette, then black). pixelsPerMeter goes in both
// resolution fields. Empty for a bitmap without pixels.
PLAT_API std::string encodeBmp(const Bitmap& bitmap, int32_t pixelsPerMeter = 2835);
// Reads a BMP file by native path.
PLAT_API Bitmap* loadBmpFile(const std::string& nativePath, std::string* error = nullptr);

// The colour at (x, y), rows counted from the top, as 0x00RRGGBB whatever the
// format: through the palette, or the masks scaled to 8 bits. 0 outside the picture.
PLAT_API uint32_t bitmapPixel(const Bitmap& bitmap, int x, int y);

} // namespace plat
