/*
 * Turns ids into avatar data by arithmetic alone, with no stored state. A player id gives a list
 * of layer ids, a layer id gives a shape, and the shape drives both the script and the bitmap. An
 * id that layer() refuses therefore gets an empty script and a null bitmap, and the frame counts
 * agree everywhere.
 */
#include "AvatarStore.h"

#include <climits>
#include <cstdint>
#include <cstdlib>

namespace murres {

namespace {

constexpr int kIdWrap = 200000;

uint32_t mix(uint32_t v) {
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    return v;
}

} // namespace

std::optional<int> AvatarStore::parseId(const char* idText) {
    if (!idText || !*idText)
        return std::nullopt;
    long long value = 0;
    for (const char* p = idText; *p; ++p) {
        // At most ten digits, so value stays below 10^10 and cannot overflow before the INT_MAX
        // test. Leading zeros pass: "007" gives 7.
        if (*p < '0' || *p > '9' || p - idText >= 10)
            return std::nullopt;
        value = value * 10 + (*p - '0');
    }
    if (value <= 0 || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

int AvatarStore::layerCount(int playerId) {
    return playerId > 0 ? 2 + playerId % 3 : 0;
}

std::string AvatarStore::avatarList(int playerId) {
    if (playerId <= 0)
        return {};
    std::string text = std::to_string(playerId);
    // The wrap bounds the layer ids: player 1000001 counts as 1 here, and 1000001 % 3 is 2, so its
    // list is "1000001 11 12 13 14".
    int base = (playerId % kIdWrap) * 10;
    for (int k = 1; k <= layerCount(playerId); ++k)
        text += " " + std::to_string(base + k);
    return text;
}

std::optional<LayerShape> AvatarStore::layer(int layerId) {
    int k = layerId % 10;
    if (layerId <= 0 || k < 1 || k > 4 || layerId / 10 >= kIdWrap)
        return std::nullopt;
    uint32_t h = mix(static_cast<uint32_t>(layerId));
    LayerShape shape;
    shape.number = k * 10;
    shape.frames = k == 1 ? 1 : 2 + static_cast<int>(h % 3);
    shape.frameWidth = 24 + 4 * static_cast<int>((h >> 4) % 3);
    shape.frameHeight = 32 + 4 * static_cast<int>((h >> 8) % 3);
    shape.x = 88 + 6 * k;
    shape.y = 49 + 8 * k;
    return shape;
}

std::string AvatarStore::script(int layerId) {
    auto shape = layer(layerId);
    if (!shape || shape->frames < 2)
        return {};
    std::string interval = std::to_string(100 + 20 * (layerId % 10));
    std::string text = "0";
    auto step = [&](int frame) { text += "," + interval + "," + std::to_string(frame); };
    for (int f = 1; f < shape->frames; ++f)
        step(f);
    // Starts one below the last frame so that frame is not shown twice in a row. Layer id 12 with
    // 3 frames gives "0,140,1,140,2,140,1,140,0".
    for (int f = shape->frames - 2; f >= 0; --f)
        step(f);
    return text;
}

plat::Bitmap* AvatarStore::picture(int layerId, int which, int frame) {
    auto shape = layer(layerId);
    if (!shape || (which != 0 && which != 1) || frame < -1 || frame >= shape->frames)
        return nullptr;
    const int w = shape->frameWidth, h = shape->frameHeight;
    const int first = frame < 0 ? 0 : frame;
    const int count = frame < 0 ? shape->frames : 1;
    plat::Bitmap* bmp = plat::createBitmap(w * count, h, 24, false);
    if (!bmp)
        return nullptr;
    uint32_t seed = mix(static_cast<uint32_t>(layerId) * 2654435761U);
    const uint8_t red = static_cast<uint8_t>(64 + seed % 160);
    const uint8_t green = static_cast<uint8_t>(64 + (seed >> 8) % 160);
    const uint8_t blue = static_cast<uint8_t>(64 + (seed >> 16) % 160);
    for (int i = 0; i < count; ++i) {
        // Uses the frame's own number, not its place in the strip, so a single frame equals its
        // part of the strip. At width 24 with 4 frames the bars start at 0, 6, 12 and 18.
        const int f = first + i;
        // A bright bar that moves with the frame, so frames differ and can be told apart.
        const int bar = (f * w) / shape->frames;
        for (int y = 0; y < h; ++y) {
            uint8_t* row = bmp->row(y);
            for (int x = 0; x < w; ++x) {
                uint8_t* px = row + 3 * (i * w + x);
                if (which == 1) {
                    bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                    bool ring = x == 1 || y == 1 || x == w - 2 || y == h - 2;
                    uint8_t a = edge ? 0 : ring ? 128 : 255;
                    px[0] = px[1] = px[2] = a;
                } else if (x >= bar && x < bar + 3) {
                    px[0] = px[1] = px[2] = 250;
                } else {
                    // The shading takes off at most 31 and blue is at least 64, so the byte cannot
                    // wrap.
                    px[0] = static_cast<uint8_t>(blue - (y * 32) / h);
                    px[1] = green;
                    px[2] = red;
                }
            }
        }
    }
    return bmp;
}

} // namespace murres
