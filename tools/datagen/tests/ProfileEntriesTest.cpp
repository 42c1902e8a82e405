/*
 * Checks how withDialogEntries merges script files found beside a profile into the profile's
 * string table text. Each test fills a temporary folder with empty scripts, because only their
 * names matter, and passes the table as a string.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "ResourceScripts.h"
#include "TestEnv.h"

namespace {

using tilehall::test::TempDir;

const std::string kTable =
    "STRINGTABLE\nBEGIN\n    8700 \"dlg_test_buttons.txt\"\n    2400 \"mine.txt\"\nEND\n";

// A script named for its dialog is its entry; an id the table maps keeps its own, and
// scripts of other names add nothing.
TEST(ProfileEntries, ScriptsNamedForTheirDialogAreAddedBeforeTheEnd) {
    TempDir dir;
    // 2527 is written before 1027, yet the expected text lists 1027 first, so added entries go in
    // ascending id order. 2400 is already mapped to mine.txt and gains no second line.
    for (const char* name :
         {"dlg_2400_option_unicode.txt", "dlg_2527_claim_unicode.txt", "dlg_1027_game_setting_unicode.txt",
          "dlg_test_buttons.txt", "dlg_9_x.txt", "temper_ex_data_unicode.txt"})
        tilehall::test::writeFile(dir.file(name), "");
    const auto profile = dir.file("rc_profile_unicode.txt");
    EXPECT_EQ(
        datagen::withDialogEntries(profile, kTable),
        "STRINGTABLE\nBEGIN\n    8700 \"dlg_test_buttons.txt\"\n    2400 \"mine.txt\"\n"
        "    1027 \"dlg_1027_game_setting_unicode.txt\"\n    2527 \"dlg_2527_claim_unicode.txt\"\nEND\n");
}

TEST(ProfileEntries, TwoScriptsOfOneIdOrNoEndFailTheBuild) {
    TempDir dir;
    tilehall::test::writeFile(dir.file("dlg_2527_claim_unicode.txt"), "");
    const auto profile = dir.file("rc_profile_unicode.txt");
    // Runs while only one script exists, so the missing END is the sole cause of the throw.
    EXPECT_THROW(datagen::withDialogEntries(profile, "STRINGTABLE\nBEGIN\n"), std::runtime_error);
    tilehall::test::writeFile(dir.file("dlg_2527_other_unicode.txt"), "");
    try {
        // kTable has its END, which leaves the duplicate id as the only possible failure.
        datagen::withDialogEntries(profile, kTable);
        ADD_FAILURE() << "two scripts of one dialog were taken";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("dialog 2527 has two scripts, dlg_2527_claim_unicode.txt and "
                                             "dlg_2527_other_unicode.txt"),
                  std::string::npos)
            << e.what();
    }
}

} // namespace
