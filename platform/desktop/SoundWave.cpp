#include "plat/Sound.h"

namespace plat {

namespace {

uint16_t u16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

} // namespace

bool readWaveHeader(const uint8_t* bytes, size_t size, WaveHeader& h) {
    if (!bytes || size < WaveHeader::kSize)
        return false;
    h.riffTag = u32(bytes + 0);
    h.riffSize = u32(bytes + 4);
    h.waveTag = u32(bytes + 8);
    h.fmtChunkTag = u32(bytes + 12);
    h.fmtChunkSize = u32(bytes + 16);
    h.formatTag = u16(bytes + 20);
    h.channels = u16(bytes + 22);
    h.samplesPerSecond = u32(bytes + 24);
    h.bytesPerSecond = u32(bytes + 28);
    h.blockAlign = u16(bytes + 32);
    h.bitsPerSample = u16(bytes + 34);
    h.dataTag = u32(bytes + 36);
    h.dataSize = u32(bytes + 40);
    return true;
}

WaveFormat WaveHeader::bufferFormat() const {
    WaveFormat f;
    f.channels = channels >= 2 ? 2 : 1;
    f.samplesPerSecond = samplesPerSecond > 0x7FFFFFFFu ? 0 : static_cast<int>(samplesPerSecond);
    f.bitsPerSample = bitsPerSample;
    f.blockAlign = blockAlign;
    return f;
}

std::string checkWaveFormat(const WaveFormat& f) {
    if (f.channels != 1 && f.channels != 2)
        return "channels " + std::to_string(f.channels) + " (1 or 2 expected)";
    if (f.bitsPerSample != 8 && f.bitsPerSample != 16)
        return "bits per sample " + std::to_string(f.bitsPerSample) + " (8 or 16 expected)";
    if (f.blockAlign != f.channels * f.bitsPerSample / 8)
        return "block align " + std::to_string(f.blockAlign) + " (" +
               std::to_string(f.channels * f.bitsPerSample / 8) + " expected)";
    if (f.samplesPerSecond < 100 || f.samplesPerSecond > 200000)
        return "samples per second " + std::to_string(f.samplesPerSecond) + " (100 to 200000 expected)";
    return {};
}

} // namespace plat
