// Screenshot numbering over folder fixtures, and the BMP it writes.
#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

#include "ScreenShot.h"
#include "TestEnv.h"
#include "plat/Bitmap.h"
#include "plat/Paths.h"

using tilehall::test::readFile;
using tilehall::test::TempDir;
using tilehall::test::writeFile;

namespace {

struct NumberRow {
    std::vector<std::string> files;
    int next;
};

TEST(ScreenShotNumber, HighestMatchingNumberPlusOne) {
    // An empty folder starts at 0. A name with the DI16 prefix but no digits counts as number 0,
    // so alone it gives 1, and beside 0007 it changes nothing: 7 + 1 = 8. Other prefixes are
    // ignored, and the highest number wins whatever the order of the files.
    const NumberRow rows[] = {
        {{}, 0},
        {{"DI160007.bmp", "DI16abcd.bmp"}, 8},
        {{"DI16abcd.bmp"}, 1},
        {{"DI160012.bmp", "DI160003.bmp", "DI160009.BMP"}, 13},
        {{"MJ160007.bmp", "notes.txt"}, 0},
    };
    for (const NumberRow& row : rows) {
        TempDir dir;
        for (const std::string& name : row.files)
            writeFile(dir.file(name), "x");
        plat::flushPathCache();
        EXPECT_EQ(NextScreenShotNumber(dir.path().c_str()), row.next) << row.files.size();
    }
}

TEST(ScreenShotBmp, OddWidthRoundTripsWithoutTable) {
    TempDir dir;
    plat::Bitmap* shot = plat::createBitmap(3, 2, 16, false);
    const uint16_t colours[2][3] = {{0x7C00, 0x03E0, 0x001F}, {0x7FFF, 0x0000, 0x4210}};
    for (int y = 0; y < 2; ++y)
        std::memcpy(shot->row(y), colours[y], sizeof colours[y]);
    auto info = CreateBitmapInfo(shot);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->sizeImage, 16u); // rows of 6 bytes padded to 8
    EXPECT_EQ(info->clrUsed, 0u);
    std::string path = dir.file("a.bmp");
    ASSERT_EQ(WriteBmpFile(path, info.get(), shot), BmpWrite::Written);
    std::string bytes = readFile(path);
    // The headers take 14 + 40 = 54 bytes and the two padded rows 2 * 8 = 16.
    ASSERT_EQ(bytes.size(), 54u + 16u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<uint8_t>(bytes[10]), 54); // pixels straight after the headers
    // Reading the file back and comparing pixels leaves the row order and the padding bytes out of
    // the comparison.
    plat::Bitmap* back = plat::readBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ASSERT_NE(back, nullptr);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(plat::bitmapPixel(*back, x, y), plat::bitmapPixel(*shot, x, y)) << x << "," << y;
    // An existing file is never replaced.
    EXPECT_EQ(WriteBmpFile(path, info.get(), shot), BmpWrite::Exists);
    // The refused write must also leave the first file's bytes as they were.
    EXPECT_EQ(readFile(path), bytes);
    plat::deleteBitmap(back);
    plat::deleteBitmap(shot);
}

TEST(ScreenShotBmp, PaletteBitmapKeepsItsTableAndNullHasNoInfo) {
    plat::Bitmap* pic = plat::createBitmap(5, 1, 8, true);
    // Only two entries are in use, yet the info is expected to describe the full table of 256.
    pic->paletteCount = 2;
    pic->palette[1] = 0x00FF0000;
    auto info = CreateBitmapInfo(pic);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->clrUsed, 256u);
    EXPECT_EQ(info->colors[1], 0x00FF0000u);
    // One row of 5 bytes, padded to a multiple of 4.
    EXPECT_EQ(info->sizeImage, 8u);
    EXPECT_FALSE(CreateBitmapInfo(nullptr));
    plat::deleteBitmap(pic);
}

} // namespace
