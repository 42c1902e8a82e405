// The table scene's other scripts in the data folder and their pictures: the dice
// thrown at the deal (a throw per seat position, three rolling and three resting
// dice), the wind tiles of the seat draw, the turn arrows, the curtain's trace
// paths, the draw button and the two setting icons. Each picture has its alpha
// twin beside it, except the keyed dice throw. The temper table's texts are
// authored in data/scripts; its icons are drawn here.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "DataGen.h"
#include "PictureWriter.h"
#include "TableLayout.h"
#include "TileArt.h"

namespace fs = std::filesystem;

namespace {

using datagen::Surface;

fs::path Df(const datagen::Context& ctx) {
    return ctx.table / "Data" / "Regular";
}

void WritePicture(const datagen::Context& ctx, const std::string& base, const Surface& s, bool alpha = true) {
    datagen::writeBytes(Df(ctx) / (base + ".bmp"), datagen::bmp8(s.w, s.h, datagen::tilePalette(), s.px));
    if (alpha)
        datagen::writeBytes(Df(ctx) / (base + "a.bmp"), datagen::alphaTwin(s.w, s.h, s.alpha));
}

std::string Rect(int x, int y, int w, int h) {
    return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," + std::to_string(h);
}

// The dice, wind tiles and turn arrows are given from the discard area's middle.
int MidX(int dx) {
    return datagen::kTableMiddleX + dx;
}
int MidY(int dy) {
    return datagen::kTableMiddleY + dy;
}

std::string Animation(int id, int x, int y, int w, int h, int frames, const std::string& file) {
    return "ANIMATION \"\"," + std::to_string(id) + "," + Rect(x, y, w, h) + "," + std::to_string(frames) +
           ",\"" + file + "\"\r\n";
}

// Unicode scripts are UTF-16LE with the FF FE mark; these hold ASCII only.
std::string Utf16(const std::string& ascii) {
    std::string out("\xFF\xFE", 2);
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

// The pips of die face n (1..6) in a cell of size s at (x, y).
void DieFace(Surface& c, int x, int y, int s, int n) {
    c.fill(x + 1, y + 1, s - 2, s - 2, datagen::Paper);
    c.frame(x, y, s, s, datagen::Edge);
    static const double pips[6][6][2] = {
        {{0.5, 0.5}},
        {{0.28, 0.28}, {0.72, 0.72}},
        {{0.25, 0.25}, {0.5, 0.5}, {0.75, 0.75}},
        {{0.28, 0.28}, {0.72, 0.28}, {0.28, 0.72}, {0.72, 0.72}},
        {{0.26, 0.26}, {0.74, 0.26}, {0.5, 0.5}, {0.26, 0.74}, {0.74, 0.74}},
        {{0.3, 0.24}, {0.7, 0.24}, {0.3, 0.5}, {0.7, 0.5}, {0.3, 0.76}, {0.7, 0.76}},
    };
    const double r = n == 1 ? s * 0.14 : s * 0.09;
    for (int i = 0; i < n; ++i)
        c.disc(x + pips[n - 1][i][0] * s, y + pips[n - 1][i][1] * s, r,
               n == 1 || n == 4 ? datagen::full(datagen::Red) : datagen::full(datagen::Black));
}

// A die seen turning: the face squeezed and sheared by the frame's angle.
void TumblingDie(Surface& c, int y0, int s, int frame, int frames) {
    const double a = 2 * std::numbers::pi * frame / frames;
    const double squeeze = 0.55 + 0.45 * std::abs(std::cos(a));
    const int w = std::max(6, static_cast<int>(s * squeeze));
    Surface face(s, s);
    DieFace(face, 0, 0, s, 1 + frame % 6);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < w; ++x) {
            const int from = x * s / w;
            const size_t at = static_cast<size_t>(y) * s + from;
            if (face.alpha[at])
                c.dot((s - w) / 2 + x, y0 + y, face.px[at]);
        }
}

void Dice(const datagen::Context& ctx) {
    const int s = 32;
    Surface resting(s, s * 6);
    for (int n = 1; n <= 6; ++n)
        DieFace(resting, 0, (n - 1) * s, s, n);
    WritePicture(ctx, "dice", resting);
    const int turns = 8;
    Surface rolling(s, s * turns);
    for (int f = 0; f < turns; ++f)
        TumblingDie(rolling, f * s, s, f, turns);
    WritePicture(ctx, "dice_rotate", rolling);
    // The throw: three dice flying out of the thrower's corner, keyed.
    const int tw = 96, th = 64, frames = 12;
    Surface toss(tw, th * frames);
    for (int f = 0; f < frames; ++f)
        for (int d = 0; d < 3; ++d) {
            const double t = static_cast<double>(f) / (frames - 1);
            const int x = static_cast<int>(4 + t * (tw - 30) - d * 6 * (1 - t));
            const int y = f * th + static_cast<int>(th - 24 - std::sin(t * std::numbers::pi) * 30) - d * 4;
            DieFace(toss, std::clamp(x + d * 8, 0, tw - 20), std::clamp(y, f * th, f * th + th - 20), 20,
                    1 + (f + 2 * d) % 6);
        }
    WritePicture(ctx, "throw_dice", toss, false);

    std::string throws, rolls, rests;
    const int at[4][2] = {{-48, 159}, {160, 7}, {-48, -131}, {-250, 7}};
    for (int seat = 0; seat < 4; ++seat)
        throws +=
            Animation(2500 + seat, MidX(at[seat][0]), MidY(at[seat][1]), tw, th, frames, "throw_dice.bmp");
    for (int d = 0; d < 3; ++d) {
        rolls += Animation(-1, MidX(-56 + 40 * d), MidY(23), s, s, turns, "dice_rotate.bmp");
        rests += Animation(-1, MidX(-56 + 40 * d), MidY(23), s, s, 6, "dice.bmp");
    }
    datagen::writeBytes(Df(ctx) / "throw_dice_unicode.txt", Utf16(throws));
    datagen::writeBytes(Df(ctx) / "dice_rotate_unicode.txt", Utf16(rolls));
    datagen::writeBytes(Df(ctx) / "dice_unicode.txt", Utf16(rests));
}

// Frame 0 the back, frames 1..4 east, south, west, north.
void WindTiles(const datagen::Context& ctx) {
    const int w = 30, h = 40;
    Surface strip(w, h * 5);
    const int kinds[5] = {0, 28, 29, 30, 31};
    for (int f = 0; f < 5; ++f) {
        const datagen::TilePicture tile =
            datagen::tileFace(kinds[f], w, h, datagen::Facing::Up, datagen::Pose::Lying);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (tile.alpha[static_cast<size_t>(y) * w + x])
                    strip.dot(x, f * h + y, tile.px[static_cast<size_t>(y) * w + x]);
    }
    WritePicture(ctx, "wind_sequence", strip);
    std::string script;
    const int at[4][2] = {{-15, 119}, {120, 19}, {-15, -81}, {-150, 19}};
    for (const auto& p : at)
        script += Animation(-1, MidX(p[0]), MidY(p[1]), w, h, 5, "wind_sequence.bmp");
    datagen::writeBytes(Df(ctx) / "wind_4_sequence_unicode.txt", Utf16(script));
}

// An arrowhead pointing down, up or left (the successor's arrow is the left one
// drawn mirrored).
Surface Arrow(int w, int h, int direction) {
    Surface c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double u = 0, v = 0; // u along the arrow from its tip, v across
            if (direction == 0) {
                u = h - 1 - y;
                v = std::abs(x - (w - 1) / 2.0) / (w / 2.0);
            } else if (direction == 1) {
                u = y;
                v = std::abs(x - (w - 1) / 2.0) / (w / 2.0);
            } else {
                u = x;
                v = std::abs(y - (h - 1) / 2.0) / (h / 2.0);
            }
            const double length = direction == 2 ? w : h;
            const bool head = u < length * 0.55 && v <= u / (length * 0.55);
            const bool shaft = u >= length * 0.55 && v <= 0.35;
            if (head || shaft)
                c.dot(x, y,
                      v > 0.8 * (head ? u / (length * 0.55) : 0.35) ? static_cast<uint8_t>(datagen::Edge)
                                                                    : datagen::full(datagen::Gold));
        }
    return c;
}

