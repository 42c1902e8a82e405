/*
 * Resolves face names and single characters to font files by querying fontconfig. matchFontFile()
 * tries a font installed under the requested name, unless that name is an alias, and then the
 * preferred Ming families; matchFallbackFile() looks for a font that holds one given character.
 * Both build on basePattern(), check the candidates' own properties instead of trusting
 * fontconfig's ranking, and copy the winner out with fileOf() before the fontconfig objects are
 * destroyed. Each has its own cache and mutex, and failed searches are cached as well.
 */
#include "FontMatch.h"

#include <array>
#include <cstdio>
#include <map>
#include <mutex>
#include <string_view>

#include <fontconfig/fontconfig.h>

namespace plat::detail {

namespace {

// The faces the system names, all of them Ming faces ("System" is the Chinese
// system font, also a Ming face).
constexpr std::array<std::string_view, 7> kMingAliases = {
    "細明體", "新細明體", "MingLiU", "PMingLiU", "System", "", "MingLiU_HKSCS",
};

// Installed Ming families, in order of preference.
constexpr std::array<const char*, 6> kMingFamilies = {
    "AR PL UMing TW",      "AR PL UMing HK", "AR PL UMing TW MBE",
    "AR PL Mingti2L Big5", "AR PL New Sung", "AR PL UMing CN",
};

constexpr const char* kLang = "zh-tw";
constexpr FcChar32 kProbeChar = 0x4E2D; // 中

// Folds ASCII letters only. The bytes of a multi-byte UTF-8 character are 0x80 or higher, so
// Chinese names must match byte for byte.
bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

bool isMingAlias(std::string_view face) {
    for (std::string_view alias : kMingAliases)
        if (equalNoCase(face, alias))
            return true;
    return false;
}

// Passes a font that lists exactly zh-tw among its languages, or else one whose character set
// holds kProbeChar. The language and character sets obtained here belong to the pattern and must
// not be destroyed.
bool coversTraditionalChinese(FcPattern* font) {
    FcLangSet* langs = nullptr;
    if (FcPatternGetLangSet(font, FC_LANG, 0, &langs) == FcResultMatch && langs &&
        FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>(kLang)) == FcLangEqual)
        return true;
    FcCharSet* chars = nullptr;
    return FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) == FcResultMatch && chars &&
           FcCharSetHasChar(chars, kProbeChar);
}

bool hasFamily(FcPattern* font, std::string_view family) {
    FcChar8* name = nullptr;
    // A font can carry several family names, for instance a Chinese and an English one, so they
    // are tried in turn until fontconfig reports no more.
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (name && equalNoCase(reinterpret_cast<const char*>(name), family))
            return true;
    return false;
}

// The strings are copied, so the result outlives the pattern it came from. Gives nothing for a
// font without a file or one marked as not scalable, which FontFace::load() would refuse anyway; a
// missing scalable property counts as scalable, and a missing index leaves 0.
std::optional<FontFile> fileOf(FcPattern* font) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file)
        return std::nullopt;
    FcBool scalable = FcTrue;
    if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable)
        return std::nullopt;
    FontFile out;
    out.path = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch)
        out.index = index;
    FcChar8* family = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch && family)
        out.family = reinterpret_cast<const char*>(family);
    return out;
}

// The caller must destroy the returned pattern. Adding the language set stores a copy, so the
// local one is freed here.
FcPattern* basePattern() {
    FcPattern* pattern = FcPatternCreate();
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>(kLang));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    FcLangSetDestroy(langs);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    return pattern;
}

