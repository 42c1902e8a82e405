// WAV files come from the sound folders: any bytes are refused with a reason or
// laid out with every sample inside the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "plat/Sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::WaveHeader header;
    if (!plat::readWaveHeader(data, size, header))
        return 0;
    plat::WaveLayout layout;
    auto readAt = [&](uint64_t offset, uint8_t* out, size_t count) {
        if (offset > size || count > size - offset)
            return false;
        std::memcpy(out, data + offset, count);
        return true;
    };
    if (plat::findWaveLayout(header, size, readAt, layout).empty() &&
        (layout.dataOffset > size || layout.header.dataSize > size - layout.dataOffset))
        std::abort();
    return 0;
}
