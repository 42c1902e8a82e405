/*
 * Makes graphic records from 8-bit BMP files, platform bitmaps and line coordinates. The BMP
 * builders load the palette and indices, may crop them in place, and copy or run-length encode
 * them into a record of the exact size. The bitmap and line builders draw into a temporary section
 * of known pixel layout, then copy or encode its rows. Working buffers and sections are released
 * on return, and the finished record passes to the caller.
 */
#include "PictureBuilders.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "BmpReader.h"
#include "Crop.h"
#include "GraphicOps.h"
#include "RecordBytes.h"
#include "RleEncoders.h"
#include "plat/Gdi.h"

namespace {

// Green keeps five bits, placed at bit 6, so bit 5 stays 0 and white gives 0xFFDF, not 0xFFFF.
// Bmp8KeyColorToVov8 compares the result with palette entries for exact equality.
uint16_t Stored565(int r, int g, int b) {
    return static_cast<uint16_t>((((r & 0xFF) >> 3) << 11) | (((g & 0xFF) >> 3) << 6) | ((b & 0xFF) >> 3));
}

// What the three 8-bit builders share: the colour file's header, palette and indices.
struct Bmp8 {
    int width = 0, height = 0;
    uint16_t palette[256] = {};
    std::unique_ptr<uint8_t[]> indices;

    size_t Pixels() const { return static_cast<size_t>(width) * static_cast<size_t>(height); }

    // A false return can leave the size and palette filled in without indices, so callers drop the
    // object on failure.
    bool Load(const char* path) {
        CBmpReader reader;
        if (!reader.Open(path) || reader.BitCount() != 8)
            return false;
        width = reader.Width();
        height = reader.Height();
        reader.ReadPalette(palette, CBmpReader::kPalette565);
        indices.reset(new (std::nothrow) uint8_t[Pixels()]);
        return indices && reader.ReadAllRows(indices.get(), Pixels());
    }
};

void WritePalette(uint8_t* dst, const uint16_t* palette) {
    for (size_t i = 0; i < rec::PaletteEntries; ++i)
        wr16(dst + 2 * i, palette[i]);
}

// A GF_PIC8_RLE of w x h pixels with room for exactly length stream bytes, the stream
// left to the caller.
GraphicRecord* Rle8Shell(int w, int h, uint8_t keyIndex, const uint16_t* palette, size_t length) {
    GraphicRecord* out = NewGraphicPic8RleExact(length);
    if (!out)
        return nullptr;
    uint8_t* b = RecordBytes(out);
    wr16(b + rec::Width, static_cast<uint16_t>(w));
    wr16(b + rec::Height, static_cast<uint16_t>(h));
    b[rec::Rle8KeyIndex] = keyIndex;
    b[rec::Rle8KeyIndex + 1] = 0;
    WritePalette(b + rec::Rle8Palette, palette);
    return out;
}

// The exact GF_PIC8_RLE of w x h pixels whose stream the encoder wrote into scratch.
GraphicRecord* ExactRle8(int w, int h, uint8_t keyIndex, const uint16_t* palette, const uint8_t* stream,
                         size_t length, size_t* size) {
    // The length must be final before the record is made, as the record has no spare room for the
    // stream.
    GraphicRecord* out = Rle8Shell(w, h, keyIndex, palette, length);
    if (!out)
        return nullptr;
    if (length)
        std::memcpy(RecordBytes(out) + rec::Rle8Stream, stream, length);
    if (size)
        *size = length + rec::Rle8Stream;
    return out;
}

// Crops (when asked) and encodes indices with an alpha plane of 0..255. The stream is
// measured first and written straight into its record: a worst-case work buffer was
// three times the picture, fresh pages for every large one.
GraphicRecord* AlphaPlaneToVov8(Bmp8& pic, uint8_t* alpha, int crop, size_t* size, int* left, int* top) {
    // Without a crop the position reported through left and top stays (0, 0).
    int w = pic.width, h = pic.height, l = 0, t = 0;
    if (crop == 1) {
        uint16_t cw = 0, ch = 0;
        // Source and destination are the same buffers, for the indices and the alpha alike.
        // Afterwards their rows are cw wide, so w and h must be used from here on, not pic.width
        // and pic.height.
        CropByAlpha8(alpha, w, h, pic.indices.get(), alpha, &cw, &ch, pic.indices.get(), &l, &t);
        w = cw;
        h = ch;
    }
    const size_t length = EncodeRle8Alpha(nullptr, pic.indices.get(), w, h, alpha);
    // The key index is 0 because transparency here comes from the alpha plane, not from a chosen
    // index.
    GraphicRecord* out = Rle8Shell(w, h, 0, pic.palette, length);
    if (!out)
        return nullptr;
    // Both passes must see the same indices, size and alpha, since the first pass set the room for
    // the second. A different length means the record does not match its stream, and it is
    // discarded.
    if (EncodeRle8Alpha(RecordBytes(out) + rec::Rle8Stream, pic.indices.get(), w, h, alpha) != length) {
        FreeGraphic(out);
        return nullptr;
    }
    if (size)
        *size = length + rec::Rle8Stream;
    if (left)
        *left = l;
    if (top)
        *top = t;
    return out;
}

} // namespace

