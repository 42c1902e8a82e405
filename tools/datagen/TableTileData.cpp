// The table scene's tile data in the data folder: a folder per place with its
// layout script, its shared alpha picture and one picture per kind; the other
// seats' standing-hand strips, the wall's level strips, the 84 discard slots, the
// discard prompt and the loading bar. Item i of a place script is kind i (the
// discard slots: kind i + 1); every item of a place has the place's rectangle.
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "DataGen.h"
#include "PictureWriter.h"
#include "TableLayout.h"
#include "TileArt.h"

namespace fs = std::filesystem;

namespace {

using datagen::Facing;
using datagen::PlaceRect;
using datagen::Pose;
using datagen::TilePicture;

// Pictures repeat across places of one size: draw each once.
class PictureCache {
public:
    const std::string& face(int kind, const PlaceRect& r, Facing facing, Pose pose) {
        auto key = std::make_tuple(kind, r.w, r.h, static_cast<int>(facing), static_cast<int>(pose));
        auto it = m_faces.find(key);
        if (it == m_faces.end())
            it =
                m_faces.emplace(key, datagen::tileBmp(datagen::tileFace(kind, r.w, r.h, facing, pose))).first;
        return it->second;
    }
    const std::string& alpha(const PlaceRect& r, Facing facing, Pose pose) {
        auto key = std::make_tuple(-1, r.w, r.h, static_cast<int>(facing), static_cast<int>(pose));
        auto it = m_faces.find(key);
        if (it == m_faces.end())
            it = m_faces.emplace(key, datagen::tileAlphaBmp(datagen::tileFace(1, r.w, r.h, facing, pose)))
                     .first;
        return it->second;
    }

private:
    std::map<std::tuple<int, int, int, int, int>, std::string> m_faces;
};

std::string tileFile(int kind) {
    char name[16];
    std::snprintf(name, sizeof name, "tile%02d.bmp", kind);
    return name;
}

std::string rect(const PlaceRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
           std::to_string(r.h);
}

std::string graphicLine(int id, const PlaceRect& r, const std::string& file) {
    return "GRAPHIC \"\"," + std::to_string(id) + "," + rect(r) + ",\"" + file + "\"\r\n";
}

std::string animationLine(int id, const PlaceRect& r, int frames, const std::string& file) {
    return "ANIMATION \"\"," + std::to_string(id) + "," + rect(r) + "," + std::to_string(frames) + ",\"" +
           file + "\"\r\n";
}

struct Writer {
    const datagen::Context& ctx;
    PictureCache cache;
    fs::path df() const { return ctx.table / "Data" / "Regular"; }

    // A place folder N: N.txt with one GRAPHIC item per kind (from firstKind),
    // Na.bmp and the kind pictures.
    void place(const std::string& name, const PlaceRect& r, int kinds, int firstKind, int id, Facing facing,
               Pose pose, const char* parent = "") {
        const fs::path folder = df() / parent / name;
        std::string script;
        for (int i = 0; i < kinds; ++i) {
            const int kind = firstKind + i;
            script += graphicLine(id, r, tileFile(kind));
            datagen::writeBytes(folder / tileFile(kind), cache.face(kind, r, facing, pose));
        }
        datagen::writeBytes(folder / (name + ".txt"), script);
        datagen::writeBytes(folder / (name + "a.bmp"), cache.alpha(r, facing, pose));
    }

