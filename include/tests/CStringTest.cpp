/*
 * Checks CString_ through its public operations: construction, indexing, copying, comparison,
 * assignment and appending. thrownText turns a SysError into its text so that a failure can be
 * compared like any string, and LogCapture collects the module's log lines. Together they show
 * that a failed index or null assignment logs one line before the exception goes on, while a
 * failed append throws without logging.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CString_.h"
#include "LogCapture.h"

namespace {

// An exception of another type leaves this helper and fails the test. The marker text makes a
// missing throw show up as a plain string mismatch.
std::string thrownText(const std::function<void()>& f) {
    try {
        f();
    } catch (const SysError& e) {
        return e.Text();
    }
    return "<nothing thrown>";
}

TEST(CString_, ConstructionAndItsFailures) {
    EXPECT_STREQ(CString_().c_str(), "");
    EXPECT_STREQ(CString_("abc").c_str(), "abc");
    // The literal 0 matches the integer constructor exactly, so this asks for length 0 and is not
    // taken as a null pointer.
    EXPECT_STREQ(CString_(0).c_str(), "");
    EXPECT_STREQ(CString_(100).c_str(), "");
    EXPECT_EQ(thrownText([] { CString_(-1); }), "Can't allocate requested length!");
    EXPECT_EQ(thrownText([] { CString_(static_cast<const char*>(nullptr)); }), "String address is NULL!");
}

TEST(CString_, IndexIsCheckedAgainstTheLengthUpToTheFirstNul) {
    LogCapture log;
    CString_ s("abc");
    EXPECT_EQ(s[2], 'c');
    struct Case {
        int index;
        const char* text;
        const char* line;
    } cases[] = {
        {3, "Index(3) error! length=3", "CString_::operator [](3) catch exception!"},
        {-1, "Index(-1) error! length=3", "CString_::operator [](-1) catch exception!"},
    };
    for (const Case& c : cases) {
        // The captured lines are shared, so they are emptied per case; the comparison then proves
        // that this index alone wrote exactly one line.
        LogCapture::lines().clear();
        EXPECT_EQ(thrownText([&] { s[c.index]; }), c.text);
        EXPECT_EQ(LogCapture::lines(), std::vector<std::string>{c.line});
    }
    CString_ withNul("ab");
    // The two characters go in behind "ab", but the length stops at the first NUL. It stays 2, and
    // index 2 is refused although something was appended there.
    withNul += '\0';
    withNul += 'z';
    EXPECT_EQ(withNul.Length(), 2);
    EXPECT_EQ(thrownText([&] { withNul[2]; }), "Index(2) error! length=2");
    const CString_ constant("xy");
    EXPECT_EQ(constant[1], 'y');
}

TEST(CString_, CopiesAreIndependent) {
    CString_ a("abc");
    CString_ b(a);
    CString_ c;
    c = a;
    b[0] = 'X';
    c[1] = 'Y';
    EXPECT_STREQ(a.c_str(), "abc");
    EXPECT_STREQ(b.c_str(), "Xbc");
    EXPECT_STREQ(c.c_str(), "aYc");
    // Going through the reference makes the next line a self-assignment, which must not lose the
    // text.
    CString_& alias = c;
    c = alias;
    EXPECT_STREQ(c.c_str(), "aYc");
}

TEST(CString_, ComparisonsTreatANullTextAsNeitherEqualNorDifferent) {
    CString_ s("abc");
    const char* null = nullptr;
    struct Case {
        const char* other;
        int equal;
        int different;
    } cases[] = {{"abc", 1, 0}, {"abd", 0, 1}, {"", 0, 1}, {nullptr, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(s == c.other, c.equal) << (c.other ? c.other : "NULL");
        EXPECT_EQ(s != c.other, c.different) << (c.other ? c.other : "NULL");
    }
    // An empty string is not taken for a null text either: both operators answer 0, so != is not
    // the negation of ==.
    EXPECT_EQ(CString_() == null, 0);
    EXPECT_EQ(CString_() != null, 0);
    EXPECT_EQ(s == CString_("abc"), 1);
    EXPECT_EQ(s != CString_("abc"), 0);
    EXPECT_EQ(s != CString_(), 1);
}

TEST(CString_, AssignAndAppend) {
    LogCapture log;
    CString_ s;
    s += "";
    EXPECT_STREQ(s.c_str(), "");
    s += "ab";
    s += 'c';
    s += CString_("de");
    EXPECT_STREQ(s.c_str(), "abcde");
    s += "";
    EXPECT_STREQ(s.c_str(), "abcde");
    EXPECT_EQ(thrownText([&] { s += static_cast<const char*>(nullptr); }), "String address is NULL!");
    EXPECT_TRUE(LogCapture::lines().empty());

    s = "xyz";
    EXPECT_STREQ(s.c_str(), "xyz");
    EXPECT_EQ(thrownText([&] { s = static_cast<const char*>(nullptr); }), "String address is NULL!");
    // The failed assignment has left the old text in place.
    EXPECT_STREQ(s.c_str(), "xyz");
    EXPECT_EQ(LogCapture::lines(), std::vector<std::string>{"CString_::operator =(NULL) catch exception!"});
}

} // namespace
