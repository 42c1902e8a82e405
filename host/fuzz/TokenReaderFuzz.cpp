// Message lines come from the game server: the token readers walk any bytes to the
// line's end, each read kept inside the remaining bytes it is given. The first
// input byte picks the order of reads, the rest is the line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ModuleLog.h"
#include "TokenReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    static const bool quiet = (SetModuleLog([](const char*) {}), true);
    (void)quiet;
    // A copy of exactly the line's bytes and its terminator, so the sanitizer sees any
    // read past them.
    std::vector<char> line(data + 1, data + size);
    line.push_back('\0');
    char* const begin = line.data();
    char* const end = begin + line.size();
    char* cursor = begin;
    unsigned pick = data[0];
    char text[17];
    for (int step = 0; step < 64 && cursor < end; ++step, pick = pick * 5 + 1) {
        const int remaining = static_cast<int>(end - cursor);
        switch (pick % 5) {
        case 0:
            PopInt32(&cursor, remaining);
            break;
        case 1:
            PopString(&cursor, remaining, text, static_cast<int>(sizeof text));
            break;
        case 2:
            PopUint8(&cursor, remaining);
            break;
        case 3:
            PopFloat(&cursor, remaining);
            break;
        default:
            PopInt16(&cursor, remaining);
            break;
        }
        if (cursor < begin || cursor > end)
            std::abort();
    }
    return 0;
}
