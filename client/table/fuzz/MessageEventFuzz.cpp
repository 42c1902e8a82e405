// Any bytes as received lines, one per line feed, into a fresh table client: the
// dispatcher may drop them, never crash, read out of bounds or throw.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "TableLineDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Kept to the end of the process: the client's object lists are statics that
    // may go before a static driver would.
    static TableLineDriver& driver = *new TableLineDriver;
    driver.Restart();
    driver.Lines(std::string_view(reinterpret_cast<const char*>(data), size));
    driver.Pass();
    if (!driver.Faults().empty())
        std::abort();
    return 0;
}
