/*
 * Checks conversions between UTF-8, CP950, UTF-16LE and UTF-32, and helpers that work on CP950
 * bytes. Most tests are tables of an input and the exact bytes expected back, run through one
 * loop. The byte constants at the top are shared and chosen for trail bytes that look like ASCII,
 * since code that walks CP950 one byte at a time goes wrong there.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "plat/Text.h"

namespace {

const std::string kFace = "\xB2\xD3\xA9\xFA\xC5\xE9";    // 細明體
// Every second byte here is 0x5C, the ASCII backslash, so these characters break if a trail byte
// is taken for an escape or a path separator.
const std::string kTrail5C = "\xB3\x5C\xA5\x5C\xBB\x5C"; // 許功蓋
// The trail byte 0x55 is also the letter U, which case folding must leave alone.
const std::string kHall = "\xC6\x55";                    // 廳

TEST(Text, Cp950AndUtf8RoundTrip) {
    struct Case {
        std::string utf8;
        std::string cp950;
    } cases[] = {
        {"", ""},
        {"abc\\x.bmp", "abc\\x.bmp"},
        {"細明體", kFace},
        {"許功蓋", kTrail5C},
        {"廳U", kHall + "U"},
        {"參數錯誤", "\xB0\xD1\xBC\xC6\xBF\xF9\xBB\x7E"},
    };
    // Each row is checked in both directions, so the two columns must be exact inverses.
    for (const auto& c : cases) {
        EXPECT_EQ(plat::utf8ToCp950(c.utf8), c.cp950) << c.utf8;
        EXPECT_EQ(plat::cp950ToUtf8(c.cp950), c.utf8) << c.utf8;
    }
}

TEST(Text, UnconvertibleBecomesOneQuestionMarkPerCharacter) {
    // A character cut short gives one mark however many of its bytes are present: E4 B8 is two
    // bytes of three and yields one. FF FE yields two, because neither byte can start a character.
    struct Case {
        std::string in;
        std::string out;
        bool toCp950;
    } cases[] = {
        {"a😀b", "a?b", true},       // outside Big5
        {"a\xE4\xB8", "a?", true},  // UTF-8 cut short
        {"\xFF\xFEz", "??z", true}, // not UTF-8 at all
        {"a\xFF"
         "b",
         "a?b", false},         // no Big5 lead
        {"a\xB2", "a?", false}, // lead byte at the end
        {"\x81\x40"
         "c",
         "?c", false}, // a pair outside the code page
    };
    for (const auto& c : cases) {
        std::string got = c.toCp950 ? plat::utf8ToCp950(c.in) : plat::cp950ToUtf8(c.in);
        EXPECT_EQ(got, c.out);
    }
}

TEST(Text, LongTextConvertsWhole) {
    std::string cp;
    for (int i = 0; i < 5000; ++i)
        cp += kFace;
    // Three characters per round take 6 bytes in CP950 and 9 in UTF-8, so 30000 bytes grow to
    // 45000 here.
    std::string utf8 = plat::cp950ToUtf8(cp);
    EXPECT_EQ(utf8.size(), 5000u * 9);
    EXPECT_EQ(plat::utf8ToCp950(utf8), cp);
}

TEST(Text, Utf16le) {
    const std::string face16("\x30\x7D\x0E\x66\xD4\x9A", 6); // 細明體
    EXPECT_EQ(plat::utf16leToCp950(face16), kFace);
    // A leading FF FE mark is dropped, not converted; the opposite direction below writes no mark.
    EXPECT_EQ(plat::utf16leToCp950("\xFF\xFE" + face16), kFace);
    EXPECT_TRUE(plat::hasUtf16leMark("\xFF\xFE"));
    EXPECT_FALSE(plat::hasUtf16leMark("\xFE\xFF"));
    EXPECT_FALSE(plat::hasUtf16leMark("\xFF"));
    EXPECT_EQ(plat::cp950ToUtf16le(kFace), face16);
    // A lone surrogate, a character outside Big5 and an odd last byte.
    EXPECT_EQ(plat::utf16leToCp950(std::string("A\0\x00\xD8"
                                               "B\0",
                                               6)),
              "A?B");
    // D83D DE00 is a valid surrogate pair, so its two units count as one character and give one
    // mark.
    EXPECT_EQ(plat::utf16leToCp950(std::string("A\0\x3D\xD8\x00\xDE", 6)), "A?");
    EXPECT_EQ(plat::utf16leToCp950(std::string("A\0B", 3)), "A?");
}

TEST(Text, Utf32) {
    EXPECT_EQ(plat::cp950ToUtf32(kFace + "x"), std::u32string(U"細明體x"));
    EXPECT_EQ(plat::cp950ToUtf32("\xFF"), std::u32string(U"?"));
}

TEST(Text, Big5ByteClasses) {
    EXPECT_FALSE(plat::isBig5Lead(0x80));
    EXPECT_TRUE(plat::isBig5Lead(0x81));
    EXPECT_TRUE(plat::isBig5Lead(0xFE));
    EXPECT_FALSE(plat::isBig5Lead(0xFF));
    EXPECT_FALSE(plat::isBig5Lead('A'));
    // Trail bytes form two ranges, 0x40 to 0x7E and 0xA1 to 0xFE. The loop variable is an int so
    // that a failure prints a number instead of a raw character.
    for (int b : {0x40, 0x5C, 0x7E, 0xA1, 0xFE})
        EXPECT_TRUE(plat::isBig5Trail(static_cast<uint8_t>(b))) << b;
    for (int b : {0x3F, 0x7F, 0x80, 0xA0, 0xFF})
        EXPECT_FALSE(plat::isBig5Trail(static_cast<uint8_t>(b))) << b;
}

TEST(Text, LiteralsAreInternedOnce) {
    const char* a = plat::cp950("細明體");
    EXPECT_EQ(std::string(a), kFace);
    std::string copy = "細明體"; // another address, same text
    // This compares pointers, not text: equal text must give the same address whatever address it
    // came from.
    EXPECT_EQ(plat::cp950(copy.c_str()), a);
    EXPECT_EQ(plat::cp950(nullptr), nullptr);

    // Eight threads race to convert a text this test has not used before. Each writes only its own
    // slot, and the slots are read after the joins, so the vector needs no lock.
    std::vector<const char*> seen(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, &seen] {
            for (int i = 0; i < 200; ++i)
                seen[t] = plat::cp950("配置記憶體失敗");
        });
    for (auto& th : threads)
        th.join();
    for (const char* p : seen)
        EXPECT_EQ(p, seen[0]);
    EXPECT_EQ(std::string(seen[0]), plat::utf8ToCp950("配置記憶體失敗"));
}

TEST(Text, BoundedCopyKeepsPairsWhole) {
    // The capacity counts the terminating zero. With 6, five bytes are left for text: two pairs
    // take four, and the third is dropped instead of split. With 2, no pair fits and the result is
    // empty.
    struct Case {
        std::string src;
        size_t capacity;
        std::string out;
    } cases[] = {
        {"abc", 4, "abc"}, {"abcd", 4, "abc"}, {kFace, 6, "\xB2\xD3\xA9\xFA"},
        {kFace, 7, kFace}, {kFace, 2, ""},     {"a" + kFace, 3, "a"},
    };
    for (const auto& c : cases) {
        char buf[16];
        // The filler shows where writing stopped; the largest capacity is 7, so the byte checked
        // after it is inside the buffer.
        std::memset(buf, 'X', sizeof buf);
        size_t n = plat::copyCp950(buf, c.capacity, c.src);
        EXPECT_EQ(std::string(buf), c.out);
        EXPECT_EQ(n, c.out.size());
        EXPECT_EQ(buf[c.capacity], 'X'); // nothing written past the capacity
    }
    EXPECT_EQ(plat::copyCp950(nullptr, 4, "a"), 0u);
}

TEST(Text, CaseFoldingSkipsTrailBytes) {
    EXPECT_EQ(plat::foldCase("ABC" + kHall + "XY"), "abc" + kHall + "xy");
    EXPECT_TRUE(plat::equalNoCase("System Setting", "SYSTEM setting"));
    // The trail bytes 0x55 and 0x75 differ just as U and u do, yet they belong to two different
    // characters.
    EXPECT_FALSE(plat::equalNoCase(kHall, "\xC6\x75"));
    EXPECT_FALSE(plat::equalNoCase("ab", "abc"));
}

TEST(Text, TrimBlanksTakesBothEndsOnly) {
    // A newline is not a blank: in the fifth row trimming removes the carriage return, then stops
    // at the newline.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},          {" \t\r", ""},      {"a", "a"},
        {" a b\t", "a b"}, {"\r\nx\r", "\nx"}, {"\tkey = v \r", "key = v"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(plat::trimBlanks(in), out) << '"' << in << '"';
}

} // namespace
