// The table's backgrounds in the local data folder: the opening picture of the
// dialog-only modes and one felt table per room zone, 800 x 600, 8-bit, keyed
// (no pixel uses the key, so nothing shows through).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "DataGen.h"
#include "PictureWriter.h"
#include "TileArt.h"

namespace {

constexpr int kW = 800, kH = 600;
// Palette slots: 0 holds the key, 1..48 the felt, 64..79 the wood, 96..99 the title and 100 the
// line. The ranges must not overlap or reach 0, or one ramp would overwrite another or the key.
constexpr int kFeltLevels = 48, kFelt = 1, kWood = 64, kWoodLevels = 16, kTitle = 96, kLine = 100;

// Scales each channel separately, truncating and capping at 255, so factors above 1 are allowed:
// 0x1F7A3C by 1.25 gives 0x26984B.
uint32_t scaled(uint32_t rgb, double f) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        double c = static_cast<double>((rgb >> shift) & 0xFF) * f;
        out |= static_cast<uint32_t>(std::clamp(c, 0.0, 255.0)) << shift;
    }
    return out;
}

// Felt lit from the middle, a wooden rim and a faint line around the play area.
void background(const datagen::Context& ctx, const std::string& file, uint32_t felt, const char32_t* title) {
    datagen::Palette p{};
    p[0] = datagen::kKeyGreen;
    // Dividing by the count less one makes the last level reach the full felt colour.
    for (int i = 0; i < kFeltLevels; ++i)
        p[kFelt + i] = scaled(felt, 0.55 + 0.45 * i / (kFeltLevels - 1));
    for (int i = 0; i < kWoodLevels; ++i)
        p[kWood + i] = scaled(0x7A4A22, 0.6 + 0.5 * i / (kWoodLevels - 1));
    for (int i = 0; i < 4; ++i)
        p[kTitle + i] = scaled(0xF0D080, 0.5 + 0.5 * (i + 1) / 4);
    p[kLine] = scaled(felt, 1.25);
    std::vector<uint8_t> px(static_cast<size_t>(kW) * kH), alpha(px.size(), 255);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Distance to the nearest edge, 0 on the outermost pixels.
            const int rim = std::min(std::min(x, kW - 1 - x), std::min(y, kH - 1 - y));
            uint8_t ink;
            if (rim < 14) {
                // The two waves give -2..14 and the outer two pixels lose 4 more, so the clamp is
                // needed to stay inside the wood's slots.
                int grain = static_cast<int>(6 + 5 * std::sin(y * 0.21 + x * 0.02) + 3 * std::sin(x * 0.7));
                ink =
                    static_cast<uint8_t>(kWood + std::clamp(grain + (rim < 2 ? -4 : 0), 0, kWoodLevels - 1));
            } else {
                double dx = (x - kW / 2.0) / (kW / 2.0), dy = (y - kH / 2.0) / (kH / 2.0);
                // Runs from 1 in the middle down to 0.2, the inner minimum capping the falloff in
                // the corners.
                double light = 1.0 - 0.8 * std::min(1.0, dx * dx * 0.7 + dy * dy);
                // Adds half a level on alternate pixels, a checkerboard that softens the steps
                // between felt levels.
                int level = static_cast<int>(light * (kFeltLevels - 1) + ((x ^ y) & 1) * 0.5);
                ink = static_cast<uint8_t>(kFelt + std::clamp(level, 0, kFeltLevels - 1));
                // The limits on x leave only horizontal strokes, at y 96, 98, 501 and 503.
                const bool line = (rim == 96 || rim == 98) && x > 120 && x < kW - 120;
                if (line)
                    ink = kLine;
            }
            px[static_cast<size_t>(y) * kW + x] = ink;
        }
    if (title) {
        int n = 0;
        while (title[n])
            ++n;
        const int size = 56, step = 62;
        // Spaces the glyphs evenly about the middle: seven of them get x from 214 to 586.
        for (int i = 0; i < n; ++i)
            datagen::MingGlyphs::instance().draw(px, alpha, kW, kH, title[i],
                                                 kW / 2 - (n - 1) * step / 2 + i * step, kH / 2 - 40, size,
                                                 kTitle);
    }
    datagen::writeBytes(ctx.table / "Data" / "ChineseTrad" / file, datagen::bmp8(kW, kH, p, px));
}

void tableBackgrounds(const datagen::Context& ctx) {
    background(ctx, "opening.bmp", 0x1C3C6E, U"台灣十六張麻將");
    const struct {
        const char* file;
        uint32_t felt;
    } zones[] = {
        {"backfree.bmp", 0x1F7A3C},      {"backp.bmp", 0x1C6E52},      {"backguild.bmp", 0x2A5C8A},
        {"backgamble.bmp", 0x7A2430},    {"backgrand.bmp", 0x6A4C1C},  {"backrisestake.bmp", 0x5A2A6E},
        {"backtoken.bmp", 0x2C6A6A},     {"celebrity.bmp", 0x7A5A20},  {"backact.bmp", 0x8A3C1C},
        {"learntogether.bmp", 0x3C7A2A}, {"Fantastic4.bmp", 0x24407A}, {"backrace.bmp", 0x6E1C1C},
    };
    for (const auto& z : zones)
        background(ctx, z.file, z.felt, nullptr);
}
DATAGEN_STEP(tablebackgrounds, tableBackgrounds);

} // namespace
