#include "PictureWriter.h"

#include <stdexcept>

#include "graphics/RecordBytes.h"
#include "graphics/RleEncoders.h"

namespace datagen {

namespace {

void put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& s, uint32_t v) {
    put16(s, static_cast<uint16_t>(v));
    put16(s, static_cast<uint16_t>(v >> 16));
}

void checkSize(int w, int h, size_t pixels) {
    if (w <= 0 || h <= 0 || w > 0xFFFF || h > 0xFFFF || pixels != static_cast<size_t>(w) * h)
        throw std::runtime_error("picture size does not match its pixels");
}

uint16_t stored565(uint32_t rgb) {
    const unsigned r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 3) << 6) | (b >> 3));
}

} // namespace

std::string bmp8(int w, int h, const Palette& palette, const std::vector<uint8_t>& indices) {
    checkSize(w, h, indices.size());
    const uint32_t stride = (static_cast<uint32_t>(w) + 3) & ~3u;
    const uint32_t offBits = 14 + 40 + 1024;
    std::string s;
    put16(s, 0x4D42);
    put32(s, offBits + stride * static_cast<uint32_t>(h));
    put32(s, 0);
    put32(s, offBits);
    put32(s, 40);
    put32(s, static_cast<uint32_t>(w));
    put32(s, static_cast<uint32_t>(h));
    put16(s, 1);
    put16(s, 8);
    put32(s, 0);
    put32(s, stride * static_cast<uint32_t>(h));
    put32(s, 2834);
    put32(s, 2834);
    put32(s, 256);
    put32(s, 0);
    for (uint32_t c : palette) {
        s.push_back(static_cast<char>(c & 0xFF));
        s.push_back(static_cast<char>((c >> 8) & 0xFF));
        s.push_back(static_cast<char>((c >> 16) & 0xFF));
        s.push_back('\0');
    }
    for (int y = h - 1; y >= 0; --y) {
        s.append(reinterpret_cast<const char*>(indices.data()) + static_cast<size_t>(y) * w,
                 static_cast<size_t>(w));
        s.append(stride - static_cast<uint32_t>(w), '\0');
    }
    return s;
}

std::string alphaTwin(int w, int h, const std::vector<uint8_t>& alpha) {
    Palette ramp;
    for (uint32_t i = 0; i < 256; ++i)
        ramp[i] = (i << 16) | (i << 8) | i;
    return bmp8(w, h, ramp, alpha);
}

std::string pic8RleRecord(int w, int h, const Palette& palette, const std::vector<uint8_t>& indices,
                          const std::vector<uint8_t>& alpha) {
    checkSize(w, h, indices.size());
    checkSize(w, h, alpha.size());
    std::string stream(MaxRle8Stream(w, h), '\0');
    const size_t length = EncodeRle8Alpha(reinterpret_cast<uint8_t*>(stream.data()), indices.data(), w, h,
                                          alpha.data());
    std::string s;
    put16(s, GF_PIC8_RLE);
    put16(s, static_cast<uint16_t>(w));
    put16(s, static_cast<uint16_t>(h));
    s.push_back('\0'); // key index
    s.push_back('\0'); // reserved
    for (uint32_t c : palette)
        put16(s, stored565(c));
    s.append(stream, 0, length);
    return s;
}

std::string vovPackage(const std::vector<std::string>& records) {
    std::string s;
    uint64_t offset = 4 * (static_cast<uint64_t>(records.size()) + 1);
    if (offset > 0x40000)
        throw std::runtime_error("too many package entries");
    put32(s, static_cast<uint32_t>(offset));
    for (const auto& r : records) {
        offset += r.size();
        if (offset > 0x7FFFFFFF)
            throw std::runtime_error("package too large");
        put32(s, static_cast<uint32_t>(offset));
    }
    for (const auto& r : records)
        s += r;
    return s;
}

std::string vovNameTable(const std::vector<std::string>& names) {
    std::string s;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].size() > 257 || names[i].find_first_of(" \t\r\n\"") != std::string::npos)
            throw std::runtime_error("package entry name not usable in a name table: " + names[i]);
        s += std::to_string(i) + " \"" + names[i] + "\"\r\n";
    }
    s += "-1 \"END\"\r\n";
    return s;
}

} // namespace datagen
