#include "WaveFile.h"


namespace datagen {

namespace {

void put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

uint32_t le16(const std::string& s, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8);
}

uint32_t le32(const std::string& s, size_t at) {
    return le16(s, at) | le16(s, at + 2) << 16;
}

} // namespace

std::string pcmWav(int channels, int rate, const std::vector<int16_t>& samples) {
    const uint32_t block = static_cast<uint32_t>(channels) * 2;
    const uint32_t dataSize = static_cast<uint32_t>(samples.size()) * 2;
    std::string out = "RIFF";
    put32(out, 36 + dataSize);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);
    put16(out, static_cast<uint32_t>(channels));
    put32(out, static_cast<uint32_t>(rate));
    put32(out, static_cast<uint32_t>(rate) * block);
    put16(out, block);
    put16(out, 16);
    out += "data";
    put32(out, dataSize);
    for (int16_t s : samples)
        put16(out, static_cast<uint16_t>(s));
    return out;
}

bool readMono16(const std::string& bytes, int& rate, std::vector<int16_t>& samples) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return false;
    bool haveFormat = false;
    for (size_t pos = 12; pos + 8 <= bytes.size();) {
        const uint32_t size = le32(bytes, pos + 4);
        const size_t body = pos + 8;
        if (bytes.compare(pos, 4, "fmt ") == 0) {
            if (size < 16 || body + 16 > bytes.size())
                return false;
            if (le16(bytes, body) != 1 || le16(bytes, body + 2) != 1 || le16(bytes, body + 14) != 16)
                return false;
            rate = static_cast<int>(le32(bytes, body + 4));
            haveFormat = true;
        } else if (bytes.compare(pos, 4, "data") == 0) {
            if (!haveFormat)
                return false;
            // A writer that streams leaves the size open; take what the file holds.
            const size_t count = (size < bytes.size() - body ? size : bytes.size() - body) / 2;
            samples.resize(count);
            for (size_t i = 0; i < count; ++i)
                samples[i] = static_cast<int16_t>(le16(bytes, body + 2 * i));
            return true;
        }
        pos = body + size + (size & 1);
    }
    return false;
}

} // namespace datagen
