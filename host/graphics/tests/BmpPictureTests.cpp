// Reading 8-bit BMP files and the pictures built from them and from platform bitmaps.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "BmpFixture.h"
#include "TestEnv.h"
#include "graphics/BmpReader.h"
#include "graphics/GraphicOps.h"
#include "graphics/PictureBuilders.h"
#include "graphics/RecordBytes.h"

using tilehall::test::TempDir;
using tilehall::test::writeFile;

namespace {

constexpr uint32_t kGreen = 0x00FF00;

std::string Write(const TempDir& dir, const std::string& name, const BmpLayout& layout) {
    const std::string path = dir.file(name);
    writeFile(path, MakeBmp(layout));
    return path;
}

std::vector<uint8_t> Bytes(const GraphicRecord* rec, size_t size) {
    const auto* b = reinterpret_cast<const uint8_t*>(rec);
    return {b, b + size};
}

} // namespace

// Row numbers count from the top while the file stores the bottom row first, so row 0 is the last
// one stored. Width 5 gives a stride of 8.
TEST(BmpReader, RowsAreStoredBottomUpWithPaddedStride) {
    TempDir dir;
    BmpLayout layout;
    layout.width = 5;
    layout.height = 3;
    layout.palette = GreyRamp();
    for (int i = 0; i < 15; ++i)
        layout.rows.push_back(static_cast<uint8_t>(10 + i));
    const std::string path = Write(dir, "five.bmp", layout);
    CBmpReader r;
    ASSERT_EQ(r.Open(path.c_str()), 1);
    EXPECT_EQ(r.Stride(), 8);
    uint8_t row[8];
    // The fill shows how far a read writes: the sixth byte has to stay 0xCC, where a read of the
    // whole stride would leave 0xEE from the fixture's padding.
    std::memset(row, 0xCC, sizeof row);
    ASSERT_EQ(r.ReadRow(0, row), 1);
    EXPECT_EQ(std::vector<uint8_t>(row, row + 6), (std::vector<uint8_t>{10, 11, 12, 13, 14, 0xCC}))
        << "row 0 is the last row stored, read without its padding";
    ASSERT_EQ(r.ReadRow(2, row), 1);
    EXPECT_EQ(row[0], 20);
    EXPECT_EQ(r.ReadRow(3, row), 0);
    r.Close();
    std::vector<uint8_t> all(15);
    int w = 0, h = 0;
    ASSERT_EQ(r.ReadAllRows(path.c_str(), all.data(), all.size(), &w, &h), 1);
    EXPECT_EQ(all, layout.rows);
    EXPECT_EQ(r.ReadAllRows(path.c_str(), all.data(), 14, &w, &h), 0) << "a buffer too small is refused";
}

TEST(BmpReader, AllRowsComeTopRowFirstInEveryStride) {
    TempDir dir;
    // Widths with and without row padding, odd and even heights, more rows than one read
    // takes; the last cases' top row ends the file without its padding.
    struct Case {
        int width, height, truncateBy;
    } cases[] = {{4, 1, 0}, {4, 2, 0},   {4, 3, 0},   {8, 5, 0}, {5, 3, 0},
                 {1, 4, 0}, {4, 600, 0}, {3, 513, 0}, {3, 2, 1}, {3, 300, 1}};
    for (const auto& c : cases) {
        BmpLayout layout;
        layout.width = c.width;
        layout.height = c.height;
        layout.palette = GreyRamp();
        layout.truncateBy = c.truncateBy;
        // Pixels count from 1 to 251 and start over, so none is 0. At widths 3 and 4 a row's
        // content returns only after 251 rows, so rows misplaced by a block of, say, 256 show up.
        for (int i = 0; i < c.width * c.height; ++i)
            layout.rows.push_back(static_cast<uint8_t>(1 + i % 251));
        const std::string path = Write(dir, "rows.bmp", layout);
        std::vector<uint8_t> all(layout.rows.size() + 1, 0xCC);
        CBmpReader r;
        ASSERT_EQ(r.Open(path.c_str()), 1) << c.width << "x" << c.height;
        ASSERT_EQ(r.ReadAllRows(all.data(), layout.rows.size()), 1) << c.width << "x" << c.height;
        EXPECT_EQ(std::vector<uint8_t>(all.begin(), all.end() - 1), layout.rows)
            << c.width << "x" << c.height;
        EXPECT_EQ(all.back(), 0xCC) << "nothing written past the pixels";
        EXPECT_EQ(r.ReadAllRows(all.data(), layout.rows.size() - 1), 0) << "a buffer too small is refused";
        int w = 0, h = 0;
        // Cleared so that the second read cannot pass on the bytes the first one left. The buffer
        // is one byte larger than needed here, which is accepted.
        std::fill(all.begin(), all.end(), 0);
        ASSERT_EQ(r.ReadAllRows(path.c_str(), all.data(), all.size(), &w, &h), 1);
        EXPECT_EQ(std::vector<uint8_t>(all.begin(), all.end() - 1), layout.rows) << "read again by path";
        EXPECT_EQ(w * 100 + h, c.width * 100 + c.height);
    }
}

