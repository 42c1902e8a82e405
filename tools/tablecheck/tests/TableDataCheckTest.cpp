/*
 * Runs CheckTableData over the generated table folder and over copies broken on purpose, and
 * compares the lines FormatTableProblem makes of the results. One test reads the generated folder
 * itself; the others build a SetCopy, swap, rename or remove files in it and ask for its problems
 * again. Where a fault may bring further lines with it, a test looks for its own line among them;
 * where the number of lines matters, it counts them or compares the whole list. The whole-list
 * tests hold only while the generated set gives no problem, so a failure of the first test
 * explains many of the later ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "TableDataCheck.h"
#include "TextIds.h"
#include "TestEnv.h"
#include "plat/Bitmap.h"

namespace fs = std::filesystem;

namespace {

using tilehall::test::TempDir;
using tilehall::test::writeFile;

// The generated folder, shared by the whole run. Nothing here may write below it: the copies hold
// links to the same file contents.
const fs::path kTable = fs::path(TILEHALL_RUN_DIR) / "table";

// Reads the bytes as they are. Binary mode keeps each "\r\n", which the edits below search for and
// count. A file that cannot be opened gives an empty string and no error, so a caller that depends
// on the contents has to check for that.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A one-bit picture with its two-colour palette.
std::string oneBitBmp(int w, int h) {
    // The size is the caller's, the depth fixed at one bit. Such a file is well formed, yet the
    // scene picture test expects the checker to refuse it, so the fault lies in the kind of
    // picture and not in damaged bytes.
    plat::BitmapPtr bitmap(plat::createBitmap(w, h, 1, false));
    bitmap->paletteCount = 2;
    bitmap->palette[1] = 0xFFFFFF;
    // Fills whole rows, padding included, since stride counts the bytes of a row and not its
    // pixels. 0x55 sets every second bit, so both palette entries are used.
    std::fill(bitmap->bits, bitmap->bits + static_cast<size_t>(bitmap->stride) * h, 0x55);
    return plat::encodeBmp(*bitmap);
}

// The generated set, hard-linked into a temp folder; a file to break is replaced,
// never written through its link.
struct SetCopy {
    TempDir dir;
    SetCopy() {
        // Linking spares copying the pictures for each test, but needs the temp folder on the same
        // volume as the run folder. Only Data is taken over, and it keeps its name, so the
        // reported paths start with "Data/" just as they do for the generated set.
        fs::copy(kTable / "Data", fs::path(dir.path()) / "Data",
                 fs::copy_options::recursive | fs::copy_options::create_hard_links);
    }
    // Removing first drops only this copy's name for the file; the contents live on under the
    // generated set's name, and the write then makes a new file. Opening the linked file for
    // writing instead would change the generated set for every later test. A file that does not
    // exist is no error for fs::remove, so this also adds files and may be called again for the
    // same one.
    void replace(const std::string& rel, const std::string& bytes) {
        fs::remove(fs::path(dir.path()) / rel);
        writeFile((fs::path(dir.path()) / rel).string(), bytes);
    }
    // Checks the folder afresh on each call, so a test can replace a file and ask again. The
    // checker's order is kept, which the tests that read problems[0] or compare whole lists rely
    // on.
    std::vector<std::string> problems() {
        std::vector<std::string> lines;
        for (const TableDataProblem& p : CheckTableData(fs::path(dir.path())))
            lines.push_back(FormatTableProblem(p));
        return lines;
    }
};

// The baseline for the others. On failure only the first problem is shown, and it is read only if
// there is one.
TEST(TableDataCheck, GeneratedSetIsWhole) {
    const auto problems = CheckTableData(kTable);
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : FormatTableProblem(problems[0]));
}

TEST(TableDataCheck, NamesTheBrokenFile) {
    const std::string script = "Data/Regular/opposition_ExposedSuit0302/opposition_ExposedSuit0302.txt";
    const std::string alpha = "Data/Regular/discard/discard17/discard17a.bmp";
    const std::string picture = "Data/Regular/predecessor_FlowersSuit04/tile38.bmp";
    struct Case {
        const char* what;
        std::string file;
        std::string expected;
    };
    SetCopy set;
    std::string text = readAll(fs::path(set.dir.path()) / script);
    // Cuts the second GRAPHIC line out. The search starts at 10 to pass the keyword that opens the
    // script, and the length runs to the line's "\r\n" plus its two characters, so no blank line
    // stays behind. Of the 35 items 34 are left.
    text.erase(text.find("GRAPHIC", 10),
               text.find("\r\n", text.find("GRAPHIC", 10)) + 2 - text.find("GRAPHIC", 10));
    const Case cases[] = {
        {"an item removed", script, script + ": 34 items, 35 expected"},
        {"an alpha twin of another size", alpha,
         "Data/Regular/discard/discard17/tile01.bmp: size differs from its alpha picture " + alpha},
        {"a 24-bit picture", picture,
         picture + ": 24 bits per pixel; the table loads 8-bit palette pictures only"},
    };
    // All three faults go into one copy and are checked in one run, so the test also fails if the
    // checker stops at its first problem.
    set.replace(script, text);
    set.replace(alpha, tilehall::test::bmpFile(25, 32));
    set.replace(picture, tilehall::test::bmpFile(22, 30, 24));
    const auto problems = set.problems();
    for (const Case& c : cases) {
        bool found = false;
        for (const std::string& line : problems)
            found = found || line == c.expected;
        EXPECT_TRUE(found) << c.what << ": no line \"" << c.expected << "\"";
    }
}

TEST(TableDataCheck, LetterCaseCounts) {
    SetCopy set;
    // Only the "s" of "successor" changes its case. Where the file system ignores case, opening
    // the old path would still succeed, so the checker has to compare names as they are stored for
    // this test to pass there as well.
    fs::rename(fs::path(set.dir.path()) / "Data/Regular/immediatesuccessor_FlowersSuit03",
               fs::path(set.dir.path()) / "Data/Regular/immediateSuccessor_FlowersSuit03");
    const auto problems = set.problems();
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems[0],
              "Data/Regular/immediatesuccessor_FlowersSuit03/immediatesuccessor_FlowersSuit03.txt: missing");
}

TEST(TableDataCheck, LayoutKeepsClearOfTheOptionBarAndOfOtherGroups) {
    SetCopy set;
    // A taller bar reaches the left seat's first place; a discard slot moved onto
    // the own hand overlaps another group.
    set.replace("Data/Regular/dlg_2400_option_unicode.txt",
                "DIALOG 2400, 0, 0, 232, 200\r\nBEGIN\r\nEND\r\n");
    std::string slot;
    // One line for each of the kinds 1 to 34, padded to two digits: kind 7 asks for tile07.bmp.
    // Count, order and names stay as the checker wants them, so only the place is wrong: x 100 to
    // 124, y 540 to 572, inside the own hand's row.
    for (int kind = 1; kind <= 34; ++kind)
        slot += "GRAPHIC \"\",-1,100,540,24,32,\"tile" + std::string(kind < 10 ? "0" : "") +
                std::to_string(kind) + ".bmp\"\r\n";
    set.replace("Data/Regular/discard/discard01/discard01.txt", slot);
    const auto problems = set.problems();
    for (const std::string expected :
         {"Data/Regular/predecessorPrivateHand/predecessorPrivateHand.txt: item 0 lies under the option bar",
          "Data/Regular/myown_PrivateHand01/myown_PrivateHand01.txt: item 0 (seat 0's hand) overlaps item 0 "
          "of "
          "Data/Regular/discard/discard01/discard01.txt (the discard area)"})
        EXPECT_NE(std::find(problems.begin(), problems.end(), expected), problems.end()) << expected;
    // All 34 items of the moved slot lie on the hand, yet one line is expected. Without that limit
    // a single misplaced script would bury the other problems.
    EXPECT_EQ(
        std::count_if(problems.begin(), problems.end(),
                      [](const std::string& line) { return line.find("overlaps") != std::string::npos; }),
        1)
        << "one line per pair of groups";

    // The same copy goes on with its discard slot still on the hand, so from here on the test
    // looks for single lines and does not compare the list.
    set.replace("Data/Regular/dlg_2400_option_unicode.txt", "GRAPHIC \"\",-1,0,0,10,10,\"x.bmp\"\r\n");
    const auto notADialog = set.problems();
    EXPECT_NE(std::find(notADialog.begin(), notADialog.end(),
                        "Data/Regular/dlg_2400_option_unicode.txt: item 0 must be DIALOG 2400"),
              notADialog.end());

    // The draw button where it once stood, over the own sixth to eighth flowers.
    set.replace("Data/Regular/active_draw.txt",
                "PUSHBUTTON \"\",2667,700,486,64,28,4,\"active_draw.bmp\",NOT GS_VISIBLE\r\n");
    const auto draw = set.problems();
    // Only the end of the line is compared: the button, x 700 to 764 and y 486 to 514, reaches
    // several flowers, and which of them is named first is left open.
    EXPECT_NE(std::find_if(draw.begin(), draw.end(),
                           [](const std::string& line) {
                               return line.find("(seat 0's flowers) overlaps item 0 of "
                                                "Data/Regular/active_draw.txt (the draw button)") !=
                                      std::string::npos;
                           }),
              draw.end());
}

TEST(TableDataCheck, DealSceneScriptsNameTheirFaults) {
    SetCopy set;
    const fs::path df = fs::path(set.dir.path()) / "Data/Regular";
    // Turns ASCII into UTF-16 with the low byte first: the mark FF FE, then each character
    // followed by a zero byte, so "D" becomes 44 00. The scene scripts are written in this form
    // here, so the test also takes the checker through its UTF-16 reading. Characters beyond ASCII
    // would come out wrong.
    auto utf16 = [](const std::string& ascii) {
        std::string out("\xFF\xFE", 2);
        for (char c : ascii)
            out += std::string{c, '\0'};
        return out;
    };
    // A throw with the wrong id, three wind tiles, resting dice with five faces.
    set.replace("Data/Regular/throw_dice_unicode.txt",
                utf16("ANIMATION \"\",2500,290,300,220,150,10,\"throw_dice.bmp\"\r\n"
                      "ANIMATION \"\",2500,430,205,220,150,10,\"throw_dice.bmp\"\r\n"
                      "ANIMATION \"\",2502,290,140,220,150,10,\"throw_dice.bmp\"\r\n"
                      "ANIMATION \"\",2503,150,205,220,150,10,\"throw_dice.bmp\"\r\n"));
    set.replace("Data/Regular/wind_4_sequence_unicode.txt",
                utf16("ANIMATION \"\",-1,383,330,34,46,5,\"wind_sequence.bmp\"\r\n"
                      "ANIMATION \"\",-1,480,283,46,34,5,\"wind_sequence.bmp\"\r\n"
                      "ANIMATION \"\",-1,383,174,34,46,5,\"wind_sequence.bmp\"\r\n"));
    // The number before the picture's name is the frame count. Only the first die has 5, and the
    // message names it as item 0: without ids of their own (-1) the dice are told apart by
    // position.
    set.replace("Data/Regular/dice_unicode.txt", utf16("ANIMATION \"\",-1,358,262,24,24,5,\"dice.bmp\"\r\n"
                                                       "ANIMATION \"\",-1,388,262,24,24,6,\"dice.bmp\"\r\n"
                                                       "ANIMATION \"\",-1,418,262,24,24,6,\"dice.bmp\"\r\n"));
    // Another fault of letter case alone: the script is still there under a capital D, and has to
    // be reported as missing under the name the table asks for.
    fs::rename(df / "dice_rotate_unicode.txt", df / "Dice_rotate_unicode.txt");
    const auto problems = set.problems();
    for (const std::string expected :
         {"Data/Regular/throw_dice_unicode.txt: item 1 has id 2500, 2501 expected",
          "Data/Regular/wind_4_sequence_unicode.txt: 3 items, 4 expected",
          "Data/Regular/dice_unicode.txt: item 0 has 5 frames, 6 expected at least",
          "Data/Regular/dice_rotate_unicode.txt: missing"})
        EXPECT_NE(std::find(problems.begin(), problems.end(), expected), problems.end()) << expected;
}

TEST(TableDataCheck, CurtainPathsStayWithinAScreenOfTheTable) {
    SetCopy set;
    // Just above the screen is where a drape starts; two screens down is a slip.
    set.replace("Data/Regular/curtain_primary_trace_down.txt",
                "STATIC \"\",-1,0,-600,1,1\r\nSTATIC \"\",-1,0,1200,1,1\r\nSTATIC \"\",-1,-900,0,1,1\r\n");
    // An empty script is reported as having no point; it does not pass as a path with nothing
    // wrong in it.
    set.replace("Data/Regular/curtain_secondary_trace_up.txt", "");
    const auto problems = set.problems();
    const std::vector<std::string> expected = {
        "Data/Regular/curtain_primary_trace_down.txt: point 1 (0, 1200) lies a screen or more away",
        "Data/Regular/curtain_primary_trace_down.txt: point 2 (-900, 0) lies a screen or more away",
        "Data/Regular/curtain_secondary_trace_up.txt: no point",
    };
    for (const std::string& line : expected)
        EXPECT_NE(std::find(problems.begin(), problems.end(), line), problems.end()) << line;
    // The count proves what the searches above cannot: point 0 at (0, -600), exactly one screen
    // height above the table, brings no line. Three lines are the two far points and the empty
    // script.
    EXPECT_EQ(std::count_if(problems.begin(), problems.end(),
                            [](const std::string& p) { return p.find("curtain_") != std::string::npos; }),
              3);
}

// The input finds the own seat panel before the certificate opened over it.
TEST(TableDataCheck, TheCertificatesButtonsKeepClearOfTheDialogsUnderIt) {
    SetCopy set;
    const std::string rel = "Data/Regular/dlg_2806_license_unicode.txt";
    // Button places count from the dialog's corner. Button 2808 lands at x 260 to 370, y 450 to
    // 482, on the own seat panel; the OK button lands at x 430 to 540, y 390 to 422, and ends
    // above it. One dialog thus holds a button that must be reported and one that must not.
    set.replace(rel, "DIALOG 2806, 150, 90, 500, 420\r\nBEGIN\r\n"
                     "PUSHBUTTON \"\", 2808, 110, 360, 110, 32, 4, \"dlg_license_honor.bmp\"\r\n"
                     "PUSHBUTTON \"\", ID_OK, 280, 300, 110, 32, 4, \"dlg_license_ok.bmp\"\r\nEND\r\n");
    const auto problems = set.problems();
    const std::string under = rel + ": button 2808 lies under dialog 2300, which takes its clicks";
    EXPECT_NE(std::find(problems.begin(), problems.end(), under), problems.end()) << under;
    EXPECT_EQ(std::count_if(problems.begin(), problems.end(),
                            [&](const std::string& p) { return p.rfind(rel, 0) == 0; }),
              1)
        << "the OK button above the panel is clear";
}

TEST(TableDataCheck, SceneScriptsPicturesAreCheckedWithTheirAlphaTwins) {
    SetCopy set;
    // The resting dice's twin a 10 x 10 one-bit picture, the wind tiles' twin gone:
    // the table would build those sprites without their pictures.
    set.replace("Data/Regular/dicea.bmp", oneBitBmp(10, 10));
    // Removes this copy's link only; the generated set keeps its picture.
    fs::remove(fs::path(set.dir.path()) / "Data/Regular/wind_sequencea.bmp");
    const auto problems = set.problems();
    // Counted, not just found: three dice share dice.bmp and several wind tiles share
    // wind_sequence.bmp, and a bad twin is still to be reported once, not once per item.
    for (const std::string expected : {"Data/Regular/dicea.bmp: not a picture the BMP reader accepts",
                                       "Data/Regular/wind_sequencea.bmp: missing"})
        EXPECT_EQ(std::count(problems.begin(), problems.end(), expected), 1) << expected;

    // A twin of the right depth but another size, and the keyed throw needs none.
    SetCopy other;
    other.replace("Data/Regular/turn_arrow_sidea.bmp", tilehall::test::bmpFile(36, 27));
    // Taken away to show that nothing asks for it. The comparison of the whole list below is what
    // proves this, as a line about this file would make it fail.
    fs::remove(fs::path(other.dir.path()) / "Data/Regular/throw_dicea.bmp");
    const auto sized = other.problems();
    EXPECT_EQ(sized,
              (std::vector<std::string>{
                  "Data/Regular/turn_arrow_sidea.bmp: size differs from Data/Regular/turn_arrow_side.bmp"}));
}

TEST(TableDataCheck, AQuadrupletsTilesMustNotHideOneAnothersFaces) {
    SetCopy set;
    // The right seat's fourth tile where it once lay: up the column, half over the third.
    const std::string fourth = "Data/Regular/immediatesuccessor_Exposed4thOfQuadruplet01/"
                               "immediatesuccessor_Exposed4thOfQuadruplet01.txt";
    std::string script;
    // Kinds 0 to 34 here, so 35 items from tile00.bmp on, while a discard slot starts at
    // tile01.bmp. All share one place, x 736 to 768 and y 402 to 426, which leaves the place as
    // the only fault.
    for (int kind = 0; kind < 35; ++kind)
        script += "GRAPHIC \"\",-1,736,402,32,24,\"tile" + std::string(kind < 10 ? "0" : "") +
                  std::to_string(kind) + ".bmp\"\r\n";
    set.replace(fourth, script);
    const auto problems = set.problems();
    // The whole list is one line although all 35 kinds are misplaced: the fault is named for the
    // seat and its quadruplet, with the first item standing for the rest. The two folder names
    // differ in the case of their "s", and both are spelled as the data set has them.
    EXPECT_EQ(problems, (std::vector<std::string>{
                            fourth + ": item 0 hides the face of "
                                     "Data/Regular/immediateSuccessor_ExposedSuit0103/"
                                     "immediateSuccessor_ExposedSuit0103.txt in seat 1's quadruplet 1"}));
}

TEST(TableDataCheck, TheQuitPanelsSlideMustBeReachableByItsSteps) {
    const std::string rel = "Data/Regular/dlg_2668_quit_unicode.txt";
    // Builds the panel's script around one quit button. homeX is minus that button's width in the
    // cases that test the step, so the panel at rest has the button just off the left edge. An
    // empty quitButton leaves the item out altogether.
    auto panel = [](const std::string& quitButton, int homeX = -56) {
        return "DIALOG 2668, " + std::to_string(homeX) + ", 556, 80, 36\r\nBEGIN\r\n" + quitButton +
               "    PUSHBUTTON \"\", 2669, 58, 4, 20, 28, 4, \"dlg_quit_slide.bmp\"\r\nEND\r\n";
    };
    // The slide is as long as button 2670 is wide and has to be a multiple of 4. 56 is 14 steps
    // and passes; 30 and 58 would need 7.5 and 14.5. 900 is 225 steps, so the step rule holds and
    // only the screen rule answers: from -56 the panel would come to x 844, past the right edge at
    // 800.
    const struct {
        std::string script;
        std::string problem; // empty: none about the panel
    } cases[] = {
        {panel("    PUSHBUTTON \"\", 2670, 0, 4, 56, 28, 4, \"dlg_quit_leave.bmp\"\r\n"), ""},
        {panel("    PUSHBUTTON \"\", 2670, 0, 4, 30, 28, 4, \"dlg_quit_leave.bmp\"\r\n", -30),
         rel + ": item 2670 is 30 wide, a slide that steps of 4 do not reach"},
        {panel("    PUSHBUTTON \"\", 2670, 0, 4, 58, 28, 4, \"dlg_quit_leave.bmp\"\r\n", -58),
         rel + ": item 2670 is 58 wide, a slide that steps of 4 do not reach"},
        {panel(""), rel + ": item 2670 is missing"},
        {panel("    PUSHBUTTON \"\", 2670, 0, 4, 900, 28, 4, \"dlg_quit_leave.bmp\"\r\n"),
         rel + ": item 0 lies outside the 800 x 600 screen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        SetCopy set;
        set.replace(rel, c.script);
        std::vector<std::string> about;
        for (const std::string& line : set.problems())
            if (line.starts_with(rel))
                about.push_back(line);
        // Compares all lines about the panel, so the good case must give none and a broken one no
        // second line. A missing button, for instance, must not also be reported for its slide.
        EXPECT_EQ(about,
                  c.problem.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.problem});
    }
}

TEST(TableDataCheck, TheSettingIconsUnderTheLuckyTileDialogKeepClearToo) {
    SetCopy set;
    // A lucky-tile dialog ending at y 100 puts both icons (x kept) on the right seat's column.
    set.replace("Data/Regular/rc_profile_unicode.txt",
                "STRINGTABLE\r\nBEGIN\r\n    2781 \"dlg_2781_lucky_unicode.txt\"\r\nEND\r\n");
    // The dialog covers x 716 to 800 and ends at y 100. The icons move below it, where the right
    // seat's hand begins. The profile entry for 2781 is what leads the checker to this file.
    set.replace("Data/Regular/dlg_2781_lucky_unicode.txt",
                "DIALOG 2781, 716, 0, 84, 100\r\nBEGIN\r\nEND\r\n");
    const auto problems = set.problems();
    EXPECT_NE(
        std::find(problems.begin(), problems.end(),
                  "Data/Regular/immediateSuccessorPrivateHand/immediateSuccessorPrivateHand.txt: item 14 "
                  "(seat 1's hand) overlaps item 0 of Data/Regular/systemsetting_icon_unicode.txt (the "
                  "setting icons at a lucky-tile table)"),
        problems.end());
    // Over the icons' own place the dialog is fine: they leave it while the dialog shows.
    for (const std::string& line : problems)
        EXPECT_EQ(line.find("(the setting icons)"), std::string::npos) << line;
}

TEST(TableDataCheck, SeatPanelsHoldWhatTheirCodeReadsWhereTheirSeatSits) {
    const std::string source = readAll(fs::path(TILEHALL_SOURCE_DIR) /
                                       "data/scripts/Data/Regular/dlg_2300_personal_info_my_own_unicode.txt");
    // The script comes from the source tree, and readAll gives an empty string for a wrong path.
    // Stopping here keeps the edits below from searching an empty text.
    ASSERT_FALSE(source.empty());
    // Gives the script with the line that begins with start replaced up to its "\n", which stays.
    // An empty line takes the item out. start has to match the indentation too; if it is not
    // found, the expectation fails and replace then throws out_of_range, which ends the test.
    auto with = [&](const std::string& start, const std::string& line) {
        std::string script = source;
        const size_t at = script.find(start);
        EXPECT_NE(at, std::string::npos) << start;
        return script.replace(at, script.find('\n', at) - at, line);
    };
    const std::string rel = "Data/Regular/dlg_2300_personal_info_my_own_unicode.txt";
    // Most cases change one value of one line. Some frame counts must match exactly (4 for item
    // 2009, 16 for item 2021), others are a lower limit (9 for item 2743, 2 for item 2001), and
    // the messages differ accordingly. The bigger wind mark keeps its 4 frames, so the count
    // passes and only the comparison with the picture's size can find it.
    const struct {
        std::string script;
        std::string problem;
    } cases[] = {
        {with("    ANIMATION \"\", 2009",
              "    ANIMATION \"\", 2009, 76, 4, 20, 20, 3, \"dlg_seat_wind.bmp\""),
         rel + ": item 2009 has 3 frames, 4 expected"},
        {with("    ANIMATION \"\", 2021",
              "    ANIMATION \"\", 2021, 16, 16, 48, 48, 15, \"dlg_seat_effect.bmp\", NOT GS_VISIBLE"),
         rel + ": item 2021 has 15 frames, 16 expected"},
        {with("    ANIMATION \"\", 2743",
              "    ANIMATION \"\", 2743, 260, -36, 24, 24, 8, \"dlg_seat_temper_icons.bmp\", NOT GS_VISIBLE"),
         rel + ": item 2743 has 8 frames, at least 9 expected"},
        {with("    ANIMATION \"\", 2001", "    ANIMATION \"\", 2001, 8, 4, 64, 72, 1, \"dlg_seat_card.bmp\""),
         rel + ": item 2001 has 1 frames, at least 2 expected"},
        {with("    STATIC \"\", 2015", "    GRAPHIC \"\", 2015, 396, 50, 20, 20, \"\", NOT GS_VISIBLE"),
         rel + ": item 2015 is GRAPHIC, STATIC expected"},
        {with("    VIEWER \"\", 2002", ""), rel + ": item 2002 is missing"},
        // A bigger wind mark than its picture's frames.
        {with("    ANIMATION \"\", 2009",
              "    ANIMATION \"\", 2009, 76, 4, 24, 24, 4, \"dlg_seat_wind.bmp\""),
         "Data/Regular/dlg_seat_wind.bmp: smaller than the 4 rows of item 2009 of " + rel},
        // The medals moved down onto the own hand; a bubble may lie over the table, not off it.
        {with("    STATIC \"\", 2016", "    STATIC \"\", 2016, 418, 82, 20, 20, NOT GS_VISIBLE"),
         "Data/Regular/myown_PrivateHand12/myown_PrivateHand12.txt: item 0 (seat 0's hand) overlaps item "
         "2016 "
         "of " +
             rel + " (seat 0's panel)"},
        {with("    GRAPHIC \"\", 2022",
              "    GRAPHIC \"\", 2022, 110, -460, 140, 48, \"dlg_seat_chat_down.bmp\", NOT GS_VISIBLE"),
         rel + ": item 2022 lies outside the 800 x 600 screen"},
    };
    SetCopy set;
    for (const auto& c : cases) {
        // Every case writes the same file from the unchanged source, so one copy serves them all
        // and no fault carries over to the next case.
        set.replace(rel, c.script);
        const auto problems = set.problems();
        EXPECT_NE(std::find(problems.begin(), problems.end(), c.problem), problems.end())
            << c.problem << "\nfirst: " << (problems.empty() ? "none" : problems[0]);
    }
    // The right seat's panel lies over the wall's upper end, which is allowed; the
    // own panel moved onto it overlaps that panel.
    set.replace(rel, with("DIALOG 2300", "DIALOG 2300, 530, 98, 470, 78"));
    const auto moved = set.problems();
    // Both panels have to be named in one line, in either order and with any items. The panel
    // moved to x 530 is 470 wide and ends at 1000, so lines about the screen's edge may come as
    // well and are not looked at.
    EXPECT_TRUE(std::any_of(moved.begin(), moved.end(), [](const std::string& line) {
        return line.find("overlaps") != std::string::npos &&
               line.find("(seat 0's panel)") != std::string::npos &&
               line.find("(seat 1's panel)") != std::string::npos;
    })) << (moved.empty() ? "none" : moved[0]);
    for (const std::string& line : moved)
        EXPECT_EQ(line.find("(the wall)"), std::string::npos) << line;
}

// The information panel's strip stays clear of the table and inside its dialog; its
// list, shown on request, only within the screen; and the dialog, which takes the
// clicks inside its place, never over the own hand.
TEST(TableDataCheck, TheInformationPanelKeepsOffTheTableAndTheOwnHandsClicks) {
    const std::string rel = "Data/Regular/dlg_2552_game_setting_info_unicode.txt";
    const std::string strip = "GRAPHIC \"\", -1, 0, 0, 90, 20, \"dlg_info_strip.bmp\"\r\n";
    struct Case {
        const char* what;
        std::string script;
        std::string expected;
    };
    // The list's place counts from the dialog, so -600 below a dialog at y 575 starts at -25,
    // above the screen. The button at x 200 is beyond a dialog 192 wide: on the screen, but out of
    // reach of a click. The last case puts the strip at y 530 to 550, on the draw button; the
    // strip has no id, so the message calls it item -1.
    const Case cases[] = {
        {"over the own hand", "DIALOG 2552, 604, 540, 192, 24\r\nBEGIN\r\n" + strip + "END\r\n",
         rel + ": the dialog lies over item 0 of "},
        {"a button beyond the dialog",
         "DIALOG 2552, 604, 575, 192, 24\r\nBEGIN\r\n" + strip +
             "PUSHBUTTON \"\", 2558, 200, 2, 24, 20, 4, \"dlg_info_open.bmp\"\r\nEND\r\n",
         rel + ": item 2558 lies outside its dialog, where no click reaches it"},
        {"the list off the screen",
         "DIALOG 2552, 604, 575, 192, 24\r\nBEGIN\r\n" + strip +
             "GRAPHIC \"\", 2559, -90, -600, 282, 232, \"dlg_info_list.bmp\"\r\nEND\r\n",
         rel + ": item 2559 lies outside the 800 x 600 screen"},
        {"the strip on the draw button", "DIALOG 2552, 700, 530, 90, 24\r\nBEGIN\r\n" + strip + "END\r\n",
         "Data/Regular/active_draw.txt: item 0 (the draw button) overlaps item -1 of " + rel +
             " (the information panel)"},
    };
    SetCopy set;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set.replace(rel, c.script);
        const auto problems = set.problems();
        EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [&](const std::string& line) {
            // Compared by its beginning, since the first case leaves open which tile of the own
            // hand the line goes on to name.
            return line.starts_with(c.expected);
        })) << ::testing::PrintToString(problems);
    }
}

// The user list's nicknames take the clicks no control takes, so no box or button may
// lie over one; the record's viewer holds the whole avatar frame.
TEST(TableDataCheck, TheRecordDialogsKeepTheirNicknamesClearAndTheirAvatarWhole) {
    const std::string list = "Data/Regular/dlg_2671_user_list_unicode.txt";
    const std::string record = "Data/Regular/dlg_2690_personal_record_unicode.txt";
    std::string rows;
    // Eight rows 30 apart, with the nickname's id at 2672 + 2r and its box one higher. A nickname
    // covers x 20 to 196 and a box starts at 204, clear of it, except in row 3: box 2679 at x 150
    // lies over nickname 2678.
    for (int r = 0; r < 8; ++r) {
        const int y = 40 + 30 * r;
        rows += "TEXT \"\", " + std::to_string(2672 + 2 * r) + ", 20, " + std::to_string(y) + ", 176, 18\r\n";
        rows += "CHECKBOX \"\", " + std::to_string(2673 + 2 * r) + ", " + (r == 3 ? "150" : "204") + ", " +
                std::to_string(y) + ", 76, 22, \"dlg_userlist_block.bmp\"\r\n";
    }
    struct Case {
        const char* what;
        std::string rel, script, expected;
    };
    const Case cases[] = {
        {"a box over a nickname", list, "DIALOG 2671, 480, 110, 300, 340\r\nBEGIN\r\n" + rows + "END\r\n",
         list + ": item 2679 lies over nickname 2678, whose clicks it would take"},
        {"a row without its box", list,
         "DIALOG 2671, 480, 110, 300, 340\r\nBEGIN\r\nTEXT \"\", 2672, 20, 40, 176, 18\r\nEND\r\n",
         list + ": item 2673 must be CHECKBOX"},
        {"a small viewer", record,
         "DIALOG 2690, -320, 0, 310, 340\r\nBEGIN\r\nVIEWER \"\", 2002, 20, 44, 60, 72\r\nEND\r\n",
         record + ": viewer 2002 is 60 x 72, smaller than the 69 x 78 avatar frame"},
        // Placed as on the screen: beside the list it opens under, it leaves the screen.
        {"off the screen beside the list", record,
         "DIALOG 2690, 160, 110, 310, 340\r\nBEGIN\r\nVIEWER \"\", 2002, 20, 44, 69, 78\r\nEND\r\n",
         record + ": item 0 lies outside the 800 x 600 screen"},
    };
    // One copy for all cases, so the list of the second case is still in place for the record's
    // two. Its corner (480, 110) is what the record's place counts from: -320 puts the record at x
    // 160, while 160 puts it at 640, and 310 more reach 950, past the edge at 800.
    SetCopy set;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set.replace(c.rel, c.script);
        const auto problems = set.problems();
        EXPECT_TRUE(std::find(problems.begin(), problems.end(), c.expected) != problems.end())
            << ::testing::PrintToString(problems);
    }
}

// The player's own dialogs take their clicks only where no seat panel or the option
// bar lies first: each keeps clear of both.
TEST(TableDataCheck, ThePlayersOwnDialogsKeepClearOfThePanelsAndTheOptionBar) {
    const std::string rel = "Data/Regular/dlg_2733_temper_unicode.txt";
    const std::string body =
        "BEGIN\r\n    PUSHBUTTON \"\", 0, 4, 4, 56, 28, 4, \"dlg_temper_close.bmp\"\r\nEND\r\n";
    struct Case {
        const char* what;
        std::string place;
        std::string expected; // empty: no problem of the dialog
    };
    // The dialog is 232 x 96 in each case and only its corner moves. At x 700 it would end at 932,
    // off the screen; at (236, 140) it covers x 236 to 468 and y 140 to 236, which touches neither
    // a panel nor the bar.
    const Case cases[] = {
        {"over the left seat's panel", "DIALOG 2733, 0, 180, 232, 96\r\n",
         rel + ": the dialog lies over item "},
        {"over the option bar", "DIALOG 2733, 100, 100, 232, 96\r\n",
         rel + ": the dialog lies over the option bar"},
        {"off the screen", "DIALOG 2733, 700, 140, 232, 96\r\n", rel + ": item 0 lies outside"},
        {"clear of both", "DIALOG 2733, 236, 140, 232, 96\r\n", ""},
    };
    SetCopy set;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set.replace(rel, c.place + body);
        const auto problems = set.problems();
        // With no expected text this looks for any line about the dialog at all, and the check
        // below then wants none found. One expression thus serves the three broken places and the
        // clear one.
        const bool found = std::any_of(problems.begin(), problems.end(), [&](const std::string& line) {
            return c.expected.empty() ? line.starts_with(rel) : line.starts_with(c.expected);
        });
        EXPECT_EQ(found, !c.expected.empty()) << ::testing::PrintToString(problems);
    }
}

TEST(TableDataCheck, EveryTextTheClientReadsIsInTheStringTableAndDrawn) {
    const std::string rel = "Data/ChineseTrad/string_unicode.txt";
    std::string table = "STRINGTABLE\r\nBEGIN\r\n";
    // Writes a text for every id of every run, both ends included, so only the three spoiled ids
    // can be reported. 219 to 221 have to stay inside one run, whose description is part of the
    // expected lines; moving the ids in TextIds.h means choosing others here. The bytes C8 FE are
    // one character in the Big5 code page and come out as U+F848.
    for (const ClientTextRun& run : kClientTextRuns)
        for (int id = run.nFirst; id <= run.nLast; ++id) {
            // 219 left out, 220 empty, 221 a user-defined character no font draws.
            const char* text = id == 219 ? nullptr : id == 220 ? "" : id == 221 ? "\xC8\xFE" : "x";
            if (text)
                table += std::to_string(id) + " \"" + text + "\"\r\n";
        }
    table += "END\r\n";
    SetCopy set;
    set.replace(rel, table);
    std::vector<std::string> texts;
    for (const std::string& line : set.problems())
        if (line.rfind(rel, 0) == 0)
            texts.push_back(line);
    const std::string run = " (take-over and pause announcements: on, off, and their ends)";
    EXPECT_EQ(texts, (std::vector<std::string>{rel + ": text 219" + run + " missing",
                                               rel + ": text 220" + run + " draws nothing",
                                               rel + ": text 221" + run + " has no glyph for U+F848"}));
}

// The panels' lines at the widest the game writes them fit their controls on one
// line, and the history holds whole lines, so scrolling never cuts its top one.
TEST(TableDataCheck, TextsFitTheirControlsAtTheirWidest) {
    const fs::path scripts = fs::path(TILEHALL_SOURCE_DIR) / "data/scripts/Data/Regular";
    // Edits the named script of the source tree as the seat panel test does: the line that begins
    // with start is replaced up to its "\n", and a start that is not found fails the expectation
    // and then throws.
    auto with = [&](const std::string& file, const std::string& start, const std::string& line) {
        std::string script = readAll(scripts / file);
        const size_t at = script.find(start);
        EXPECT_NE(at, std::string::npos) << start;
        return script.replace(at, script.find('\n', at) - at, line);
    };
    const std::string own = "dlg_2300_personal_info_my_own_unicode.txt";
    const std::string money = "dlg_2570_money_unicode.txt";
    const std::string bar = "dlg_2400_option_unicode.txt";
    // The widths follow from the font's cells. "$-123,456 (-12分)" is 17 cells of 8, as 分 takes
    // two: 136. The rank line is 19 cells: 152. The money change is 9 cells of 6: 54. Item 2007 is
    // 32 high, enough for two lines of 16, but has to hold its text on one, so 80 is too narrow. A
    // history of 80 is 5 lines of 14 and 10 left over; 70 or 84 would pass.
    const struct {
        std::string file, script, problem;
    } cases[] = {
        {own, with(own, "    TEXT \"\", 2007", "    TEXT \"\", 2007, 214, 40, 80, 32, NOT GS_VISIBLE"),
         ": text 2007 (money and points) needs 136 x 16 for its 80 x 32: $-123,456 (-12分)"},
        {own, with(own, "    TEXT \"\", 2003", "    TEXT \"\", 2003, 112, 56, 100, 16, NOT GS_VISIBLE"),
         ": text 2003 (rank with a streak and a hand) needs 152 x 16 for its 100 x 16: 雀士 連勝12場(明牌)"},
        {money, with(money, "    TEXT \"\", 2597", "    TEXT \"\", 2597, 248, 96, 40, 18"),
         ": text 2597 (money change) needs 54 x 14 for its 40 x 18: $:-123456"},
        {bar, with(bar, "    LISTBOX 2417", "    LISTBOX 2417, 6, 6, 200, 80, \"dlg_option_history.bmp\""),
         ": history 2417 is 80 high, not whole lines of 14"},
    };
    SetCopy set;
    // An untouched copy must give no problem, so what the cases below report comes from their own
    // edit and not from the copying.
    EXPECT_EQ(set.problems(), std::vector<std::string>{});
    for (const auto& c : cases) {
        // A fresh copy for each case, because the cases edit different files and an earlier fault
        // would otherwise stay in the set.
        SetCopy broken;
        broken.replace("Data/Regular/" + c.file, c.script);
        const auto problems = broken.problems();
        const std::string line = "Data/Regular/" + c.file + c.problem;
        EXPECT_NE(std::find(problems.begin(), problems.end(), line), problems.end())
            << line << "\nfirst: " << (problems.empty() ? "none" : problems[0]);
    }
}

} // namespace
