// The game server's byte stream, fed in pieces the first input byte sizes: every
// line given out is within the host's limit and holds no NUL or LF.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "LineFramer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const size_t piece = 1 + data[0] % 64;
    std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);
    LineFramer framer;
    for (size_t at = 0; at < stream.size(); at += piece)
        framer.feed(stream.substr(at, piece));
    for (const std::string& line : framer.lines())
        if (line.size() > LineFramer::kMaxLineText || line.find('\0') != std::string::npos ||
            line.find('\n') != std::string::npos)
            std::abort();
    return 0;
}
