/*
 * Saves the service's screen buffer as a numbered BMP file in the picture folder. SaveScreenShot
 * checks the buffer, copies it into a bitmap of its own with CopyScreen, describes that with
 * CreateBitmapInfo and tries file names upward from NextScreenShotNumber. WriteBmpFile tells a
 * taken name apart from a real failure, and that difference drives the retry loop. The info must
 * come from the same bitmap that is written, as the two are compared before any file is made.
 */
#include "ScreenShot.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ErrorLog.h"
#include "HostSeam.h"
#include "IServiceClient.h"
#include "plat/FileFind.h"
#include "plat/Gdi.h"
#include "plat/Paths.h"
#include "plat/Window.h"
#include "plat/WriteAll.h"

namespace {

constexpr const char* kFolder = "..\\Picture";
// Bounds the search for a free name.
constexpr int kMaxAttempts = 100;

// Rounds up to the next depth in the list: 5 becomes 8 and 15 becomes 16. Anything above 32 is
// held at 32.
int RoundBits(int bits) {
    for (int allowed : {1, 4, 8, 16, 24, 32})
        if (bits <= allowed)
            return allowed;
    return 32;
}

// The screen buffer at the display's depth, rows bottom-up as a DIB stores them.
plat::Bitmap* CopyScreen(const uint16_t* pixels, int width, int height, int pitch) {
    // Display depths other than 24 and 32 are stored as 16 bits.
    int depth = plat::displayBitsPerPixel();
    if (depth != 24 && depth != 32)
        depth = 16;
    plat::Bitmap* shot = plat::createBitmap(width, height, depth, false);
    if (!shot)
        return nullptr;
    // The pitch is in bytes but the pixels are 16-bit words. It can be larger than the visible
    // row, so rows are stepped by it and not by the width.
    const int words = pitch / 2;
    for (int y = 0; y < height; ++y) {
        const uint16_t* src = pixels + static_cast<size_t>(y) * words;
        uint8_t* dst = shot->row(y);
        for (int x = 0; x < width; ++x) {
            // Clears the top bit, leaving three channels of five bits.
            uint16_t c = static_cast<uint16_t>(src[x] & 0x7FFF);
            if (depth == 16) {
                // Low byte first, whatever the byte order of the machine.
                dst[2 * x] = static_cast<uint8_t>(c);
                dst[2 * x + 1] = static_cast<uint8_t>(c >> 8);
                continue;
            }
            uint8_t* p = dst + x * (depth / 8);
            // Bytes go blue, green, red. Five bits move to the top of eight, so 31 becomes 248:
            // the pixel 0x7C00 gives 0, 0, 248.
            p[0] = static_cast<uint8_t>((c & 0x1F) << 3);
            p[1] = static_cast<uint8_t>(((c >> 5) & 0x1F) << 3);
            p[2] = static_cast<uint8_t>(((c >> 10) & 0x1F) << 3);
            if (depth == 32)
                p[3] = 0;
        }
    }
    return shot;
}

} // namespace

std::unique_ptr<BitmapInfo> CreateBitmapInfo(const plat::Bitmap* bitmap) {
    // Also catches a null bitmap from a failed CopyScreen, so SaveScreenShot has to test only the
    // info.
    if (!bitmap || !bitmap->bits || bitmap->width <= 0 || bitmap->height <= 0 || bitmap->bitsPerPixel <= 0) {
        WriteErrorLog("%s", std::strerror(EINVAL));
        return nullptr;
    }
    auto info = std::make_unique<BitmapInfo>();
    const int bits = RoundBits(bitmap->bitsPerPixel);
    info->width = bitmap->width;
    info->height = bitmap->height;
    info->planes = 1;
    info->bitCount = static_cast<uint16_t>(bits);
    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, rounded up to 128, so 16
    // bytes a row and 160 for 10 rows.
    info->sizeImage = static_cast<uint32_t>(((bitmap->width * bits + 31) & ~31) / 8) *
                      static_cast<uint32_t>(bitmap->height);
    // Palette pictures carry their table; 16 bits and more need none.
    if (bits < 16) {
        // One entry for each possible pixel value, 256 at 8 bits. Entries the bitmap's palette
        // does not reach stay 0.
        info->clrUsed = 1u << bits;
        info->colors.assign(info->clrUsed, 0);
        for (int i = 0; i < bitmap->paletteCount && i < static_cast<int>(info->clrUsed); ++i)
            info->colors[static_cast<size_t>(i)] = bitmap->palette[i];
    }
    return info;
}

