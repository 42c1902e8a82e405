// The message token readers on lines of outside input.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "TestEnv.h"
#include "TokenReaders.h"

namespace {

// A line in a heap block of exactly its size, so ASan sees any read past its terminator.
class Line {
public:
    // The copy takes size_ bytes, terminator included, and so keeps zero bytes inside the text.
    // size_ must stay declared before bytes_, because members are initialised in declaration order
    // and the allocation uses it.
    explicit Line(const std::string& text) : size_(text.size() + 1), bytes_(new char[size_]) {
        std::memcpy(bytes_.get(), text.c_str(), size_);
        cursor_ = bytes_.get();
    }
    // Hands out the address of the cursor, since the readers move it forward themselves.
    char** cursor() { return &cursor_; }
    // Counts the terminator too: a fresh "12345 6" has 8 bytes remaining, and 0 is reached only
    // once the terminator has been consumed.
    int remaining() const { return static_cast<int>(size_ - offset()); }
    long offset() const { return cursor_ - bytes_.get(); }

private:
    size_t size_;
    std::unique_ptr<char[]> bytes_;
    char* cursor_;
};

// One read and what it must give: text is compared for kind s, number for the other kinds.
// offsetAfter is measured from the start of the line, not from the previous read.
struct Step {
    char kind;  // i int32, s string, u uint8, h int16, f float
    int length; // PopString's buffer length
    std::string text;
    double number;
    long offsetAfter;
};

TEST(TokenReadersTest, ReadTable) {
    const struct {
        // A read takes its token and one separator or terminator after it. In "103 182 5" the
        // cursor goes to 4, 8 and 10; a fourth read has nothing remaining, gives 0 and stays at
        // 10. Two spaces in a row therefore hold an empty token between them.
        std::string line;
        // When a buffer fills up, the separator is left unread. With length 4, "abcdef g" gives
        // "abc", "def", an empty string for the space, and then "g".
        std::vector<Step> steps;
    } cases[] = {
        {"103 182 5", {{'i', 0, "", 103, 4}, {'i', 0, "", 182, 8}, {'i', 0, "", 5, 10}, {'i', 0, "", 0, 10}}},
        {"a  b", {{'s', 64, "a", 0, 2}, {'s', 64, "", 0, 3}, {'s', 64, "b", 0, 5}}},
        {"abcdef g", {{'s', 4, "abc", 0, 3}, {'s', 4, "def", 0, 6}, {'s', 4, "", 0, 7}, {'s', 4, "g", 0, 9}}},
        {"abc d", {{'s', 4, "abc", 0, 3}, {'s', 4, "", 0, 4}, {'s', 4, "d", 0, 6}}},
        {"-12 12ab ab", {{'i', 0, "", -12, 4}, {'i', 0, "", 12, 9}, {'i', 0, "", 0, 12}}},
        {"300 70000 -1 -70000",
         {{'u', 0, "", 44, 4}, {'h', 0, "", 4464, 10}, {'u', 0, "", 255, 13}, {'h', 0, "", -4464, 20}}},
        {"99999999999 -99999999999", {{'i', 0, "", INT32_MAX, 12}, {'i', 0, "", INT32_MIN, 25}}},
        {"2.5 x -0.125", {{'f', 0, "", 2.5, 4}, {'f', 0, "", 0.0, 6}, {'f', 0, "", -0.125, 13}}},
        {"1e300", {{'f', 0, "", INFINITY, 6}}},
        // 台北 (A5 78 A5 5F): a buffer of 4 holds one character; the cut never splits a pair.
        {"\xA5\x78\xA5\x5F xyz",
         {{'s', 4, "\xA5\x78", 0, 2}, {'s', 4, "\xA5\x5F", 0, 5}, {'s', 4, "xyz", 0, 8}}},
        {"\xA5\x78\xA5\x5F", {{'s', 64, "\xA5\x78\xA5\x5F", 0, 5}}},
        {"x y", {{'s', 1, "", 0, 0}, {'s', 2, "x", 0, 1}}},
        // Too small for one character: the bytes come one by one, the cursor moving on.
        {"\xA5\x78 z",
         {{'s', 2, "\xA5", 0, 1}, {'s', 2, "\x78", 0, 2}, {'s', 2, "", 0, 3}, {'s', 2, "z", 0, 4}}},
    };
    for (const auto& c : cases) {
        // One line serves all steps of a row, so a wrong cursor in one read also shows in the
        // reads after it.
        Line line(c.line);
        for (size_t k = 0; k < c.steps.size(); ++k) {
            const Step& s = c.steps[k];
            SCOPED_TRACE("line \"" + c.line + "\" read " + std::to_string(k));
            switch (s.kind) {
            case 'i':
                // Values out of range are held at the limits: 99999999999 gives INT32_MAX. In
                // "12ab" the digits count and the letters are dropped, but the whole token is
                // consumed; "ab" gives 0.
                EXPECT_EQ(PopInt32(line.cursor(), line.remaining()), static_cast<int>(s.number));
                break;
            case 'u':
                // The narrow readers keep the low bits instead of stopping at a limit: 300 - 256 =
                // 44, and -1 becomes 255.
                EXPECT_EQ(PopUint8(line.cursor(), line.remaining()), static_cast<unsigned char>(s.number));
                break;
            case 'h':
                // Wraps in the same way at 16 bits: 70000 - 65536 = 4464.
                EXPECT_EQ(PopInt16(line.cursor(), line.remaining()), static_cast<short>(s.number));
                break;
            case 'f':
                // A token that is no number gives 0 and is still consumed. 1e300 is too large for
                // a float and becomes infinity.
                EXPECT_EQ(PopFloat(line.cursor(), line.remaining()), static_cast<float>(s.number));
                break;
            case 's': {
                // The block has exactly the size passed on, so the sanitizer build sees a write
                // past it, and the filler shows up if the terminator is missing.
                std::vector<char> buffer(static_cast<size_t>(s.length), '#');
                // The return value counts bytes without the terminator. With length 1 there is no
                // room for any byte, so the read returns 0 and the cursor stays where it is.
                int n = PopString(line.cursor(), line.remaining(), buffer.data(), s.length);
                EXPECT_EQ(std::string(buffer.data()), s.text);
                EXPECT_EQ(n, static_cast<int>(s.text.size()));
                break;
            }
            }
            EXPECT_EQ(line.offset(), s.offsetAfter);
        }
    }
}

TEST(TokenReadersTest, RemainingBoundsTheScanNotTheTerminator) {
    Line line("12345 6");
    // Three bytes remain by the caller's count, so "123" is the whole token. No separator lies
    // within that bound, so the cursor stops at 3 and not at 4.
    EXPECT_EQ(PopInt32(line.cursor(), 3), 123);
    EXPECT_EQ(line.offset(), 3);
}

TEST(TokenReadersTest, UnusableArgumentsReadNothing) {
    char text[] = "42";
    char* cursor = text;
    // Two kinds of null are covered: no cursor at all, and a cursor that points nowhere.
    char* none = nullptr;
    char buffer[8] = "keep";
    EXPECT_EQ(PopInt32(nullptr, 3), 0);
    EXPECT_EQ(PopInt32(&none, 3), 0);
    EXPECT_EQ(PopInt32(&cursor, 0), 0);
    EXPECT_EQ(PopInt16(&cursor, -1), 0);
    EXPECT_EQ(PopUint8(&cursor, 0), 0);
    EXPECT_EQ(PopFloat(&cursor, 0), 0.0f);
    EXPECT_EQ(PopString(&cursor, 0, buffer, 8), 0);
    EXPECT_EQ(PopString(&cursor, 3, nullptr, 8), 0);
    EXPECT_EQ(PopString(&cursor, 3, buffer, 0), 0);
    EXPECT_EQ(PopString(&none, 3, buffer, 8), 0);
    // The refused reads must leave both the cursor and the output buffer untouched.
    EXPECT_EQ(cursor, text);
    EXPECT_STREQ(buffer, "keep");
}

TEST(TokenReadersTest, TokensLongerThanTheTokenBufferStopAt4095Bytes) {
    // 4095 characters and the terminator: the whole line is one token.
    Line exact(std::string(4095, 'x'));
    std::vector<char> buffer(8192, '#');
    EXPECT_EQ(PopString(exact.cursor(), exact.remaining(), buffer.data(), 8192), 4095);
    // The token reached the limit, so the terminator is still unread. The next read finds an empty
    // token there and moves on to 4096.
    EXPECT_EQ(exact.offset(), 4095);
    EXPECT_EQ(PopString(exact.cursor(), exact.remaining(), buffer.data(), 8192), 0);
    EXPECT_EQ(exact.offset(), 4096);

    // Only 4095 of the 5000 digits are taken. They already exceed the int range, so the result is
    // INT32_MAX, and the cursor stops inside the number with 905 digits left.
    Line longer(std::string(5000, '7') + " 8");
    EXPECT_EQ(PopInt32(longer.cursor(), longer.remaining()), INT32_MAX);
    EXPECT_EQ(longer.offset(), 4095);
}

// A locale of our own whose decimal point is a comma, built when the system has none
// (localedef needs the charmaps of the locales package, which scripts/setup installs).
bool setCommaLocale(const tilehall::test::TempDir& dir) {
    // A successful setlocale already switches the process over, so the function returns with the
    // comma locale in force and the caller has to restore the old one.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        if (std::setlocale(LC_NUMERIC, name))
            return true;
    tilehall::test::writeFile(dir.file("comma.src"),
                              "LC_NUMERIC\ndecimal_point \"<U002C>\"\n"
                              "thousands_sep \"<U002E>\"\ngrouping 3;3\nEND LC_NUMERIC\n");
    // The source defines LC_NUMERIC alone; -c makes localedef write its output in spite of
    // warnings.
    std::string command = "localedef -c -i " + dir.file("comma.src") + " -f UTF-8 " +
                          dir.file("comma.UTF-8") + " >/dev/null 2>&1";
    // Only a failure to start the command ends the attempt here. Whether a usable locale came out
    // is decided by the setlocale call below.
    if (std::system(command.c_str()) == -1)
        return false;
    ::setenv("LOCPATH", dir.path().c_str(), 1);
    // LOCPATH is needed only while the locale is being loaded, so it can be removed right
    // afterwards.
    bool ok = std::setlocale(LC_NUMERIC, "comma.UTF-8") != nullptr;
    ::unsetenv("LOCPATH");
    return ok;
}

TEST(TokenReadersTest, FloatsUseAPointWhateverTheLocale) {
    tilehall::test::TempDir dir;
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string behind the returned
    // pointer.
    std::string saved = previous ? previous : "C";
    ASSERT_TRUE(setCommaLocale(dir)) << "no locale with a decimal comma, and localedef could not make one "
                                        "(the locales package is missing: run scripts/setup)";
    ASSERT_EQ(std::strtod("2,5", nullptr), 2.5); // the comma locale is in force
    Line line("2.5");
    float got = PopFloat(line.cursor(), line.remaining());
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(got, 2.5f);
}

TEST(TokenReadersTest, RandomLinesNeverReadPastTheirEnd) {
    // A fixed seed gives the same lines on every run, so a failure can be repeated.
    std::mt19937 rng(20240611);
    // The mix holds a valid double-byte pair (A5 5F), a lead byte that may end up without its
    // partner, zero bytes inside the line, and two spaces to make separators more frequent.
    const char alphabet[] = {' ', ' ', 'a', '1', '-', '.', '\xA5', '\x5F', '\xFE', '\0', '9'};
    for (int round = 0; round < 2000; ++round) {
        std::string text(rng() % 64, ' ');
        for (char& ch : text)
            ch = alphabet[rng() % sizeof alphabet];
        Line line(text);
        // The guard ends the loop when the cursor stands still, as it does when PopString gets a
        // length of 1.
        for (int guard = 0; guard < 80 && line.remaining() > 0; ++guard) {
            int length = static_cast<int>(rng() % 8) + 1;
            std::vector<char> buffer(static_cast<size_t>(length), '#');
            switch (rng() % 5) {
            case 0:
                PopInt32(line.cursor(), line.remaining());
                break;
            case 1:
                PopFloat(line.cursor(), line.remaining());
                break;
            case 2:
                PopUint8(line.cursor(), line.remaining());
                break;
            case 3:
                PopInt16(line.cursor(), line.remaining());
                break;
            default: {
                int n = PopString(line.cursor(), line.remaining(), buffer.data(), length);
                // Holds even for length 1, where n must be 0 and the only byte is the terminator.
                ASSERT_LT(n, length);
                ASSERT_EQ(buffer[static_cast<size_t>(n)], '\0');
            }
            }
            // A negative count would mean that the cursor has left the block.
            ASSERT_GE(line.remaining(), 0);
        }
    }
}

} // namespace
