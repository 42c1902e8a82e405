#include "ScreenOutput.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

int g_forcedDepth = 0;

// RGB555 to the bytes blue, green, red, 0, filled on first use.
const uint8_t* PresentTable() {
    static const std::vector<uint8_t> table = [] {
        std::vector<uint8_t> t(32768 * 4);
        for (uint32_t c = 0; c < 32768; ++c) {
            t[c * 4 + 0] = static_cast<uint8_t>((c & 0x1F) * 8);
            t[c * 4 + 1] = static_cast<uint8_t>(((c >> 5) & 0x1F) * 8);
            t[c * 4 + 2] = static_cast<uint8_t>(((c >> 10) & 0x1F) * 8);
            t[c * 4 + 3] = 0;
        }
        return t;
    }();
    return table.data();
}

// Reused from frame to frame; remade when the size or depth changes.
struct ConversionBuffer {
    int width = 0, height = 0, depth = 0;
    std::vector<uint8_t> bytes;
};
ConversionBuffer g_conversion;

} // namespace

int DisplayDepth() {
    return g_forcedDepth ? g_forcedDepth : plat::displayBitsPerPixel();
}

void ForceDisplayDepth(int bitsPerPixel) {
    g_forcedDepth = bitsPerPixel;
}

int StretchRowBytes(int width, int depth) {
    return depth == 24 ? (3 * width + 3) & ~3 : 4 * width;
}

bool DrawPic16(plat::WindowHandle window, int x, int y, int destWidth, int destHeight, const uint16_t* pixels,
               int width, int height) {
    if (!pixels || width <= 0 || height <= 0)
        return false;
    switch (DisplayDepth()) {
    case 4:
    case 8:
    case 16:
        return plat::presentFrame(window, pixels, width, height, 16, 2 * width);
    case 24:
    case 32:
        return StretchPic16(window, x, y, destWidth, destHeight, pixels, width, height, DisplayDepth());
    default:
        return false;
    }
}

bool StretchPic16(plat::WindowHandle window, int, int, int, int, const uint16_t* pixels, int width,
                  int height, int depth) {
    if (!pixels || width <= 0 || height <= 0 || width > 0x7FFF || (depth != 24 && depth != 32))
        return false;
    const uint8_t* table = PresentTable();
    const int rowBytes = StretchRowBytes(width, depth);
    ConversionBuffer& conv = g_conversion;
    if (conv.width != width || conv.height != height || conv.depth != depth) {
        conv = ConversionBuffer{};
        try {
            conv.bytes.assign(static_cast<size_t>(rowBytes) * static_cast<size_t>(height), 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
        conv.width = width;
        conv.height = height;
        conv.depth = depth;
    }
    const size_t bytesPerPixel = depth == 24 ? 3 : 4;
    for (int row = 0; row < height; ++row) {
        const uint16_t* src = pixels + static_cast<size_t>(row) * width;
        uint8_t* out = conv.bytes.data() + static_cast<size_t>(row) * rowBytes;
        for (int i = 0; i < width; ++i, out += bytesPerPixel)
            std::memcpy(out, table + (src[i] & 0x7FFF) * 4, bytesPerPixel);
    }
    return plat::presentFrame(window, conv.bytes.data(), width, height, depth, rowBytes);
}