BmpWrite WriteBmpFile(const std::string& nativePath, const BitmapInfo* info, const plat::Bitmap* bitmap) {
    // Refuses an info that does not describe this bitmap in size and rounded depth.
    if (!info || !bitmap || !bitmap->bits || bitmap->width != info->width || bitmap->height != info->height ||
        RoundBits(bitmap->bitsPerPixel) != info->bitCount)
        return BmpWrite::Failed;
    const uint32_t stride = static_cast<uint32_t>(plat::dibStride(info->width, info->bitCount));
    if (stride * static_cast<uint32_t>(info->height) != info->sizeImage)
        return BmpWrite::Failed;

    // The info was made from this bitmap: its table is the palette, its rows the pixels.
    const std::string bytes = plat::encodeBmp(*bitmap, info->xPelsPerMeter);
    // Encoding comes before the open, so a failure here leaves no file behind.
    if (bytes.empty())
        return BmpWrite::Failed;

    // O_EXCL makes the test for an existing file and its creation one step, so an earlier picture
    // is never overwritten.
    int fd = ::open(nativePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno == EEXIST ? BmpWrite::Exists : BmpWrite::Failed;
    const bool written = plat::writeAll(fd, bytes);
    // The close counts too, since a write error may show up only there. It runs even after a
    // failed write.
    bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(nativePath.c_str());
        return BmpWrite::Failed;
    }
    return BmpWrite::Written;
}

// DI160007.bmp and DI160012.bmp together give 13. No matching file gives 0.
int NextScreenShotNumber(const char* folder) {
    std::string pattern = std::string(folder) + "\\DI16*.bmp";
    bool found = false;
    int highest = 0;
    // The listing's order is arbitrary here, so the highest number counts, not the last.
    for (const plat::FoundFile& file : plat::findFiles(pattern)) {
        found = true;
        std::string stem = file.name.substr(0, file.name.rfind('.'));
        int number = 0;
        // Reads at most four digits after the prefix. A name without a number still counts as
        // found, so on its own it leads to 1.
        if (std::sscanf(stem.c_str(), "DI16%04d", &number) == 1)
            highest = std::max(highest, number);
    }
    return found ? highest + 1 : 0;
}

void SaveScreenShot() {
    IServiceClient* service = HostSteps().Service();
    if (!service)
        return;
    ScreenBuffer* buffer = service->GetScreenBuffer();
    if (!buffer)
        return;
    const uint16_t* pixels = service->ScreenBufferBits(buffer);
    const int width = service->ScreenBufferWidth(buffer);
    const int height = service->ScreenBufferHeight(buffer);
    const int pitch = service->ScreenBufferPitch(buffer);
    // CopyScreen reads width words of two bytes from each row, so a shorter pitch is refused.
    if (!pixels || width <= 0 || height <= 0 || pitch < 2 * width)
        return;

    std::string folder = plat::nativePath(kFolder);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        ::mkdir(folder.c_str(), 0755);
        // The folder has just been created and nativePath is asked about it again below, so
        // remembered paths are dropped.
        plat::flushPathCache();
    }

    plat::BitmapPtr shot(CopyScreen(pixels, width, height, pitch));
    std::unique_ptr<BitmapInfo> info = CreateBitmapInfo(shot.get());
    if (!info)
        return;
    int number = NextScreenShotNumber(kFolder);
    // Only a taken name moves on to the next number; success and any other failure both end the
    // search. Starting at 13, the last try is 112.
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt, ++number) {
        char name[64];
        // Padded to four digits, the form NextScreenShotNumber reads back: 7 gives DI160007.bmp.
        std::snprintf(name, sizeof name, "%s\\DI16%04d.bmp", kFolder, number);
        if (WriteBmpFile(plat::nativePath(name), info.get(), shot.get()) != BmpWrite::Exists)
            return;
    }
}
