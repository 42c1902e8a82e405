// Any bytes as received lines, one per line feed, into a fresh table client, a frame
// drawn after each and a few more at the end so a deal scene the lines started runs
// on: the dispatcher and the scene may drop them, never crash, read out of bounds
// or throw.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "TableLineDriver.h"

namespace {
constexpr int kFramesAfter = 8;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Kept to the end of the process: the client's object lists are statics that
    // may go before a static driver would.
    static TableLineDriver& driver = *new TableLineDriver;
    driver.Restart();
    driver.Lines(std::string_view(reinterpret_cast<const char*>(data), size));
    for (int frame = 0; frame < kFramesAfter; ++frame)
        driver.Pass();
    if (!driver.Faults().empty()) {
        for (const std::string& fault : driver.Faults())
            std::fprintf(stderr, "fault: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
