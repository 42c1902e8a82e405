/*
 * Draws mahjong tiles pixel by pixel as palette indices with a matching alpha and hands them out
 * as TilePicture values. tileFace draws the face upright on a Surface of its own through
 * faceContent, turns it with rotated and blits it onto the tile's body, while tileBack and
 * tileSide need only fills. Later strokes cover earlier ones, so the order of painting counts, and
 * the corners are cut last. Glyphs go through one shared MingGlyphs instance that keeps its
 * FreeType face open from the first use on. tileBmp and tileAlphaBmp turn a finished picture into
 * file bytes.
 */
#include "TileArt.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "plat/Font.h"
#include "plat/Text.h"

namespace datagen {

namespace {

constexpr uint32_t kPaper = 0xF3EEDD;

// Moves each 8-bit channel num/den of the way from a to b, so num == den gives b exactly. The
// channels are signed because the step may go down: 243 toward 26 at 1/4 is 243 + (-217 / 4) = 243
// - 54 = 189.
uint32_t mix(uint32_t a, uint32_t b, int num, int den) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
        out |= static_cast<uint32_t>(ca + (cb - ca) * num / den) << shift;
    }
    return out;
}

Palette makePalette() {
    Palette p{};
    p[Key] = kKeyGreen;
    p[Paper] = kPaper;
    p[PaperShade] = 0xD9D0B6;
    p[Edge] = 0x3C3428;
    p[Back] = 0x1F7A8C;
    p[BackLight] = 0x4AA8BA;
    p[BackDark] = 0x12495A;
    p[Body] = 0xC9BE9F;
    const std::pair<Ink, uint32_t> inks[] = {
        {Black, 0x1A1A1A}, {Red, 0xC41E1E}, {Green, 0x17753A}, {Blue, 0x1E44A0}, {Gold, 0xB07810}};
    // Level 0 holds one quarter of the ink and level 3 all of it, so each ramp fills four entries
    // in a row: Black 16..19, Red 20..23. A new ink must leave room for its four.
    for (auto [ramp, colour] : inks)
        for (int level = 0; level < 4; ++level)
            p[ramp + level] = mix(kPaper, colour, level + 1, 4);
    return p;
}

// The face's top toward facing: Up keeps it, Down turns it half round, Left and
// Right a quarter.
Surface rotated(const Surface& s, Facing facing) {
    if (facing == Facing::Up)
        return s;
    const bool quarter = facing == Facing::Left || facing == Facing::Right;
    // A quarter turn swaps the sides. A 3 x 5 source becomes 5 x 3: for Left its top row lands in
    // the left column, with (0, 0) going to (0, 2); for Right it lands in the right column, with
    // (0, 0) going to (4, 0).
    Surface out(quarter ? s.h : s.w, quarter ? s.w : s.h);
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            int dx = x, dy = y;
            if (facing == Facing::Down) {
                dx = s.w - 1 - x;
                dy = s.h - 1 - y;
            } else if (facing == Facing::Left) {
                dx = y;
                dy = s.w - 1 - x;
            } else {
                dx = s.h - 1 - y;
                dy = x;
            }
            // The target index counts in rows of out.w, which differs from s.w after a quarter
            // turn.
            size_t from = static_cast<size_t>(y) * s.w + x, to = static_cast<size_t>(dy) * out.w + dx;
            out.px[to] = s.px[from];
            out.alpha[to] = s.alpha[from];
        }
    return out;
}

// The order of the characters in these tables is the order of the kinds, since callers index them
// by offset: kind 28 is 東 and kind 35 is 春.
const char32_t kNumerals[] = U"一二三四五六七八九";
const char32_t kWinds[] = U"東南西北";
const char32_t kFlowers[] = U"春夏秋冬梅蘭菊竹";

// n is 1..9. The smaller of the height and width limits sets the size, so both characters fit one
// above the other: a 30 x 40 face gives min(17, 28) = 17.
void characters(Surface& f, int n) {
    int size = std::min(f.h * 44 / 100, f.w * 95 / 100);
    f.glyph(kNumerals[n - 1], f.w / 2.0, f.h * 0.27, size, Blue);
    f.glyph(U'萬', f.w / 2.0, f.h * 0.71, size, Red);
}

// A position as a fraction of the face inside a one-pixel margin, so one pattern serves every tile
// size. Both dots and bamboo place their marks with it.
struct Spot {
    double x, y;
    Ink ink;
};

