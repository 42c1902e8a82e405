/*
 * Builds picture and package bytes in memory and returns them as strings, leaving the writing to
 * the caller. The BMP functions go through a temporary plat::Bitmap, while the record, package and
 * name table are appended field by field in little-endian order or as text. A size that does not
 * match its pixels, or a package or name outside its limits, throws instead of giving a damaged
 * result.
 */
#include "PictureWriter.h"

#include <algorithm>
#include <stdexcept>

#include "graphics/RecordBytes.h"
#include "graphics/RleEncoders.h"
#include "plat/Bitmap.h"
#include "plat/LittleEndian.h"

namespace datagen {

namespace {

// Both sides must be 1 to 65535, since the record header stores them in 16 bits. The product is
// taken as size_t because 65535 x 65535 would overflow an int.
void checkSize(int w, int h, size_t pixels) {
    if (w <= 0 || h <= 0 || w > 0xFFFF || h > 0xFFFF || pixels != static_cast<size_t>(w) * h)
        throw std::runtime_error("picture size does not match its pixels");
}

// Keeps the top five bits of each channel; green moves up one more place, so bit 5 stays 0. White
// 0xFFFFFF becomes 0xFFDF and pure green 0x07C0.
uint16_t stored565(uint32_t rgb) {
    const unsigned r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 3) << 6) | (b >> 3));
}

} // namespace

std::string bmp8(int w, int h, const Palette& palette, const std::vector<uint8_t>& indices) {
    checkSize(w, h, indices.size());
    plat::Bitmap* bitmap = plat::createBitmap(w, h, 8, true);
    if (!bitmap)
        throw std::runtime_error("no memory for the picture");
    bitmap->paletteCount = static_cast<int>(palette.size());
    for (size_t i = 0; i < palette.size() && i < 256; ++i)
        bitmap->palette[i] = palette[i];
    // Copied row by row because the bitmap decides where row y lies in its memory.
    for (int y = 0; y < h; ++y)
        std::copy_n(indices.data() + static_cast<size_t>(y) * w, w, bitmap->row(y));
    std::string s = plat::encodeBmp(*bitmap, 2834);
    plat::deleteBitmap(bitmap);
    return s;
}

std::string alphaTwin(int w, int h, const std::vector<uint8_t>& alpha) {
    Palette ramp;
    // Entry i is grey i, 128 giving 0x808080, so index, grey level and alpha are the same number.
    for (uint32_t i = 0; i < 256; ++i)
        ramp[i] = (i << 16) | (i << 8) | i;
    return bmp8(w, h, ramp, alpha);
}

std::string pic8RleRecord(int w, int h, const Palette& palette, const std::vector<uint8_t>& indices,
                          const std::vector<uint8_t>& alpha) {
    checkSize(w, h, indices.size());
    checkSize(w, h, alpha.size());
    // Sized for the longest stream the encoder can make; only the length it returns is appended
    // below.
    std::string stream(MaxRle8Stream(w, h), '\0');
    const size_t length =
        EncodeRle8Alpha(reinterpret_cast<uint8_t*>(stream.data()), indices.data(), w, h, alpha.data());
    std::string s;
    plat::appendLe16(s, GF_PIC8_RLE);
    plat::appendLe16(s, static_cast<uint16_t>(w));
    plat::appendLe16(s, static_cast<uint16_t>(h));
    s.push_back('\0'); // key index
    s.push_back('\0'); // reserved
    for (uint32_t c : palette)
        plat::appendLe16(s, stored565(c));
    s.append(stream, 0, length);
    return s;
}

std::string vovPackage(const std::vector<std::string>& records) {
    std::string s;
    // The table has one offset more than there are records: the last is the total size. Records of
    // 10 and 20 bytes give 12, 22, 42.
    uint64_t offset = 4 * (static_cast<uint64_t>(records.size()) + 1);
    if (offset > 0x40000)
        throw std::runtime_error("too many package entries");
    plat::appendLe32(s, static_cast<uint32_t>(offset));
    for (const auto& r : records) {
        offset += r.size();
        if (offset > 0x7FFFFFFF)
            throw std::runtime_error("package too large");
        plat::appendLe32(s, static_cast<uint32_t>(offset));
    }
    for (const auto& r : records)
        s += r;
    return s;
}

std::string vovNameTable(const std::vector<std::string>& names) {
    std::string s;
    // The number is the entry's position, so names must come in the same order as the records
    // given to vovPackage.
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].size() > 257 || names[i].find_first_of(" \t\r\n\"") != std::string::npos)
            throw std::runtime_error("package entry name not usable in a name table: " + names[i]);
        s += std::to_string(i) + " \"" + names[i] + "\"\r\n";
    }
    s += "-1 \"END\"\r\n";
    return s;
}

} // namespace datagen
