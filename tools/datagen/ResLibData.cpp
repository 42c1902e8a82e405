// The resource libraries of the lobby's folder: guild marks, medals, both
// character sets, clothing and the icon library, drawn here from the names and
// lists in data/reslib/ and written as containers.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "BmpEncode.h"
#include "DataGen.h"
#include "ResManifest.h"

namespace {

constexpr uint32_t kKey = 0x00FF00; // the host keys pure green as transparent

// Splits each line into fields, skipping empty lines and those starting with '#'. An empty field
// in the middle is kept, but one after a last separator is not: "a||c" gives three fields and "a|"
// one. Callers therefore check the field count before indexing.
std::vector<std::vector<std::string>> readTable(const std::filesystem::path& file, char separator) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        // The file is opened as binary, so a CRLF line still carries its '\r', which would
        // otherwise end up in the last field.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::stringstream s(line);
        std::string field;
        while (std::getline(s, field, separator))
            fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

// Picks one of ten colours, repeating every ten: 12 gives the same as 2. The unsigned cast keeps a
// negative number from indexing before the table.
uint32_t hue(int n) {
    static const uint32_t colours[] = {0xC03030, 0x3060C0, 0xD0A020, 0x8040A0, 0x20A0A0,
                                       0xD06030, 0x606060, 0xA02060, 0x4080E0, 0x808020};
    return colours[static_cast<unsigned>(n) % 10];
}

// Stores the picture as a 24-bit BMP and turns the writer's error text into an exception, so a
// failed entry stops the step.
void add(ResLibWriter& w, ResLibWriter::Type type, uint32_t id, const Picture& p) {
    std::string error;
    if (!w.add(type, id, encodeBmp24(p), &error))
        throw std::runtime_error(error);
}

void addText(ResLibWriter& w, uint32_t id, const std::string& text) {
    std::string error;
    if (!w.addText(id, text, &error))
        throw std::runtime_error(error);
}

// The check runs before anything is written, so a library with problems leaves no new file; only
// the first problem is reported.
void write(const datagen::Context& ctx, const ResLibWriter& w, const char* kind, const char* name) {
    auto problems = checkKind(w, kind);
    if (!problems.empty())
        throw std::runtime_error(std::string(name) + ": " + problems.front());
    datagen::writeBytes(ctx.run / (std::string(name) + ".qrl"), w.build());
}

// Every measure follows from size, so one drawing serves both sizes: at 16 the margin is 2 and the
// upper block 12 x 10, with a circle rounding off its foot. Index 0 is grey instead of taking a
// hue.
Picture guildMark(int size, int index) {
    Picture p(size, size, kKey);
    int m = size / 8;
    p.fillRect(m, m, size - 2 * m, size - 3 * m, index == 0 ? 0x909090 : hue(index));
    p.fillCircle(size / 2, size - 2 * m - 1, size / 2 - m, index == 0 ? 0x909090 : hue(index));
    p.fillCircle(size / 2, size / 2, size / 6, 0xF0F0F0);
    return p;
}

// Each guild gets a 16-dot mark at 1000 + g and a 32-dot one at 11000 + g, with its name as text
// at 1000 + g. Guild 5 has bitmaps 1005 and 11005.
void guilds(const datagen::Context& ctx) {
    ResLibWriter w;
    for (const auto& row : readTable(ctx.source / "reslib" / "guilds.txt", '\t')) {
        if (row.size() < 2)
            throw std::runtime_error("guilds.txt: a line needs an index and a name");
        int g = std::atoi(row[0].c_str());
        add(w, ResLibWriter::Bitmap, 1000 + g, guildMark(16, g));
        add(w, ResLibWriter::Bitmap, 11000 + g, guildMark(32, g));
        addText(w, 1000 + g, row[1]);
    }
    write(ctx, w, "guild", "di16Guild");
}

// A medal on its ribbon: the ribbon in the medal's colour, the disc in gold,
// silver or bronze by the medal's tier, a star on it, and a glint that sweeps
// across the disc over the frames (frame 0 rests).
void medalFrame(Picture& p, int x0, int w, int h, int medal, int frame, int frames) {
    static const uint32_t metals[] = {0xE0B030, 0xC8CCD4, 0xC07838};
    const uint32_t metal = metals[static_cast<unsigned>(medal) % 3];
    const uint32_t ribbon = hue(medal);
    // The radius is 7/20 of the shorter side, at least 3, and the centre is placed so that the
    // disc ends on the last row. A 40 x 40 frame gives r = 14 and cy = 25, reaching row 39.
    const int cx = x0 + w / 2, r = std::max(3, std::min(w, h) * 7 / 20), cy = h - r - 1;
    // The two bands start six dots apart and each moves inward one dot every three rows, so they
    // meet at row 9 and then cross. A grey ribbon gets a lighter grey second band instead of
    // near-white.
    for (int y = 0; y < cy; ++y) {
        p.fillRect(x0 + w / 2 - 5 + y / 3, y, 4, 1, ribbon);
        p.fillRect(x0 + w / 2 + 1 - y / 3, y, 4, 1, ribbon == 0x606060 ? 0x909090 : 0xF0F0F0);
    }
    // Drawn from the largest to the smallest, each disc leaves a ring of the one before: a dark
    // rim one dot wide, then two dots of metal.
    p.fillCircle(cx, cy, r, 0x403020);
    p.fillCircle(cx, cy, r - 1, metal);
    p.fillCircle(cx, cy, r - 3, ribbon);
    // A five-pointed star in the middle, one dot wide per ray.
    for (int k = 0; k < 5; ++k) {
        // The first ray points straight up, since y grows downwards, and the others follow at 72
        // degree steps.
        const double a = -1.5707963 + k * 1.2566371;
        // Half-dot steps keep rounding from leaving gaps in a slanting ray.
        for (double d = 0; d <= r - 3; d += 0.5)
            p.set(cx + static_cast<int>(std::lround(d * std::cos(a))),
                  cy + static_cast<int>(std::lround(d * std::sin(a))), 0xFFF6D8);
    }
    // Past this point there are at least two frames, so the division by frames - 1 below is never
    // by zero.
    if (frame == 0 || frames < 2)
        return;
    // Moves from near the left edge to r on the last frame. With r = 14 and 5 frames, frames 1 to
    // 4 give -7, 0, 7 and 14.
    const int sweep = -r + 2 * r * frame / (frames - 1);
    for (int y = -r; y <= r; ++y)
        for (int dx = 0; dx < 2; ++dx) {
            // Taking off y / 2 slants the glint, and the test below keeps it inside the dark rim.
            const int x = sweep + dx - y / 2;
            if (x * x + y * y < (r - 1) * (r - 1))
                p.set(cx + x, cy + y, 0xFFFFFF);
        }
}

// The description gives both the frame size and the animation, and is also stored unchanged as
// text at 21000 + m. The picture and the name share 1000 + m.
void medals(const datagen::Context& ctx) {
    ResLibWriter w;
    for (const auto& row : readTable(ctx.source / "reslib" / "medals.txt", '|')) {
        if (row.size() < 3)
            throw std::runtime_error("medals.txt: a line needs an index, a name and a description");
        int m = std::atoi(row[0].c_str());
        const std::string& desc = row[2];
        int frameW = std::atoi(desc.c_str());
        // Without a comma, find gives npos and npos + 1 wraps to 0, so the height is read from the
        // same number as the width.
        int frameH = std::atoi(desc.substr(desc.find(',') + 1).c_str());
        int frames = 1;
        if (size_t brace = desc.find('{'); brace != std::string::npos) {
            // Skips the first word after the brace, then reads pairs of frame number and delay
            // until something is not a number. The count is the highest frame number plus one: "0
            // 500 1 80 2 80" gives 3.
            std::stringstream pairs(desc.substr(desc.find(' ', brace) + 1));
            int frame = 0, delay = 0;
            while (pairs >> frame >> delay)
                frames = std::max(frames, frame + 1);
        }
        // The frames lie side by side in one bitmap, so three frames of width 40 make it 120 wide.
        Picture p(frameW * frames, frameH, kKey);
        for (int f = 0; f < frames; ++f)
            medalFrame(p, f * frameW, frameW, frameH, m, f, frames);
        add(w, ResLibWriter::Bitmap, 1000 + m, p);
        addText(w, 1000 + m, row[1]);
        addText(w, 21000 + m, desc);
    }
    write(ctx, w, "medal", "di16Medal");
}

// The two sets differ only in skin and mouth colour. Variant 0 wears grey; the others take a hue
// shifted by the character's index, so the same variant differs between neighbouring characters.
Picture character(int index, int variant, bool secondSet) {
    Picture p(64, 80, kKey);
    uint32_t skin = secondSet ? 0xE8C0A0 : 0xF0D0B0;
    uint32_t cloth = variant == 0 ? 0x707070 : hue(variant + index);
    p.fillRect(12, 48, 40, 32, cloth);
    p.fillCircle(32, 28, 20, skin);
    // Drawn after the head so that it covers the top of the circle.
    p.fillRect(12, 8, 40, 10, hue(index));
    p.fillCircle(25, 28, 3, 0x202020);
    p.fillCircle(39, 28, 3, 0x202020);
    p.fillRect(26, 38, 12, 3, secondSet ? 0x2020A0 : 0xA02020);
    return p;
}

void characters(const datagen::Context& ctx) {
    auto rows = readTable(ctx.source / "reslib" / "characters.txt", '|');
    // Both libraries come from the same rows and use the same ids, so an id found in one names the
    // same character and variant in the other.
    for (bool second : {false, true}) {
        ResLibWriter w;
        for (const auto& row : rows) {
            if (row.size() < 2)
                throw std::runtime_error("characters.txt: a line needs an index and its variants");
            int c = std::atoi(row[0].c_str());
            std::stringstream variants(row[1]);
            std::string v;
            // Character 3 in variant 2 gets id 10302. Variants must stay below 100, or they run
            // into the next character's ids.
            while (std::getline(variants, v, ','))
                add(w, ResLibWriter::Bitmap, 10000 + 100 * c + std::atoi(v.c_str()),
                    character(c, std::atoi(v.c_str()), second));
        }
        write(ctx, w, "char", second ? "MjCharM" : "MjChar");
    }
}

void clothing(const datagen::Context& ctx) {
    ResLibWriter w;
    for (const auto& row : readTable(ctx.source / "reslib" / "clothing.txt", '|')) {
        if (row.size() < 3)
            throw std::runtime_error("clothing.txt: a line needs an index, a variant and a name");
        int i = std::atoi(row[0].c_str()), v = std::atoi(row[1].c_str());
        Picture p(48, 48, kKey);
        // The factor 3 sets neighbouring items apart in colour: item 2 in variant 1 takes hue 7.
        p.fillRect(8, 10, 32, 34, hue(v + 3 * i));
        p.fillRect(4, 10, 40, 8, hue(v + 3 * i));
        // Painting in the key colour cuts the neck opening out of the cloth, so it must come last.
        p.fillRect(20, 10, 8, 10, kKey);
        add(w, ResLibWriter::Bitmap, 10000 + 100 * i + v, p);
        addText(w, 10000 + 100 * i + v, row[2]);
    }
    write(ctx, w, "cloth", "MjClothM");
}

// Each picture is stored by name as a bitmap and as an icon, and again as a bitmap by number, with
// the name as text under that number. Numbers count from 1 in file order, so a line inserted in
// the middle of icons.txt shifts the ones after it.
void icons(const datagen::Context& ctx) {
    ResLibWriter w;
    int id = 1;
    for (const auto& row : readTable(ctx.source / "reslib" / "icons.txt", '|')) {
        if (row.size() < 2)
            throw std::runtime_error("icons.txt: a line needs a name and a colour");
        // The colour is read as hexadecimal RRGGBB.
        uint32_t colour = static_cast<uint32_t>(std::strtoul(row[1].c_str(), nullptr, 16));
        Picture p(32, 32, kKey);
        p.fillCircle(16, 16, 14, colour);
        p.fillCircle(16, 16, 6, 0xF8F8F8);
        std::string error;
        if (!w.addNamed(ResLibWriter::Bitmap, row[0], encodeBmp24(p), &error) ||
            !w.addNamed(ResLibWriter::Icon, row[0], encodeBmp24(p), &error))
            throw std::runtime_error(error);
        add(w, ResLibWriter::Bitmap, id, p);
        addText(w, id, row[0]);
        ++id;
    }
    write(ctx, w, "file", "QorIcon");
}

// The mark is written after the libraries, so an exception in one of them ends the step before
// this run marks the folder.
void resourceLibraries(const datagen::Context& ctx) {
    guilds(ctx);
    medals(ctx);
    characters(ctx);
    clothing(ctx);
    icons(ctx);
    // Marks the lobby's folder, where the broker looks for its libraries.
    datagen::writeBytes(ctx.run / "QorLobby.mark", "");
    std::filesystem::create_directories(ctx.run / "imgtmp");
    // Replaces the whole mode, so only the owner keeps access, even when the folder was already
    // there with wider permissions.
    std::filesystem::permissions(ctx.run / "imgtmp", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
}
DATAGEN_STEP(reslib, resourceLibraries);

} // namespace
