/*
 * Tests how dialog scripts become pictures. Script text, made up here or taken from the shipped
 * scripts, goes through dlgart::scriptPictures, whose sizes, rows and captions are checked, and
 * then through dlgart::drawPicture, whose pixels are checked. The helpers wrap items into a whole
 * dialog, write it into a temporary folder and turn a thrown error into its text. Several tests
 * read the scripts in the source tree, so a change to those scripts can fail a test here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "DialogPictures.h"
#include "TestEnv.h"

namespace {

using dlgart::Shape;
using tilehall::test::TempDir;

// The items start on the script's third line. Each must end with a newline, or END would run on
// from the last one.
std::string dialog(const std::string& items) {
    return "DIALOG 9000, 0, 0, 300, 200\nBEGIN\n" + items + "END\n";
}

// The pictures of one script, read as datagen reads data/scripts.
std::vector<dlgart::ScriptPicture> picturesOf(const std::string& script,
                                              const std::string& file = "Data/Regular/dlg_t.txt") {
    TempDir dir;
    // The relative path matters: the refusal messages quote it, and RefusesWhatItCannotDraw looks
    // for it.
    tilehall::test::writeFile(dir.file(file), script);
    return dlgart::scriptPictures(dir.path());
}

// Returns a pointer into the given vector, or null when no picture has the name. The vector must
// outlive it, so the tests keep the pictures in a variable first.
const dlgart::ScriptPicture* find(const std::vector<dlgart::ScriptPicture>& pictures,
                                  const std::string& name) {
    auto it = std::find_if(pictures.begin(), pictures.end(), [&](const auto& p) { return p.name == name; });
    return it == pictures.end() ? nullptr : &*it;
}

std::string shipped(const std::string& file) {
    return tilehall::test::readFile(std::string(TILEHALL_SOURCE_DIR) + "/data/scripts/" + file);
}

// Reads and draws, since a script may be refused at either stage. Only std::runtime_error becomes
// text; another exception fails the test. A script that is accepted gives "no failure", which
// contains none of the expected messages.
std::string failure(const std::string& script) {
    try {
        for (const auto& picture : picturesOf(script))
            dlgart::drawPicture(picture);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no failure";
}

} // namespace

// Each kind of item gives its picture the layout its widget reads.
TEST(DialogPictures, ItemsSizeTheirPictures) {
    // w and h are the size of one row, so the canvas is h * rows high: the 60 x 22 toggle with 4
    // rows gives 88. A plain check box takes a square of the item's height, 120 x 18 giving 18 x
    // 18, and a spin item 21 high splits into 10 for up and 11 for down.
    struct Case {
        const char* line;
        const char* picture;
        Shape shape;
        int w, h, rows;
    } cases[] = {
        {"GRAPHIC \"\", 9001, 0, 0, 120, 40, \"p.bmp\"", "p", Shape::Graphic, 120, 40, 1},
        {"PUSHBUTTON \"確定\", 9002, 8, 8, 50, 30, 2, \"b.bmp\"", "b", Shape::Button, 50, 30, 2},
        {"CHECKBOX \"自動\", 9003, 0, 0, 120, 18, \"c.bmp\"", "c", Shape::CheckBox, 18, 18, 2},
        {"CHECKBOX \"三態\", 9004, 0, 0, 120, 14, \"c3.bmp\", GBS_AUTO3STATE", "c3", Shape::CheckBox, 14, 14,
         3},
        {"CHECKBOX \"按下\", 9005, 0, 0, 60, 22, \"t.bmp\", GBS_PUSHLIKE", "t", Shape::Toggle, 60, 22, 4},
        {"EDITBOX 9006, 0, 0, 90, 20, \"e.bmp\"", "e", Shape::Field, 90, 20, 1},
        {"LISTBOX 9007, 0, 0, 90, 60, \"l.bmp\"", "l", Shape::List, 90, 60, 1},
        {"ANIMATION \"\", 9008, 0, 0, 20, 30, 43, \"dlg_claim_tiles.bmp\"", "dlg_claim_tiles", Shape::Frames,
         20, 30, 43},
        {"SPIN 9009, 0, 0, 16, 21, \"u.bmp\", \"d.bmp\"", "u", Shape::SpinUp, 16, 10, 4},
        {"SPIN 9009, 0, 0, 16, 21, \"u.bmp\", \"d.bmp\"", "d", Shape::SpinDown, 16, 11, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto pictures = picturesOf(dialog(std::string(c.line) + "\n"));
        const auto* p = find(pictures, c.picture);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->shape, c.shape);
        EXPECT_EQ(p->w, c.w);
        EXPECT_EQ(p->h, c.h);
        EXPECT_EQ(p->rows, c.rows);
        const dlgart::Canvas canvas = dlgart::drawPicture(*p);
        EXPECT_EQ(canvas.w, c.w);
        EXPECT_EQ(canvas.h, c.h * c.rows);
    }
    EXPECT_EQ(picturesOf(dialog("PUSHBUTTON \"確定\", 9002, 8, 8, 50, 30, 2, \"b.bmp\"\n"))[0].caption,
              "確定");
}

// A shipped dialog's item resized in its script resizes its picture, rows and all.
TEST(DialogPictures, ShippedPictureFollowsAResizedItem) {
    // from and to are literal script text and must match the shipped file to the space; w, h and
    // rows are what the picture should have after the change.
    struct Case {
        const char* script;
        const char* from;
        const char* to;
        const char* picture;
        int w, h, rows;
        int inset; // of the rows' frames from the row's edges
        uint8_t frameInk;
    } cases[] = {
        {"Data/Regular/dlg_2400_option_unicode.txt", "2411, 6, 118, 42, 24", "2411, 6, 118, 50, 30",
         "dlg_option_function", 50, 30, 4, 0, dlgart::Edge},
        {"Data/Regular/dlg_2400_option_unicode.txt", "2415, 6, 146, 64, 24", "2415, 6, 146, 70, 26",
         "dlg_option_auto", 70, 26, 4, 0, dlgart::Gold},
        {"Data/Regular/dlg_2527_claim_unicode.txt", "ID_STATIC, 0, 236, 372, 44",
         "ID_STATIC, 0, 236, 380, 60", "dlg_claim_panel", 380, 60, 1, 0, dlgart::PanelEdge},
        {"Data/Regular/dlg_test_buttons.txt", "8703, 16, 40, 120, 16", "8703, 16, 40, 120, 20", "tdlg_check",
         20, 20, 2, 1, dlgart::Edge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        std::string script = shipped(c.script);
        const size_t from = script.find(c.from);
        // Without this check a reworded script would make replace throw at npos; now the message
        // says which text is gone.
        ASSERT_NE(from, std::string::npos) << c.script << " no longer has " << c.from;
        script.replace(from, std::string(c.from).size(), c.to);
        const auto pictures = picturesOf(script, c.script);
        const auto* p = find(pictures, c.picture);
        ASSERT_NE(p, nullptr);
        const dlgart::Canvas canvas = dlgart::drawPicture(*p);
        EXPECT_EQ(canvas.w, c.w);
        EXPECT_EQ(canvas.h, c.h * c.rows);
        // Each row's frame lies at the item's height: its bottom edge, and the next row's top edge.
        auto ink = [&](int y) {
            // The middle column stays clear of the corners and side edges, so it crosses only the
            // horizontal frame lines.
            return canvas.px[static_cast<size_t>(y) * c.w + static_cast<size_t>(c.w / 2)];
        };
        // With h = 30 and inset 0 the two rows looked at are 29 and 30, the last of one row and
        // the first of the next; the check box with h = 20 and inset 1 gives 18 and 21.
        EXPECT_EQ(ink(c.h - 1 - c.inset), c.frameInk);
        // A picture of one row ends at c.h, so there is no next row and ink would read past the
        // canvas.
        if (c.rows > 1) {
            EXPECT_EQ(ink(c.h + c.inset), c.frameInk);
        }
    }
}

// The shipped scripts: every picture drawn, every registered look used.
TEST(DialogPictures, ShippedScriptsDrawWhole) {
    const auto pictures = dlgart::scriptPictures(std::string(TILEHALL_SOURCE_DIR) + "/data/scripts");
    for (const auto& p : pictures)
        EXPECT_NO_THROW(dlgart::drawPicture(p)) << p.name;
    // Compares whole lists, so a failure prints the names of the looks that no script uses.
    EXPECT_EQ(dlgart::unusedLooks(pictures), std::vector<std::string>{});
    const auto* edit = find(pictures, "tdlg_edit"); // three edit boxes, the widest 140
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->w, 140);
    const auto* choose = find(pictures, "dlg_claim_choose");
    ASSERT_NE(choose, nullptr);
    EXPECT_EQ(choose->caption, "選這組");
}

// Items that cannot share one picture, pictures no look draws and unreadable scripts
// stop the build, naming the picture or the line.
TEST(DialogPictures, RefusesWhatItCannotDraw) {
    // script holds only the item lines, which dialog() wraps, and says is the part of the message
    // that must appear in it.
    struct Case {
        const char* script;
        const char* says;
    } cases[] = {
        {"PUSHBUTTON \"\", 9001, 0, 0, 40, 24, 4, \"b.bmp\"\nPUSHBUTTON \"\", 9002, 0, 30, 40, 20, 4, "
         "\"b.bmp\"\n",
         "\"b.bmp\" named by Data/Regular/dlg_t.txt: PUSHBUTTON 9001 and Data/Regular/dlg_t.txt: PUSHBUTTON "
         "9002, "
         "rows 24 and 20 high"},
        {"CHECKBOX \"a\", 9001, 0, 0, 80, 16, \"c.bmp\"\nCHECKBOX \"b\", 9002, 0, 20, 80, 16, \"c.bmp\", "
         "GBS_AUTO3STATE\n",
         "2 and 3 states"},
        {"GRAPHIC \"\", 9001, 0, 0, 40, 24, \"x.bmp\"\nEDITBOX 9002, 0, 0, 40, 24, \"x.bmp\"\n",
         "two kinds of picture"},
        {"PUSHBUTTON \"確定\", 9001, 0, 0, 40, 24, 4, \"b.bmp\"\nPUSHBUTTON \"取消\", 9002, 50, 0, 40, 24, "
         "4, "
         "\"b.bmp\"\n",
         "have different ones: give each its own picture"},
        {"ANIMATION \"\", 9001, 0, 0, 20, 20, 4, \"spinner.bmp\"\n", "no look draws \"spinner.bmp\""},
        {"ANIMATION \"\", 9001, 0, 0, 20, 20, 0, \"tdlg_anim.bmp\"\n", "has no size to draw"},
        {"GRAPHIC \"\", 9001, 0, 0, 16, 16, \"dlg_option_up.bmp\"\n", "a look for another kind of item"},
        {"GRAPHIC \"\", 9001, 0, 0, 16, 16, \"sub\\\\p.bmp\"\n", "is not a picture name of Data/Regular"},
        {"SCROLLBAR 9001, 0, 0, 16, 80, \"a.bmp\", \"b.bmp\", \"c.bmp\", \"d.bmp\"\n", "SCROLLBAR 9001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The second call of failure runs only when the check fails, to show the message that came
        // instead.
        EXPECT_NE(failure(dialog(c.script)).find(c.says), std::string::npos) << failure(dialog(c.script));
    }
    // CAPTION stands before BEGIN, where dialog() can put nothing, so the script is written out
    // whole. It is on the second line, which the message must name.
    EXPECT_NE(failure("DIALOG 9000, 0, 0, 300, 200\nCAPTION \"a\", \"b\"\nBEGIN\nEND\n")
                  .find("Data/Regular/dlg_t.txt:2: CAPTION needs exactly one field"),
              std::string::npos);
}

// The seat panel's card unrolls over its frames, whatever their count: frame 0 is a
// bar that hides little of the table, the last frame the whole card, and each
// frame reaches further down than the one before.
TEST(DialogPictures, TheSeatCardUnrollsOverItsFrames) {
    const std::string file = "Data/Regular/dlg_2300_personal_info_my_own_unicode.txt";
    // 6 is the shipped count, so that round leaves the script as it is; 4 and 9 try fewer and more
    // frames.
    for (int frames : {6, 4, 9}) {
        SCOPED_TRACE(frames);
        std::string script = shipped(file);
        // 64 and 72 are the size of one frame, and the pixel arithmetic below relies on them. A
        // new size in the script has to be carried through this test.
        const std::string from = "64, 72, 6, \"dlg_seat_card.bmp\"";
        const size_t at = script.find(from);
        ASSERT_NE(at, std::string::npos);
        script.replace(at, from.size(), "64, 72, " + std::to_string(frames) + ", \"dlg_seat_card.bmp\"");
        const auto pictures = picturesOf(script, file);
        const auto* card = find(pictures, "dlg_seat_card");
        ASSERT_NE(card, nullptr);
        const dlgart::Canvas canvas = dlgart::drawPicture(*card);
        ASSERT_EQ(canvas.h, 72 * frames);
        // The lowest row of a frame that shows anything in the card's middle column.
        auto reach = [&](int frame) {
            // Stays -1 when the column is empty. Frames lie one below the other, so row 10 of
            // frame 2 is canvas row 154, and its middle pixel has the index 154 * 64 + 32 = 9888.
            int lowest = -1;
            for (int y = 0; y < 72; ++y)
                if (canvas.alpha[static_cast<size_t>(72 * frame + y) * 64 + 32] != 0)
                    lowest = y;
            return lowest;
        };
        // The first frame may reach no further than row 7 of its 72, and the last must reach the
        // bottom row.
        EXPECT_LT(reach(0), 8);
        EXPECT_EQ(reach(frames - 1), 71);
        for (int f = 1; f < frames; ++f)
            EXPECT_GT(reach(f), reach(f - 1)) << "frame " << f;
    }
}

// A dialog's backing keeps its texts readable over the table: under every text of a
// shipped dialog whose first item backs it whole, the backing is opaque, so the tiles
// beneath never show through a line.
TEST(DialogPictures, TextsLieOnAnOpaqueBacking) {
    // Matches a GRAPHIC at the dialog's origin and captures its width, height and picture name
    // without the extension. Whether it covers the whole dialog is decided below, against the size
    // from the DIALOG line.
    const std::regex backingLine(
        R"(^\s*GRAPHIC\s+"[^"]*",\s*\w+,\s*0,\s*0,\s*(\d+),\s*(\d+),\s*"([^"]+)\.bmp")");
    const std::regex dialogLine(R"(^\s*DIALOG\s+\d+,\s*-?\d+,\s*-?\d+,\s*(\d+),\s*(\d+))");
    // Captures left, top, width and height in the order the texts array keeps them; left and top
    // may be negative.
    const std::regex textLine(R"(^\s*TEXT\s+"[^"]*",\s*\w+,\s*(-?\d+),\s*(-?\d+),\s*(\d+),\s*(\d+))");
    const std::filesystem::path folder = std::filesystem::path(TILEHALL_SOURCE_DIR) / "data/scripts";
    const auto pictures = dlgart::scriptPictures(folder);
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "Data/Regular")) {
        const std::string file = entry.path().filename().string();
        if (file.rfind("dlg_", 0) != 0 || file.find("_unicode.txt") == std::string::npos)
            continue;
        SCOPED_TRACE(file);
        std::istringstream lines(tilehall::test::readFile(entry.path().string()));
        std::string line;
        int width = 0, height = 0;
        // Starts as null for each file, so a backing is never carried over from the dialog before.
        const dlgart::ScriptPicture* backing = nullptr;
        std::vector<std::array<int, 4>> texts;
        bool first = true;
        std::smatch m;
        while (std::getline(lines, line)) {
            if (std::regex_search(line, m, dialogLine)) {
                width = std::stoi(m[1]);
                height = std::stoi(m[2]);
                continue;
            }
            // These lines are passed over before first is cleared, so a comment or BEGIN does not
            // count as the first item.
            if (line.find_first_not_of(" \t") == std::string::npos ||
                line[line.find_first_not_of(" \t")] == '#' || line.find("BEGIN") != std::string::npos ||
                line.find("END") != std::string::npos)
                continue;
            // The order of the conditions matters: m holds the sizes only after the search has
            // matched. A smaller picture is no backing, because texts may lie outside it.
            if (first && std::regex_search(line, m, backingLine) && std::stoi(m[1]) == width &&
                std::stoi(m[2]) == height)
                backing = find(pictures, m[3]);
            // Cleared by whichever item comes first, so a matching GRAPHIC further down is not
            // taken for the backing.
            first = false;
            if (std::regex_search(line, m, textLine))
                texts.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])});
        }
        // A dialog without a full backing is left out and not counted in checked.
        if (!backing)
            continue;
        const dlgart::Canvas canvas = dlgart::drawPicture(*backing);
        for (const auto& [x, y, w, h] : texts) {
            int seeThrough = 0;
            // The text's box is cut to the canvas: one at x = -2 with a width of 20 is checked in
            // columns 0..17.
            for (int ty = std::max(y, 0); ty < std::min(y + h, canvas.h); ++ty)
                for (int tx = std::max(x, 0); tx < std::min(x + w, canvas.w); ++tx)
                    seeThrough += canvas.alpha[static_cast<size_t>(ty) * canvas.w + tx] != 255 ? 1 : 0;
            EXPECT_EQ(seeThrough, 0) << backing->name << ": the text at " << x << ", " << y;
        }
        ++checked;
    }
    // Guards against passing on nothing, should the patterns or the file names stop matching.
    EXPECT_GT(checked, 0) << "no dialog with a backing";
}

// The table's own backings that lie over the pool under a seat's avatar or the
// information strip's lines are opaque where they draw: a pixel is either whole or
// left out (the rounded corners), never half see-through.
TEST(DialogPictures, TableBackingsHideThePool) {
    const std::filesystem::path folder = std::filesystem::path(TILEHALL_SOURCE_DIR) / "data/scripts";
    const auto pictures = dlgart::scriptPictures(folder);
    for (const char* name : {"dlg_seat_card", "dlg_info_list", "dlg_info_strip"}) {
        SCOPED_TRACE(name);
        const auto* picture = find(pictures, name);
        ASSERT_NE(picture, nullptr);
        const dlgart::Canvas canvas = dlgart::drawPicture(*picture);
        int halfClear = 0, whole = 0;
        // Counts over all rows of the picture. The count of whole pixels is needed too, because a
        // canvas left fully clear has no half-clear pixel and would pass the first check.
        for (uint8_t a : canvas.alpha) {
            halfClear += a != 0 && a != 255 ? 1 : 0;
            whole += a == 255 ? 1 : 0;
        }
        EXPECT_EQ(halfClear, 0);
        EXPECT_GT(whole, 0);
    }
}
