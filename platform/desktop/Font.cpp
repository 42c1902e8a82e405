/*
 * Creates fonts from a face name and measures CP950 text with them. createFont matches the name to
 * a font file and attaches a FontFace, which sharedFace hands to every font with an equal key.
 * Glyph lookups and changes to the shared faces are done under fontMutex. Measuring first decodes
 * the bytes to UTF-32, so a two-byte character counts as one glyph.
 */
#include "plat/Font.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "FontFace.h"
#include "FontMatch.h"
#include "plat/Text.h"

namespace plat {

namespace {

constexpr int kLogPixelsY = 96;

// Faces in use, so fonts of the same file, size and style share a glyph cache.
// Caller holds fontMutex().
std::shared_ptr<detail::FontFace> sharedFace(const detail::FaceKey& key) {
    // Weak pointers: the fonts alone keep a face alive, and entries whose last font was deleted
    // are cleared out on the next call.
    static std::vector<std::weak_ptr<detail::FontFace>> faces;
    std::erase_if(faces, [](const auto& w) { return w.expired(); });
    for (const auto& w : faces)
        if (auto face = w.lock(); face && face->key() == key)
            return face;
    auto face = detail::FontFace::open(key);
    if (face)
        faces.push_back(face);
    return face;
}

} // namespace

Font* createFont(int height, int width, int weight, bool italic, bool underline, const char* face) {
    std::string name = face ? cp950ToUtf8(face) : std::string();
    auto file = detail::matchFontFile(name);
    if (!file)
        return nullptr;
    detail::FaceKey key;
    key.file = file->path;
    key.index = file->index;
    key.cellHeight = height;
    key.width = std::max(0, width);
    // 600 and above select bold, so 500 and 600 get different faces. Underline is left out of the
    // key and kept in the Font, so underlined and plain fonts can share a face.
    key.bold = weight >= 600;
    key.italic = italic;

    std::lock_guard lock(detail::fontMutex());
    auto shared = sharedFace(key);
    if (!shared)
        return nullptr;
    auto* font = new Font;
    font->face = std::move(shared);
    font->underline = underline;
    font->file = file->path;
    font->index = file->index;
    return font;
}

int pointSizeToHeight(int pointTenths) {
    // Tenths of a point at 96 pixels per inch: 120 gives 96 * 120 / 720 = 16, returned as -16.
    // Fractions are cut, so 100 gives -13.
    int h = kLogPixelsY * pointTenths / 720;
    return -(h < 0 ? -h : h);
}

Font* createPointFont(int pointTenths, const char* face) {
    return createFont(pointSizeToHeight(pointTenths), 0, FW_DONTCARE_, false, false, face);
}

bool deleteFont(Font* font) {
    if (!font)
        return false;
    // Deleting may release the last reference to the face, which must not happen while another
    // thread is using the shared faces.
    std::lock_guard lock(detail::fontMutex());
    delete font;
    return true;
}

std::string fontFilePath(const Font* font) {
    return font ? font->file : std::string();
}

int fontFaceIndex(const Font* font) {
    return font ? font->index : -1;
}

std::string fontFamilyName(const Font* font) {
    return font && font->face ? font->face->family() : std::string();
}

FontMetrics fontMetrics(const Font* font) {
    return font && font->face ? font->face->metrics() : FontMetrics{};
}

bool textExtent(const Font* font, const char* text, int length, int* cx, int* cy) {
    if (!font || !font->face || !text || length < 0)
        return false;
    // length counts bytes, so a letter and a two-byte character, 3 bytes, give two advances. An
    // empty text succeeds with 0 by 0.
    std::u32string chars = cp950ToUtf32(std::string_view(text, static_cast<size_t>(length)));
    int width = 0;
    if (!chars.empty()) {
        std::lock_guard lock(detail::fontMutex());
        for (char32_t c : chars)
            width += font->face->glyph(c).advance;
    }
    if (cx)
        *cx = width;
    if (cy)
        *cy = chars.empty() ? 0 : font->face->metrics().height;
    return true;
}

std::u32string missingGlyphs(const Font* font, std::u32string_view text) {
    std::u32string missing;
    if (!font || !font->face)
        return missing;
    std::lock_guard lock(detail::fontMutex());
    // Characters are reported in text order, and one that occurs twice is listed twice.
    for (char32_t c : text)
        if (!font->face->drawsChar(c))
            missing += c;
    return missing;
}

std::u32string missingGlyphs(const Font* font, const char* text, int length) {
    if (!text || length <= 0)
        return {};
    return missingGlyphs(font, cp950ToUtf32(std::string_view(text, static_cast<size_t>(length))));
}

} // namespace plat
