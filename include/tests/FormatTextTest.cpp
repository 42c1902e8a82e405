/*
 * Checks that formatting keeps long texts whole, here 9002 characters, accepts an empty result,
 * and leaves the caller's va_list usable, which Twice shows by formatting two times from one list.
 */
#include "FormatText.h"

#include <gtest/gtest.h>

#include <string>

#include "SysError.h"

namespace {

std::string Twice(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string first = FormatTextV(format, args);
    std::string second = FormatTextV(format, args); // args is still the caller's
    va_end(args);
    return first + "|" + second;
}

TEST(FormatText, WholeTextOfAnyLengthAndArgumentsLeftForTheCaller) {
    std::string big(9000, 'b');
    EXPECT_EQ(SysError::Format("%s!%d", big.c_str(), 7).Text(), big + "!7");
    EXPECT_STREQ(SysError::Format("%s", "").Text(), "");
    EXPECT_EQ(Twice("%d-%s", 3, "x"), "3-x|3-x");
}

} // namespace
