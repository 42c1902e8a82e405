// Scenario files are written by hand: any text is parsed or refused with its
// file and line, never misread.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gameserver::Scenario scenario;
    std::string error;
    scenario.parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz", {}, &error);
    return 0;
}
