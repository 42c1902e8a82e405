/*
 * Builds BMP files in memory from a short description, reads them with plat::readBmp and compares
 * the pixels with values worked out from the same description. makeBmp writes the bytes and
 * expectedAt predicts each pixel; both get their colours from colourAt, rgbOf and encode, so a
 * change to one of these must keep the two sides in step. Refusals are tested by damaging one copy
 * of a good file at fixed header offsets and looking for a phrase in the error text. The last
 * tests go the other way, from a bitmap through plat::encodeBmp and back through the reader.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestEnv.h"
#include "plat/Bitmap.h"
#include "plat/LittleEndian.h"

using plat::Bitmap;

namespace {

using Bytes = std::vector<uint8_t>;
using plat::BitmapPtr;

BitmapPtr read(const Bytes& b, std::string* error = nullptr) {
    return BitmapPtr(plat::readBmp(b.data(), b.size(), error));
}

// Colour k of 0..7 has each channel fully on or off (red 4, green 2, blue 1), so
// the expectation does not depend on how a format scales its channels.
uint32_t rgbOf(int k) {
    // k = 5 gives 0xFF00FF: red and blue on, green off.
    return (k & 4 ? 0xFF0000u : 0) | (k & 2 ? 0x00FF00u : 0) | (k & 1 ? 0x0000FFu : 0);
}
// Both factors are odd, so eight neighbours in a row take eight different colours, and adjacent
// rows differ at every x. A picture that is shifted or upside down therefore fails the comparison.
// Pixel (4, 2) gives 22 % 8 = 6.
int colourAt(int x, int y) {
    return (x * 3 + y * 5) % 8;
}

// The recipe for one file. The defaults give an uncompressed, bottom-up 8-bit picture of 5 x 3
// with a 40-byte information header, so a case names only what it changes.
struct Layout {
    uint32_t infoSize = 40;
    int width = 5;
    int height = 3; // negative: top-down
    int bpp = 8;
    uint32_t compression = 0;
    // 0 stands for a full table of 2^bpp entries. Any other value is also the limit that encode
    // wraps the indices to.
    uint32_t clrUsed = 0;
    // Either empty or at least three masks, since encode reads the first three. A fourth is
    // written to the header, but no pixel gets alpha bits from it.
    std::vector<uint32_t> masks = {}; // r, g, b (, a) for bit fields
    bool dropLastPadding = false;
};

// Gives the value stored for one pixel. Up to 8 bits that is a palette index and rgb is ignored;
// the index wraps into the table, so k = 7 with 3 colours becomes 1.
uint32_t encode(const Layout& l, uint32_t rgb, int k) {
    if (l.bpp <= 8)
        return static_cast<uint32_t>(k) % (l.clrUsed ? l.clrUsed : (1u << l.bpp));
    uint32_t r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
    // Without masks, 16 bits means five bits per channel with red on top. At 24 and 32 bits the
    // value stays 0xRRGGBB, which the low-byte-first writes turn into B, G, R.
    if (l.masks.empty())
        return l.bpp == 16 ? ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3) : rgb;
    // Channels here are only 0 or 0xFF, so a channel that is on fills its whole mask: 0x07E0
    // shifts down to 0x3F and back to 0x07E0. The mask must not be zero, because __builtin_ctz(0)
    // is undefined.
    auto scale = [](uint32_t v8, uint32_t mask) {
        uint32_t max = mask >> __builtin_ctz(mask);
        return (v8 ? max : 0) << __builtin_ctz(mask);
    };
    return scale(r, l.masks[0]) | scale(g, l.masks[1]) | scale(b, l.masks[2]);
}

// The order is a 14-byte file header, the information header, masks if they stand apart, the
// palette, then the rows. The buffer starts zeroed, so header fields not written here read as 0,
// and the 1- and 4-bit pixels can be ORed in.
Bytes makeBmp(const Layout& l) {
    int rows = l.height < 0 ? -l.height : l.height;
    // Rows are padded to a multiple of 4 bytes. Five pixels of 24 bits are 120 bits: 15 bytes of
    // pixels in a stride of 16.
    size_t stride = (static_cast<size_t>(l.width) * l.bpp + 31) / 32 * 4;
    size_t rowBytes = (static_cast<size_t>(l.width) * l.bpp + 7) / 8;
    // Only a 40-byte header has its masks behind it, pushing the palette and pixels 12 bytes on.
    // Longer headers hold them inside.
    size_t masksAfter = (l.compression == 3 && l.infoSize == 40) ? 12 : 0;
    uint32_t palette = l.bpp <= 8 ? (l.clrUsed ? l.clrUsed : 1u << l.bpp) : 0;
    size_t off = 14 + l.infoSize + masksAfter + 4 * palette;
    Bytes b(off + stride * rows, 0);
    b[0] = 'B', b[1] = 'M';
    plat::writeLe32(b.data() + 2, static_cast<uint32_t>(b.size()));
    plat::writeLe32(b.data() + 10, static_cast<uint32_t>(off));
    plat::writeLe32(b.data() + 14, l.infoSize);
    plat::writeLe32(b.data() + 18, static_cast<uint32_t>(l.width));
    // A negative height is stored in two's complement, -2 as 0xFFFFFFFE, and marks a top-down
    // file.
    plat::writeLe32(b.data() + 22, static_cast<uint32_t>(l.height));
    plat::writeLe16(b.data() + 26, 1);
    plat::writeLe16(b.data() + 28, static_cast<uint32_t>(l.bpp));
    plat::writeLe32(b.data() + 30, l.compression);
    plat::writeLe32(b.data() + 46, l.clrUsed);
    // Offset 54 serves both cases: it is the first byte after a 40-byte header and also the place
    // of the masks within a longer one.
    size_t m = 14 + 40;
    for (size_t i = 0; i < l.masks.size(); ++i)
        plat::writeLe32(b.data() + m + 4 * i, l.masks[i]);
    // Entry i repeats the eight test colours, so entry 9 equals entry 1.
    for (uint32_t i = 0; i < palette; ++i)
        plat::writeLe32(b.data() + 14 + l.infoSize + masksAfter + 4 * i, rgbOf(static_cast<int>(i % 8)));
    for (int y = 0; y < rows; ++y) {
        // Bottom-up files store the last row first: with height 3, picture row 0 goes to stored
        // row 2.
        size_t row = off + stride * static_cast<size_t>(l.height < 0 ? y : rows - 1 - y);
        for (int x = 0; x < l.width; ++x) {
            int k = colourAt(x, y);
            uint32_t v = encode(l, rgbOf(k), k);
            switch (l.bpp) {
            case 1:
                // The leftmost pixel is the highest bit: x = 0 shifts by 7, and x = 8 starts the
                // next byte.
                b[row + x / 8] |= static_cast<uint8_t>(v << (7 - x % 8));
                break;
            case 4:
                // Even x takes the high half of the byte, odd x the low half.
                b[row + x / 2] |= static_cast<uint8_t>(x % 2 ? v : v << 4);
                break;
            case 8:
                b[row + x] = static_cast<uint8_t>(v);
                break;
            case 16:
                plat::writeLe16(b.data() + row + 2 * x, v);
                break;
            case 24:
                b[row + 3 * x] = static_cast<uint8_t>(v), b[row + 3 * x + 1] = static_cast<uint8_t>(v >> 8),
                            b[row + 3 * x + 2] = static_cast<uint8_t>(v >> 16);
                break;
            case 32:
                plat::writeLe32(b.data() + row + 4 * x, v);
                break;
            }
        }
    }
    // The last stored row ends the file, so shortening the buffer removes just that row's padding,
    // 1 byte for 5 pixels of 24 bits.
    if (l.dropLastPadding)
        b.resize(b.size() - (stride - rowBytes));
    return b;
}

// Palette pictures go through encode again to get the same wrapped index: k = 7 with 3 colours is
// index 1, so blue is expected and not white.
uint32_t expectedAt(const Layout& l, int x, int y) {
    int k = colourAt(x, y);
    if (l.bpp <= 8)
        return rgbOf(static_cast<int>(encode(l, 0, k)) % 8);
    return rgbOf(k);
}

} // namespace

// Strides are rounded up to 4 bytes, so 9 pixels of 1 bit take 4. The refused cases cover empty
// and negative sizes, unsupported depths, and sizes too large: 100000 x 100000 at 32 bits would
// need 40 GB.
TEST(BitmapTest, CreateBitmapSizesAndRefusals) {
    struct Case {
        int w, h, bpp;
        int stride; // 0: refused
    } cases[] = {
        {5, 1, 8, 8},
        {5, 2, 24, 16},
        {9, 1, 1, 4},
        {800, 600, 24, 2400},
        {3, 1, 16, 8},
        {7, 1, 4, 4},
        {1, 1, 32, 4},
        {0, 1, 8, 0},
        {1, 0, 8, 0},
        {1, -1, 8, 0},
        {1, 1, 3, 0},
        {1, 1, 0, 0},
        {100000, 100000, 32, 0},
        {INT_MAX, 1, 32, 0},
    };
    for (const Case& c : cases) {
        BitmapPtr b(plat::createBitmap(c.w, c.h, c.bpp, true));
        if (c.stride == 0) {
            EXPECT_EQ(b, nullptr) << c.w << "x" << c.h << "x" << c.bpp;
            continue;
        }
        ASSERT_NE(b, nullptr) << c.w << "x" << c.h << "x" << c.bpp;
        EXPECT_EQ(b->stride, c.stride);
        // Touches the very last byte of the pixels, so it also reaches the far end of the buffer.
        EXPECT_EQ(b->row(c.h - 1)[c.stride - 1], 0) << "pixels start zeroed";
        EXPECT_EQ(b->paletteCount, c.bpp <= 8 ? 1 << c.bpp : 0);
    }
    // Deleting null must be harmless.
    plat::deleteBitmap(nullptr);
}

TEST(BitmapTest, ReadsEveryFormat) {
    const std::vector<uint32_t> rgb565 = {0xF800, 0x07E0, 0x001F};
    const std::vector<uint32_t> rgb444 = {0x0F00, 0x00F0, 0x000F};
    // Red, green and blue sit in bytes 1, 2 and 3 and alpha in byte 0, unlike the usual B, G, R
    // order, so a reader that ignores the masks gets wrong colours.
    const std::vector<uint32_t> swapped32 = {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF};
    struct Case {
        const char* what;
        Layout layout;
    } cases[] = {
        {"1 bit, two colours", {.width = 9, .height = 3, .bpp = 1, .clrUsed = 2}},
        {"4 bits, default 16 colours, top-down", {.width = 5, .height = -2, .bpp = 4}},
        {"8 bits, 3 colours used", {.width = 5, .height = 3, .bpp = 8, .clrUsed = 3}},
        {"8 bits, default 256 colours", {.width = 4, .height = 4, .bpp = 8}},
        {"8 bits, V4 header", {.infoSize = 108, .width = 3, .height = 2, .bpp = 8, .clrUsed = 8}},
        {"16 bits RGB555", {.width = 3, .height = 2, .bpp = 16}},
        {"16 bits RGB565 masks after the header",
         {.width = 3, .height = 2, .bpp = 16, .compression = 3, .masks = rgb565}},
        {"16 bits 444 masks in a V3 header",
         {.infoSize = 56, .width = 3, .height = -2, .bpp = 16, .compression = 3, .masks = rgb444}},
        {"24 bits", {.width = 5, .height = 2, .bpp = 24}},
        {"24 bits, last row without padding", {.width = 5, .height = 2, .bpp = 24, .dropLastPadding = true}},
        {"32 bits", {.width = 2, .height = -3, .bpp = 32}},
        {"32 bits other masks in a V5 header",
         {.infoSize = 124, .width = 3, .height = 2, .bpp = 32, .compression = 3, .masks = swapped32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        BitmapPtr b = read(makeBmp(c.layout), &error);
        ASSERT_NE(b, nullptr) << error;
        const Layout& l = c.layout;
        EXPECT_EQ(b->width, l.width);
        EXPECT_EQ(b->height, l.height < 0 ? -l.height : l.height);
        EXPECT_EQ(b->bitsPerPixel, l.bpp);
        EXPECT_EQ(b->topDown, l.height < 0);
        if (l.bpp <= 8) {
            EXPECT_EQ(b->paletteCount, static_cast<int>(l.clrUsed ? l.clrUsed : 1u << l.bpp));
        }
        // y counts from the top of the picture whichever way the file stores its rows, so one
        // expectation serves both directions.
        for (int y = 0; y < b->height; ++y)
            for (int x = 0; x < b->width; ++x)
                ASSERT_EQ(plat::bitmapPixel(*b, x, y), expectedAt(l, x, y)) << "at " << x << "," << y;
        // One past the right edge and one above the top: coordinates outside the picture answer 0.
        EXPECT_EQ(plat::bitmapPixel(*b, b->width, 0), 0u);
        EXPECT_EQ(plat::bitmapPixel(*b, 0, -1), 0u);
    }
}

// Checks the bytes in memory, which the pixel comparisons elsewhere don't show: whatever the masks
// in the file, a 32-bit row comes out as B, G, R, A with alpha kept.
TEST(BitmapTest, ThirtyTwoBitMasksBecomeBgraBytes) {
    Layout l{.infoSize = 124,
             .width = 1,
             .height = 1,
             .bpp = 32,
             .compression = 3,
             .masks = {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF}};
    Bytes bytes = makeBmp(l);
    // A single 32-bit pixel has no padding, so it is the last four bytes of the file.
    plat::writeLe32(bytes.data() + bytes.size() - 4, 0x11223344); // r 0x33, g 0x22, b 0x11, a 0x44
    BitmapPtr b = read(bytes);
    ASSERT_NE(b, nullptr);
    const uint8_t* p = b->row(0);
    EXPECT_EQ(p[0], 0x11);
    EXPECT_EQ(p[1], 0x22);
    EXPECT_EQ(p[2], 0x33);
    EXPECT_EQ(p[3], 0x44);
}

TEST(BitmapTest, RefusesMalformedFiles) {
    // The three bases must read well before any edit, so that a refusal below comes from the edit
    // alone. This one is 70 bytes long: headers up to 54, palette up to 62, then two rows of 4.
    const Bytes good = makeBmp({.width = 4, .height = 2, .bpp = 8, .clrUsed = 2});
    ASSERT_NE(read(good), nullptr);
    const Bytes fields =
        makeBmp({.width = 2, .height = 2, .bpp = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x001F}});
    ASSERT_NE(read(fields), nullptr);
    const Bytes big = makeBmp({.width = 4, .height = 4, .bpp = 32});
    ASSERT_NE(read(big), nullptr);

    using Edit = std::function<void(Bytes&)>;
    struct Case {
        const char* what;
        // A reference, so the bases have to outlive the table; the loop edits a copy.
        const Bytes& base;
        Edit edit;
        // Part of the expected message. It shows that the file was refused for the intended reason
        // and not by an earlier check.
        const char* reason;
    } cases[] = {
        {"empty", good, [](Bytes& b) { b.clear(); }, "shorter than its headers"},
        {"cut inside the file header", good, [](Bytes& b) { b.resize(10); }, "shorter than its headers"},
        {"cut inside the information header", good, [](Bytes& b) { b.resize(30); },
         "shorter than its headers"},
        {"no BM", good, [](Bytes& b) { b[1] = 'A'; }, "\"BM\""},
        {"OS/2 header", good, [](Bytes& b) { plat::writeLe32(b.data() + 14, 12); }, "OS/2"},
        {"header size 41", good, [](Bytes& b) { plat::writeLe32(b.data() + 14, 41); },
         "unknown information header size"},
        {"V5 header past the end", good,
         [](Bytes& b) {
             // The resize lengthens the 70-byte file to 100, still short of the 138 bytes that the
             // file header and a 124-byte header need.
             plat::writeLe32(b.data() + 14, 124);
             b.resize(100);
         },
         "shorter than its headers"},
        {"two planes", good, [](Bytes& b) { plat::writeLe16(b.data() + 26, 2); }, "planes"},
        {"bit count 7", good, [](Bytes& b) { plat::writeLe16(b.data() + 28, 7); }, "bit count"},
        {"bit count 0", good, [](Bytes& b) { plat::writeLe16(b.data() + 28, 0); }, "bit count"},
        {"width 0", good, [](Bytes& b) { plat::writeLe32(b.data() + 18, 0); }, "width"},
        {"negative width", good, [](Bytes& b) { plat::writeLe32(b.data() + 18, static_cast<uint32_t>(-4)); },
         "width"},
        {"height 0", good, [](Bytes& b) { plat::writeLe32(b.data() + 22, 0); }, "height is zero"},
        {"height INT_MIN", good, [](Bytes& b) { plat::writeLe32(b.data() + 22, 0x80000000u); },
         "height out of range"},
        {"RLE8", good, [](Bytes& b) { plat::writeLe32(b.data() + 30, 1); }, "RLE"},
        {"RLE4", good, [](Bytes& b) { plat::writeLe32(b.data() + 30, 2); }, "RLE"},
        {"JPEG", good, [](Bytes& b) { plat::writeLe32(b.data() + 30, 4); }, "JPEG"},
        {"compression 7", good, [](Bytes& b) { plat::writeLe32(b.data() + 30, 7); }, "unknown compression"},
        {"bit fields at 8 bits", good, [](Bytes& b) { plat::writeLe32(b.data() + 30, 3); },
         "bit fields need"},
        {"zero mask", fields, [](Bytes& b) { plat::writeLe32(b.data() + 54, 0); }, "bad colour masks"},
        {"mask with a gap", fields, [](Bytes& b) { plat::writeLe32(b.data() + 54, 0xA000); },
         "bad colour masks"},
        {"overlapping masks", fields, [](Bytes& b) { plat::writeLe32(b.data() + 58, 0x0FE0); },
         "bad colour masks"},
        {"mask wider than the pixel", fields, [](Bytes& b) { plat::writeLe32(b.data() + 54, 0x1F0000); },
         "bad colour masks"},
        {"masks past the end", fields, [](Bytes& b) { b.resize(60); }, "colour masks beyond"},
        {"data offset 0", good, [](Bytes& b) { plat::writeLe32(b.data() + 10, 0); }, "inside the headers"},
        {"data offset inside the headers", good, [](Bytes& b) { plat::writeLe32(b.data() + 10, 50); },
         "inside the headers"},
        {"data offset past the end", good, [](Bytes& b) { plat::writeLe32(b.data() + 10, 100000); },
         "beyond the end"},
        {"last row missing", good, [](Bytes& b) { b.resize(b.size() - 4); }, "beyond the end"},
        {"one row too tall", good, [](Bytes& b) { plat::writeLe32(b.data() + 22, 3); }, "beyond the end"},
        {"top-down too tall", good,
         [](Bytes& b) { plat::writeLe32(b.data() + 22, static_cast<uint32_t>(-3)); }, "beyond the end"},
        {"width x bits overflows 32 bits", big, [](Bytes& b) { plat::writeLe32(b.data() + 18, 0x7FFFFFFF); },
         "beyond the end"},
        {"rows x stride overflows", big,
         [](Bytes& b) {
             // At 32 bits this width needs a stride of 2^32 bytes, which is 0 in 32-bit arithmetic
             // and would make the picture seem to fit.
             plat::writeLe32(b.data() + 18, 0x40000000);
             plat::writeLe32(b.data() + 22, 0x7FFFFFFF);
         },
         "beyond the end"},
        {"tall and thin past the end", big,
         [](Bytes& b) {
             // The stride is just 4, but 4 x 0x7FFFFFFF exceeds 32 bits and would wrap to
             // 0xFFFFFFFC.
             plat::writeLe32(b.data() + 18, 1);
             plat::writeLe32(b.data() + 22, 0x7FFFFFFF);
         },
         "beyond the end"},
    };
    for (const Case& c : cases) {
        Bytes bytes = c.base;
        c.edit(bytes);
        // Fresh for each case, so a message left from the case before can't satisfy the search.
        std::string error;
        EXPECT_EQ(read(bytes, &error), nullptr) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": said \"" << error << "\"";
    }
    // Null data is refused even with a size above 0, and here without a string to take the error.
    EXPECT_EQ(plat::readBmp(nullptr, 100), nullptr);
}

TEST(BitmapTest, ThePaletteIsWhatLiesBeforeThePixels) {
    // Two entries in the file, 4 x 2 pixels of indices 0 and 1.
    const Bytes good = makeBmp({.width = 4, .height = 2, .bpp = 8, .clrUsed = 2});
    using Edit = std::function<void(Bytes&)>;
    struct Case {
        const char* what;
        Edit edit;
        // The count reported, which can exceed the entries held: a count of 0 or beyond the
        // depth's limit becomes 2^bpp, though the file has room for two entries.
        int count;
        int held; // entries taken from the file, the rest black
    } cases[] = {
        {"count as written", [](Bytes&) {}, 2, 2},
        {"count 0 takes 256", [](Bytes& b) { plat::writeLe32(b.data() + 46, 0); }, 256, 2},
        {"count 257 takes 256", [](Bytes& b) { plat::writeLe32(b.data() + 46, 257); }, 256, 2},
        {"huge count takes 256", [](Bytes& b) { plat::writeLe32(b.data() + 46, 0xFFFFFFFFu); }, 256, 2},
        {"3 colours at 1 bit take 2",
         [](Bytes& b) {
             // The same 4-byte rows still hold four pixels at 1 bit, so only the colour count is
             // out of range.
             plat::writeLe16(b.data() + 28, 1);
             plat::writeLe32(b.data() + 46, 3);
         },
         2, 2},
        {"important colours are not read", [](Bytes& b) { plat::writeLe32(b.data() + 50, 300); }, 2, 2},
        {"pixels starting inside the palette", [](Bytes& b) { plat::writeLe32(b.data() + 10, 58); }, 2, 1},
    };
    BitmapPtr reference = read(good);
    ASSERT_NE(reference, nullptr);
    for (const Case& c : cases) {
        Bytes bytes = good;
        c.edit(bytes);
        std::string error;
        BitmapPtr b = read(bytes, &error);
        ASSERT_NE(b, nullptr) << c.what << ": " << error;
        EXPECT_EQ(b->paletteCount, c.count) << c.what;
        // Runs over the whole table to show that pixel bytes are not taken for colours. With the
        // pixels moved to offset 58, only 4 bytes follow the headers at 54, so one entry is held
        // and entry 1 stays black.
        for (int i = 0; i < 256; ++i)
            EXPECT_EQ(b->palette[i], i < c.held ? reference->palette[i] : 0u) << c.what << " entry " << i;
    }
}

TEST(BitmapTest, LoadsFilesByPath) {
    tilehall::test::TempDir dir;
    Bytes bytes = makeBmp({.width = 5, .height = 3, .bpp = 24});
    tilehall::test::writeFile(dir.file("a.bmp"), std::string(bytes.begin(), bytes.end()));
    std::string error;
    BitmapPtr b(plat::loadBmpFile(dir.file("a.bmp"), &error));
    ASSERT_NE(b, nullptr) << error;
    EXPECT_EQ(b->width, 5);
    // The last pixel of the bottom row, colour 6 (yellow); the file stores that row first.
    EXPECT_EQ(plat::bitmapPixel(*b, 4, 2), rgbOf(colourAt(4, 2)));

    // The whole file has 102 bytes, so 60 keep the headers and only 6 of the 48 pixel bytes.
    tilehall::test::writeFile(dir.file("cut.bmp"), std::string(bytes.begin(), bytes.begin() + 60));
    EXPECT_EQ(plat::loadBmpFile(dir.file("cut.bmp"), &error), nullptr);
    EXPECT_EQ(plat::loadBmpFile(dir.file("missing.bmp"), &error), nullptr);
    // Compares the full text, as error must now hold the message of the last call and not that of
    // the cut file.
    EXPECT_EQ(error, "cannot open the file");
}

// The fuzz seeds stay meaningful: "valid-" files are read, "bad-" files refused.
TEST(BitmapTest, FuzzSeedsAreWhatTheirNamesSay) {
    namespace fs = std::filesystem;
    // Counts the seeds, since an empty folder would otherwise pass without testing anything.
    int seen = 0;
    for (auto& e : fs::directory_iterator(fs::path(TILEHALL_SOURCE_DIR) / "platform/fuzz/corpus/bmp")) {
        std::string name = e.path().filename().string();
        std::string data = tilehall::test::readFile(e.path().string());
        std::string error;
        BitmapPtr b = read(Bytes(data.begin(), data.end()), &error);
        // True when the name starts with "valid-". Any other name, not just "bad-", must be
        // refused.
        if (name.rfind("valid-", 0) == 0)
            EXPECT_NE(b, nullptr) << name << ": " << error;
        else
            EXPECT_EQ(b, nullptr) << name;
        ++seen;
    }
    EXPECT_GE(seen, 8);
}

namespace {

// What the writer makes, the reader takes back unchanged, at every depth with
// padded rows; the colour table is always full.
TEST(BmpWriter, EveryDepthReadsBackWithItsPaletteAndPixels) {
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        BitmapPtr b(plat::createBitmap(5, 3, bits, true));
        ASSERT_NE(b, nullptr);
        // Only two entries are in use, yet the file carries the full table: 4 << bits is 8, 64 or
        // 1024 bytes.
        b->paletteCount = bits <= 8 ? 2 : 0;
        b->palette[0] = 0x102030;
        b->palette[1] = 0xA0B0C0;
        // Fills the used bytes of each row with a pattern that differs between rows (they start
        // with 1, 38 and 75). At 1 and 4 bits this includes the spare bits after the fifth pixel,
        // and indices beyond the two palette entries; they must come back unchanged too.
        for (int y = 0; y < 3; ++y)
            for (int i = 0; i < (5 * bits + 7) / 8; ++i)
                b->row(y)[i] = static_cast<uint8_t>(y * 37 + i * 11 + 1);
        const std::string file = plat::encodeBmp(*b, 2834);
        const size_t table = bits <= 8 ? 4u << bits : 0;
        // At 24 bits this is 54 + 0 + 16 x 3 = 102 bytes, at 8 bits 54 + 1024 + 8 x 3 = 1102.
        ASSERT_EQ(file.size(), 54 + table + static_cast<size_t>(b->stride) * 3);
        std::string error;
        BitmapPtr back(plat::readBmp(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &error));
        ASSERT_NE(back, nullptr) << error;
        EXPECT_EQ(back->width, 5);
        EXPECT_EQ(back->height, 3);
        EXPECT_EQ(back->bitsPerPixel, bits);
        if (bits <= 8) {
            EXPECT_EQ(back->palette[0], 0x102030u);
            EXPECT_EQ(back->palette[1], 0xA0B0C0u);
        }
        // Compares the bytes that hold pixels and leaves out the padding.
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(std::memcmp(back->row(y), b->row(y), static_cast<size_t>(5 * bits + 7) / 8), 0) << y;
    }
}

// The result is an empty string, not a file of headers alone.
TEST(BmpWriter, ABitmapWithoutPixelsWritesNothing) {
    plat::Bitmap empty;
    EXPECT_TRUE(plat::encodeBmp(empty).empty());
}

} // namespace
