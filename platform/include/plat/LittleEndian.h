#pragma once
// Little-endian numbers in byte blocks: every file and record the system exchanges
// (pictures, sounds, packages, the lobby's records) stores its numbers this way, at
// offsets that need not be aligned, so every field goes through these.
#include <cstdint>

namespace plat {

inline uint16_t readLe16(const void* at) {
    const auto* p = static_cast<const uint8_t*>(at);
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t readLe32(const void* at) {
    const auto* p = static_cast<const uint8_t*>(at);
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline uint64_t readLe64(const void* at) {
    return static_cast<uint64_t>(readLe32(at)) |
           static_cast<uint64_t>(readLe32(static_cast<const uint8_t*>(at) + 4)) << 32;
}
inline void writeLe16(void* at, uint16_t v) {
    auto* p = static_cast<uint8_t*>(at);
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void writeLe32(void* at, uint32_t v) {
    auto* p = static_cast<uint8_t*>(at);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Appends to a byte container (std::string, std::vector<uint8_t> or <char>).
template <class Bytes> void appendLe16(Bytes& out, uint16_t v) {
    using Byte = typename Bytes::value_type;
    out.push_back(static_cast<Byte>(v & 0xFF));
    out.push_back(static_cast<Byte>(v >> 8));
}
template <class Bytes> void appendLe32(Bytes& out, uint32_t v) {
    using Byte = typename Bytes::value_type;
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<Byte>((v >> (8 * i)) & 0xFF));
}
template <class Bytes> void appendLe64(Bytes& out, uint64_t v) {
    appendLe32(out, static_cast<uint32_t>(v));
    appendLe32(out, static_cast<uint32_t>(v >> 32));
}

} // namespace plat
