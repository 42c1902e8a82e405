#include "CreateGameData.h"

#include <algorithm>
#include <cstring>

#include "plat/LittleEndian.h"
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
    return static_cast<int32_t>(plat::readLe32(m_bytes.data() + offset));
}

void CreateGameData::WriteInt(size_t offset, int32_t value) {
    plat::writeLe32(m_bytes.data() + offset, static_cast<uint32_t>(value));
}