// With an info header of 124 bytes the palette starts at 14 + 124 = 138. A reader that took it
// from byte 54 would meet 84 zero bytes first, so entry 8 would come out as 0. Entry 255 shows
// that the read reaches the palette's end.
TEST(BmpReader, APaletteBehindALargerInfoHeaderIsRead) {
    TempDir dir;
    BmpLayout layout;
    layout.infoSize = 124; // the palette then lies past the headers' first read
    layout.palette = GreyRamp();
    layout.palette[255] = 0xF80000;
    const std::string path = Write(dir, "v5.bmp", layout);
    CBmpReader r;
    uint16_t palette[256] = {};
    int count = 0;
    ASSERT_EQ(r.Load(path.c_str(), nullptr, nullptr, nullptr, &count, palette, 0), 1);
    EXPECT_EQ(count, 256);
    EXPECT_EQ(palette[8], (1 << 10) | (1 << 5) | 1);
    EXPECT_EQ(palette[255], 31 << 10);
}

// The number of entries is the gap divided by four: 64 bytes give 16. A gap of 0 still counts as
// 256, all of them zero, and 2000 bytes would be 500 entries but are capped at 256.
TEST(BmpReader, PaletteCountComesFromTheGap) {
    TempDir dir;
    struct Case {
        int gap;
        int entries;
        int wantCount;
    } cases[] = {{1024, 256, 256}, {0, 0, 256}, {64, 16, 16}, {2000, 256, 256}};
    for (const auto& c : cases) {
        BmpLayout layout;
        layout.palette.assign(static_cast<size_t>(c.entries), 0x102030);
        layout.paletteGapBytes = c.gap;
        const std::string path = Write(dir, "gap.bmp", layout);
        CBmpReader r;
        int w = 0, h = 0, bits = 0, count = 0;
        uint16_t palette[256];
        std::memset(palette, 0xAB, sizeof palette);
        ASSERT_EQ(r.Load(path.c_str(), &w, &h, &bits, &count, palette, CBmpReader::kPalette565), 1) << c.gap;
        EXPECT_EQ(count, c.wantCount) << c.gap;
        EXPECT_EQ(bits, 8);
        // Each channel drops its low three bits: 0x10, 0x20 and 0x30 become 2, 4 and 6. Green is
        // shifted by 6, not 5, so bit 5 stays clear, and the result is 0x1106.
        const uint16_t stored = (0x10 >> 3) << 11 | (0x20 >> 3) << 6 | (0x30 >> 3);
        EXPECT_EQ(palette[0], c.entries ? stored : 0) << c.gap;
        EXPECT_EQ(palette[255], c.entries == 256 ? stored : 0) << "entries past the file's are zero";
    }
}

