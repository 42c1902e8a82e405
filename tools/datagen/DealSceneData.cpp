// The deal scene's sprites in the data folder: the dice throw of each seat
// position (ids 2500..2503), the three rolling dice, the three resting dice (frame
// n - 1 shows face n) and the wind tile of each seat position (frame 0 the back,
// frame s + 1 the wind of sequence s), each with its UTF-16 script.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "DataGen.h"
#include "PictureWriter.h"
#include "TableLayout.h"
#include "TileArt.h"

namespace {

using datagen::PlaceRect;
using datagen::TilePicture;

constexpr int kDie = 24;         // a die's side in pixels
constexpr int kThrowFrames = 10; // 80 ms each
constexpr int kRollFrames = 6;   // 41 ms each, looped
constexpr int kThrowW = 220, kThrowH = 150;
constexpr int kWindW = 34, kWindH = 46;

// Palette of the dice pictures: the key, the die's body in four shades, its rim,
// the black and the red pips.
enum : uint8_t { kKey = 0, kBody = 1, kRim = 5, kBlack = 6, kRed = 7 };

datagen::Palette dicePalette() {
    datagen::Palette p{};
    p[kKey] = datagen::kKeyGreen;
    p[kBody] = 0xFAFAF4;
    p[kBody + 1] = 0xECECE2;
    p[kBody + 2] = 0xDCDCD0;
    p[kBody + 3] = 0xC8C8BC;
    p[kRim] = 0x8A8A80;
    p[kBlack] = 0x141414;
    p[kRed] = 0xC81E1E;
    return p;
}

std::string utf16(const std::string& ascii) {
    std::string out("\xFF\xFE", 2);
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

std::string animationLine(int id, const PlaceRect& r, int frames, const std::string& file) {
    return "ANIMATION \"\"," + std::to_string(id) + "," + std::to_string(r.x) + "," + std::to_string(r.y) + "," +
           std::to_string(r.w) + "," + std::to_string(r.h) + "," + std::to_string(frames) + ",\"" + file + "\"\r\n";
}

// Pip places of the faces 1..6 on a 3 x 3 grid.
const std::vector<std::pair<int, int>>& pips(int face) {
    static const std::vector<std::pair<int, int>> kPips[7] = {
        {},
        {{1, 1}},
        {{0, 0}, {2, 2}},
        {{0, 0}, {1, 1}, {2, 2}},
        {{0, 0}, {2, 0}, {0, 2}, {2, 2}},
        {{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}},
        {{0, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {2, 2}},
    };
    return kPips[face];
}

// One die showing face (1..6) at (ox, oy) of a w-wide picture, turned by angle
// (radians) about its centre; the one and the four have red pips.
void drawDie(std::vector<uint8_t>& px, int w, int h, int ox, int oy, int face, double angle) {
    const double c = std::cos(angle), s = std::sin(angle), half = kDie / 2.0;
    const int reach = static_cast<int>(std::ceil(half * 1.5));
    for (int y = -reach; y <= reach; ++y)
        for (int x = -reach; x <= reach; ++x) {
            const int X = ox + static_cast<int>(half) + x, Y = oy + static_cast<int>(half) + y;
            if (X < 0 || Y < 0 || X >= w || Y >= h)
                continue;
            // The pixel in the die's own frame.
            const double u = c * x + s * y + half, v = -s * x + c * y + half;
            if (u < 0 || v < 0 || u >= kDie || v >= kDie)
                continue;
            const double edge = std::min(std::min(u, v), std::min(kDie - u, kDie - v));
            // Rounded corners.
            const double cu = std::clamp(u, 4.0, kDie - 4.0), cv = std::clamp(v, 4.0, kDie - 4.0);
            if ((u - cu) * (u - cu) + (v - cv) * (v - cv) > 16.0)
                continue;
            uint8_t ink = edge < 1.2 ? static_cast<uint8_t>(kRim) : static_cast<uint8_t>(kBody + std::min(3, static_cast<int>((u + v) / 14)));
            for (auto [gx, gy] : pips(face)) {
                const double pu = 5.5 + gx * 6.5, pv = 5.5 + gy * 6.5;
                const double r = face == 1 ? 3.6 : 2.3;
                if ((u - pu) * (u - pu) + (v - pv) * (v - pv) <= r * r)
                    ink = face == 1 || face == 4 ? kRed : kBlack;
            }
            px[static_cast<size_t>(Y) * w + X] = ink;
        }
}

struct Strip {
    int w, h, frames;
    std::vector<uint8_t> px;
    uint8_t* frame(int f) { return px.data() + static_cast<size_t>(f) * w * h; }
};

Strip strip(int w, int h, int frames) {
    return {w, h, frames, std::vector<uint8_t>(static_cast<size_t>(w) * h * frames, kKey)};
}

// Alpha of a keyed picture: the key is clear, everything else opaque.
std::vector<uint8_t> keyAlpha(const std::vector<uint8_t>& px) {
    std::vector<uint8_t> alpha(px.size());
    std::transform(px.begin(), px.end(), alpha.begin(), [](uint8_t p) { return p == kKey ? 0 : 255; });
    return alpha;
}

void writeStrip(const datagen::Context& ctx, const std::string& name, const Strip& s, bool withAlpha) {
    const auto folder = ctx.table / "Data" / "Regular";
    const int h = s.h * s.frames;
    datagen::writeBytes(folder / (name + ".bmp"), datagen::bmp8(s.w, h, dicePalette(), s.px));
    if (withAlpha)
        datagen::writeBytes(folder / (name + "a.bmp"), datagen::alphaTwin(s.w, h, keyAlpha(s.px)));
}

// Where the dice come to rest: three in a row a little above the middle.
PlaceRect diePlace(int n) {
    return {400 - 3 * kDie / 2 - 6 + n * (kDie + 6), 262, kDie, kDie};
}

// The throw of each seat position: its rectangle lies between that seat and the
// middle, and the dice fly from the seat's side toward the middle, tumbling.
PlaceRect throwPlace(int position) {
    switch (position) {
    case 0:
        return {400 - kThrowW / 2, 300, kThrowW, kThrowH};
    case 1:
        return {430, 300 - kThrowH / 2 - 20, kThrowW, kThrowH};
    case 2:
        return {400 - kThrowW / 2, 140, kThrowW, kThrowH};
    default:
        return {150, 300 - kThrowH / 2 - 20, kThrowW, kThrowH};
    }
}

void throwDice(const datagen::Context& ctx, std::string& script) {
    // From (fx, fy) to (tx, ty) inside the frame, by seat position.
    const double from[4][2] = {{0.5, 0.95}, {0.95, 0.5}, {0.5, 0.05}, {0.05, 0.5}};
    const double to[4][2] = {{0.5, 0.2}, {0.2, 0.5}, {0.5, 0.8}, {0.8, 0.5}};
    for (int position = 0; position < 4; ++position) {
        Strip s = strip(kThrowW, kThrowH, kThrowFrames);
        for (int f = 0; f < kThrowFrames; ++f) {
            const double t = static_cast<double>(f) / (kThrowFrames - 1);
            const double ease = 1 - (1 - t) * (1 - t);
            for (int n = 0; n < 3; ++n) {
                const double spread = (n - 1) * 30.0;
                const bool vertical = position == 0 || position == 2;
                double x = (from[position][0] + (to[position][0] - from[position][0]) * ease) * kThrowW;
                double y = (from[position][1] + (to[position][1] - from[position][1]) * ease) * kThrowH;
                (vertical ? x : y) += spread * (0.4 + 0.6 * ease);
                const int face = 1 + (f * 2 + n * 3 + position) % 6;
                drawDie(s.px, kThrowW, kThrowH * kThrowFrames, static_cast<int>(x) - kDie / 2,
                        f * kThrowH + std::clamp(static_cast<int>(y) - kDie / 2, 0, kThrowH - kDie - 2), face,
                        (1 - ease) * (2.5 + n) + n * 0.3);
            }
        }
        const std::string name = "throw_dice" + std::to_string(position);
        writeStrip(ctx, name, s, true);
        script += animationLine(2500 + position, throwPlace(position), kThrowFrames, name + ".bmp");
    }
}

void rollingDice(const datagen::Context& ctx, std::string& script) {
    // One strip for all three: a die turning through its faces.
    Strip s = strip(kDie + 12, kDie + 12, kRollFrames);
    for (int f = 0; f < kRollFrames; ++f)
        drawDie(s.px, s.w, s.h * kRollFrames, 6, f * s.h + 6, 1 + (f * 5) % 6, f * 0.52 + 0.3);
    writeStrip(ctx, "dice_rotate", s, false);
    for (int n = 0; n < 3; ++n) {
        PlaceRect r = diePlace(n);
        script += animationLine(-1, {r.x - 6, r.y - 6, s.w, s.h}, kRollFrames, "dice_rotate.bmp");
    }
}

void restingDice(const datagen::Context& ctx, std::string& script) {
    Strip s = strip(kDie, kDie, 6);
    for (int face = 1; face <= 6; ++face)
        drawDie(s.px, kDie, kDie * 6, 0, (face - 1) * kDie, face, 0);
    writeStrip(ctx, "dice", s, false);
    for (int n = 0; n < 3; ++n)
        script += animationLine(-1, diePlace(n), 6, "dice.bmp");
}

// The wind tile of each seat position, lying face up between the seat and the middle.
void windTiles(const datagen::Context& ctx, std::string& script) {
    // The side seats' tiles lie across.
    const PlaceRect places[4] = {{400 - kWindW / 2, 330, kWindW, kWindH},
                                 {480, 300 - kWindW / 2, kWindH, kWindW},
                                 {400 - kWindW / 2, 300 - 80 - kWindH, kWindW, kWindH},
                                 {320 - kWindH, 300 - kWindW / 2, kWindH, kWindW}};
    for (int position = 0; position < 4; ++position) {
        const PlaceRect& r = places[position];
        TilePicture tiles = datagen::tileBack(r.w, r.h);
        for (int wind = 0; wind < 4; ++wind) {
            // GraphicIndex 28..31: east, south, west, north.
            TilePicture face = datagen::tileFace(28 + wind, r.w, r.h, datagen::seatFacing(position), datagen::Pose::Lying);
            tiles.px.insert(tiles.px.end(), face.px.begin(), face.px.end());
            tiles.alpha.insert(tiles.alpha.end(), face.alpha.begin(), face.alpha.end());
            tiles.h += face.h;
        }
        const std::string name = "wind_sequence" + std::to_string(position);
        const auto folder = ctx.table / "Data" / "Regular";
        datagen::writeBytes(folder / (name + ".bmp"), datagen::tileBmp(tiles));
        datagen::writeBytes(folder / (name + "a.bmp"), datagen::tileAlphaBmp(tiles));
        script += animationLine(-1, r, 5, name + ".bmp");
    }
}

void dealScene(const datagen::Context& ctx) {
    const auto folder = ctx.table / "Data" / "Regular";
    std::string throws, rolling, resting, winds;
    throwDice(ctx, throws);
    rollingDice(ctx, rolling);
    restingDice(ctx, resting);
    windTiles(ctx, winds);
    datagen::writeBytes(folder / "throw_dice_unicode.txt", utf16(throws));
    datagen::writeBytes(folder / "dice_rotate_unicode.txt", utf16(rolling));
    datagen::writeBytes(folder / "dice_unicode.txt", utf16(resting));
    datagen::writeBytes(folder / "wind_4_sequence_unicode.txt", utf16(winds));
}
DATAGEN_STEP(dealscene, dealScene);

} // namespace
