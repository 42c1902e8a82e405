#pragma once
// A FreeType face at one pixel size and style, with its cache of monochrome glyphs.
// Fonts created with the same file, size and style share one face and cache.
// All FreeType calls and cache lookups happen under fontMutex().
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "plat/Font.h"

struct FT_FaceRec_;

namespace plat::detail {

struct Glyph {
    int left = 0; // from the pen position to the first column
    int top = 0;  // from the baseline up to the first row
    int width = 0;
    int height = 0;
    int advance = 0;             // whole pixels
    std::vector<uint8_t> pixels; // width x height, 1 where the glyph is inked
};

struct FaceKey {
    std::string file;
    int index = 0;
    int cellHeight = 0; // > 0: cell height asked for; < 0: character height asked for
    int width = 0;      // average character width asked for, 0 for the face's own
    bool bold = false;
    bool italic = false;
    bool operator==(const FaceKey&) const = default;
};

class FontFace {
public:
    // nullptr when FreeType cannot load the file. Caller holds fontMutex().
    static std::shared_ptr<FontFace> open(const FaceKey& key);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Caller holds fontMutex(); the reference stays valid for the face's life. A
    // character this face lacks is drawn from an installed font that has it.
    const Glyph& glyph(char32_t c);
    // Whether glyph(c) draws c itself (from this face or a fallback), not the
    // empty box of a missing glyph. Blanks and control characters count as drawn.
    bool drawsChar(char32_t c);

    const FaceKey& key() const { return key_; }
    const std::string& family() const { return family_; }
    const FontMetrics& metrics() const { return metrics_; }
    int underlinePosition() const { return underlinePos_; } // rows below the baseline
    int underlineThickness() const { return underlineThickness_; }

private:
    explicit FontFace(const FaceKey& key) : key_(key) {}
    bool load();
    bool hasOwnGlyph(char32_t c) const;
    // The face of the fallback font for c at this face's size and style, or nullptr.
    FontFace* fallbackFor(char32_t c);

    FaceKey key_;
    ::FT_FaceRec_* face_ = nullptr;
    std::string family_;
    FontMetrics metrics_;
    int underlinePos_ = 1;
    int underlineThickness_ = 1;
    std::unordered_map<char32_t, Glyph> glyphs_;
    // Fallback faces by file and index; a null entry is a file that would not load.
    std::unordered_map<std::string, std::shared_ptr<FontFace>> fallbacks_;
};

std::mutex& fontMutex();

} // namespace plat::detail

namespace plat {

struct Font {
    std::shared_ptr<detail::FontFace> face;
    bool underline = false;
    std::string file;
    int index = 0;
};

} // namespace plat