// The 565 form holds only five bits of green, at bits 6 to 10, which is why white is 0xFFDF and
// not 0xFFFF; the 555 form moves red and green down one bit. In entry 2, 0x08 becomes 1 and 0xFC
// becomes 31.
TEST(BmpReader, PaletteModes) {
    TempDir dir;
    BmpLayout layout;
    layout.palette = {0xFFFFFF, kGreen, 0x08FC08};
    const std::string path = Write(dir, "modes.bmp", layout);
    CBmpReader r;
    uint16_t p565[256], p555[256];
    ASSERT_EQ(r.Load(path.c_str(), nullptr, nullptr, nullptr, nullptr, p565, CBmpReader::kPalette565), 1);
    ASSERT_EQ(r.Load(path.c_str(), nullptr, nullptr, nullptr, nullptr, p555, 0), 1);
    EXPECT_EQ(p565[0], 0xFFDF);
    EXPECT_EQ(p565[1], 0x07C0) << "pure green in the builders' form";
    EXPECT_EQ(Rgb565To555(p565[1]), 0x03E0);
    EXPECT_EQ(p555[0], 0x7FFF);
    EXPECT_EQ(p555[1], 0x03E0);
    EXPECT_EQ(p555[2], (1 << 10) | (31 << 5) | 1);
}

// Row 0 lies at the end of the file as 1, 2, 3 and one padding byte. Cutting one byte removes just
// the padding and the file still opens; cutting two takes the 3 as well, and Open itself has to
// refuse it.
TEST(BmpReader, TheLastRowMayEndTheFileWithoutItsPadding) {
    TempDir dir;
    // 3 x 2 at 8 bits and 1 x 2 at 24 bits: rows of 3 bytes in strides of 4.
    for (uint16_t bits : {8, 24}) {
        BmpLayout layout;
        layout.width = bits == 8 ? 3 : 1;
        layout.height = 2;
        layout.bitCount = bits;
        if (bits == 8)
            layout.palette = GreyRamp();
        layout.rows = {1, 2, 3, 4, 5, 6};
        layout.truncateBy = 1; // the padding of the top row, stored last
        const std::string path = Write(dir, "unpadded.bmp", layout);
        CBmpReader r;
        ASSERT_EQ(r.Open(path.c_str()), 1) << bits;
        uint8_t row[3] = {};
        ASSERT_EQ(r.ReadRow(0, row), 1) << bits;
        EXPECT_EQ(std::vector<uint8_t>(row, row + 3), (std::vector<uint8_t>{1, 2, 3})) << bits;
        ASSERT_EQ(r.ReadRow(1, row), 1) << bits;
        EXPECT_EQ(std::vector<uint8_t>(row, row + 3), (std::vector<uint8_t>{4, 5, 6})) << bits;
        r.Close();
        layout.truncateBy = 2; // one byte of the row itself
        const std::string cut = Write(dir, "cut.bmp", layout);
        EXPECT_EQ(r.Open(cut.c_str()), 0) << bits;
    }
}

TEST(BmpReader, MalformedFilesAreRefused) {
    TempDir dir;
    // Builds a fresh readable layout for every case, so that a refusal comes from the one field
    // bent and no bend carries over to the next case.
    auto base = [] {
        BmpLayout s;
        s.width = 4;
        s.height = 2;
        s.palette = GreyRamp();
        return s;
    };
    // Width 0 or -4 gets rows of one pixel under the bent header, while width 70000 gets its full
    // rows, so it is not refused for missing bytes. The plain file has 54 + 1024 + 8 = 1086 bytes:
    // a cut of 3 takes real pixels, as rows of 4 have no padding, and a cut of 1040 leaves 46.
    struct Case {
        const char* what;
        void (*bend)(BmpLayout&);
    } cases[] = {
        {"no BM", [](BmpLayout& s) { s.magic = 0x4D43; }},
        {"compressed", [](BmpLayout& s) { s.compression = 1; }},
        {"two planes", [](BmpLayout& s) { s.planes = 2; }},
        {"width 0", [](BmpLayout& s) { s.width = 0; }},
        {"height 0", [](BmpLayout& s) { s.height = 0; }},
        {"negative width", [](BmpLayout& s) { s.width = -4; }},
        {"top-down", [](BmpLayout& s) { s.height = -2; }},
        {"width 70000", [](BmpLayout& s) { s.width = 70000; }},
        {"4 bits", [](BmpLayout& s) { s.bitCount = 4; }},
        {"16 bits", [](BmpLayout& s) { s.bitCount = 16; }},
        {"pixels cut short", [](BmpLayout& s) { s.truncateBy = 3; }},
        {"headers only", [](BmpLayout& s) { s.truncateBy = 1024 + 16; }},
    };
    for (const auto& c : cases) {
        BmpLayout layout = base();
        c.bend(layout);
        const std::string path = Write(dir, "bad.bmp", layout);
        CBmpReader r;
        EXPECT_EQ(r.Open(path.c_str()), 0) << c.what;
        EXPECT_EQ(Bmp8ToPic8(path.c_str(), nullptr), nullptr) << c.what;
    }
    writeFile(dir.file("tiny.bmp"), "BM");
    CBmpReader r;
    EXPECT_EQ(r.Open(dir.file("tiny.bmp").c_str()), 0);
    EXPECT_EQ(r.Open(dir.file("missing.bmp").c_str()), 0);
    EXPECT_EQ(r.Open(""), 0);
    EXPECT_EQ(r.Open(nullptr), 0);
}