// n is 1..9 and picks both the pattern and the radius, so the two tables must stay in step.
void dots(Surface& f, int n) {
    static const std::vector<Spot> patterns[9] = {
        {{0.5, 0.5, Red}},
        {{0.5, 0.27, Green}, {0.5, 0.73, Blue}},
        {{0.24, 0.2, Blue}, {0.5, 0.5, Red}, {0.76, 0.8, Green}},
        {{0.28, 0.26, Blue}, {0.72, 0.26, Green}, {0.28, 0.74, Green}, {0.72, 0.74, Blue}},
        {{0.26, 0.22, Blue}, {0.74, 0.22, Green}, {0.5, 0.5, Red}, {0.26, 0.78, Green}, {0.74, 0.78, Blue}},
        {{0.3, 0.19, Green},
         {0.7, 0.19, Green},
         {0.3, 0.5, Red},
         {0.7, 0.5, Red},
         {0.3, 0.81, Red},
         {0.7, 0.81, Red}},
        {{0.2, 0.12, Green},
         {0.5, 0.24, Green},
         {0.8, 0.36, Green},
         {0.3, 0.6, Red},
         {0.7, 0.6, Red},
         {0.3, 0.86, Red},
         {0.7, 0.86, Red}},
        {{0.3, 0.13, Blue},
         {0.7, 0.13, Blue},
         {0.3, 0.38, Blue},
         {0.7, 0.38, Blue},
         {0.3, 0.62, Blue},
         {0.7, 0.62, Blue},
         {0.3, 0.87, Blue},
         {0.7, 0.87, Blue}},
        {{0.2, 0.18, Blue},
         {0.5, 0.18, Blue},
         {0.8, 0.18, Blue},
         {0.2, 0.5, Red},
         {0.5, 0.5, Red},
         {0.8, 0.5, Red},
         {0.2, 0.82, Green},
         {0.5, 0.82, Green},
         {0.8, 0.82, Green}},
    };
    static const double radius[9] = {0.38, 0.22, 0.17, 0.2, 0.17, 0.17, 0.13, 0.13, 0.14};
    // The width sets the radius until the face gets wider than 0.8 of its height; from there the
    // height holds it down.
    double r = std::min(radius[n - 1] * f.w, radius[n - 1] * f.h * 0.8);
    for (const Spot& s : patterns[n - 1]) {
        double cx = 1 + s.x * (f.w - 2), cy = 1 + s.y * (f.h - 2);
        f.disc(cx, cy, r, full(s.ink));
        // Below 3.5 pixels there is no room for a ring and the disc stays plain. Otherwise paper
        // and a core are painted over it, in this order, and the single dot gets a blue core in
        // its red ring.
        if (r >= 3.5) {
            f.disc(cx, cy, r * 0.62, Paper);
            f.disc(cx, cy, r * 0.34, full(n == 1 ? Blue : s.ink));
        }
    }
}

// One bamboo stick: a rod with a joint in the middle and at both ends.
void stick(Surface& f, double cx, double cy, double len, double thick, Ink ink) {
    // The minimum of 2 x 4 pixels keeps two rows of ink between the end joints even on a tiny
    // tile.
    int w = std::max(2, static_cast<int>(std::lround(thick)));
    int h = std::max(4, static_cast<int>(std::lround(len)));
    int x = static_cast<int>(std::lround(cx - w / 2.0)), y = static_cast<int>(std::lround(cy - h / 2.0));
    f.fill(x, y, w, h, full(ink));
    // A lighter column down the middle, taken from the second level of the ink's ramp; a rod two
    // pixels wide has no room for it.
    if (w >= 3)
        f.fill(x + w / 2, y + 1, 1, h - 2, static_cast<uint8_t>(ink + 1));
    // From 4 pixels on, the middle joint sticks out by one pixel on either side: a rod 5 wide gets
    // a joint 7 wide.
    f.fill(x - (w >= 4 ? 1 : 0), y + h / 2, w + (w >= 4 ? 2 : 0), 1, full(ink));
    f.fill(x, y, w, 1, Edge);
    f.fill(x, y + h - 1, w, 1, Edge);
}

