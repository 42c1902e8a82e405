/*
 * Reads a text manifest line by line into a ResLibWriter, loading each picture it names from below
 * the manifest's folder, and stops at the first bad line with its number in the error. A second,
 * separate step checks a filled writer against the numbering rules of a kind of library and
 * collects every problem instead of stopping. The encoding has to be settled before the first
 * entry, because setting it replaces the writer.
 */
#include "ResManifest.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "plat/Text.h"

namespace {

// An empty file counts as read, with an empty result; a file that does not open sets *ok to false.
std::string readAll(const std::string& path, bool* ok) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    *ok = static_cast<bool>(in) || in.eof();
    return s.str();
}

bool isNumber(std::string_view token) {
    // Nine digits at most keeps the value within 32 bits for std::stoul. A longer run of digits is
    // not a number here, so as a picture's key it is taken as a name.
    if (token.empty() || token.size() > 9)
        return false;
    for (char c : token)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A file below the manifest's folder: no absolute path, no "..".
std::optional<std::string> underBase(const std::string& baseDir, const std::string& relative) {
    // The parts are compared whole, so "a..b.bmp" is allowed while "../b.bmp" is not. A backslash
    // is refused because it separates folders on some platforms only.
    std::filesystem::path p(relative);
    if (p.is_absolute() || relative.find('\\') != std::string::npos)
        return std::nullopt;
    for (const auto& part : p)
        if (part == "..")
            return std::nullopt;
    return (std::filesystem::path(baseDir) / p).string();
}

// The frame width of a medal description "W,H,x,y {...}"; 0 when W <= 0 or absent.
int frameWidth(const std::string& desc) {
    // atoi stops at the first comma, so "64,64,0,0 {...}" gives 64, and text without a leading
    // number gives 0.
    return std::atoi(desc.c_str()) > 0 ? std::atoi(desc.c_str()) : 0;
}

// Brings a stored text back to UTF-8, so the checks on descriptions need not care about the
// container's encoding.
std::string stringUtf8(const ResLibWriter& w, const ResLibWriter::Entry& e) {
    if (w.encoding() == ResLibWriter::Utf8)
        return e.payload;
    if (w.encoding() == ResLibWriter::Cp950)
        return plat::cp950ToUtf8(e.payload);
    return plat::cp950ToUtf8(plat::utf16leToCp950(e.payload));
}

} // namespace

