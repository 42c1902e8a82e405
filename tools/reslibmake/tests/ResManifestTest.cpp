/*
 * Checks the manifest parser and the checks per kind of library. The parser tests write small
 * pictures into a temporary folder, pass manifest text with that folder as base, and look at the
 * writer's listing or at the error text. The kind tests skip the parser: each case fills a
 * ResLibWriter directly, and only the number of problems is compared, not their wording.
 */
#include <gtest/gtest.h>

#include "BmpEncode.h"
#include "ResManifest.h"
#include "TestEnv.h"

namespace {

std::string bmp(int w, int h = 2) {
    return encodeBmp24(Picture(w, h, 0x102030));
}

} // namespace

TEST(ResManifest, ReadsEntriesAndWritesThemSorted) {
    tilehall::test::TempDir dir;
    tilehall::test::writeFile(dir.file("pics/a.bmp"), bmp(4));
    std::string text = "// guilds\n"
                       "ENCODING CP950\n"
                       "KIND guild\n"
                       "STRING 1000 \"無 \\\"x\\\"\"\n"
                       "BITMAP 11000 pics/a.bmp\n"
                       "BITMAP 1000 pics/a.bmp\r\n"
                       "CURSOR hand pics/a.bmp 3 4\n";
    std::string error;
    auto m = parseManifest(text, dir.path(), &error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->kind, "guild");
    EXPECT_EQ(m->writer.encoding(), ResLibWriter::Cp950);
    EXPECT_TRUE(checkKind(m->writer, m->kind).empty());
    auto listing = m->writer.listing();
    // Seven manifest lines less the comment, ENCODING and KIND leave four entries; the one ending
    // in \r\n counts like the others.
    ASSERT_EQ(listing.size(), 4u);
    // 1000 comes before 11000 although the manifest names it later, and both come before the
    // string that stood above them.
    EXPECT_EQ(listing[0], "BITMAP 1000 4x2 24bpp");
    EXPECT_EQ(listing[1], "BITMAP 11000 4x2 24bpp");
    // The C++ literal puts \" into the manifest, and the parser turns that into a plain quote.
    EXPECT_EQ(listing[2], "STRING 1000 無 \"x\"");
    EXPECT_EQ(listing[3], "CURSOR hand 4x2 24bpp");
}

TEST(ResManifest, RefusesBadLines) {
    tilehall::test::TempDir dir;
    // The picture exists, so the cases that name a.bmp with a bad id, a repeated id or a late
    // ENCODING cannot fail for want of a file.
    tilehall::test::writeFile(dir.file("a.bmp"), bmp(4));
    tilehall::test::writeFile(dir.file("junk.bmp"), "not a picture");
    const char* cases[] = {
        "BITMAP 1000 ../a.bmp",
        "BITMAP 1000 /etc/passwd",
        "BITMAP 1000 missing.bmp",
        "BITMAP 1000 junk.bmp",
        "BITMAP 70000 a.bmp",
        "STRING abc \"x\"",
        "STRING 5 no quotes",
        "SOUND 1 a.bmp",
        "KIND dragon",
        "ENCODING EBCDIC",
        "BITMAP 1 a.bmp\nBITMAP 1 a.bmp",
        "BITMAP 1 a.bmp\nENCODING UTF-8",
    };
    for (const char* text : cases) {
        std::string error;
        EXPECT_FALSE(parseManifest(text, dir.path(), &error)) << text;
        // rfind from position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(error.rfind("line ", 0), 0u) << text;
    }
}

TEST(ResManifest, KindChecksFindWhatTheHostWouldMiss) {
    struct Case {
        const char* kind;
        void (*fill)(ResLibWriter&);
        size_t problems;
    } cases[] = {
        {"guild", [](ResLibWriter& w) { w.addText(1000, "x"); }, 2},
        {"guild",
         [](ResLibWriter& w) {
             w.add(ResLibWriter::Bitmap, 1000, bmp(1));
             w.add(ResLibWriter::Bitmap, 11000, bmp(1));
             w.addText(1000, "x");
             // Bitmap 1005 is absent as well, yet one problem is expected for this text.
             w.addText(1005, "five"); // no big mark 11005
         },
         1},
        {"medal",
         [](ResLibWriter& w) {
             // 100 is two squares of 40 with 20 left over; the 80 of the next cases divides
             // evenly.
             w.add(ResLibWriter::Bitmap, 1001, bmp(100, 40)); // not a multiple of 40
             w.addText(1001, "m");
             w.addText(21001, "40,40,0,0 {0,0 0 150 1 150}");
         },
         1},
        {"medal",
         [](ResLibWriter& w) {
             w.add(ResLibWriter::Bitmap, 1001, bmp(80, 40));
             w.addText(1001, "m");
             // Each of the two characters takes 2 bytes in CP950: 250 + 4 = 254 passes, while 252
             // + 4 = 256 in the next case does not. Counted in UTF-8 they would be 256 and 258.
             w.addText(21001, std::string(250, 'a') + "獎章"); // 254 bytes in CP950
         },
         0},
        {"medal",
         [](ResLibWriter& w) {
             w.add(ResLibWriter::Bitmap, 1001, bmp(80, 40));
             w.addText(21001, std::string(252, 'a') + "獎章"); // 256 bytes, and no name
         },
         2},
        {"char",
         [](ResLibWriter& w) {
             w.add(ResLibWriter::Bitmap, 10203, bmp(4)); // no variant 0
             w.add(ResLibWriter::Bitmap, 10300, bmp(5)); // another size
             w.add(ResLibWriter::Bitmap, 20000, bmp(4));
         },
         3},
        {"cloth", [](ResLibWriter& w) { w.add(ResLibWriter::Bitmap, 10703, bmp(4)); }, 1},
        {"cloth",
         [](ResLibWriter& w) {
             // This entry is the only difference from the case before, and it removes the problem:
             // 10703 needs 10003 beside it.
             w.add(ResLibWriter::Bitmap, 10003, bmp(4));
             w.add(ResLibWriter::Bitmap, 10703, bmp(4));
         },
         0},
    };
    for (const Case& c : cases) {
        // A new writer for each case keeps one case's entries out of the next one's count.
        ResLibWriter w;
        c.fill(w);
        EXPECT_EQ(checkKind(w, c.kind).size(), c.problems) << c.kind;
    }
}