void bamboo(Surface& f, int n) {
    struct Layout {
        // Only divides the height into stick lengths. The five keeps 2 although its red stick sits
        // at a third height, because that one stands between the columns and not under another
        // stick.
        int rows;
        std::vector<Spot> sticks;
    };
    static const Layout layouts[9] = {
        {1, {{0.5, 0.5, Green}}},
        {2, {{0.5, 0.27, Blue}, {0.5, 0.73, Green}}},
        {2, {{0.5, 0.27, Blue}, {0.3, 0.73, Green}, {0.7, 0.73, Green}}},
        {2, {{0.3, 0.27, Blue}, {0.7, 0.27, Green}, {0.3, 0.73, Green}, {0.7, 0.73, Blue}}},
        {2,
         {{0.25, 0.27, Green}, {0.75, 0.27, Blue}, {0.5, 0.5, Red}, {0.25, 0.73, Blue}, {0.75, 0.73, Green}}},
        {2,
         {{0.2, 0.27, Green},
          {0.5, 0.27, Green},
          {0.8, 0.27, Green},
          {0.2, 0.73, Blue},
          {0.5, 0.73, Blue},
          {0.8, 0.73, Blue}}},
        {3,
         {{0.5, 0.17, Red},
          {0.2, 0.5, Green},
          {0.5, 0.5, Green},
          {0.8, 0.5, Green},
          {0.2, 0.83, Green},
          {0.5, 0.83, Green},
          {0.8, 0.83, Green}}},
        {2,
         {{0.14, 0.27, Green},
          {0.38, 0.27, Green},
          {0.62, 0.27, Green},
          {0.86, 0.27, Green},
          {0.14, 0.73, Green},
          {0.38, 0.73, Green},
          {0.62, 0.73, Green},
          {0.86, 0.73, Green}}},
        {3,
         {{0.2, 0.17, Red},
          {0.5, 0.17, Blue},
          {0.8, 0.17, Green},
          {0.2, 0.5, Red},
          {0.5, 0.5, Blue},
          {0.8, 0.5, Green},
          {0.2, 0.83, Red},
          {0.5, 0.83, Blue},
          {0.8, 0.83, Green}}},
    };
    const Layout& l = layouts[n - 1];
    if (n == 1) {
        // The one of bamboo: a single tall stick topped with a red leaf.
        stick(f, f.w / 2.0, f.h * 0.56, f.h * 0.72, f.w * 0.26, Green);
        f.disc(f.w / 2.0, f.h * 0.16, std::max(2.0, f.w * 0.16), full(Red));
        return;
    }
    // The factor leaves a gap between rows: at f.h = 38 with 2 rows a stick is 36 * 0.84 / 2 =
    // 15.12 long, while the row centres lie 0.46 * 36 = 16.56 apart.
    double len = (f.h - 2) * 0.84 / l.rows;
    double thick = std::max(2.0, std::min(f.w * 0.16, f.w * 0.8 / 4));
    for (const Spot& s : l.sticks)
        stick(f, 1 + s.x * (f.w - 2), 1 + s.y * (f.h - 2), len, thick, s.ink);
}

// Expects kind 28..34, the tile kind itself and not an offset as in the suits; 34 is what the last
// branch draws.
void honour(Surface& f, int kind) {
    int size = std::min(f.h * 70 / 100, f.w * 95 / 100);
    if (kind <= 31) {
        f.glyph(kWinds[kind - 28], f.w / 2.0, f.h / 2.0, size, Black);
    } else if (kind == 32) {
        f.glyph(U'中', f.w / 2.0, f.h / 2.0, size, Red);
    } else if (kind == 33) {
        f.glyph(U'發', f.w / 2.0, f.h / 2.0, size, Green);
    } else {
        // The blank dragon: an empty blue frame.
        int mx = std::max(2, f.w / 7), my = std::max(2, f.h / 7);
        f.frame(mx, my, f.w - 2 * mx, f.h - 2 * my, full(Blue));
        if (f.w >= 20) {
            f.frame(mx + 1, my + 1, f.w - 2 * mx - 2, f.h - 2 * my - 2, full(Blue));
            // The ring at mx + 2 stays paper, so this lighter line stands apart from the doubled
            // one outside it.
            f.frame(mx + 3, my + 3, f.w - 2 * mx - 6, f.h - 2 * my - 6, static_cast<uint8_t>(Blue + 1));
        }
    }
}

// slot is 0..7, the kind less 35. Slots 0..3 and 4..7 form two groups told apart by their colours.
void flower(Surface& f, int slot) {
    int size = std::min(f.h * 56 / 100, f.w * 85 / 100);
    f.glyph(kFlowers[slot], f.w / 2.0, f.h * 0.58, size, slot < 4 ? Green : Red);
    int small = std::max(8, f.h * 32 / 100);
    // The corner digit starts again at 1 in the second group: slot 5 gives 1 + 5 % 4 = 2. It is
    // painted after the large character and so lies on top where they meet.
    f.glyph(static_cast<char32_t>(U'1' + slot % 4), f.w * 0.2, f.h * 0.16, small, slot < 4 ? Blue : Red);
}

