// The program's own pictures and the player pictures' fallbacks: icon 101 and cursor
// group 111 of Tablehost (its resources, as files in run/table/res), the default face
// "bot_face" and the 31 guild trophies of Data/Regular, keyed 8-bit pictures.
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "BmpEncode.h"
#include "DataGen.h"
#include "PictureWriter.h"
#include "plat/Bitmap.h"
#include "plat/LittleEndian.h"

namespace {

// A 32-bit bottom-up BMP with alpha: what the window takes as its icon or cursor.
std::string bmp32(const Picture& p, const std::vector<uint8_t>& alpha) {
    plat::Bitmap* bitmap = plat::createBitmap(p.width, p.height, 32, false);
    if (!bitmap)
        throw std::runtime_error("no memory for the picture");
    for (int y = 0; y < p.height; ++y) {
        uint8_t* row = bitmap->row(y);
        for (int x = 0; x < p.width; ++x) {
            const size_t i = static_cast<size_t>(y) * p.width + x;
            plat::writeLe32(row + 4 * x, (p.pixels[i] & 0xFFFFFF) | static_cast<uint32_t>(alpha[i]) << 24);
        }
    }
    std::string s = plat::encodeBmp(*bitmap, 0);
    plat::deleteBitmap(bitmap);
    return s;
}

// A drawn picture as an 8-bit BMP of the colours it uses, pure green first.
std::string keyed8(const Picture& p) {
    datagen::Palette palette{};
    std::map<uint32_t, uint8_t> index{{datagen::kKeyGreen, 0}};
    palette[0] = datagen::kKeyGreen;
    std::vector<uint8_t> indices;
    indices.reserve(p.pixels.size());
    for (uint32_t rgb : p.pixels) {
        auto it = index.find(rgb);
        if (it == index.end()) {
            if (index.size() == palette.size())
                throw std::runtime_error("a keyed picture needs more than 256 colours");
            it = index.emplace(rgb, static_cast<uint8_t>(index.size())).first;
            palette[it->second] = rgb;
        }
        indices.push_back(it->second);
    }
    return datagen::bmp8(p.width, p.height, palette, indices);
}

void programResources(const datagen::Context& ctx) {
    // Icon 101: a white tile with a red centre on a rounded green-blue badge.
    Picture icon(32, 32, 0x000000);
    std::vector<uint8_t> iconAlpha(icon.pixels.size(), 0);
    auto opaque = [&](Picture& p, std::vector<uint8_t>& a) {
        for (size_t i = 0; i < p.pixels.size(); ++i)
            a[i] = p.pixels[i] ? 255 : 0;
    };
    icon.fillCircle(16, 16, 15, 0x206080);
    icon.fillRect(9, 5, 14, 22, 0xF4F0E4);
    icon.fillCircle(16, 16, 4, 0xC02020);
    opaque(icon, iconAlpha);
    datagen::writeBytes(ctx.table / "res" / "icon_101.bmp", bmp32(icon, iconAlpha));

    // Cursor group 111: an arrow with its hot spot at the top-left pixel.
    Picture cursor(32, 32, 0x000000);
    std::vector<uint8_t> cursorAlpha(cursor.pixels.size(), 0);
    for (int y = 0; y < 16; ++y) // the head: a right triangle outlined in black
        for (int x = 0; x <= y * 2 / 3; ++x)
            cursor.set(x, y, x == 0 || x == y * 2 / 3 || y == 15 ? 0x010101 : 0xFFFFFF);
    for (int y = 12; y < 22; ++y) // the stem
        for (int x = 4 + (y - 12) / 3; x <= 6 + (y - 12) / 3; ++x)
            cursor.set(x, y, x == 4 + (y - 12) / 3 || x == 6 + (y - 12) / 3 || y == 21 ? 0x010101 : 0xFFFFFF);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            cursorAlpha[static_cast<size_t>(y) * 32 + x] =
                cursor.pixels[static_cast<size_t>(y) * 32 + x] ? 255 : 0;
    datagen::writeBytes(ctx.table / "res" / "cursor_111.bmp", bmp32(cursor, cursorAlpha));
}
DATAGEN_STEP(program_resources, programResources);

// The face a player without a character picture shows.
Picture defaultFace() {
    Picture p(64, 80, datagen::kKeyGreen);
    p.fillRect(12, 48, 40, 32, 0x607080);
    p.fillCircle(32, 28, 20, 0xD8D0C8);
    p.fillCircle(25, 26, 3, 0x303030);
    p.fillCircle(39, 26, 3, 0x303030);
    p.fillRect(26, 38, 12, 3, 0x505050);
    return p;
}

// A trophy cup: gold for the contest seasons, silver for the league ranks, bronze
// for the last place, with a band that tells the numbers apart.
Picture trophy(uint32_t metal, int number) {
    Picture p(32, 32, datagen::kKeyGreen);
    p.fillCircle(16, 11, 10, metal);
    p.fillRect(6, 2, 21, 9, metal);
    p.fillRect(14, 20, 5, 6, metal);
    p.fillRect(9, 26, 15, 4, 0x604020);
    for (int i = 0; i < 5; ++i)
        if (number & (1 << i))
            p.fillRect(7 + 4 * i, 5, 3, 3, 0x2040A0);
    return p;
}

void playerPictures(const datagen::Context& ctx) {
    const auto folder = ctx.table / "Data" / "Regular";
    datagen::writeBytes(folder / "bot_face.bmp", keyed8(defaultFace()));
    char name[16];
    for (int n = 1; n <= 20; ++n) {
        std::snprintf(name, sizeof name, "A%02d_01.bmp", n);
        datagen::writeBytes(folder / name, keyed8(trophy(0xE0B030, n)));
    }
    for (int n = 1; n <= 10; ++n) {
        std::snprintf(name, sizeof name, "B%02d_01.bmp", n);
        datagen::writeBytes(folder / name, keyed8(trophy(0xC0C0C8, n)));
    }
    datagen::writeBytes(folder / "last.bmp", keyed8(trophy(0xA06030, 0)));
}
DATAGEN_STEP(player_pictures, playerPictures);

} // namespace