void TurnArrows(const datagen::Context& ctx) {
    WritePicture(ctx, "turn_arrow_down", Arrow(28, 36, 0));
    WritePicture(ctx, "turn_arrow_up", Arrow(28, 36, 1));
    WritePicture(ctx, "turn_arrow_side", Arrow(36, 28, 2));
    const std::string lines =
        "GRAPHIC \"\",-1," + Rect(MidX(-14), MidY(111), 28, 36) + ",\"turn_arrow_down.bmp\"\r\n" +
        "GRAPHIC \"\",-1," + Rect(MidX(190), MidY(25), 36, 28) + ",\"turn_arrow_side.bmp\"\r\n" +
        "GRAPHIC \"\",-1," + Rect(MidX(-14), MidY(-149), 28, 36) + ",\"turn_arrow_up.bmp\"\r\n" +
        "GRAPHIC \"\",-1," + Rect(MidX(-226), MidY(25), 36, 28) + ",\"turn_arrow_side.bmp\"\r\n";
    datagen::writeBytes(Df(ctx) / "turn_arrow.txt", lines);
}

// The curtain's paths: the points its two pictures pass, in order. The drape falls
// from above the screen and slows as it comes to rest over the table, and is drawn
// up again gathering speed; the shorter valance above it arrives first and leaves
// last. The curtain's dialog script starts both pictures at their first points.
void CurtainTraces(const datagen::Context& ctx) {
    auto trace = [&](const char* name, int points, int height, bool down) {
        std::string lines;
        for (int i = 0; i < points; ++i) {
            const double t = static_cast<double>(i) / (points - 1);
            const double shown = down ? 1 - (1 - t) * (1 - t) : 1 - t * t;
            const int y = -static_cast<int>(std::lround(height * (1 - shown)));
            lines += "STATIC \"\",-1,0," + std::to_string(y) + ",1,1\r\n";
        }
        datagen::writeBytes(Df(ctx) / name, lines);
    };
    trace("curtain_primary_trace_down.txt", 19, 600, true);
    trace("curtain_primary_trace_up.txt", 19, 600, false);
    trace("curtain_secondary_trace_down.txt", 10, 96, true);
    trace("curtain_secondary_trace_up.txt", 10, 96, false);
}

