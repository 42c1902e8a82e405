#pragma once
// The resource scripts of data/scripts as the host reads them.
#include <filesystem>
#include <string>
#include <vector>

namespace datagen {

// The scripts ("*.txt", any case) below a folder, sorted; none when it is missing.
std::vector<std::filesystem::path> scriptFiles(const std::filesystem::path& root);
// A script's bytes: CP950, or UTF-16LE after FF FE when its name ends in "_unicode.txt",
// with CRLF line ends. Throws with file and line on text Big5 cannot hold.
std::string scriptBytes(const std::filesystem::path& file);

} // namespace datagen
