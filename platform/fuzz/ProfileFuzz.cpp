// Settings files are the player's to edit: any bytes as an INI file read back as
// texts and numbers, and a write into them keeps the file readable.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "plat/Profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/profile_fuzz_" + std::to_string(getpid()) + ".ini";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    char buffer[64];
    // Null names list the sections and the keys.
    for (const char* section : {"System Setting", "Local Setting", "a", static_cast<const char*>(nullptr)})
        for (const char* key : {"BGM", "Tone", "k", static_cast<const char*>(nullptr)}) {
            plat::getPrivateProfileString(section, key, "none", buffer, sizeof buffer, path.c_str());
            plat::getPrivateProfileInt(section, key, 7, path.c_str());
        }
    plat::writePrivateProfileString("System Setting", "BGM", "OFF", path.c_str());
    plat::getPrivateProfileString("System Setting", "BGM", "", buffer, sizeof buffer, path.c_str());
    std::remove(path.c_str());
    return 0;
}
