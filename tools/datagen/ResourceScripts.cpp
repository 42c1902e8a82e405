// Resource scripts and tables from data/scripts, a mirror of the table's working
// folder: each "*.txt" there is written to the same place in run/table, as CP950
// text, or as UTF-16LE with FF FE when its name ends in "_unicode.txt", with CRLF
// line ends. A character that Big5 cannot hold fails the build with file and line,
// since the host would read it as '?'.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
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

// Each line of `text` without its '\n', in order, with its number from 1.
template <class Each> void forEachLine(const std::string& text, Each each) {
    int number = 1;
    for (size_t start = 0; start < text.size(); ++number) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        each(text.substr(start, end - start), number);
        start = end + 1;
    }
}

// The script as CP950 with CRLF; throws when a line does not survive the conversion.
std::string toCp950(const std::filesystem::path& file, const std::string& utf8) {
    if (utf8.compare(0, 3, "\xEF\xBB\xBF") == 0)
        throw std::runtime_error(file.string() +
                                 ":1: UTF-8 mark at the start (the parser would reject line 1)");
    std::string out;
    forEachLine(utf8, [&](std::string text, int number) {
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        std::string cp950 = plat::utf8ToCp950(text);
        if (plat::cp950ToUtf8(cp950) != text)
            throw std::runtime_error(file.string() + ":" + std::to_string(number) +
                                     ": text Big5 cannot hold");
        out += cp950;
        out += "\r\n";
    });
    return out;
}

// The bytes of a script's text as the host reads it, by the file's name.
std::string encoded(const std::filesystem::path& file, const std::string& utf8) {
    std::string cp950 = toCp950(file, utf8);
    return endsWith(lowered(file.filename().string()), "_unicode.txt")
               ? std::string("\xFF\xFE") + plat::cp950ToUtf16le(cp950)
               : cp950;
}

constexpr const char* kProfileTable = "rc_profile_unicode.txt";

void resourceScripts(const datagen::Context& ctx) {
    const std::filesystem::path root = ctx.source / "scripts";
    for (const auto& file : datagen::scriptFiles(root)) {
        const std::string bytes = file.filename() == kProfileTable
                                      ? encoded(file, datagen::withDialogEntries(file, readText(file)))
                                      : datagen::scriptBytes(file);
        datagen::writeBytes(ctx.table / std::filesystem::relative(file, root), bytes);
    }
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
    return encoded(file, readText(file));
}

std::string withDialogEntries(const std::filesystem::path& profile, const std::string& utf8) {
    static const std::regex mapped(R"(^\s*(\d+)\s+")");
    static const std::regex script(R"(^dlg_(\d+)_.+_unicode\.txt$)");
    std::map<int, std::string> scripts;
    for (const auto& entry : std::filesystem::directory_iterator(profile.parent_path())) {
        const std::string name = entry.path().filename().string();
        std::smatch match;
        if (!entry.is_regular_file() || !std::regex_match(name, match, script))
            continue;
        const int id = std::stoi(match[1]);
        if (auto [it, added] = scripts.emplace(id, name); !added)
            throw std::runtime_error(profile.string() + ": dialog " + std::to_string(id) +
                                     " has two scripts, " + std::min(it->second, name) + " and " +
                                     std::max(it->second, name));
    }
    std::string out;
    bool ended = false;
    forEachLine(utf8, [&](const std::string& line, int) {
        std::string bare = line;
        bare.erase(std::remove_if(bare.begin(), bare.end(), [](unsigned char c) { return c <= ' '; }),
                   bare.end());
        if (!ended && bare == "END") {
            for (const auto& [id, name] : scripts)
                out += "    " + std::to_string(id) + " \"" + name + "\"\n";
            ended = true;
        }
        std::smatch match;
        if (!ended && std::regex_search(line, match, mapped))
            scripts.erase(std::stoi(match[1]));
        out += line + "\n";
    });
    if (!ended)
        throw std::runtime_error(profile.string() + ": no END closes the table");
    return out;
}

} // namespace datagen
