/*
 * Keeps one list of steps, built on first use so that static registrars in other files can fill it
 * in whatever order they run, and writes files.
 */
#include "DataGen.h"

#include <fstream>
#include <stdexcept>

namespace datagen {

std::vector<Step>& steps() {
    static std::vector<Step> all;
    return all;
}

void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace datagen
