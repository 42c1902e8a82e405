#pragma once
// Fonts as the system asks for them: a face name, a height in pixels (negative for
// the character height, positive for the cell height), weight, italic, underline.
// Every face resolves to an installed font with Traditional Chinese glyphs, so CP950
// text never draws as empty boxes. Glyphs are rendered without anti-aliasing: text
// pictures are colour-keyed, and grey edges would show as fringes of the key colour.
#include <string>
#include <string_view>

#include "plat/Export.h"

namespace plat {

struct Font;
using HFONT_ = Font*;

constexpr int FW_DONTCARE_ = 0;
constexpr int FW_NORMAL_ = 400;
constexpr int FW_BOLD_ = 700;

// What GetTextMetrics gives: cell height = ascent + descent, in pixels.
struct FontMetrics {
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0; // cell height minus the character height
    int aveCharWidth = 0;
    int maxCharWidth = 0;
};

// face is CP950 text; null or empty asks for the default face. A height of 0 asks
// for the default size; width 0 keeps the face's own proportions, otherwise it is
// the average (half-width) character width. nullptr when no font can be loaded.
PLAT_API Font* createFont(int height, int width, int weight, bool italic, bool underline, const char* face);
// Size in tenths of a point at 96 pixels per inch: height = -(96 * pointTenths / 720).
PLAT_API Font* createPointFont(int pointTenths, const char* face);
// False for a null font.
PLAT_API bool deleteFont(Font* font);

// The file and face index the font was loaded from (tests check which font was chosen).
PLAT_API std::string fontFilePath(const Font* font);
PLAT_API int fontFaceIndex(const Font* font);
// The family name of the loaded face (UTF-8).
PLAT_API std::string fontFamilyName(const Font* font);
PLAT_API FontMetrics fontMetrics(const Font* font);

// Width and height of the first length bytes of CP950 text, as the text is drawn:
// the advances summed, and the cell height. An empty text measures (0, 0).
// False for a null font or text or a negative length.
PLAT_API bool textExtent(const Font* font, const char* text, int length, int* cx, int* cy);

// The characters of CP950 text that the font draws as the empty box of a missing
// glyph, neither from its own face nor from an installed font that has them. Empty
// when every character is drawn.
PLAT_API std::u32string missingGlyphs(const Font* font, const char* text, int length);
PLAT_API std::u32string missingGlyphs(const Font* font, std::u32string_view text);

// The character height createPointFont uses for a size in tenths of a point.
PLAT_API int pointSizeToHeight(int pointTenths);

} // namespace plat