    // One script for a whole row of places, each an ANIMATION item showing its
    // frame of one strip picture (the other seats' standing hands, the wall levels).
    void strip(const std::string& name, const std::vector<PlaceRect>& places, const TilePicture& frame) {
        const fs::path folder = df() / name;
        const int count = static_cast<int>(places.size());
        std::string script;
        for (const PlaceRect& r : places)
            script += animationLine(-1, r, count, name + ".bmp");
        TilePicture strip = datagen::stackFrames(frame, count);
        datagen::writeBytes(folder / (name + ".txt"), script);
        datagen::writeBytes(folder / (name + ".bmp"), datagen::tileBmp(strip));
        datagen::writeBytes(folder / (name + "a.bmp"), datagen::tileAlphaBmp(strip));
    }
};

// The own standing hand: one script per place whose first item is the clickable
// tile button; all places' pictures live in one folder with one alpha.
void ownStandingHand(Writer& w) {
    const PlaceRect shape = datagen::handPlace(0, 0);
    for (int p = 0; p < 17; ++p) {
        const PlaceRect r = datagen::handPlace(0, p);
        const int id = datagen::kPrivateHandIdBase + p;
        std::string script =
            "PUSHBUTTON \"\"," + std::to_string(id) + "," + rect(r) + ",1,\"" + tileFile(0) + "\"\r\n";
        for (int kind = 1; kind <= 42; ++kind)
            script += graphicLine(id, r, tileFile(kind));
        const std::string name = datagen::placeName("myown_", "PrivateHand", p + 1);
        datagen::writeBytes(w.df() / name / (name + ".txt"), script);
    }
    const fs::path folder = w.df() / "myown_PrivateHand";
    for (int kind = 0; kind <= 42; ++kind)
        datagen::writeBytes(folder / tileFile(kind), w.cache.face(kind, shape, Facing::Up, Pose::Standing));
    datagen::writeBytes(folder / "myown_PrivateHanda.bmp", w.cache.alpha(shape, Facing::Up, Pose::Standing));
}

void seatSets(Writer& w, int seat) {
    const datagen::SeatWords& words = datagen::seatWords(seat);
    const Facing facing = datagen::seatFacing(seat);
    if (seat == 0) {
        ownStandingHand(w);
    } else {
        std::vector<PlaceRect> places;
        for (int p = 0; p < 17; ++p)
            places.push_back(datagen::handPlace(seat, p));
        const PlaceRect& r = places[0];
        w.strip(words.privateHand, places,
                seat == 2 ? datagen::tileBack(r.w, r.h) : datagen::tileSide(r.w, r.h, seat == 1));
    }
    for (int p = 0; p < 17; ++p)
        w.place(datagen::placeName(words.laidOpen, "ExposedPrivateHand", p + 1),
                datagen::laidOpenPlace(seat, p), 43, 0, -1, facing, Pose::Lying);
    for (int m = 0; m < 5; ++m) {
        for (int t = 0; t < 3; ++t)
            w.place(datagen::placeName(words.melds, "ExposedSuit", m + 1, t + 1),
                    datagen::meldPlace(seat, m, t), 35, 0, -1, facing, Pose::Lying);
        w.place(datagen::placeName(words.laidOpen, "Exposed4thOfQuadruplet", m + 1),
                datagen::fourthPlace(seat, m), 35, 0, -1, facing, Pose::Lying);
    }
    // Flower places are indexed by the flower slot: slot k shows kind 35 + k.
    for (int k = 0; k < 8; ++k)
        w.place(datagen::placeName(words.laidOpen, "FlowersSuit", k + 1), datagen::flowerPlace(seat, k), 8,
                35, datagen::flowerControlId(seat, k), facing, Pose::Lying);
}

void wall(Writer& w) {
    for (int seat = 0; seat < 4; ++seat)
        for (int z = 0; z < 2; ++z) {
            std::vector<PlaceRect> places;
            for (int i = 0; i < 18; ++i)
                places.push_back(datagen::stockpilePlace(seat, z, i));
            w.strip(std::string(datagen::seatWords(seat).stockpile) + "_z" + std::to_string(z), places,
                    datagen::tileBack(places[0].w, places[0].h));
        }
}

void discards(Writer& w) {
    for (int s = 0; s < 84; ++s) {
        char name[16];
        std::snprintf(name, sizeof name, "discard%02d", s + 1);
        w.place(name, datagen::discardPlace(s), 34, 1, -1, Facing::Up, Pose::Lying, "discard");
    }
}

// The prompt tile of each seat: a strip with the back as frame 0 and the faces
// 1..34 as the frames of their kind, and a frame picture around it.
void prompt(Writer& w) {
    const PlaceRect shape = datagen::promptPlace(0);
    TilePicture strip{shape.w, 0, {}, {}};
    for (int kind = 0; kind <= 34; ++kind) {
        TilePicture face = datagen::tileFace(kind, shape.w, shape.h, Facing::Up, Pose::Lying);
        strip.px.insert(strip.px.end(), face.px.begin(), face.px.end());
        strip.alpha.insert(strip.alpha.end(), face.alpha.begin(), face.alpha.end());
        strip.h += shape.h;
    }
    std::string tiles, frames;
    for (int seat = 0; seat < 4; ++seat) {
        const PlaceRect r = datagen::promptPlace(seat);
        tiles += animationLine(-1, r, 35, "prompt_discard.bmp");
        frames += graphicLine(-1, {r.x - 3, r.y - 3, r.w + 6, r.h + 6}, "prompt_discard_frame.bmp");
    }
    // Unicode scripts are UTF-16LE with the FF FE mark; these hold ASCII only.
    auto utf16 = [](const std::string& ascii) {
        std::string out("\xFF\xFE", 2);
        for (char c : ascii) {
            out += c;
            out += '\0';
        }
        return out;
    };
    datagen::writeBytes(w.df() / "prompt_discard_unicode.txt", utf16(tiles));
    datagen::writeBytes(w.df() / "prompt_discard_frame.txt", frames);
    datagen::writeBytes(w.df() / "prompt_discard.bmp", datagen::tileBmp(strip));
    datagen::writeBytes(w.df() / "prompt_discarda.bmp", datagen::tileAlphaBmp(strip));

    const int fw = shape.w + 6, fh = shape.h + 6;
    std::vector<uint8_t> px(static_cast<size_t>(fw) * fh, 0), alpha(px.size(), 0);
    for (int y = 0; y < fh; ++y)
        for (int x = 0; x < fw; ++x)
            if (x < 3 || y < 3 || x >= fw - 3 || y >= fh - 3) {
                px[static_cast<size_t>(y) * fw + x] = 35; // the last gold level
                alpha[static_cast<size_t>(y) * fw + x] = 255;
            }
    datagen::writeBytes(w.df() / "prompt_discard_frame.bmp",
                        datagen::bmp8(fw, fh, datagen::tilePalette(), px));
    datagen::writeBytes(w.df() / "prompt_discard_framea.bmp", datagen::alphaTwin(fw, fh, alpha));
}

// Nine frames of a bar filling up in eighths; keyed, no alpha picture.
void loadingBar(Writer& w) {
    const int bw = 400, bh = 16, frames = 9;
    datagen::Palette p{};
    p[0] = datagen::kKeyGreen;
    p[1] = 0x202830;
    p[2] = 0xE0B030;
    p[3] = 0xF4E8C0;
    std::vector<uint8_t> px(static_cast<size_t>(bw) * bh * frames, 0);
    for (int f = 0; f < frames; ++f)
        for (int y = 0; y < bh; ++y)
            for (int x = 0; x < bw; ++x) {
                const bool rim = x == 0 || y == 0 || x == bw - 1 || y == bh - 1;
                const bool filled = x < (bw - 2) * f / (frames - 1) + 1;
                px[(static_cast<size_t>(f) * bh + y) * bw + x] = rim ? 3 : filled ? 2 : 1;
            }
    datagen::writeBytes(w.df() / "loadingbar.bmp", datagen::bmp8(bw, bh * frames, p, px));
    datagen::writeBytes(w.df() / "loadingbar.txt",
                        animationLine(-1, {200, 560, bw, bh}, frames, "loadingbar.bmp"));
}

void tableTiles(const datagen::Context& ctx) {
    Writer w{ctx, {}};
    for (int seat = 0; seat < 4; ++seat)
        seatSets(w, seat);
    wall(w);
    discards(w);
    prompt(w);
    loadingBar(w);
}
DATAGEN_STEP(tabletiles, tableTiles);

} // namespace
