// Any bytes as a format text, with argument lists of each kind: checked, then
// refused bare or formatted, never past the buffer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CheckedFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    char out[64];
    FormatChecked(out, sizeof out, "fuzz", text.c_str(), {});
    FormatChecked(out, sizeof out, "fuzz", text.c_str(), {7, "text", 2.5});
    FormatChecked(out, sizeof out, "fuzz", text.c_str(), {"a", "b", -1});
    FormatChecked(out, sizeof out, "fuzz", text.c_str(), {1e300, 'x', static_cast<const char*>(nullptr)});
    return 0;
}
