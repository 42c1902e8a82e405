// Resource scripts and tables from data/scripts, a mirror of the table's working
// folder: each "*.txt" there is written to the same place in run/table, as CP950
// text, or as UTF-16LE with FF FE when its name ends in "_unicode.txt", with CRLF
// line ends. A character that Big5 cannot hold fails the build with file and line,
// since the host would read it as '?'.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "DataGen.h"
#include "ResourceScripts.h"
#include "plat/Text.h"

namespace {

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The script as CP950 with CRLF; throws when a line does not survive the conversion.
std::string toCp950(const std::filesystem::path& file, const std::string& utf8) {
    if (utf8.compare(0, 3, "\xEF\xBB\xBF") == 0)
        throw std::runtime_error(file.string() +
                                 ":1: UTF-8 mark at the start (the parser would reject line 1)");
    std::string out;
    size_t start = 0;
    int line = 1;
    while (start < utf8.size()) {
        size_t end = utf8.find('\n', start);
        if (end == std::string::npos)
            end = utf8.size();
        std::string text = utf8.substr(start, end - start);
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        std::string cp950 = plat::utf8ToCp950(text);
        if (plat::cp950ToUtf8(cp950) != text)
            throw std::runtime_error(file.string() + ":" + std::to_string(line) + ": text Big5 cannot hold");
        out += cp950;
        out += "\r\n";
        start = end + 1;
        ++line;
    }
    return out;
}

void resourceScripts(const datagen::Context& ctx) {
    const std::filesystem::path root = ctx.source / "scripts";
    for (const auto& file : datagen::scriptFiles(root))
        datagen::writeBytes(ctx.table / std::filesystem::relative(file, root), datagen::scriptBytes(file));
}
DATAGEN_STEP(resourcescripts, resourceScripts);

} // namespace

namespace datagen {

std::vector<std::filesystem::path> scriptFiles(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> files;
    if (!std::filesystem::is_directory(root))
        return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file() && lowered(entry.path().extension().string()) == ".txt")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string scriptBytes(const std::filesystem::path& file) {
    std::string cp950 = toCp950(file, readText(file));
    return endsWith(lowered(file.filename().string()), "_unicode.txt")
               ? std::string("\xFF\xFE") + plat::cp950ToUtf16le(cp950)
               : cp950;
}

} // namespace datagen
