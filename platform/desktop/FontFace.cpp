/*
 * Opens a scalable font file through FreeType, derives pixel metrics from the requested cell or
 * character height, and turns characters into cached bitmaps of one byte per pixel. open() runs
 * load() once, and glyph() relies on the size and slant that load() left on the face. A character
 * the face lacks goes through fallbackFor(), which opens another face of the same size and style
 * and keeps it with this one. The functions here do not take fontMutex() themselves.
 */
#include "FontFace.h"

#include "FontMatch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

namespace plat::detail {

namespace {

// A character height of 0 asks for the default size.
constexpr int kDefaultCharHeight = 16;
// Sizes beyond this are refused: one glyph would take megabytes.
constexpr int kMaxPixels = 1024;
// The slant of simulated italics, as a 16.16 shear.
constexpr FT_Fixed kItalicShear = 0x3000;

// Kept for the life of the process: faces may be released from static destructors.
FT_Library library() {
    // Runs once, on first use. A failure is kept too: the message appears once, and later calls
    // return null, which makes load() fail.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            std::fprintf(stderr, "plat: FreeType could not be initialised\n");
            return static_cast<FT_Library>(nullptr);
        }
        return l;
    }();
    return lib;
}

// Rounds a non-negative quotient to the nearest integer, halves up: 7 / 2 gives (14 + 2) / 4 = 4.
// A zero divisor yields 0.
int roundDiv(long long num, long long den) {
    if (den == 0)
        return 0;
    return static_cast<int>((num * 2 + den) / (den * 2));
}

bool isControl(char32_t c) {
    return c < 0x20 || c == 0x7F;
}

bool isBlank(char32_t c) {
    return c == 0x20 || c == 0x3000 || c == 0xA0;
}

} // namespace

// Not recursive, so a holder must not lock it again. Fallback lookups take matchFallbackFile()'s
// own mutex while holding this one; the reverse order could deadlock.
std::mutex& fontMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<FontFace> FontFace::open(const FaceKey& key) {
    // The object is owned before load() runs, so a load that fails halfway still has its FreeType
    // face released by the destructor.
    std::shared_ptr<FontFace> face(new FontFace(key));
    if (!face->load())
        return nullptr;
    return face;
}

FontFace::~FontFace() {
    if (face_)
        FT_Done_Face(face_);
}

bool FontFace::load() {
    FT_Library lib = library();
    if (!lib || key_.cellHeight < -kMaxPixels || key_.cellHeight > kMaxPixels || key_.width > kMaxPixels)
        return false;
    if (FT_New_Face(lib, key_.file.c_str(), key_.index, &face_) != 0) {
        face_ = nullptr;
        return false;
    }
    if (!FT_IS_SCALABLE(face_)) {
        FT_Done_Face(face_);
        face_ = nullptr;
        return false;
    }
    family_ = face_->family_name ? face_->family_name : "";

    // The cell is split into ascent and descent as the face's Windows metrics do.
    long long upem = face_->units_per_EM > 0 ? face_->units_per_EM : 1000;
    // FreeType gives the descender as negative below the baseline. Version 0xFFFF in the test
    // below marks a font without an OS/2 table.
    long long winA = face_->ascender, winD = -face_->descender;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
        os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        winA = os2->usWinAscent;
        winD = os2->usWinDescent;
    }
    // Keeps the divisors below above zero: 1000 units per em are split 800 to 200.
    if (winA + winD <= 0) {
        winA = upem * 4 / 5;
        winD = upem - winA;
    }

    int em = 0;
    if (key_.cellHeight > 0) {
        int cell = key_.cellHeight;
        // With 1000 units per em, ascent 900 and descent 300, a cell of 16 gives an em of 16000 /
        // 1200, rounded to 13, and an ascent of 12. The descent is the remainder, 4, so rounding
        // cannot make the two miss the cell height.
        em = std::max(1, roundDiv(cell * upem, winA + winD));
        metrics_.height = cell;
        metrics_.ascent = roundDiv(cell * winA, winA + winD);
        metrics_.descent = cell - metrics_.ascent;
    } else {
        em = key_.cellHeight < 0 ? -key_.cellHeight : kDefaultCharHeight;
        metrics_.ascent = roundDiv(em * winA, upem);
        metrics_.descent = roundDiv(em * winD, upem);
        metrics_.height = metrics_.ascent + metrics_.descent;
    }
    metrics_.internalLeading = std::max(0, metrics_.height - em);

    // A Ming face's half-width characters are half its em wide.
    int emX = key_.width > 0 ? key_.width * 2 : em;
    if (FT_Set_Pixel_Sizes(face_, static_cast<FT_UInt>(emX), static_cast<FT_UInt>(em)) != 0)
        return false;
    // A point 16 pixels above the baseline moves 16 * 0x3000 / 0x10000 = 3 pixels right; the
    // baseline stays put.
    if (key_.italic) {
        FT_Matrix shear{0x10000, kItalicShear, 0, 0x10000};
        FT_Set_Transform(face_, &shear, nullptr);
    }

    long long avg = upem / 2;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
        os2 && os2->xAvgCharWidth > 0)
        avg = os2->xAvgCharWidth;
    metrics_.aveCharWidth = std::max(1, roundDiv(avg * emX, upem));
    metrics_.maxCharWidth = std::max(metrics_.aveCharWidth, roundDiv(face_->max_advance_width * emX, upem));
    if (key_.bold)
        metrics_.maxCharWidth += 1;

    // The inner max keeps the clamp's upper bound from falling below its lower one when the
    // descent is 0.
    underlinePos_ =
        std::clamp(roundDiv(-face_->underline_position * em, upem), 1, std::max(1, metrics_.descent));
    underlineThickness_ = std::max(1, roundDiv(face_->underline_thickness * em, upem));
    return true;
}

