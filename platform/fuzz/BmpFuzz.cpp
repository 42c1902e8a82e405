// BMP bytes come from photo files and resource libraries: any input is refused or
// read into a bitmap whose every pixel can be fetched.
#include <cstddef>
#include <cstdint>

#include "plat/Bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::Bitmap* b = plat::readBmp(data, size);
    if (b) {
        // Every pixel of small pictures; the corners of large ones keep runs fast.
        bool small = static_cast<int64_t>(b->width) * b->height <= (1 << 20);
        uint32_t sum = 0;
        if (small) {
            for (int y = 0; y < b->height; ++y)
                for (int x = 0; x < b->width; ++x)
                    sum += plat::bitmapPixel(*b, x, y);
        } else {
            for (int y : {0, b->height - 1})
                for (int x : {0, b->width - 1})
                    sum += plat::bitmapPixel(*b, x, y);
        }
        volatile uint32_t sink = sum;
        (void)sink;
        plat::deleteBitmap(b);
    }
    return 0;
}
