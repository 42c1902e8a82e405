/*
 * Writes small containers with ResLibWriter and reads them back through ResLibrary, checking
 * lookup by id and by name, text conversion and the list of bitmap ids. The refusal tests start
 * from a valid container or picture, spoil one thing in a fresh copy and expect fromBytes to
 * return nothing. Each case pairs a label with a function that does the spoiling, so a failure
 * names the damage.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "ResFixtures.h"
#include "ResLibrary.h"
#include "plat/LittleEndian.h"
#include "plat/Text.h"

namespace {

// Every picture has its own width, 5 to 8, so a lookup that finds the wrong entry shows. The
// bitmap and the text share id 1000, which works because ids are kept apart by type.
std::string sample() {
    ResLibWriter w;
    w.add(ResLibWriter::Bitmap, 1000, resfix::picture(5));
    w.add(ResLibWriter::Bitmap, 11000, resfix::picture(6));
    w.addNamed(ResLibWriter::Bitmap, "#123", resfix::picture(7));
    w.addNamed(ResLibWriter::Icon, "Ready", resfix::picture(8));
    w.addText(1000, "無公會");
    return w.build();
}

} // namespace

TEST(ResLibrary, ReadsWhatTheWriterWrites) {
    std::string error;
    auto lib = ResLibrary::fromBytes(sample(), &error);
    ASSERT_TRUE(lib) << error;
    plat::Bitmap* a = lib->loadPicture(ResLibrary::Bitmap, 1000);
    plat::Bitmap* b = lib->loadPicture(ResLibrary::Bitmap, 1000);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b); // every load is a fresh picture
    EXPECT_EQ(a->width, 5);
    plat::deleteBitmap(a);
    EXPECT_EQ(b->width, 5);
    plat::deleteBitmap(b);

    plat::Bitmap* named = lib->loadPicture(ResLibrary::Bitmap, 123); // "#123" answers id 123
    ASSERT_TRUE(named);
    EXPECT_EQ(named->width, 7);
    plat::deleteBitmap(named);
    // Names match whatever their case, but only within their type: the same name is not found
    // among the bitmaps.
    EXPECT_TRUE(lib->has(ResLibrary::Icon, "READY"));
    EXPECT_FALSE(lib->has(ResLibrary::Bitmap, "ready"));
    EXPECT_FALSE(lib->has(ResLibrary::String, 21000));
    EXPECT_EQ(lib->text(1000).value(), plat::cp950("無公會"));
    // The ids come out ascending, with 123 from the name "#123" among them although it was added
    // last of the bitmaps.
    EXPECT_EQ(lib->bitmapIds(), (std::vector<int>{123, 1000, 11000}));
}

TEST(ResLibrary, StringsArriveInTheSystemEncodingWhateverTheContainerHolds) {
    for (auto encoding : {ResLibWriter::Utf8, ResLibWriter::Utf16le, ResLibWriter::Cp950}) {
        auto lib = ResLibrary::fromBytes(resfix::library({resfix::str(1001, "青龍會 A")}, encoding));
        ASSERT_TRUE(lib) << encoding;
        // ASCII is the same in CP950, so the tail is appended unconverted.
        EXPECT_EQ(lib->text(1001).value(), std::string(plat::cp950("青龍會")) + " A") << encoding;
    }
}

TEST(ResLibrary, RefusesCorruptContainers) {
    const std::string good = sample();
    // The cases below address fields by byte offset: the header takes 32 bytes and each table
    // entry 24. Within an entry the type is at 0, the id at 4, the name offset at 8, the payload
    // offset at 12 and the payload size at 16. The first entry's payload offset is therefore at
    // byte 44.
    const size_t table = 32, firstEntry = table;
    struct Case {
        const char* what;
        std::function<std::string()> make;
    } cases[] = {
        {"empty", [] { return std::string(); }},
        {"truncated header", [&] { return good.substr(0, 20); }},
        {"bad magic",
         [&] {
             std::string b = good;
             b[0] = 'X';
             return b;
         }},
        {"version 2",
         [&] {
             std::string b = good;
             b[4] = 2;
             return b;
         }},
        {"unknown encoding",
         [&] {
             std::string b = good;
             b[6] = 9;
             return b;
         }},
        {"more entries than fit",
         [&] {
             std::string b = good;
             // At 24 bytes each, this many entries need 6442450944 bytes, more than 32 bits can
             // hold.
             plat::writeLe32(&b[8], 0x10000000);
             return b;
         }},
        {"entry table past the end",
         [&] {
             std::string b = good;
             // The table starts inside the file, but its first 24-byte entry would run 16 bytes
             // past the end.
             plat::writeLe32(&b[12], static_cast<uint32_t>(b.size() - 8));
             return b;
         }},
        {"entry table inside the header",
         [&] {
             std::string b = good;
             // Offset 4 lies within the file, so a check against the end alone would let it
             // through.
             plat::writeLe32(&b[12], 4);
             return b;
         }},
        {"payload past the end",
         [&] {
             std::string b = good;
             // The payload's start is in range with ten bytes left; only start plus size goes
             // over.
             plat::writeLe32(&b[firstEntry + 12], static_cast<uint32_t>(b.size() - 10));
             return b;
         }},
        {"payload size wraps",
         [&] {
             std::string b = good;
             // The size is 16 short of 2^32. Added in 32 bits to an offset of 200 it gives 184,
             // which looks in range, so the sum must not be allowed to wrap.
             plat::writeLe32(&b[firstEntry + 16], 0xFFFFFFF0u);
             return b;
         }},
        {"unknown type",
         [&] {
             std::string b = good;
             b[firstEntry] = 9;
             return b;
         }},
        {"id above 16 bits",
         [&] {
             std::string b = good;
             plat::writeLe32(&b[firstEntry + 4], 70000);
             return b;
         }},
        {"duplicate or unsorted",
         [&] {
             std::string b = good;
             // This is byte 60, the id of the second entry, which now repeats the id of the first
             // bitmap.
             plat::writeLe32(&b[firstEntry + 24 + 4], 1000);
             return b;
         }},
        {"name offset past the end",
         [&] {
             std::string b = good;
             // This is byte 88, the name offset of the third entry.
             plat::writeLe32(&b[firstEntry + 2 * 24 + 8], static_cast<uint32_t>(b.size() + 4));
             return b;
         }},
        {"file cut inside the payloads", [&] { return good.substr(0, good.size() - 30); }},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ResLibrary::fromBytes(c.make(), &error)) << c.what;
        // A refusal must also say why, even for an empty file.
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(ResLibrary, RefusesPicturesWhoseHeadersLie) {
    // The picture is spoiled before the writer packs it, so the container around it is valid and
    // only the check of the picture itself can refuse it. That check runs when the container is
    // read, not when the picture is loaded.
    auto withPicture = [](const std::function<void(std::string&)>& spoil) {
        std::string bmp = resfix::picture(4, 4);
        spoil(bmp);
        ResLibWriter w;
        w.add(ResLibWriter::Bitmap, 1000, bmp);
        return w.build();
    };
    // The offsets are those of the BMP headers: pixel start at 10, info header size at 14, width
    // at 18, height at 22, bit depth at 28. A width of 400 needs 1200 bytes a row at 24 bits, far
    // more than the 4 by 4 picture holds. A height of 0x80000000 is the one negative value that
    // has no positive counterpart in 32 bits.
    struct Case {
        const char* what;
        std::function<void(std::string&)> spoil;
    } cases[] = {
        {"huge width", [](std::string& b) { plat::writeLe32(&b[18], 0x7FFFFFFF); }},
        {"huge height", [](std::string& b) { plat::writeLe32(&b[22], 100000); }},
        {"most negative height", [](std::string& b) { plat::writeLe32(&b[22], 0x80000000u); }},
        {"zero width", [](std::string& b) { plat::writeLe32(&b[18], 0); }},
        {"rows past the payload", [](std::string& b) { plat::writeLe32(&b[18], 400); }},
        {"pixels past the end", [](std::string& b) { plat::writeLe32(&b[10], 100000); }},
        {"info header too large", [](std::string& b) { plat::writeLe32(&b[14], 5000); }},
        {"bad bit depth", [](std::string& b) { b[28] = 7; }},
        {"not BM", [](std::string& b) { b[0] = 'X'; }},
        {"truncated", [](std::string& b) { b.resize(30); }},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ResLibrary::fromBytes(withPicture(c.spoil), &error)) << c.what;
    }
}

TEST(ResLibrary, OpensFilesButNotFolders) {
    tilehall::test::TempDir dir;
    tilehall::test::writeFile(dir.file("a.qrl"), sample());
    EXPECT_TRUE(ResLibrary::open(dir.file("a.qrl")));
    std::string error;
    // On Linux a folder can be opened for reading like a file, so success in opening is not enough
    // to accept a path.
    EXPECT_FALSE(ResLibrary::open(dir.path(), &error));
    EXPECT_FALSE(ResLibrary::open(dir.file("missing.qrl")));
}