GraphicRecord* Bmp8ToPic8(const char* path, size_t* size) {
    Bmp8 pic;
    if (!pic.Load(path))
        return nullptr;
    GraphicRecord* out = NewGraphicPic8(pic.width, pic.height);
    if (!out)
        return nullptr;
    uint8_t* b = RecordBytes(out);
    WritePalette(b + rec::Pic8Palette, pic.palette);
    std::memcpy(b + rec::Pic8Indices, pic.indices.get(), pic.Pixels());
    if (size)
        *size = pic.Pixels() + rec::Pic8Indices;
    return out;
}

GraphicRecord* Bmp8KeyPixelToVov8(const char* path, int keyX, int keyY, int crop, size_t* size) {
    Bmp8 pic;
    // The file is loaded first because the bounds of the key pixel are known only then.
    if (!pic.Load(path) || keyX < 0 || keyY < 0 || keyX >= pic.width || keyY >= pic.height)
        return nullptr;
    // Read before the crop, which moves indices in place: afterwards the same coordinates could
    // name another pixel.
    const uint8_t key = pic.indices[static_cast<size_t>(keyY) * pic.width + keyX];
    int w = pic.width, h = pic.height;
    if (crop == 1) {
        uint16_t cw = 0, ch = 0;
        CropByKey8(pic.indices.get(), w, h, key, pic.indices.get(), &cw, &ch);
        w = cw;
        h = ch;
    }
    // Encoded into a worst-case buffer first, because the record needs the final stream length
    // when it is allocated.
    std::unique_ptr<uint8_t[]> stream(new (std::nothrow) uint8_t[std::max<size_t>(1, MaxRle8Stream(w, h))]);
    if (!stream)
        return nullptr;
    const size_t length = EncodeRle8Key(stream.get(), pic.indices.get(), w, h, key);
    return ExactRle8(w, h, key, pic.palette, stream.get(), length, size);
}

GraphicRecord* Bmp8AlphaToVov8(const char* path, const char* alphaPath, int crop, size_t* size, int* left,
                               int* top) {
    Bmp8 pic, mask;
    // Equal sizes are required because pixel i of the picture takes its alpha from pixel i of the
    // mask.
    if (!pic.Load(path) || !mask.Load(alphaPath) || pic.width != mask.width || pic.height != mask.height)
        return nullptr;
    // The alpha is the blue of the alpha file's palette entry, 0..248.
    uint8_t* alpha = mask.indices.get();
    // Each mask index is replaced by its alpha in the same buffer. A palette entry with blue 16
    // gives 128, and one with blue 31 gives 248.
    for (size_t i = 0, n = pic.Pixels(); i < n; ++i)
        alpha[i] = static_cast<uint8_t>((mask.palette[alpha[i]] & 0x1F) << 3);
    return AlphaPlaneToVov8(pic, alpha, crop, size, left, top);
}

GraphicRecord* Bmp8KeyColorToVov8(const char* path, int r, int g, int b, int crop, size_t* size, int* left,
                                  int* top) {
    Bmp8 pic;
    if (!pic.Load(path))
        return nullptr;
    const uint16_t key = Stored565(r, g, b);
    // Stays -1 when no entry has the key colour. No 8-bit index equals that, so the whole picture
    // then becomes opaque.
    int transparent = -1;
    // Searched downwards so that the highest match wins. If entries 3 and 200 both hold the
    // colour, index 200 turns transparent and index 3 stays opaque.
    for (int i = 255; i >= 0; --i)
        if (pic.palette[i] == key) {
            transparent = i;
            break;
        }
    std::unique_ptr<uint8_t[]> alpha(new (std::nothrow) uint8_t[std::max<size_t>(1, pic.Pixels())]);
    if (!alpha)
        return nullptr;
    for (size_t i = 0, n = pic.Pixels(); i < n; ++i)
        alpha[i] = pic.indices[i] == transparent ? 0 : 255;
    return AlphaPlaneToVov8(pic, alpha.get(), crop, size, left, top);
}

GraphicRecord* BitmapToPic16Key(const plat::Bitmap* bitmap, uint16_t key) {
    key &= 0x7FFF; // the section holds RGB555, so a key with bit 15 would match nothing
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0)
        return nullptr;
    // A width of 5 becomes 8, and 8 stays 8.
    const int w = (bitmap->width + 3) & ~3, h = bitmap->height;
    plat::BitmapPtr section(plat::createBitmap(w, h, 16, true));
    // The owner frees the record on the failure return below; release() hands it over at the end.
    GraphicPtr out(NewGraphicPic16Key(w, h));
    if (!section || !out)
        return nullptr;
    {
        plat::Dc src(const_cast<plat::Bitmap*>(bitmap));
        plat::Dc dst(section.get());
        // The fill must precede the blit: it puts the key where the bitmap has no pixels, and done
        // later it would wipe the picture.
        dst.fillRect({0, 0, w, h}, plat::rgbFrom555(key));
        plat::bitBlt(dst, 0, 0, w, h, src, 0, 0);
    }
    uint8_t* b = RecordBytes(out.get());
    wr16(b + rec::Pic16KeyKey, key);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = section->row(y);
        uint8_t* o = b + rec::Pic16KeyPixels + static_cast<size_t>(y) * w * 2;
        // Bit 15 is cleared in the pixels as it was in the key, so a stray top bit cannot keep a
        // pixel from matching the key.
        for (int x = 0; x < w; ++x)
            wr16(o + 2 * x, static_cast<uint16_t>(rd16(row + 2 * x) & 0x7FFF));
    }
    return out.release();
}