bool FontFace::hasOwnGlyph(char32_t c) const {
    return FT_Get_Char_Index(face_, c) != 0;
}

FontFace* FontFace::fallbackFor(char32_t c) {
    std::optional<FontFile> file = matchFallbackFile(c);
    if (!file || (file->path == key_.file && file->index == key_.index))
        return nullptr;
    std::string id = file->path + "#" + std::to_string(file->index);
    auto it = fallbacks_.find(id);
    if (it == fallbacks_.end()) {
        FaceKey key = key_;
        key.file = file->path;
        key.index = file->index;
        it = fallbacks_.emplace(id, FontFace::open(key)).first;
    }
    FontFace* face = it->second.get();
    return face && face->hasOwnGlyph(c) ? face : nullptr;
}

// Follows the same choices as glyph() without rendering, so the two must change together.
bool FontFace::drawsChar(char32_t c) {
    if (isControl(c) || isBlank(c) || hasOwnGlyph(c))
        return true;
    return fallbackFor(c) != nullptr;
}

const Glyph& FontFace::glyph(char32_t c) {
    auto found = glyphs_.find(c);
    if (found != glyphs_.end())
        return found->second;
    // The entry goes in before rendering, so the early returns below leave an empty glyph cached
    // and the work is not retried. References into an unordered_map survive later insertions.
    Glyph& g = glyphs_[c];
    if (isControl(c))
        return g;

    FT_UInt index = FT_Get_Char_Index(face_, c);
    if (index == 0 && !isBlank(c)) {
        if (FontFace* fallback = fallbackFor(c)) {
            // The recursion ends there, as fallbackFor() returns a face only if it has the
            // character itself.
            g = fallback->glyph(c);
            return g;
        }
    }
    // Embedded bitmaps are the hand-tuned small sizes; a slanted face must use outlines.
    FT_Int32 flags = FT_LOAD_TARGET_MONO | (key_.italic ? FT_LOAD_NO_BITMAP : 0);
    if (FT_Load_Glyph(face_, index, flags) != 0)
        return g;
    FT_GlyphSlot slot = face_->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
        return g;

    // Advances are in 1/64 pixel; adding 32 rounds to nearest, so 544 (8.5 pixels) gives 576 >> 6
    // = 9.
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    const FT_Bitmap& bm = slot->bitmap;
    int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    int extra = key_.bold ? 1 : 0;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    // Bold needs one more column for the smear of the last source column; without it dst[x + 1]
    // would run into the next row.
    g.width = w > 0 ? w + extra : 0;
    g.height = w > 0 ? h : 0;
    g.advance += extra;
    if (w <= 0 || h <= 0)
        return g;
    g.pixels.assign(static_cast<size_t>(g.width) * g.height, 0);
    for (int y = 0; y < h; ++y) {
        const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        uint8_t* dst = g.pixels.data() + static_cast<size_t>(y) * g.width;
        for (int x = 0; x < w; ++x) {
            bool on = false;
            // One-bit rows hold the leftmost pixel in the highest bit; grey pixels count as ink
            // from 128 up.
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                on = (src[x >> 3] >> (7 - (x & 7))) & 1;
            else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
                on = src[x] >= 128;
            else
                on = src[x] != 0;
            if (on) {
                dst[x] = 1;
                // Simulated bold: every inked pixel smears one to the right.
                if (extra)
                    dst[x + 1] = 1;
            }
        }
    }
    return g;
}

} // namespace plat::detail