// A button face of frames rows: normal, hover, pushed (and disabled).
Surface ButtonRows(int w, int h, int frames, const char32_t* label, datagen::Ink ink) {
    Surface c(w, h * frames);
    for (int f = 0; f < frames; ++f) {
        const int y = f * h;
        c.fill(0, y, w, h, f == 1 ? datagen::BackLight : f == 3 ? datagen::Body : datagen::Back);
        c.frame(0, y, w, h, datagen::Edge);
        c.fill(1, y + 1, w - 2, 1, f == 2 ? datagen::BackDark : datagen::Paper);
        int n = 0;
        while (label[n])
            ++n;
        const int size = std::min(h - 6, (w - 8) / std::max(1, n));
        for (int i = 0; i < n; ++i)
            c.glyph(label[i], w / 2.0 + (i - (n - 1) / 2.0) * size + (f == 2 ? 1 : 0),
                    y + h / 2.0 + (f == 2 ? 1 : 0), size, ink);
    }
    return c;
}

void Buttons(const datagen::Context& ctx) {
    // The draw button shows only when a ready player may draw; it sits right of the own hand,
    // below the own flowers.
    WritePicture(ctx, "active_draw", ButtonRows(64, 28, 4, U"摸牌", datagen::Gold));
    datagen::writeBytes(Df(ctx) / "active_draw.txt", "PUSHBUTTON \"\",2667," + Rect(712, 532, 64, 28) +
                                                         ",4,\"active_draw.bmp\",NOT GS_VISIBLE\r\n");
    WritePicture(ctx, "systemsetting_icon", ButtonRows(32, 32, 3, U"設", datagen::Gold));
    WritePicture(ctx, "option_icon", ButtonRows(32, 32, 3, U"選", datagen::Gold));
    // The setting icon shows from the start; the option icon only when asked for. At a
    // lucky-tile table both move below the lucky-tile dialog, keeping their x: over the
    // right seat's column unless that dialog ends by y 48 (the data checker refuses it).
    datagen::writeBytes(Df(ctx) / "systemsetting_icon_unicode.txt",
                        Utf16("PUSHBUTTON \"\",2609," + Rect(760, 8, 32, 32) +
                              ",3,\"systemsetting_icon.bmp\",GS_VISIBLE\r\n" + "PUSHBUTTON \"\",2610," +
                              Rect(724, 8, 32, 32) + ",3,\"option_icon.bmp\",NOT GS_VISIBLE\r\n"));
}

// One small face per temper, its colour and mouth from the temper's mood.
void TemperIcons(const datagen::Context& ctx) {
    const datagen::Ink moods[8] = {datagen::Gold, datagen::Red,  datagen::Blue, datagen::Green,
                                   datagen::Blue, datagen::Gold, datagen::Red,  datagen::Green};
    for (int t = 0; t < 8; ++t) {
        const int s = 24;
        Surface c(s, s);
        c.disc(s / 2.0, s / 2.0, s / 2.0 - 0.5, datagen::full(moods[t]));
        c.disc(s / 2.0, s / 2.0, s / 2.0 - 2.5, datagen::Paper);
        c.disc(8.5, 9.5, 1.6, datagen::Edge);
        c.disc(15.5, 9.5, 1.6, datagen::Edge);
        const bool smile = t % 2 == 0;
        for (int x = 7; x <= 16; ++x) {
            const double d = (x - 11.5) / 4.5;
            const int y = static_cast<int>(std::lround(16 + (smile ? 2 : -2) * (1 - d * d)));
            c.dot(x, y, datagen::Edge);
        }
        char name[16];
        std::snprintf(name, sizeof name, "temper%02d", t + 1);
        WritePicture(ctx, name, c);
    }
}

void tableScene(const datagen::Context& ctx) {
    Dice(ctx);
    WindTiles(ctx);
    TurnArrows(ctx);
    CurtainTraces(ctx);
    Buttons(ctx);
    TemperIcons(ctx);
}
DATAGEN_STEP(tablescene, tableScene);

} // namespace
