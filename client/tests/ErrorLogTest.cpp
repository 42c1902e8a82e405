// The error-log writer: header and lines byte for byte, the fallback, and two
// writers sharing a file.
#include <gtest/gtest.h>

#include <filesystem>

#include "ErrorLog.h"
#include "TestEnv.h"

namespace {

std::time_t FixedTime() {
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 7;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 3;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

TEST(ErrorLog, HeaderOncePerWriterThenCrLfLines) {
    tilehall::test::TempDir dir;
    ErrorLogWriter writer;
    writer.SetTimeSource(FixedTime);
    EXPECT_EQ(writer.SetLogPath(dir.file("ErrMsg.TXT").c_str()),
              static_cast<int>(dir.file("ErrMsg.TXT").size()) + 1);
    EXPECT_EQ(writer.WriteLine("first \xa4\xa4"), 0);
    writer.WriteLine("second");
    EXPECT_EQ(tilehall::test::readFile(dir.file("ErrMsg.TXT")),
              "\r\n\r\n\r\nTime:03/07/24 09:05:03\r\nfirst \xa4\xa4\r\nsecond\r\n");
}

TEST(ErrorLog, AnUnopenablePathFallsBackToThePerUserFile) {
    tilehall::test::TempDir dir;
    std::filesystem::remove(FallbackErrorLogPath());
    ErrorLogWriter writer;
    writer.SetLogPath(dir.path().c_str()); // a folder
    writer.WriteLine("to the fallback");
    ErrorLogWriter unset; // a path never set goes there too
    unset.WriteLine("unset");
    std::string bytes = tilehall::test::readFile(FallbackErrorLogPath());
    EXPECT_NE(bytes.find("to the fallback\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("unset\r\n"), std::string::npos);
    EXPECT_NE(FallbackErrorLogPath().find(std::getenv("XDG_STATE_HOME")), std::string::npos);
}

TEST(ErrorLog, AFallbackThatIsALinkIsNotFollowed) {
    tilehall::test::TempDir dir;
    std::filesystem::remove(FallbackErrorLogPath());
    std::filesystem::create_directories(std::filesystem::path(FallbackErrorLogPath()).parent_path());
    std::filesystem::create_symlink(dir.file("target"), FallbackErrorLogPath());
    ErrorLogWriter writer;
    EXPECT_EQ(writer.WriteLine("lost"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("target")));
    std::filesystem::remove(FallbackErrorLogPath());
}

TEST(ErrorLog, TwoWritersInterleaveWholeLines) {
    tilehall::test::TempDir dir;
    ErrorLogWriter a, b;
    a.SetLogPath(dir.file("log").c_str());
    b.SetLogPath(dir.file("log").c_str());
    a.WriteLine("a1");
    b.WriteLine("b1");
    a.WriteLine("a2");
    std::string bytes = tilehall::test::readFile(dir.file("log"));
    size_t a1 = bytes.find("a1\r\n"), b1 = bytes.find("b1\r\n"), a2 = bytes.find("a2\r\n");
    ASSERT_NE(a2, std::string::npos);
    EXPECT_LT(a1, b1);
    EXPECT_LT(b1, a2);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'T'), 2); // one header each
}

TEST(ErrorLog, DisabledWritesNothing) {
    tilehall::test::TempDir dir;
    ErrorLogWriter writer;
    writer.SetLogPath(dir.file("log").c_str());
    writer.SetEnabled(false);
    EXPECT_EQ(writer.WriteLine("x"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("log")));
}

} // namespace