// The record is 6 bytes of id, width and height, then 256 palette entries of 2 bytes, which makes
// 518, then one index a pixel. Rows follow top first without file padding, so 3 x 2 adds 6 bytes
// and not 8.
TEST(BmpBuilders, Pic8IsThePaletteAndTheIndices) {
    TempDir dir;
    BmpLayout layout;
    layout.width = 3;
    layout.height = 2;
    layout.palette = {0xFFFFFF, 0x000000, 0xF80000};
    layout.rows = {0, 1, 2, 2, 1, 0};
    const std::string path = Write(dir, "pic8.bmp", layout);
    size_t size = 0;
    GraphicRecord* rec = Bmp8ToPic8(path.c_str(), &size);
    ASSERT_NE(rec, nullptr);
    ASSERT_EQ(size, 518u + 6);
    std::vector<uint8_t> want = {5, 0, 3, 0, 2, 0, 0xDF, 0xFF, 0, 0, 0x00, 0xF8};
    want.resize(518, 0);
    for (uint8_t i : layout.rows)
        want.push_back(i);
    EXPECT_EQ(Bytes(rec, size), want);
    FreeGraphic(rec);

    layout.bitCount = 24;
    // No palette means a gap of 0 and a count of 0; count starts at -1 to show that Load sets it.
    layout.palette.clear();
    layout.rows.assign(18, 0x40);
    const std::string rgb = Write(dir, "rgb.bmp", layout);
    CBmpReader r;
    int count = -1, bits = 0;
    EXPECT_EQ(r.Load(rgb.c_str(), nullptr, nullptr, &bits, &count, nullptr, 1), 1)
        << "24-bit files are parsed";
    EXPECT_EQ(bits, 24);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Bmp8ToPic8(rgb.c_str(), nullptr), nullptr) << "and refused by the 8-bit builders";
    EXPECT_EQ(Bmp8KeyColorToVov8(rgb.c_str(), 0, 255, 0, 0, nullptr, nullptr, nullptr), nullptr);
}

// Colours are matched in stored form: 0x05FA02 shifts down to 0, 31, 0 just as pure green does, so
// indices 3 and 9 both match and the higher one becomes the key. Only the 7 and the 3 in the
// middle row remain visible, and cropping leaves 2 x 1 pixels at (1, 1).
TEST(BmpBuilders, KeyColourMakesTheHighestMatchingIndexTransparent) {
    TempDir dir;
    BmpLayout layout;
    layout.width = 4;
    layout.height = 3;
    layout.palette.assign(256, 0x808080);
    layout.palette[3] = kGreen;
    layout.palette[9] = 0x05FA02; // the same stored form as pure green
    layout.palette[7] = 0xFFFFFF;
    // Index 9 is the key; 3 is another green that stays visible.
    layout.rows = {9, 9, 9, 9, 9, 7, 3, 9, 9, 9, 9, 9};
    const std::string path = Write(dir, "keyed.bmp", layout);
    size_t size = 0;
    int left = -1, top = -1;
    GraphicRecord* rec = Bmp8KeyColorToVov8(path.c_str(), 0, 255, 0, 1, &size, &left, &top);
    ASSERT_NE(rec, nullptr);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(rec);
    EXPECT_EQ(rd16(b), GF_PIC8_RLE);
    EXPECT_EQ(rd16(b + 2), 2);
    EXPECT_EQ(rd16(b + 4), 1);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(top, 1);
    EXPECT_EQ(b[6], 0) << "key index 0";
    EXPECT_EQ(rd16(b + 8 + 2 * 3), 0x07C0);
    ASSERT_EQ(size, 520u + 3);
    // The top two bits of a run byte pick its kind and the rest is the length less one: 0x41 is
    // two visible pixels, whose indices follow.
    EXPECT_EQ(std::vector<uint8_t>(b + 520, b + size), (std::vector<uint8_t>{0x41, 7, 3}));
    FreeGraphic(rec);

    rec = Bmp8KeyColorToVov8(path.c_str(), 0, 255, 0, 0, &size, &left, &top);
    ASSERT_NE(rec, nullptr);
    b = reinterpret_cast<const uint8_t*>(rec);
    EXPECT_EQ(rd16(b + 2), 4);
    EXPECT_EQ(left, 0);
    // Uncropped, runs pass over row ends: 0x04 skips five key pixels, the four of the top row and
    // the first of the middle one, and the last 0x04 skips the remaining five. 5 + 2 + 5 is 4 x 3.
    EXPECT_EQ(std::vector<uint8_t>(b + 520, b + size), (std::vector<uint8_t>{0x04, 0x41, 7, 3, 0x04}));
    FreeGraphic(rec);
}

