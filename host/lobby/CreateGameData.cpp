/*
 * Copies outside bytes into the fixed-size table record; short input is refused whole, while a
 * field write is cut at the record's end.
 */
#include "CreateGameData.h"

#include <algorithm>
#include <cstring>

bool CreateGameData::Assign(const void* data, size_t size) {
    if (!data || size < kSize)
        return false;
    std::memcpy(m_bytes.data(), data, kSize);
    return true;
}

void CreateGameData::SetBytes(size_t offset, std::string_view bytes) {
    if (offset >= kSize)
        return;
    std::memcpy(m_bytes.data() + offset, bytes.data(), std::min(bytes.size(), kSize - offset));
}
