// Every text the host shows in its boxes and every text of the shipped string
// table is drawn with glyphs: none of their characters comes out as the empty box
// of a missing glyph in the font the host's message box draws with.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "StringResource.h"
#include "TestEnv.h"
#include "plat/Font.h"
#include "plat/Text.h"
#include "rc/RC.h"

namespace {

std::string Codes(const std::u32string& chars) {
    std::string out;
    for (char32_t c : chars) {
        char code[16];
        std::snprintf(code, sizeof code, " U+%04X", static_cast<unsigned>(c));
        out += code;
    }
    return out;
}

TEST(GlyphCoverage, EveryHostBoxAndStringTableTextFindsItsGlyphs) {
    plat::Font* font = plat::createFont(-16, 0, plat::FW_NORMAL_, false, false, plat::cp950("新細明體"));
    ASSERT_NE(font, nullptr);
    std::vector<std::string> texts;
    for (int id = 1; HostStringEntry(id); ++id)
        texts.push_back(HostStringEntry(id));
    EXPECT_GE(texts.size(), 16u);

    const std::string table = std::string(TILEHALL_RUN_DIR) + "/table/Data/ChineseTrad/string_unicode.txt";
    RC rc;
    ASSERT_EQ(rc.OpenBytes(tilehall::test::readFile(table), "string_unicode.txt"), 1) << table;
    size_t shipped = 0;
    for (int i = 0; i < rc.GetItemCount(); ++i) {
        const ChildList& entries = rc.GetItem(i)->vChildren;
        for (int j = 0; j < entries.GetCount(); ++j, ++shipped)
            texts.push_back(entries.GetAt(j)->szCaption);
    }
    EXPECT_GT(shipped, 100u) << "the whole table was read";

    for (const std::string& text : texts) {
        std::u32string missing = plat::missingGlyphs(font, text.data(), static_cast<int>(text.size()));
        EXPECT_TRUE(missing.empty()) << plat::cp950ToUtf8(text) << ":" << Codes(missing);
    }
    plat::deleteFont(font);
}

} // namespace
