#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "plat/Font.h"
#include "plat/Gdi.h"
#include "plat/Text.h"

namespace {

struct FontDeleter {
    void operator()(plat::Font* f) const { plat::deleteFont(f); }
};
using FontPtr = std::unique_ptr<plat::Font, FontDeleter>;

FontPtr makeFont(int height, const char* face, int weight = plat::FW_NORMAL_, int width = 0) {
    return FontPtr(plat::createFont(height, width, weight, false, false, face));
}

std::string baseName(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

plat::Size extentOf(const plat::Font* font, const std::string& text) {
    int cx = -1, cy = -1;
    EXPECT_TRUE(plat::textExtent(font, text.data(), static_cast<int>(text.size()), &cx, &cy));
    return {cx, cy};
}

class FaceResolution : public ::testing::TestWithParam<const char*> {};

// The system asks for its Ming faces by Chinese and Latin names, for "System" and
// for no name at all; a Latin face would draw CP950 text as empty boxes.
TEST_P(FaceResolution, EveryFaceResolvesToTheMingFont) {
    const char* face = GetParam();
    std::string cp = face ? plat::cp950(face) : "";
    FontPtr font = makeFont(-16, face ? cp.c_str() : nullptr);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(baseName(plat::fontFilePath(font.get())), "uming.ttc") << (face ? face : "(null)");
    EXPECT_NE(plat::fontFamilyName(font.get()).find("UMing"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Faces, FaceResolution,
                         ::testing::Values("細明體", "新細明體", "MingLIU", "MingLiU", "PMingLiU", "System",
                                           "", nullptr, "mingliu", "DejaVu Sans", "Arial", "No Such Face"));

TEST(Font, PointSizesAt96Dpi) {
    struct Case {
        int tenths;
        int height;
    };
    for (Case c : {Case{100, -13}, {120, -16}, {122, -16}, {140, -18}, {0, 0}})
        EXPECT_EQ(plat::pointSizeToHeight(c.tenths), c.height) << c.tenths;

    FontPtr font(plat::createPointFont(120, plat::cp950("細明體")));
    ASSERT_NE(font, nullptr);
    plat::FontMetrics m = plat::fontMetrics(font.get());
    EXPECT_EQ(m.height - m.internalLeading, 16);
    EXPECT_EQ(m.height, m.ascent + m.descent);
}

// A negative height asks for the character height, a positive one for the cell.
TEST(Font, HeightSignChoosesCharacterOrCellHeight) {
    for (int h : {13, 16, 18, 24}) {
        FontPtr cell = makeFont(h, "");
        FontPtr chars = makeFont(-h, "");
        ASSERT_TRUE(cell && chars);
        EXPECT_EQ(plat::fontMetrics(cell.get()).height, h);
        plat::FontMetrics m = plat::fontMetrics(chars.get());
        EXPECT_EQ(m.height - m.internalLeading, h);
        EXPECT_GE(m.height, h);
        EXPECT_EQ(extentOf(chars.get(), "A").cy, m.height);
    }
}

TEST(Font, ExtentsOfCp950Text) {
    FontPtr font = makeFont(-16, "");
    ASSERT_NE(font, nullptr);
    const int cell = plat::fontMetrics(font.get()).height;

    plat::Size empty = extentOf(font.get(), "");
    EXPECT_EQ(empty.cx, 0);
    EXPECT_EQ(empty.cy, 0);

    // Advances add up: no kerning, so pieces measured apart fit side by side.
    std::string mixed = std::string("Ab") + plat::cp950("麻將") + "9";
    int sum = 0;
    for (std::string piece : {std::string("A"), std::string("b"), std::string(plat::cp950("麻")),
                              std::string(plat::cp950("將")), std::string("9")})
        sum += extentOf(font.get(), piece).cx;
    EXPECT_EQ(extentOf(font.get(), mixed).cx, sum);
    EXPECT_EQ(extentOf(font.get(), mixed).cy, cell);

    // Only the first length bytes count.
    int cx = 0, cy = 0;
    ASSERT_TRUE(plat::textExtent(font.get(), mixed.data(), 1, &cx, &cy));
    EXPECT_EQ(cx, extentOf(font.get(), "A").cx);
}

// A character the Ming face has no glyph for is drawn from an installed font that
// has one; only a character no installed font has is reported missing.
TEST(Font, ACharacterTheFaceLacksComesFromAFontThatHasIt) {
    FontPtr font = makeFont(-16, "");
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(plat::missingGlyphs(font.get(), U"\u555F\u6A94 Vov").empty()) << "啟 and 檔";
    std::string text = plat::cp950("請關閉上一個程式後再啟動");
    EXPECT_TRUE(plat::missingGlyphs(font.get(), text.data(), static_cast<int>(text.size())).empty());
    // The chess king is in no Ming face but in the common Latin fonts.
    EXPECT_TRUE(plat::missingGlyphs(font.get(), U"\u2654").empty());
    EXPECT_EQ(plat::missingGlyphs(font.get(), U"a\U0010FFFDb"), U"\U0010FFFD");
}

// 許, 功 and 蓋 end in the byte 0x5C, a backslash on its own: each is still one
// full-width character.
TEST(Font, BackslashTrailBytesStayPartOfTheirCharacter) {
    FontPtr font = makeFont(-16, "");
    ASSERT_NE(font, nullptr);
    std::string text = plat::cp950("許功蓋");
    ASSERT_EQ(text, std::string("\xB3\x5C\xA5\x5C\xBB\x5C"));
    int full = extentOf(font.get(), plat::cp950("中")).cx;
    EXPECT_GT(full, 0);
    EXPECT_EQ(extentOf(font.get(), text).cx, 3 * full);
}

TEST(Font, WidthAndWeightChangeAdvances) {
    FontPtr normal = makeFont(-16, "");
    FontPtr narrow = makeFont(-16, "", plat::FW_NORMAL_, 4);
    FontPtr bold = makeFont(-16, "", plat::FW_BOLD_);
    ASSERT_TRUE(normal && narrow && bold);
    std::string text = plat::cp950("中文");
    EXPECT_LT(extentOf(narrow.get(), text).cx, extentOf(normal.get(), text).cx);
    // Simulated bold widens every character by one pixel, as GDI's does.
    EXPECT_EQ(extentOf(bold.get(), text).cx, extentOf(normal.get(), text).cx + 2);
}

TEST(Font, RefusesBadArguments) {
    FontPtr font = makeFont(-16, "");
    ASSERT_NE(font, nullptr);
    int cx = 7, cy = 7;
    EXPECT_FALSE(plat::textExtent(nullptr, "a", 1, &cx, &cy));
    EXPECT_FALSE(plat::textExtent(font.get(), nullptr, 1, &cx, &cy));
    EXPECT_FALSE(plat::textExtent(font.get(), "a", -1, &cx, &cy));
    EXPECT_EQ(cx, 7);
    EXPECT_TRUE(plat::textExtent(font.get(), "a", 1, nullptr, nullptr));
    EXPECT_FALSE(plat::deleteFont(nullptr));
    // Sizes from data files are bounded: a glyph of a million pixels square is refused.
    EXPECT_EQ(makeFont(-1000000, ""), nullptr);
    EXPECT_EQ(makeFont(1000000, ""), nullptr);
    EXPECT_EQ(plat::fontFilePath(nullptr), "");
}

// Fonts of the same size share one face; deleting one leaves the other working.
TEST(Font, FontsOfOneSizeAreIndependentHandles) {
    FontPtr a = makeFont(-13, "");
    plat::Font* b = plat::createFont(-13, 0, plat::FW_NORMAL_, false, false, "");
    ASSERT_TRUE(a && b);
    int before = extentOf(b, "abc").cx;
    a.reset();
    EXPECT_EQ(extentOf(b, "abc").cx, before);
    EXPECT_TRUE(plat::deleteFont(b));
}

} // namespace