// Needs kind 1..42. Only the first test has a lower bound, so 0 would fall through to dots with n
// = -9 and index before its tables; tileFace turns 0 away to tileBack first.
Surface faceContent(int kind, int fw, int fh) {
    Surface f(fw, fh);
    // The paper must come first: it makes the whole face opaque, and MingGlyphs::draw leaves
    // pixels with alpha 0 alone, so a glyph on a bare Surface would not appear.
    f.fill(0, 0, fw, fh, Paper);
    if (kind >= 1 && kind <= 9)
        characters(f, kind);
    else if (kind <= 18)
        dots(f, kind - 9);
    else if (kind <= 27)
        bamboo(f, kind - 18);
    else if (kind <= 34)
        honour(f, kind);
    else
        flower(f, kind - 35);
    return f;
}

} // namespace

const Palette& tilePalette() {
    static const Palette palette = makePalette();
    return palette;
}

// The lowest band rows show the tile's body and the rest its back: 30 x 40 gives a band of 30 / 7
// = 4 below 36 rows of back.
TilePicture tileBack(int w, int h) {
    Surface t(w, h);
    int band = std::max(3, std::min(w, h) / 7);
    t.fill(0, 0, w, h - band, Back);
    t.fill(1, 1, w - 2, 1, BackLight);
    t.fill(1, 1, 1, h - band - 2, BackLight);
    t.fill(0, h - band, w, band, Body);
    t.fill(0, h - band, w, 1, BackDark);
    t.frame(0, 0, w, h, Edge);
    // Sets three pixels at each corner back to the key with alpha 0, the outline included, so it
    // has to follow the frame.
    t.roundCorners(2);
    return {t.w, t.h, std::move(t.px), std::move(t.alpha)};
}

TilePicture tileSide(int w, int h, bool edgeOnLeft) {
    Surface t(w, h);
    int edge = std::max(3, w / 4), top = std::max(3, h / 8);
    t.fill(0, 0, w, h, Back);
    t.fill(0, 0, w, top, BackLight);
    t.fill(edgeOnLeft ? 0 : w - edge, top, edge, h - top, Body);
    // The dark line lies on the back's side of the body strip: column edge when the strip is on
    // the left, column w - edge - 1 when it is on the right.
    t.fill(edgeOnLeft ? edge : w - edge - 1, top, 1, h - top, BackDark);
    t.frame(0, 0, w, h, Edge);
    t.roundCorners(2);
    return {t.w, t.h, std::move(t.px), std::move(t.alpha)};
}

TilePicture tileFace(int kind, int w, int h, Facing facing, Pose pose) {
    if (kind < 0 || kind > 42)
        throw std::runtime_error("tile kind outside 0..42");
    if (kind == 0)
        return tileBack(w, h);
    Surface t(w, h);
    const int band = std::max(3, std::min(w, h) / 8);
    // Standing tiles show their top edge above the face, lying ones their front
    // edge below it.
    const int faceY = pose == Pose::Standing ? band : 0;
    const int faceH = h - band;
    if (pose == Pose::Standing) {
        t.fill(0, 0, w, band, Back);
        t.fill(0, band - 1, w, 1, BackDark);
    } else {
        t.fill(0, faceH, w, band, Back);
        t.fill(0, faceH, w, 1, Body);
        t.fill(0, h - 2, w, 1, BackDark);
    }
    const bool quarter = facing == Facing::Left || facing == Facing::Right;
    // Two pixels stay free on each side of the content. For a quarter turn it is drawn with its
    // sides swapped so that rotated brings it back to innerW x innerH: a 30 x 40 tile has faceH =
    // 37, draws 33 x 26 and blits 26 x 33.
    const int innerW = w - 4, innerH = faceH - 4;
    Surface content = faceContent(kind, quarter ? innerH : innerW, quarter ? innerW : innerH);
    t.fill(0, faceY, w, faceH, Paper);
    // The content ends at row faceY + faceH - 3, so this shade line directly below it stays
    // visible.
    t.fill(1, faceY + faceH - 2, w - 2, 1, PaperShade);
    t.blit(rotated(content, facing), 2, faceY + 2);
    t.frame(0, 0, w, h, Edge);
    t.roundCorners(2);
    return {t.w, t.h, std::move(t.px), std::move(t.alpha)};
}