std::optional<ResManifest> parseManifest(std::string_view text, const std::string& baseDir,
                                         std::string* error) {
    ResManifest manifest;
    bool anyEntry = false;
    int number = 0;
    size_t pos = 0;
    auto bad = [&](const std::string& why) {
        if (error)
            *error = "line " + std::to_string(number) + ": " + why;
        return std::nullopt;
    };
    // "<=" also visits the empty piece behind a final line break, which is skipped as blank. A
    // last line without a break sets pos to size + 1 and so ends the loop.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line(text.substr(pos, end - pos));
        pos = end + 1;
        // Blank and comment lines are counted too, so the number in an error matches what an
        // editor shows.
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream in(line);
        std::string word;
        if (!(in >> word) || word.rfind("//", 0) == 0)
            continue;
        if (word == "ENCODING") {
            std::string name;
            in >> name;
            // Each ENCODING line puts a new, empty writer in place, which would lose the entries
            // added so far.
            if (anyEntry)
                return bad("ENCODING must come before the entries");
            if (name == "UTF-8")
                manifest.writer = ResLibWriter(ResLibWriter::Utf8);
            else if (name == "UTF-16LE")
                manifest.writer = ResLibWriter(ResLibWriter::Utf16le);
            else if (name == "CP950")
                manifest.writer = ResLibWriter(ResLibWriter::Cp950);
            else
                return bad("unknown encoding " + name);
            continue;
        }
        if (word == "KIND") {
            in >> manifest.kind;
            if (manifest.kind != "guild" && manifest.kind != "medal" && manifest.kind != "char" &&
                manifest.kind != "cloth" && manifest.kind != "file")
                return bad("unknown kind " + manifest.kind);
            continue;
        }
        std::string key;
        if (!(in >> key))
            return bad("missing id");
        std::string why;
        anyEntry = true;
        if (word == "STRING") {
            if (!isNumber(key))
                return bad("a STRING needs a numeric id");
            // The text runs from the first quote to the last one on the line, so quotes inside it
            // work even without a backslash.
            size_t open = line.find('"');
            size_t close = line.rfind('"');
            if (open == std::string::npos || close == open)
                return bad("a STRING needs its text in double quotes");
            std::string value;
            for (size_t i = open + 1; i < close; ++i) {
                // A backslash is dropped only before a quote or another backslash: a\"b gives a"b,
                // while a\nb keeps its backslash. The bound on i + 1 keeps a backslash at the very
                // end from taking in the closing quote.
                if (line[i] == '\\' && i + 1 < close && (line[i + 1] == '"' || line[i + 1] == '\\'))
                    ++i;
                value.push_back(line[i]);
            }
            if (!manifest.writer.addText(static_cast<uint32_t>(std::stoul(key)), value, &why))
                return bad(why);
            continue;
        }
        ResLibWriter::Type type;
        if (word == "BITMAP")
            type = ResLibWriter::Bitmap;
        else if (word == "ICON")
            type = ResLibWriter::Icon;
        else if (word == "CURSOR")
            type = ResLibWriter::Cursor;
        else
            return bad("unknown entry " + word);
        std::string file;
        if (!(in >> file))
            return bad("missing picture file");
        // The hot spot is optional: numbers left out of a CURSOR line read as 0, and other types
        // keep 0,0.
        int hx = 0, hy = 0;
        if (type == ResLibWriter::Cursor)
            in >> hx >> hy;
        auto path = underBase(baseDir, file);
        if (!path)
            return bad("picture " + file + " is outside the manifest's folder");
        bool ok = false;
        std::string bytes = readAll(*path, &ok);
        int w = 0, h = 0;
        // Icons and cursors have to be BMP files as well, since every picture passes this header
        // check.
        if (!ok || !bmpSize(bytes, &w, &h))
            return bad("cannot read the BMP picture " + file);
        // The key decides the kind of entry: "1000" is added by id and "tile" by name. An id such
        // as 70000 passes isNumber but is then refused by add, and its reason ends up in the
        // error.
        bool added = isNumber(key)
                         ? manifest.writer.add(type, static_cast<uint32_t>(std::stoul(key)), std::move(bytes),
                                               &why, static_cast<uint16_t>(hx), static_cast<uint16_t>(hy))
                         : manifest.writer.addNamed(type, key, std::move(bytes), &why,
                                                    static_cast<uint16_t>(hx), static_cast<uint16_t>(hy));
        if (!added)
            return bad(why);
    }
    return manifest;
}

std::optional<ResManifest> readManifest(const std::string& path, std::string* error) {
    bool ok = false;
    std::string text = readAll(path, &ok);
    if (!ok) {
        if (error)
            *error = "cannot read " + path;
        return std::nullopt;
    }
    // Picture paths are relative to the manifest, not to the working folder: "sub/m.txt" looks
    // below "sub".
    return parseManifest(text, std::filesystem::path(path).parent_path().string(), error);
}