TEST(BmpBuilders, AlphaComesFromTheAlphaPictureBlue) {
    TempDir dir;
    BmpLayout color;
    color.width = 3;
    color.height = 1;
    color.palette = {0x000000, 0xFFFFFF, 0xF80000};
    color.rows = {1, 2, 1};
    BmpLayout alpha = color;
    alpha.palette = GreyRamp();
    alpha.palette[200] = 0xFF00C8; // blue 200 whatever red and green say
    // Index 200 leads to blue 200, so the alphas are 0, 100 and 200, and dividing by 8 gives
    // levels 0, 12 and 25. The stream then starts with 0x81, two blended pixels, each as a colour
    // index and a level.
    alpha.rows = {0, 100, 200};
    const std::string cp = Write(dir, "tile.bmp", color), ap = Write(dir, "tilea.bmp", alpha);
    size_t size = 0;
    int left = -1, top = -1;
    GraphicRecord* rec = Bmp8AlphaToVov8(cp.c_str(), ap.c_str(), 1, &size, &left, &top);
    ASSERT_NE(rec, nullptr);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(rec);
    EXPECT_EQ(rd16(b + 2), 2) << "the transparent first column is cropped";
    EXPECT_EQ(left, 1);
    EXPECT_EQ(top, 0);
    // 100 -> 96 (level 12), 200 -> 200 (level 25).
    EXPECT_EQ(std::vector<uint8_t>(b + 520, b + size), (std::vector<uint8_t>{0x81, 2, 12, 1, 25}));
    FreeGraphic(rec);

    alpha.width = 2;
    alpha.rows = {0, 0};
    const std::string smaller = Write(dir, "smalla.bmp", alpha);
    EXPECT_EQ(Bmp8AlphaToVov8(cp.c_str(), smaller.c_str(), 0, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(Bmp8AlphaToVov8(cp.c_str(), dir.file("nonea.bmp").c_str(), 0, nullptr, nullptr, nullptr),
              nullptr);
}

// Pixel (0, 0) has index 4, which becomes the key. The 5 at (2, 0) and the 6 at (1, 1) are all
// that is left, so the crop removes just the left column and keeps 2 x 2.
TEST(BmpBuilders, KeyPixelMustLieInside) {
    TempDir dir;
    BmpLayout layout;
    layout.width = 3;
    layout.height = 2;
    layout.palette = GreyRamp();
    layout.rows = {4, 4, 5, 4, 6, 4};
    const std::string path = Write(dir, "kp.bmp", layout);
    size_t size = 0;
    GraphicRecord* rec = Bmp8KeyPixelToVov8(path.c_str(), 0, 0, 1, &size);
    ASSERT_NE(rec, nullptr);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(rec);
    EXPECT_EQ(b[6], 4);
    EXPECT_EQ(rd16(b + 2), 2);
    EXPECT_EQ(rd16(b + 4), 2);
    FreeGraphic(rec);
    // Each pair is one step outside: right, below, left and above. The first spells out std::pair
    // because the list takes its element type from it.
    for (auto [x, y] : {std::pair{3, 0}, {0, 2}, {-1, 0}, {0, -1}})
        EXPECT_EQ(Bmp8KeyPixelToVov8(path.c_str(), x, y, 0, &size), nullptr) << x << "," << y;
}

// Width 30 grows to 32, and the two extra columns hold the key. No source pixel has any green, so
// 0x03E0 found in columns 30 and 31 can only come from the widening.
TEST(BitmapBuilders, KeyedPictureIsWidenedWithKeyColumns) {
    plat::Bitmap* bmp = plat::createBitmap(30, 10, 24, false);
    ASSERT_NE(bmp, nullptr);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 30; ++x) {
            uint8_t* p = bmp->row(y) + 3 * x;
            p[0] = static_cast<uint8_t>(x * 8); // blue
            p[1] = 0;
            p[2] = 0xFF;
        }
    GraphicRecord* rec = BitmapToPic16Key(bmp, 0x03E0);
    ASSERT_NE(rec, nullptr);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(rec);
    EXPECT_EQ(rec->id, GF_PIC16_KEY);
    EXPECT_EQ(GetGraphicWidth(rec), 32);
    EXPECT_EQ(GetGraphicHeight(rec), 10);
    EXPECT_EQ(rd16(b + 6), 0x03E0);
    for (int y = 0; y < 10; ++y) {
        EXPECT_EQ(rd16(b + 8 + (y * 32 + 5) * 2), (31 << 10) | 5);
        EXPECT_EQ(rd16(b + 8 + (y * 32 + 30) * 2), 0x03E0) << "padding columns are keyed";
        EXPECT_EQ(rd16(b + 8 + (y * 32 + 31) * 2), 0x03E0);
    }
    FreeGraphic(rec);
    plat::deleteBitmap(bmp);
    EXPECT_EQ(BitmapToPic16Key(nullptr, 0x03E0), nullptr);
}

TEST(BitmapBuilders, AlphaPictureTakesTheAlphaBitmapBlue) {
    plat::Bitmap* color = plat::createBitmap(3, 1, 24, true);
    plat::Bitmap* alpha = plat::createBitmap(3, 1, 24, true);
    // Pixels are in B, G, R order. The first alpha pixel is 0, 0xFF, 0xFF and still has to come
    // out transparent, since only its blue counts; 100 gives level 12, and 255 is opaque.
    const uint8_t c[9] = {0xFF, 0xFF, 0xFF, 0, 0, 0xF8, 0x08, 0x10, 0x18};
    const uint8_t a[9] = {0, 0xFF, 0xFF, 100, 0, 0, 255, 0, 0};
    std::memcpy(color->bits, c, 9);
    std::memcpy(alpha->bits, a, 9);
    size_t size = 0;
    GraphicRecord* rec = BitmapAlphaToPic16Rle(color, alpha, &size);
    ASSERT_NE(rec, nullptr);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(rec);
    EXPECT_EQ(rec->id, GF_PIC16_RLE);
    EXPECT_EQ(rd16(b + 2), 3);
    // transparent, red at level 12, then an opaque (R 0x18, G 0x10, B 0x08) stored as 565.
    const uint16_t red = 31 << 11, dark = (3 << 11) | (2 << 6) | 1;
    // After 8 header bytes, 0x00 skips one pixel, 0x80 brings a colour and its level, and 0x40
    // brings an opaque colour with no level byte. Nothing is cropped, so the width in the header
    // stays 3.
    EXPECT_EQ(Bytes(rec, size),
              (std::vector<uint8_t>{3, 0, 3, 0, 1, 0, 0, 0, 0x00, 0x80, uint8_t(red), uint8_t(red >> 8), 12,
                                    0x40, uint8_t(dark), uint8_t(dark >> 8)}));
    FreeGraphic(rec);
    EXPECT_EQ(BitmapAlphaToPic16Rle(nullptr, alpha, &size), nullptr);
    plat::deleteBitmap(color);
    plat::deleteBitmap(alpha);
}
