/*
 * Collects numbered and named resources, refuses duplicates as they are added, and writes them as
 * one binary container: a header, a table of fixed-size records, then names and payloads. The
 * entries stay in the order of adding; the build and the listing each sort a copy, so the output
 * does not depend on that order. The encoding chosen at construction decides how texts are stored
 * and how the listing reads them back.
 */
#include "ResLibWriter.h"

#include <algorithm>
#include <cstdio>

#include "plat/LittleEndian.h"
#include "plat/Text.h"

namespace {

// Folds ASCII letters only and ignores the locale, so sorting and duplicate checks give the same
// result on every machine.
std::string fold(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Sorts by type, then numbered entries before named ones, then by id or by folded name. The
// duplicate checks in add and addNamed leave no two entries equal here, so the order is fully
// determined.
bool order(const ResLibWriter::Entry& a, const ResLibWriter::Entry& b) {
    if (a.type != b.type)
        return a.type < b.type;
    if (a.named != b.named)
        return !a.named;
    return a.named ? fold(a.name) < fold(b.name) : a.id < b.id;
}

const char* typeName(uint16_t type) {
    switch (type) {
    case ResLibWriter::Bitmap:
        return "BITMAP";
    case ResLibWriter::String:
        return "STRING";
    case ResLibWriter::Icon:
        return "ICON";
    // Only Cursor gets here, since both add methods refuse types outside Bitmap to Cursor before
    // they use this name.
    default:
        return "CURSOR";
    }
}

// Lets a check set the reason and return false in one statement; a null error pointer just drops
// the reason.
bool refuse(std::string* error, std::string text) {
    if (error)
        *error = std::move(text);
    return false;
}

} // namespace

bool bmpSize(std::string_view bmp, int* width, int* height, int* bitsPerPixel) {
    // 30 bytes is the least that covers the last field read, the 16-bit depth at offset 28. On
    // false the outputs are left untouched.
    if (bmp.size() < 30 || bmp[0] != 'B' || bmp[1] != 'M')
        return false;
    auto s32 = [&](size_t i) { return static_cast<int32_t>(plat::readLe32(bmp.data() + i)); };
    *width = s32(18);
    // A negative height marks a BMP with its top row first, so -64 is reported as 64.
    int32_t h = s32(22);
    *height = h < 0 ? -h : h;
    if (bitsPerPixel)
        *bitsPerPixel = plat::readLe16(bmp.data() + 28);
    return true;
}

bool ResLibWriter::add(Type type, uint32_t id, std::string payload, std::string* error, uint16_t hotX,
                       uint16_t hotY) {
    if (type < Bitmap || type > Cursor)
        return refuse(error, "unknown type");
    if (id > 0xFFFF)
        return refuse(error, "id " + std::to_string(id) + " does not fit in 16 bits");
    // Only numbered entries are compared, and only within the type: BITMAP 1000 and STRING 1000
    // can both exist.
    if (find(type, id))
        return refuse(error, std::string("duplicate ") + typeName(type) + " " + std::to_string(id));
    entries_.push_back({type, false, id, {}, std::move(payload), hotX, hotY});
    return true;
}

bool ResLibWriter::addNamed(Type type, std::string_view name, std::string payload, std::string* error,
                            uint16_t hotX, uint16_t hotY) {
    if (type < Bitmap || type > Cursor)
        return refuse(error, "unknown type");
    if (name.empty() || name.size() > 255)
        return refuse(error, "a name must have 1 to 255 characters");
    // The range 0x21 to 0x7E also keeps out the zero byte, which build uses to end a name.
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7E)
            return refuse(error, "a name must be printable ASCII without blanks");
    // Names that differ only in case count as duplicates, so "Tile" is refused after "TILE". The
    // stored name keeps its own case.
    for (const Entry& e : entries_)
        if (e.type == type && e.named && fold(e.name) == fold(name))
            return refuse(error, std::string("duplicate ") + typeName(type) + " " + std::string(name));
    entries_.push_back({type, true, 0, std::string(name), std::move(payload), hotX, hotY});
    return true;
}

