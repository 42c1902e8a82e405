/*
 * Reads WAVE headers and decides whether a file can be played. readWaveHeader decodes the fixed
 * leading fields without judging them; findWaveLayout then checks the tags, finds the sample data,
 * walking the chunks when the header is not the plain layout, and passes the format through
 * bufferFormat to checkWaveFormat. Errors come back as text, and an empty string means success.
 */
#include "plat/Sound.h"

#include "plat/LittleEndian.h"

namespace plat {

namespace {

// The array of five holds four letters and the terminator; the letters are read just as the file's
// tags are, so tags compare as plain integers.
uint32_t tag(const char (&s)[5]) {
    return readLe32(s);
}

} // namespace

std::string findWaveLayout(const WaveHeader& header, uint64_t fileSize, const WaveReadAt& readAt,
                           WaveLayout& out) {
    if (header.riffTag != tag("RIFF") || header.waveTag != tag("WAVE"))
        return "not a RIFF WAVE file";
    // out is filled in as the search goes, so its contents count only when the returned string is
    // empty.
    out.header = header;
    if (header.fmtChunkTag == tag("fmt ") && header.fmtChunkSize == 16 && header.dataTag == tag("data")) {
        out.dataOffset = WaveHeader::kSize;
    } else {
        // Tools add LIST and other chunks; walk them to the format and the data.
        bool haveFormat = false, haveData = false;
        for (uint64_t pos = 12; !haveData && pos + 8 <= fileSize;) {
            uint8_t chunk[8];
            if (!readAt(pos, chunk, sizeof chunk))
                return "unreadable chunk";
            const uint32_t id = readLe32(chunk), size = readLe32(chunk + 4);
            if (id == tag("fmt ")) {
                uint8_t fmt[16];
                if (size < 16 || !readAt(pos + 8, fmt, sizeof fmt))
                    return "format chunk too short";
                out.header.formatTag = readLe16(fmt);
                out.header.channels = readLe16(fmt + 2);
                out.header.samplesPerSecond = readLe32(fmt + 4);
                out.header.bytesPerSecond = readLe32(fmt + 8);
                out.header.blockAlign = readLe16(fmt + 12);
                out.header.bitsPerSample = readLe16(fmt + 14);
                haveFormat = true;
            } else if (id == tag("data")) {
                if (!haveFormat)
                    return "data chunk before the format chunk";
                out.header.dataSize = size;
                out.dataOffset = pos + 8;
                haveData = true;
            }
            // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
            // The 64-bit sum keeps a huge size from wrapping back.
            pos += 8 + static_cast<uint64_t>(size) + (size & 1);
        }
        if (!haveData)
            return "no format and data chunks";
    }
    const WaveHeader& h = out.header;
    if (h.formatTag != 1)
        return "format tag " + std::to_string(h.formatTag) + " (PCM expected)";
    // Must come before bufferFormat, which would turn 0 channels into mono.
    if (h.channels == 0)
        return "no channels";
    std::string why = checkWaveFormat(h.bufferFormat());
    if (!why.empty())
        return why;
    // The first test keeps the subtraction in the second from wrapping below zero.
    if (out.dataOffset > fileSize || h.dataSize > fileSize - out.dataOffset)
        return "data size " + std::to_string(h.dataSize) + " beyond the end of the file";
    return {};
}

bool readWaveHeader(const uint8_t* bytes, size_t size, WaveHeader& h) {
    if (!bytes || size < WaveHeader::kSize)
        return false;
    h.riffTag = readLe32(bytes + 0);
    h.riffSize = readLe32(bytes + 4);
    h.waveTag = readLe32(bytes + 8);
    h.fmtChunkTag = readLe32(bytes + 12);
    h.fmtChunkSize = readLe32(bytes + 16);
    h.formatTag = readLe16(bytes + 20);
    h.channels = readLe16(bytes + 22);
    h.samplesPerSecond = readLe32(bytes + 24);
    h.bytesPerSecond = readLe32(bytes + 28);
    h.blockAlign = readLe16(bytes + 32);
    h.bitsPerSample = readLe16(bytes + 34);
    h.dataTag = readLe32(bytes + 36);
    h.dataSize = readLe32(bytes + 40);
    return true;
}

WaveFormat WaveHeader::bufferFormat() const {
    WaveFormat f;
    // More than two channels become 2 here and then fail on the block align: six 16-bit channels
    // have 12 where 4 is expected. A rate too large for int becomes 0, which checkWaveFormat
    // refuses.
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