GraphicRecord* BitmapAlphaToPic16Rle(const plat::Bitmap* color, const plat::Bitmap* alpha, size_t* size) {
    // The record stores its width and height in 16 bits each.
    if (!color || !alpha || color->width <= 0 || color->height <= 0 || color->width > 0xFFFF ||
        color->height > 0xFFFF)
        return nullptr;
    const int w = color->width, h = color->height;
    const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    // The section's width is rounded up to a multiple of 4, while bgra is packed at w pixels a
    // row; only the first w columns are copied.
    plat::BitmapPtr section(plat::createBitmap((w + 3) & ~3, h, 24, true));
    std::unique_ptr<uint8_t[]> bgra(new (std::nothrow) uint8_t[pixels * 4]);
    if (!section || !bgra)
        return nullptr;
    plat::Dc dst(section.get());
    {
        plat::Dc src(const_cast<plat::Bitmap*>(color));
        plat::bitBlt(dst, 0, 0, w, h, src, 0, 0);
    }
    // The colour must be copied out now, as the same section receives the alpha bitmap next. It
    // fills bytes 0 to 2 of each four-byte pixel and leaves byte 3 for the alpha.
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = section->row(y);
        for (int x = 0; x < w; ++x)
            std::memcpy(&bgra[(static_cast<size_t>(y) * w + x) * 4], row + 3 * x, 3);
    }
    // Cleared to black so that pixels outside the alpha bitmap read as alpha 0. Without this the
    // blue of the colour picture would be taken for their alpha.
    dst.fillRect({0, 0, section->width, h}, plat::rgb(0, 0, 0));
    {
        plat::Dc src(const_cast<plat::Bitmap*>(alpha));
        plat::bitBlt(dst, 0, 0, w, h, src, 0, 0);
    }
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = section->row(y);
        for (int x = 0; x < w; ++x)
            bgra[(static_cast<size_t>(y) * w + x) * 4 + 3] = row[3 * x];
    }
    std::unique_ptr<uint8_t[]> stream(new (std::nothrow) uint8_t[MaxRle16Stream(w, h)]);
    if (!stream)
        return nullptr;
    const size_t length = EncodeRle16(stream.get(), bgra.get(), w, h);
    GraphicRecord* out = NewGraphicPic16RleExact(length);
    if (!out)
        return nullptr;
    uint8_t* b = RecordBytes(out);
    wr16(b + rec::Width, static_cast<uint16_t>(w));
    wr16(b + rec::Height, static_cast<uint16_t>(h));
    wr16(b + rec::Rle16Key, 0);
    std::memcpy(b + rec::Rle16Stream, stream.get(), length);
    if (size)
        *size = length + rec::Rle16Stream;
    return out;
}

GraphicRecord* LinePicture(int x1, int y1, int x2, int y2, uint16_t color, uint16_t key) {
    key &= 0x7FFF;
    const int minX = std::min(x1, x2), maxX = std::max(x1, x2);
    const int minY = std::min(y1, y2), maxY = std::max(y1, y2);
    // Computed in 64 bits because the distance between two int coordinates can exceed an int.
    const long long ex = static_cast<long long>(maxX) - minX, ey = static_cast<long long>(maxY) - minY;
    // A line from (10, 5) to (15, 5) has extents 5 and 0, which give a picture of 8 x 1.
    const long long w = ex == 0 ? 4 : (ex + 3) & ~3LL, h = ey == 0 ? 1 : ey;
    if (w > 0xFFFF || h > 0xFFFF)
        return nullptr;
    plat::BitmapPtr section(plat::createBitmap(static_cast<int>(w), static_cast<int>(h), 16, true));
    GraphicPtr out(NewGraphicPic16Key(static_cast<int>(w), static_cast<int>(h)));
    if (!section || !out)
        return nullptr;
    {
        plat::Dc dc(section.get());
        dc.fillRect({0, 0, static_cast<int>(w), static_cast<int>(h)}, plat::rgbFrom555(key));
        dc.setPenColor(plat::rgbFrom555(color));
        // Both points are shifted by the minimum corner, so the line keeps its direction and
        // starts from the picture's own origin.
        dc.moveTo(x1 - minX, y1 - minY);
        dc.lineTo(x2 - minX, y2 - minY);
    }
    uint8_t* b = RecordBytes(out.get());
    wr16(b + rec::Pic16KeyKey, key);
    for (int y = 0; y < h; ++y)
        std::memcpy(b + rec::Pic16KeyPixels + static_cast<size_t>(y) * w * 2, section->row(y),
                    static_cast<size_t>(w) * 2);
    return out.release();
}
