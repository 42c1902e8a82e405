// The runtime tree's string table, read by the host's own loader, against the
// client's list of texts it uses as formats: every listed text is there and takes
// the listed arguments, and no text with conversions is left out of the list.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "CheckedFormat.h"
#include "RCFormats.h"
#include "StringTables.h"
#include "TestEnv.h"
#include "plat/Paths.h"

namespace {

// The host's start-up tables of a working folder, loaded for the test's length.
class TablesOf {
public:
    // The loader finds its files through the working folder, so that is changed first, and the
    // path cache is flushed in between because its answers belong to the old folder. m_old is
    // filled before the body runs, so it holds the folder to return to. The folder and the tables
    // belong to the whole process, so two such objects must not overlap.
    explicit TablesOf(const std::filesystem::path& folder) : m_old(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
        plat::flushPathCache();
        LoadStringTables();
    }
    ~TablesOf() {
        ClearStringTables();
        std::filesystem::current_path(m_old);
        plat::flushPathCache();
    }

private:
    std::filesystem::path m_old;
};

// Returns one message for each disagreement between the list and the loaded table: first those of
// the listed uses in their order, then those of unlisted texts in table order. An empty result
// means that the two agree.
std::vector<std::string> Problems(const std::vector<RCFormatUse>& uses) {
    std::vector<std::string> out;
    std::set<int> listed;
    for (const RCFormatUse& use : uses) {
        const std::string what = "RC text " + std::to_string(use.id);
        // A second listing is reported but still checked, as its arguments may differ from those
        // of the first.
        if (!listed.insert(use.id).second)
            out.push_back(what + ": listed twice");
        std::vector<FormatArgKind> kinds;
        // Each letter stands for one argument. An unknown one is reported and adds no kind, so the
        // text is then checked against the letters that were understood.
        for (const char* c = use.args; *c; ++c) {
            if (*c == 'd')
                kinds.push_back(FormatArgKind::Int);
            else if (*c == 'f')
                kinds.push_back(FormatArgKind::Double);
            else if (*c == 's')
                kinds.push_back(FormatArgKind::String);
            else
                out.push_back(what + ": argument letter " + std::string(1, *c));
        }
        char text[4096];
        // A result of 0 counts as missing too. Nothing usable is in the buffer then, so the format
        // check is skipped.
        if (LoadRCString(use.id, text, sizeof text) <= 0) {
            out.push_back(what + ": missing");
            continue;
        }
        const std::string why = CheckFormat(text, kinds);
        if (!why.empty())
            out.push_back(what + ": " + why);
    }
    // Such a text would show its conversions to the player.
    for (const NumberedText& entry : StringTable()) {
        // Only texts that parse cleanly and have at least one conversion are reported. A plain
        // text ending in a lone % fails to parse and is passed over, and a listed text has had its
        // check above, whatever came of it.
        std::vector<FormatConversion> conversions;
        if (ParseFormat(entry.text.c_str(), conversions).empty() && !conversions.empty() &&
            !listed.count(entry.id))
            out.push_back("RC text " + std::to_string(entry.id) +
                          ": conversions, but not listed as a format");
    }
    return out;
}

TEST(ShippedFormats, EveryTextTheClientFormatsTakesItsArguments) {
    const std::filesystem::path table = std::filesystem::path(TILEHALL_RUN_DIR) / "table";
    // Stops here if the table file itself is absent, instead of reporting every listed text as
    // missing.
    ASSERT_TRUE(std::filesystem::exists(table / "Data/ChineseTrad/string_unicode.txt"));
    TablesOf tables(table);
    ASSERT_FALSE(StringTable().empty());
    EXPECT_EQ(Problems(RCFormatUses()), std::vector<std::string>{});
}

TEST(ShippedFormats, CatchesWrongMissingAndUnlistedFormatsInATree) {
    // dir has to be declared before tables: locals are destroyed in reverse order, so the working
    // folder is switched back before the temporary one goes.
    tilehall::test::TempDir dir;
    tilehall::test::writeFile(dir.file("Data/ChineseTrad/string_unicode.txt"),
                              "STRINGTABLE\r\nBEGIN\r\n500 \"%s wins\"\r\n501 \"%d left\"\r\n"
                              "503 \"plain 100%\"\r\n504 \"%d of %d\"\r\nEND\r\n");
    TablesOf tables(dir.path());
    // Each use plays one part: 500 has the wrong kind, 502 is not in the table, 504 is right but
    // listed twice, and 503 gets two messages, for its letter and for its lone %. 501 is left out
    // on purpose and turns up last, from the walk over the table.
    const std::vector<RCFormatUse> uses = {{500, "d"}, {502, "s"}, {504, "dd"}, {504, "dd"}, {503, "x"}};
    EXPECT_EQ(Problems(uses),
              (std::vector<std::string>{"RC text 500: conversion 1 (%s) takes a string, an int given",
                                        "RC text 502: missing", "RC text 504: listed twice",
                                        "RC text 503: argument letter x", "RC text 503: a lone % at the end",
                                        "RC text 501: conversions, but not listed as a format"}));
}

} // namespace