// Works on numbered entries and skips named ones. A kind without a branch here, such as "file",
// gives no problems.
std::vector<std::string> checkKind(const ResLibWriter& w, std::string_view kind) {
    std::vector<std::string> problems;
    auto need = [&](ResLibWriter::Type type, uint32_t id, const char* what) {
        if (!w.find(type, id))
            problems.push_back(std::string("missing ") + what + " " + std::to_string(id));
    };
    auto entries = w.sortedEntries();
    if (kind == "guild") {
        need(ResLibWriter::Bitmap, 1000, "default mark BITMAP");
        need(ResLibWriter::Bitmap, 11000, "default big mark BITMAP");
        need(ResLibWriter::String, 1000, "default name STRING");
        for (const auto& e : entries) {
            // Id 1000 is the default, already checked above. Ids 1001 to 10999 are guilds 1 to
            // 9999, and the big mark lies 10000 higher: name 1001 needs BITMAP 11001.
            if (e.named || e.type != ResLibWriter::String || e.id <= 1000 || e.id > 10999)
                continue;
            if (!w.find(ResLibWriter::Bitmap, e.id + 10000))
                problems.push_back("guild " + std::to_string(e.id - 1000) + " has a name but no big mark");
        }
    } else if (kind == "medal") {
        for (const auto& e : entries) {
            // BITMAP 1000 to 10999 are medals 0 to 9999. The name has the same id as the picture
            // and the description one 20000 higher, so medal 5 uses 1005, 1005 and 21005.
            if (e.named || e.type != ResLibWriter::Bitmap || e.id < 1000 || e.id > 10999)
                continue;
            std::string m = std::to_string(e.id - 1000);
            need(ResLibWriter::String, e.id, "medal name STRING");
            const ResLibWriter::Entry* desc = w.find(ResLibWriter::String, e.id + 20000);
            if (!desc) {
                problems.push_back("medal " + m + " has no description");
                // The checks below all read the description, so there is nothing more to test for
                // this medal.
                continue;
            }
            std::string utf8 = stringUtf8(w, *desc);
            // The limit counts CP950 bytes, not characters: 127 two-byte characters make 254 bytes
            // and fit, 128 do not.
            if (plat::utf8ToCp950(utf8).size() > 255)
                problems.push_back("medal " + m + " has a description over 255 bytes");
            if (utf8.find('#') != std::string::npos)
                problems.push_back("medal " + m + " has a '#' in its description");
            int width = 0, height = 0, frame = frameWidth(utf8);
            // A picture 640 wide with frames of 64 holds ten; 650 leaves 10 over and is reported.
            // Testing frame > 0 first avoids a division by zero.
            if (bmpSize(e.payload, &width, &height) && frame > 0 && width % frame != 0)
                problems.push_back("medal " + m + " is not a whole number of frames wide");
        }
    } else if (kind == "char" || kind == "cloth") {
        int width = -1, height = -1;
        for (const auto& e : entries) {
            if (e.named || e.type != ResLibWriter::Bitmap)
                continue;
            if (e.id < 10000 || e.id > 19999) {
                problems.push_back("BITMAP " + std::to_string(e.id) + " is outside 10000..19999");
                continue;
            }
            // Splits the id into hundreds and the rest: 10203 is index 2, variant 3. As "char" it
            // needs 10200, the same index with variant 0; as "cloth" it needs 10003, the same
            // variant with index 0.
            uint32_t index = (e.id - 10000) / 100, variant = e.id % 100;
            if (kind == "char") {
                if (index == 0)
                    problems.push_back("BITMAP " + std::to_string(e.id) + " has character 0");
                else if (variant != 0 && !w.find(ResLibWriter::Bitmap, 10000 + 100 * index))
                    problems.push_back("character " + std::to_string(index) +
                                       " has variants but no variant 0");
                int pw = 0, ph = 0;
                if (bmpSize(e.payload, &pw, &ph)) {
                    // The entries are sorted, so the lowest id in range with a readable header
                    // sets the size the others must match; -1 means none has been seen yet.
                    if (width < 0) {
                        width = pw;
                        height = ph;
                    } else if (pw != width || ph != height) {
                        problems.push_back("BITMAP " + std::to_string(e.id) +
                                           " differs in size from the first");
                    }
                }
            } else if (index != 0 && !w.find(ResLibWriter::Bitmap, 10000 + variant)) {
                problems.push_back("clothing variant " + std::to_string(variant) + " has no index 0");
            }
        }
    }
    return problems;
}
