#pragma once
// Finds the font file for a face name through fontconfig. The system's faces are
// Traditional Chinese Ming faces; every name resolves to an installed font with
// Traditional Chinese glyphs, never to a Latin font that would draw empty boxes.
#include <optional>
#include <string>

namespace plat::detail {

struct FontFile {
    std::string path;
    int index = 0;
    std::string family;
};

// face is UTF-8. Results are kept per face name for the life of the process.
std::optional<FontFile> matchFontFile(const std::string& face);

// An installed font that has a glyph for c, for a character the chosen font lacks:
// a Ming family first, then any. Kept per character for the life of the process.
std::optional<FontFile> matchFallbackFile(char32_t c);

} // namespace plat::detail
