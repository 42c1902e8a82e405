/*
 * Creates, reads, writes and samples uncompressed BMP pictures held in memory. A file goes from
 * loadBmpFile through readBmp, which checks every header field against the real byte count before
 * createBitmap allocates the pixels. Rows keep the file's order in memory, with topDown recording
 * which way they run, and are padded to 4 bytes. Failed reads return null and leave a reason in
 * the optional error string; a returned bitmap belongs to the caller, who ends it with
 * deleteBitmap.
 */
#include "plat/Bitmap.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "plat/LittleEndian.h"

namespace plat {

namespace {

// The largest pixel block a bitmap may own; far beyond any picture of the system.
constexpr uint64_t kMaxBits = uint64_t(1) << 30;
// Limits what loadBmpFile gathers in memory, separately from the pixel limit, since it applies
// before any header has been looked at.
constexpr size_t kMaxFile = size_t(1) << 30;

constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiJpeg = 4, kBiPng = 5;

bool validBitCount(int bpp) {
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

// Rounds a row up to whole 32-bit words. Three pixels at 24 bits are 72 bits: (72 + 31) / 32 = 3
// words, so 12 bytes. The 64-bit width keeps the product from overflowing for any positive int
// width.
uint64_t strideFor(uint64_t width, int bpp) {
    return (width * static_cast<uint64_t>(bpp) + 31) / 32 * 4;
}

// A mask must be one run of set bits inside the pixel.
bool contiguous(uint32_t mask, int bpp) {
    // The bpp < 32 test comes first because shifting a 32-bit value by 32 is undefined.
    if (mask == 0 || (bpp < 32 && (mask >> bpp) != 0))
        return false;
    // With the trailing zeros gone, a single run is one less than a power of two. 0x03E0 becomes
    // 0x1F and 0x1F & 0x20 is 0, so it passes; 0x05 & 0x06 is 4, so a mask with a gap fails.
    uint32_t low = mask >> std::countr_zero(mask);
    return (low & (low + 1)) == 0;
}

// Extracts one colour channel and brings it to 0..255, whatever the width of its mask. An absent
// mask gives 0, which is how pixels without alpha end up with a zero alpha byte.
uint32_t channel(uint32_t value, uint32_t mask) {
    if (mask == 0)
        return 0;
    int shift = std::countr_zero(mask);
    int bits = std::popcount(mask);
    uint32_t v = (value & mask) >> shift;
    // Wide channels keep their top 8 bits: a 10-bit 1023 becomes 1023 >> 2 = 255.
    if (bits >= 8)
        return v >> (bits - 8);
    // Narrow channels are stretched so that the largest value reaches 255: in 5 bits, 31 gives 255
    // and 16 gives 16 * 255 / 31 = 131. A plain shift would leave white slightly grey.
    return v * 255u / ((1u << bits) - 1u);
}

// Lets every failing check store its reason and return null in one statement; callers that pass no
// error string just get the null.
Bitmap* refuse(std::string* error, const char* why) {
    if (error)
        *error = why;
    return nullptr;
}

} // namespace

// Returns a zero-filled bitmap, or null for a bad size, an unsupported bit count, more than
// kMaxBits bytes or no memory. The caller owns the result.
Bitmap* createBitmap(int width, int height, int bitsPerPixel, bool topDown) {
    if (width <= 0 || height <= 0 || !validBitCount(bitsPerPixel))
        return nullptr;
    // Both products fit in 64 bits for any positive int sizes, so the limit is tested on true
    // values. Passing it also makes the later narrowing of stride to int lossless.
    uint64_t stride = strideFor(static_cast<uint64_t>(width), bitsPerPixel);
    uint64_t total = stride * static_cast<uint64_t>(height);
    if (stride > kMaxBits || total > kMaxBits)
        return nullptr;
    auto* b = new (std::nothrow) Bitmap;
    if (!b)
        return nullptr;
    // The trailing () zeroes the block, so pixels that readBmp does not fill, such as missing
    // padding in the last row, have a known value.
    b->bits = new (std::nothrow) uint8_t[static_cast<size_t>(total)]();
    if (!b->bits) {
        delete b;
        return nullptr;
    }
    b->width = width;
    b->height = height;
    b->bitsPerPixel = bitsPerPixel;
    b->topDown = topDown;
    b->stride = static_cast<int>(stride);
    if (bitsPerPixel <= 8)
        b->paletteCount = 1 << bitsPerPixel;
    // Default layouts: 5-5-5 for 16 bits, and 8 bits a channel for 24 and 32. readBmp replaces the
    // 16-bit masks when the file brings its own.
    if (bitsPerPixel == 16) {
        b->redMask = 0x7C00;
        b->greenMask = 0x03E0;
        b->blueMask = 0x001F;
    } else if (bitsPerPixel >= 24) {
        b->redMask = 0xFF0000;
        b->greenMask = 0x00FF00;
        b->blueMask = 0x0000FF;
    }
    return b;
}

void deleteBitmap(Bitmap* bitmap) {
    if (!bitmap)
        return;
    delete[] bitmap->bits;
    delete bitmap;
}

// Builds a complete BMP file in a string: 14 bytes of file header, 40 of information header, the
// palette, then the rows. An unusable bitmap or one over kMaxBits gives an empty string.
std::string encodeBmp(const Bitmap& bitmap, int32_t pixelsPerMeter) {
    if (!bitmap.bits || bitmap.width <= 0 || bitmap.height <= 0 || !validBitCount(bitmap.bitsPerPixel))
        return {};
    const uint64_t rowBytes = (static_cast<uint64_t>(bitmap.width) * bitmap.bitsPerPixel + 7) / 8;
    const uint64_t fileStride = strideFor(static_cast<uint64_t>(bitmap.width), bitmap.bitsPerPixel);
    // The stride in memory may differ from the file's, but it must cover the pixel bytes of a row,
    // because rowBytes are copied from each one.
    if (bitmap.stride < 0 || static_cast<uint64_t>(bitmap.stride) < rowBytes ||
        fileStride * static_cast<uint64_t>(bitmap.height) > kMaxBits)
        return {};
    const uint32_t colors = bitmap.bitsPerPixel <= 8 ? 1u << bitmap.bitsPerPixel : 0;
    // Where the pixels start. At 8 bits this is 14 + 40 + 4 * 256 = 1078; from 16 bits up there is
    // no palette and it is 54.
    const uint32_t offset = 14 + 40 + 4 * colors;
    const auto stride = static_cast<uint32_t>(fileStride);
    const uint32_t image = stride * static_cast<uint32_t>(bitmap.height);
    std::string out;
    out.reserve(offset + image);
    appendLe16(out, 0x4D42);
    appendLe32(out, offset + image);
    appendLe32(out, 0);
    appendLe32(out, offset);
    appendLe32(out, 40);
    appendLe32(out, static_cast<uint32_t>(bitmap.width));
    appendLe32(out, static_cast<uint32_t>(bitmap.height));
    appendLe16(out, 1);
    appendLe16(out, static_cast<uint16_t>(bitmap.bitsPerPixel));
    appendLe32(out, 0);
    appendLe32(out, image);
    appendLe32(out, static_cast<uint32_t>(pixelsPerMeter));
    appendLe32(out, static_cast<uint32_t>(pixelsPerMeter));
    appendLe32(out, colors);
    appendLe32(out, 0);
    // The header announces the full table for the bit count, so entries past paletteCount are
    // written as black to keep the pixel offset true.
    for (uint32_t i = 0; i < colors; ++i)
        appendLe32(out, static_cast<int>(i) < bitmap.paletteCount ? bitmap.palette[i] & 0xFFFFFF : 0);
    // A positive height in the header means bottom row first, so rows go out from the last y to 0
    // whichever way the bitmap is stored.
    for (int y = bitmap.height - 1; y >= 0; --y) {
        out.append(reinterpret_cast<const char*>(bitmap.row(y)), static_cast<size_t>(rowBytes));
        // Padding is written as zeros, not copied, since the source row need not have any bytes
        // past rowBytes.
        out.append(static_cast<size_t>(fileStride - rowBytes), '\0');
    }
    return out;
}

// Parses a BMP held in memory. The checks run in order, and later arithmetic relies on earlier
// ones; nothing is allocated for pixels until the file is known to hold them.
Bitmap* readBmp(const uint8_t* data, size_t size, std::string* error) {
    // BITMAPFILEHEADER (14 bytes) then an information header whose size says its kind.
    if (!data || size < 14 + 4)
        return refuse(error, "file shorter than its headers");
    if (readLe16(data) != 0x4D42)
        return refuse(error, "no \"BM\" signature");
    const uint32_t offBits = readLe32(data + 10);
    const uint32_t infoSize = readLe32(data + 14);
    if (infoSize == 12)
        return refuse(error, "OS/2 core header not supported");
    if (infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124)
        return refuse(error, "unknown information header size");
    if (size < 14 + static_cast<size_t>(infoSize))
        return refuse(error, "file shorter than its headers");
    const uint8_t* info = data + 14;
    const int32_t width = static_cast<int32_t>(readLe32(info + 4));
    const int32_t height = static_cast<int32_t>(readLe32(info + 8));
    const uint16_t planes = readLe16(info + 12);
    const uint16_t bpp = readLe16(info + 14);
    const uint32_t compression = readLe32(info + 16);
    const uint32_t clrUsed = readLe32(info + 32);
    // bfSize, biSizeImage and the resolution are often wrong in real files and
    // never drive a read: the real file length bounds everything below.

    if (planes != 1)
        return refuse(error, "planes is not 1");
    if (!validBitCount(bpp))
        return refuse(error, "unsupported bit count");
    if (width <= 0)
        return refuse(error, "width is not positive");
    if (height == 0)
        return refuse(error, "height is zero");
    // This value has no positive counterpart in 32 bits, so the row count could not be passed on
    // as an int.
    if (height == INT32_MIN)
        return refuse(error, "height out of range");
    switch (compression) {
    case kBiRgb:
        break;
    case kBiBitfields:
        if (bpp != 16 && bpp != 32)
            return refuse(error, "bit fields need 16 or 32 bits");
        break;
    case kBiRle8:
    case kBiRle4:
        return refuse(error, "RLE compression not supported");
    case kBiJpeg:
    case kBiPng:
        return refuse(error, "embedded JPEG or PNG not supported");
    default:
        return refuse(error, "unknown compression");
    }
    // A negative height marks a picture stored top row first; its magnitude is the number of rows.
    const bool topDown = height < 0;
    const uint32_t rows =
        topDown ? static_cast<uint32_t>(-static_cast<int64_t>(height)) : static_cast<uint32_t>(height);

    uint64_t pos = 14 + static_cast<uint64_t>(infoSize);
    uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;
    if (bpp == 16) {
        redMask = 0x7C00, greenMask = 0x03E0, blueMask = 0x001F;
    } else if (bpp == 32) {
        redMask = 0xFF0000, greenMask = 0x00FF00, blueMask = 0x0000FF;
    }
    if (compression == kBiBitfields) {
        const uint8_t* m = info + 40;
        // Longer headers carry the masks inside themselves at offset 40. After a plain 40-byte
        // header they are 12 extra bytes, so pos must move past them or they would be taken for
        // palette or pixels.
        if (infoSize == 40) {
            // The masks follow a plain information header.
            if (size < pos + 12)
                return refuse(error, "colour masks beyond the end of the file");
            m = data + pos;
            pos += 12;
        }
        redMask = readLe32(m), greenMask = readLe32(m + 4), blueMask = readLe32(m + 8);
        // A 52-byte header ends right after the blue mask, so an alpha mask is read only from 56
        // bytes up.
        if (infoSize >= 56)
            alphaMask = readLe32(m + 12);
        // Overlapping colour masks would let one bit feed two channels, so they are refused along
        // with empty and broken ones.
        if (!contiguous(redMask, bpp) || !contiguous(greenMask, bpp) || !contiguous(blueMask, bpp) ||
            (redMask & greenMask) || (redMask & blueMask) || (greenMask & blueMask))
            return refuse(error, "bad colour masks");
        if (alphaMask && (!contiguous(alphaMask, bpp) || (alphaMask & (redMask | greenMask | blueMask))))
            alphaMask = 0; // an unusable alpha mask only loses alpha
    }

    // The palette is what lies between the headers and the pixels: a count field of
    // 0 or beyond what the bit count can index takes every entry (256 at 8 bits), and
    // entries the file does not hold stay black.
    uint32_t paletteCount = 0;
    if (bpp <= 8) {
        uint32_t most = 1u << bpp;
        // At 4 bits a count of 5 is kept, while 0 or 300 becomes 16.
        paletteCount = clrUsed && clrUsed <= most ? clrUsed : most;
    }
    const uint64_t paletteAt = pos;
    // Must precede the unsigned subtraction below, which would otherwise wrap to a huge number of
    // palette entries.
    if (offBits < pos)
        return refuse(error, "pixel data offset inside the headers");
    // Counts the whole entries that fit before the pixels. An 8-bit file with pos 54 and pixels at
    // 94 holds (94 - 54) / 4 = 10 of its 256 entries.
    const uint64_t paletteHeld = std::min<uint64_t>(paletteCount, (offBits - pos) / 4);
    if (offBits >= size)
        return refuse(error, "pixel data beyond the end of the file");

    const uint64_t stride = strideFor(static_cast<uint64_t>(width), bpp);
    const uint64_t rowBytes = (static_cast<uint64_t>(width) * bpp + 7) / 8;
    const uint64_t avail = size - offBits;
    // The last row may come without its padding; every other row needs all of it.
    if (stride > avail || (static_cast<uint64_t>(rows) - 1) > (avail - rowBytes) / stride)
        return refuse(error, "pixel data beyond the end of the file");
    if (stride * rows > kMaxBits)
        return refuse(error, "picture too large");

    Bitmap* b = createBitmap(width, static_cast<int>(rows), bpp, topDown);
    if (!b)
        return refuse(error, "picture too large");
    const uint8_t* src = data + offBits;
    for (uint32_t r = 0; r < rows; ++r) {
        uint64_t at = static_cast<uint64_t>(r) * stride;
        // Copies only what is left when the last row lacks padding: with 21 bytes and stride 12,
        // row 1 starts at 12 and takes 9.
        uint64_t n = avail - at < stride ? avail - at : stride;
        std::memcpy(b->bits + at, src + at, static_cast<size_t>(n));
    }
    b->paletteCount = static_cast<int>(paletteCount);
    for (uint64_t i = 0; i < paletteHeld; ++i) {
        const uint8_t* e = data + paletteAt + 4 * i;
        b->palette[i] = (static_cast<uint32_t>(e[2]) << 16) | (static_cast<uint32_t>(e[1]) << 8) | e[0];
    }
    if (bpp == 16) {
        b->redMask = redMask, b->greenMask = greenMask, b->blueMask = blueMask;
    } else if (bpp == 32 && compression == kBiBitfields) {
        // Every consumer reads 32-bit pixels as blue, green, red, alpha bytes.
        for (uint32_t r = 0; r < rows; ++r) {
            uint8_t* p = b->bits + static_cast<uint64_t>(r) * stride;
            for (int32_t x = 0; x < width; ++x, p += 4) {
                // The whole pixel is read before its bytes are overwritten in place. The bitmap
                // keeps the default 32-bit masks, which describe the rewritten layout.
                uint32_t v = readLe32(p);
                p[0] = static_cast<uint8_t>(channel(v, blueMask));
                p[1] = static_cast<uint8_t>(channel(v, greenMask));
                p[2] = static_cast<uint8_t>(channel(v, redMask));
                p[3] = static_cast<uint8_t>(channel(v, alphaMask));
            }
        }
    }
    return b;
}

// Reads the file in chunks until it ends, so the size handed to readBmp is what was actually read
// and not what the file system or the header claims.
Bitmap* loadBmpFile(const std::string& nativePath, std::string* error) {
    std::FILE* f = std::fopen(nativePath.c_str(), "rb");
    if (!f)
        return refuse(error, "cannot open the file");
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t n;
    bool tooLarge = false;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        if (bytes.size() + n > kMaxFile) {
            tooLarge = true;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    // The error flag has to be fetched before fclose, after which the stream may not be touched.
    bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (tooLarge)
        return refuse(error, "file too large");
    if (readError)
        return refuse(error, "cannot read the file");
    return readBmp(bytes.data(), bytes.size(), error);
}

// Returns a pixel as 0xRRGGBB from any supported depth. Coordinates outside the picture give 0,
// the same value as black.
uint32_t bitmapPixel(const Bitmap& b, int x, int y) {
    if (!b.bits || x < 0 || y < 0 || x >= b.width || y >= b.height)
        return 0;
    const uint8_t* row = b.row(y);
    switch (b.bitsPerPixel) {
    case 1:
        // The leftmost pixel is the highest bit: x = 10 lies in byte 1 and is shifted down by 7 -
        // 2 = 5.
        return b.palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
    case 4:
        // Two pixels share a byte, the even x in the high half and the odd x in the low half.
        return b.palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF];
    case 8:
        return b.palette[row[x]];
    case 16: {
        uint32_t v = static_cast<uint32_t>(row[2 * x] | (row[2 * x + 1] << 8));
        return (channel(v, b.redMask) << 16) | (channel(v, b.greenMask) << 8) | channel(v, b.blueMask);
    }
    case 24:
    case 32: {
        const uint8_t* p = row + static_cast<size_t>(x) * (b.bitsPerPixel / 8);
        return (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
    }
    default:
        return 0;
    }
}

} // namespace plat