bool ResLibWriter::addText(uint32_t id, std::string_view utf8, std::string* error) {
    std::string payload;
    switch (encoding_) {
    case Utf8:
        payload = std::string(utf8);
        break;
    case Cp950:
        payload = plat::utf8ToCp950(utf8);
        break;
    case Utf16le:
        // The text passes through CP950 first, so a UTF-16 container holds only what that
        // conversion can carry.
        payload = plat::cp950ToUtf16le(plat::utf8ToCp950(utf8));
        break;
    }
    return add(String, id, std::move(payload), error);
}

std::vector<ResLibWriter::Entry> ResLibWriter::sortedEntries() const {
    std::vector<Entry> sorted = entries_;
    std::sort(sorted.begin(), sorted.end(), order);
    return sorted;
}

// The pointer leads into entries_ and is invalid once another entry is added, because the vector
// may move its contents.
const ResLibWriter::Entry* ResLibWriter::find(Type type, uint32_t id) const {
    for (const Entry& e : entries_)
        if (e.type == type && !e.named && e.id == id)
            return &e;
    return nullptr;
}

std::string ResLibWriter::build() const {
    std::vector<Entry> sorted = sortedEntries();
    // The header is 4 + 2 + 2 + 4 + 4 + 16 = 32 bytes, so the table starts right behind it. A
    // change to the header must change this number too.
    const uint32_t tableOffset = 32;
    std::string out;
    out.append("QRL1", 4);
    plat::appendLe16(out, 1);
    plat::appendLe16(out, encoding_);
    plat::appendLe32(out, static_cast<uint32_t>(sorted.size()));
    plat::appendLe32(out, tableOffset);
    out.append(16, '\0');
    size_t table = out.size();
    // The table is reserved as zeros first, so the names and payloads appended later already sit
    // at their final offsets and each record can be filled in afterwards.
    out.append(sorted.size() * 24, '\0');
    for (size_t i = 0; i < sorted.size(); ++i) {
        const Entry& e = sorted[i];
        size_t at = table + i * 24;
        uint32_t nameOffset = 0;
        if (e.named) {
            nameOffset = static_cast<uint32_t>(out.size());
            out += e.name;
            out.push_back('\0');
        }
        // Payloads start at multiples of 4. With a single entry named "ab", the name takes bytes
        // 56 to 58, one zero fills byte 59 and the payload starts at 60.
        while (out.size() % 4)
            out.push_back('\0');
        uint32_t payloadOffset = static_cast<uint32_t>(out.size());
        out += e.payload;
        std::string record;
        plat::appendLe16(record, e.type);
        plat::appendLe16(record, e.named ? 1 : 0);
        plat::appendLe32(record, e.named ? 0 : e.id);
        plat::appendLe32(record, nameOffset);
        plat::appendLe32(record, payloadOffset);
        plat::appendLe32(record, static_cast<uint32_t>(e.payload.size()));
        plat::appendLe16(record, e.hotX);
        plat::appendLe16(record, e.hotY);
        // The fields add up to exactly 24 bytes; any other length would shift everything behind
        // the record and make the stored offsets wrong.
        out.replace(at, 24, record);
    }
    return out;
}

std::vector<std::string> ResLibWriter::listing() const {
    std::vector<std::string> lines;
    for (const Entry& e : sortedEntries()) {
        std::string line = typeName(e.type);
        line += " ";
        line += e.named ? e.name : std::to_string(e.id);
        int w = 0, h = 0, bpp = 0;
        if (e.type == String) {
            // Reverses the conversion done by addText, so the listing is UTF-8 whatever the
            // container holds.
            std::string utf8 = encoding_ == Utf8    ? e.payload
                               : encoding_ == Cp950 ? plat::cp950ToUtf8(e.payload)
                                                    : plat::cp950ToUtf8(plat::utf16leToCp950(e.payload));
            line += " " + utf8;
        } else if (bmpSize(e.payload, &w, &h, &bpp)) {
            char size[48];
            std::snprintf(size, sizeof size, " %dx%d %dbpp", w, h, bpp);
            line += size;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}
