/*
 * Builds 16-bit PCM WAV files in memory and reads mono ones back. pcmWav writes a fixed 44-byte
 * header followed by the samples, while readMono16 walks the chunks from byte 12 and so passes
 * over extra ones between them.
 */
#include "WaveFile.h"

#include "plat/LittleEndian.h"

namespace datagen {

std::string pcmWav(int channels, int rate, const std::vector<int16_t>& samples) {
    const uint32_t block = static_cast<uint32_t>(channels) * 2;
    const uint32_t dataSize = static_cast<uint32_t>(samples.size()) * 2;
    std::string out = "RIFF";
    // The RIFF size leaves out its own first 8 bytes, so it is 44 - 8 = 36 plus the data.
    plat::appendLe32(out, 36 + dataSize);
    out += "WAVEfmt ";
    plat::appendLe32(out, 16);
    plat::appendLe16(out, 1);
    plat::appendLe16(out, static_cast<uint32_t>(channels));
    plat::appendLe32(out, static_cast<uint32_t>(rate));
    plat::appendLe32(out, static_cast<uint32_t>(rate) * block);
    plat::appendLe16(out, block);
    plat::appendLe16(out, 16);
    out += "data";
    plat::appendLe32(out, dataSize);
    for (int16_t s : samples)
        plat::appendLe16(out, static_cast<uint16_t>(s));
    return out;
}

// rate is set as soon as the format is accepted and may have changed even when the result is
// false; samples changes only on success.
bool readMono16(const std::string& bytes, int& rate, std::vector<int16_t>& samples) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return false;
    bool haveFormat = false;
    for (size_t pos = 12; pos + 8 <= bytes.size();) {
        const uint32_t size = plat::readLe32(bytes.data() + pos + 4);
        const size_t body = pos + 8;
        if (bytes.compare(pos, 4, "fmt ") == 0) {
            if (size < 16 || body + 16 > bytes.size())
                return false;
            if (plat::readLe16(bytes.data() + body) != 1 || plat::readLe16(bytes.data() + body + 2) != 1 ||
                plat::readLe16(bytes.data() + body + 14) != 16)
                return false;
            rate = static_cast<int>(plat::readLe32(bytes.data() + body + 4));
            haveFormat = true;
        } else if (bytes.compare(pos, 4, "data") == 0) {
            // The format must come before the data, or the samples could not be judged.
            if (!haveFormat)
                return false;
            // A writer that streams leaves the size open; take what the file holds.
            const size_t count = (size < bytes.size() - body ? size : bytes.size() - body) / 2;
            samples.resize(count);
            for (size_t i = 0; i < count; ++i)
                samples[i] = static_cast<int16_t>(plat::readLe16(bytes.data() + body + 2 * i));
            return true;
        }
        // Chunks are padded to an even length and the size leaves the pad byte out: a size of 5
        // moves on by 6.
        pos = body + size + (size & 1);
    }
    return false;
}

} // namespace datagen