// Rows are stored top first, so appending whole frames stacks them downward at an unchanged width.
// A count of 0 gives an empty picture of height 0.
TilePicture stackFrames(const TilePicture& frame, int count) {
    TilePicture out{frame.w, frame.h * count, {}, {}};
    for (int i = 0; i < count; ++i) {
        out.px.insert(out.px.end(), frame.px.begin(), frame.px.end());
        out.alpha.insert(out.alpha.end(), frame.alpha.begin(), frame.alpha.end());
    }
    return out;
}

std::string tileBmp(const TilePicture& picture) {
    return bmp8(picture.w, picture.h, tilePalette(), picture.px);
}

std::string tileAlphaBmp(const TilePicture& picture) {
    return alphaTwin(picture.w, picture.h, picture.alpha);
}

// ramp is the ink's first level, not full(ramp), because draw adds 0..3 to it. The first call also
// opens the font and throws when there is none.
void Surface::glyph(char32_t c, double cx, double cy, int size, Ink ramp) {
    MingGlyphs::instance().draw(px, alpha, w, h, c, static_cast<int>(std::lround(cx)),
                                static_cast<int>(std::lround(cy)), size, ramp);
}

struct MingGlyphs::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

MingGlyphs::MingGlyphs() : m_pImpl(new Impl) {
    // The Ming face the platform resolves for the system's own face name.
    plat::Font* font =
        plat::createFont(-16, 0, plat::FW_NORMAL_, false, false, plat::utf8ToCp950("細明體").c_str());
    // No font leaves the name empty, so the check below covers both that case and a font without a
    // file.
    std::string file = font ? plat::fontFilePath(font) : std::string();
    // One font file can hold several faces; the index picks the right one.
    int index = font ? plat::fontFaceIndex(font) : 0;
    plat::deleteFont(font);
    if (file.empty() || FT_Init_FreeType(&m_pImpl->library) ||
        FT_New_Face(m_pImpl->library, file.c_str(), index, &m_pImpl->face)) {
        // A constructor that throws gets no destructor call, so the library and the Impl must be
        // released here.
        if (m_pImpl->library)
            FT_Done_FreeType(m_pImpl->library);
        delete m_pImpl;
        throw std::runtime_error("no Ming font for the tile faces");
    }
}

MingGlyphs::~MingGlyphs() {
    // The face goes before its library, because FT_Done_FreeType also frees the faces still open
    // in it.
    FT_Done_Face(m_pImpl->face);
    FT_Done_FreeType(m_pImpl->library);
    delete m_pImpl;
}

MingGlyphs& MingGlyphs::instance() {
    // Built on the first call, so a run that draws no glyph needs no font. If the constructor
    // throws, the next call tries again.
    static MingGlyphs glyphs;
    return glyphs;
}

// Loads the outline, thickens it, renders it to 8-bit coverage and turns that into palette levels.
// Although const, it sets the size and overwrites the glyph slot of the shared face, so two calls
// must not overlap.
void MingGlyphs::draw(std::vector<uint8_t>& px, std::vector<uint8_t>& alpha, int w, int h, char32_t c, int cx,
                      int cy, int size, uint8_t inkRamp) const {
    // The thickening is in 1/64 pixel: size 16 gives max(16, 40) = 40, or 0.625 of a pixel. It
    // works on outlines only, which is why embedded bitmaps are refused at loading.
    FT_Face face = m_pImpl->face;
    // The light Ming strokes are thickened so that small faces stay legible.
    if (size < 4 || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) ||
        FT_Load_Char(face, c, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE ||
        FT_Outline_Embolden(&face->glyph->outline, std::max(16, size * 5 / 2)) ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL))
        throw std::runtime_error("cannot render a tile glyph");
    const FT_Bitmap& bm = face->glyph->bitmap;
    const int bw = static_cast<int>(bm.width), bh = static_cast<int>(bm.rows);
    // Centres the rendered bitmap's own box and ignores the glyph's baseline and bearings.
    const int x0 = cx - bw / 2, y0 = cy - bh / 2;
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x) {
            // Rows lie pitch bytes apart, which need not equal the width.
            int v = bm.buffer[y * bm.pitch + x];
            int dx = x0 + x, dy = y0 + y;
            if (v < 48 || dx < 0 || dy < 0 || dx >= w || dy >= h)
                continue;
            size_t at = static_cast<size_t>(dy) * w + dx;
            if (!alpha[at])
                continue;
            // Each level spans 52 steps of coverage: 48..99 gives level 0, 100..151 level 1,
            // 152..203 level 2 and 204..255 the pure ink.
            px[at] = static_cast<uint8_t>(inkRamp + std::min(3, (v - 48) * 4 / 208));
        }
}

} // namespace datagen