std::optional<FontFile> matchMing() {
    FcPattern* pattern = basePattern();
    for (const char* family : kMingFamilies)
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // The FcFalse turns trimming off. With trimming, fontconfig would drop fonts that add no
    // characters beyond those ranked before them, and a preferred Ming family could vanish from
    // the list.
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (!sorted)
        return std::nullopt;

    std::optional<FontFile> found;
    // A Ming family first, in the order of preference; else anything with the glyphs.
    for (const char* family : kMingFamilies) {
        // The family is the outer loop, so the order of kMingFamilies outweighs fontconfig's
        // ranking. If fileOf() rejects a font, found stays empty and the scan goes on.
        for (int i = 0; i < sorted->nfont && !found; ++i)
            if (hasFamily(sorted->fonts[i], family) && coversTraditionalChinese(sorted->fonts[i]))
                found = fileOf(sorted->fonts[i]);
        if (found)
            break;
    }
    for (int i = 0; i < sorted->nfont && !found; ++i)
        if (coversTraditionalChinese(sorted->fonts[i]))
            found = fileOf(sorted->fonts[i]);
    FcFontSetDestroy(sorted);
    return found;
}

// A face asked for by a name of its own is taken only when it is installed under
// that name and has the glyphs.
std::optional<FontFile> matchNamed(const std::string& face) {
    FcPattern* pattern = basePattern();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!font)
        return std::nullopt;
    std::optional<FontFile> found;
    // FcFontMatch() returns the nearest font it has, even one with an unrelated name, so the
    // family is checked before the result is accepted.
    if (hasFamily(font, face) && coversTraditionalChinese(font))
        found = fileOf(font);
    FcPatternDestroy(font);
    return found;
}

bool hasChar(FcPattern* font, char32_t c) {
    FcCharSet* chars = nullptr;
    return FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) == FcResultMatch && chars &&
           FcCharSetHasChar(chars, static_cast<FcChar32>(c));
}

// The same two passes as matchMing(), but the test is whether the font holds c. Putting c in the
// pattern merely influences the ranking, so hasChar() still checks the candidates.
std::optional<FontFile> matchCovering(char32_t c) {
    FcPattern* pattern = basePattern();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, static_cast<FcChar32>(c));
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcCharSetDestroy(wanted);
    for (const char* family : kMingFamilies)
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (!sorted)
        return std::nullopt;
    std::optional<FontFile> found;
    for (const char* family : kMingFamilies)
        for (int i = 0; i < sorted->nfont && !found; ++i)
            if (hasFamily(sorted->fonts[i], family) && hasChar(sorted->fonts[i], c))
                found = fileOf(sorted->fonts[i]);
    for (int i = 0; i < sorted->nfont && !found; ++i)
        if (hasChar(sorted->fonts[i], c))
            found = fileOf(sorted->fonts[i]);
    FcFontSetDestroy(sorted);
    return found;
}

} // namespace

// The lock is held through the search, so two threads asking for the same character do not both
// run it. FontFace reaches this with fontMutex() held; nothing here takes that mutex.
std::optional<FontFile> matchFallbackFile(char32_t c) {
    static std::mutex mutex;
    static std::map<char32_t, std::optional<FontFile>> cache;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(c); it != cache.end())
        return it->second;
    std::optional<FontFile> found;
    if (FcInit())
        found = matchCovering(c);
    cache[c] = found;
    return found;
}

std::optional<FontFile> matchFontFile(const std::string& face) {
    static std::mutex mutex;
    static std::map<std::string, std::optional<FontFile>> cache;
    std::lock_guard lock(mutex);
    // Keys are compared exactly, so names that differ in letter case get separate entries,
    // although the matching itself ignores ASCII case.
    if (auto it = cache.find(face); it != cache.end())
        return it->second;

    std::optional<FontFile> found;
    if (FcInit()) {
        // An alias goes straight to the Ming search. A name that is not installed, or whose font
        // fails the coverage check, ends up there too.
        if (!isMingAlias(face))
            found = matchNamed(face);
        if (!found)
            found = matchMing();
    }
    // Because the empty result is cached below, this is printed once per face name.
    if (!found)
        std::fprintf(stderr, "plat: no installed font has Traditional Chinese glyphs for face \"%s\"\n",
                     face.c_str());
    cache[face] = found;
    return found;
}

} // namespace plat::detail
