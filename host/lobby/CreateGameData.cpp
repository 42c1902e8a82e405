#include "CreateGameData.h"

#include <algorithm>
#include <cstring>

#include "plat/Text.h"

bool CreateGameData::Assign(const void* data, size_t size) {
    if (!data || size < kSize)
        return false;
    std::memcpy(m_bytes.data(), data, kSize);
    return true;
}

std::string_view CreateGameData::Text(size_t offset, size_t size) const {
    const char* field = reinterpret_cast<const char*>(m_bytes.data() + offset);
    return std::string_view(field, strnlen(field, size));
}

void CreateGameData::SetText(size_t offset, size_t size, std::string_view text) {
    char* field = reinterpret_cast<char*>(m_bytes.data() + offset);
    std::memset(field, 0, size);
    plat::copyCp950(field, size, text);
}

void CreateGameData::SetBytes(size_t offset, std::string_view bytes) {
    if (offset >= kSize)
        return;
    std::memcpy(m_bytes.data() + offset, bytes.data(), std::min(bytes.size(), kSize - offset));
}

int32_t CreateGameData::ReadInt(size_t offset) const {
    const uint8_t* p = m_bytes.data() + offset;
    uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return static_cast<int32_t>(v);
}

void CreateGameData::WriteInt(size_t offset, int32_t value) {
    auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        m_bytes[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
