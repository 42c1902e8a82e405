// The error-log writer: header and lines byte for byte, the fallback, two
// writers sharing a file, and the guards against a flood of lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <utility>

#include "ErrorLog.h"
#include "TestEnv.h"

namespace {

// Builds 7 March 2024, 09:05:03 as local time: tm_year counts from 1900 and tm_mon from zero, so 2
// is March. The -1 in tm_isdst lets mktime decide on summer time, so the moment formats back to
// the same local digits in whatever time zone the tests run.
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

// Milliseconds, shared by the writers that take FakeTick as their source. Time stands still until
// a test adds to it, so intervals and budgets are exact.
uint64_t g_tick = 0;
uint64_t FakeTick() {
    return g_tick;
}

// A writer on a file of its own with the fake clocks; the log's lines without the header.
struct FloodFixture {
    // Declared before the writer and so destroyed after it: a writer may still write an open count
    // when it ends, and the folder must exist then.
    tilehall::test::TempDir dir;
    ErrorLogWriter writer;
    FloodFixture() {
        g_tick = 1000;
        writer.SetTimeSource(FixedTime);
        writer.SetTickSource(FakeTick);
        writer.SetLogPath(dir.file("log").c_str());
    }
    // Cuts after the header's time: eight characters and CR LF make the 10 bytes skipped. Without
    // a header the whole content comes back. It reads the file named "log", even after a test has
    // moved the writer to another path.
    std::string Lines() {
        std::string bytes = tilehall::test::readFile(dir.file("log"));
        size_t header = bytes.find("09:05:03\r\n");
        return header == std::string::npos ? bytes : bytes.substr(header + 10);
    }
};

TEST(ErrorLog, ARunOfOneLineIsWrittenOnceWithItsCountWhenAnotherComes) {
    FloodFixture f;
    // The first call writes the line and the other 8,332 are only counted. The file therefore
    // shows a single line until a different one closes the run.
    for (int i = 0; i < 8333; ++i)
        f.writer.WriteLine("SC_AUTO QueryUser(-2) fail!");
    EXPECT_EQ(f.Lines(), "SC_AUTO QueryUser(-2) fail!\r\n");
    f.writer.WriteLine("next");
    f.writer.WriteLine("next");
    // A different line closes the run of "next", whose single repeat is written as "1 time", not
    // "times". The runs before and after it prove that the count starts from zero again.
    f.writer.WriteLine("last");
    EXPECT_EQ(f.Lines(),
              "SC_AUTO QueryUser(-2) fail!\r\nSC_AUTO QueryUser(-2) fail! (repeated 8,332 times)\r\n"
              "next\r\nnext (repeated 1 time)\r\nlast\r\n");
}

TEST(ErrorLog, ARunThatGoesOnIsCountedAtIntervalsAndAtTheEnd) {
    FloodFixture f;
    f.writer.WriteLine("again");
    // The first line is written at tick 1000 and the repeats come at 2000 to 11000. Counts fall
    // due at 6000 and 11000, each covering the five repeats since the last one.
    for (int i = 0; i < 10; ++i) {
        g_tick += 1000;
        f.writer.WriteLine("again");
    }
    // Every five seconds while it goes on; the end of a run is written by a flush.
    const std::string twice = "again\r\nagain (repeated 5 times)\r\nagain (repeated 5 times)\r\n";
    EXPECT_EQ(f.Lines(), twice);
    // No time has passed since the last count, so this repeat stays in memory until Flush writes
    // it.
    f.writer.WriteLine("again");
    EXPECT_EQ(f.Lines(), twice);
    f.writer.Flush();
    EXPECT_EQ(f.Lines(), twice + "again (repeated 1 time)\r\n");
    {
        // The inner scope ends the writer before its file is read. It has no fixed time source, so
        // its header carries the real time and the test searches for the lines instead of
        // comparing the whole file.
        ErrorLogWriter ending;
        ending.SetTickSource(FakeTick);
        ending.SetLogPath(f.dir.file("end").c_str());
        ending.WriteLine("x");
        ending.WriteLine("x");
    }
    EXPECT_NE(tilehall::test::readFile(f.dir.file("end")).find("x\r\nx (repeated 1 time)\r\n"),
              std::string::npos)
        << "the writer's end writes the open count";
    // A new path: the open count goes to the file its line is in, and the new file starts afresh.
    f.writer.WriteLine("z");
    f.writer.WriteLine("z");
    // Changing the path must close the run first, or the repeat of "z" would be counted in a file
    // that doesn't hold its line. The next "z" is then written in full, not taken as a repeat, and
    // without a second header, because the header belongs to the writer and not to the file.
    f.writer.SetLogPath(f.dir.file("next").c_str());
    f.writer.WriteLine("z");
    EXPECT_EQ(f.Lines(), twice + "again (repeated 1 time)\r\nz\r\nz (repeated 1 time)\r\n");
    EXPECT_EQ(tilehall::test::readFile(f.dir.file("next")), "z\r\n");
}

TEST(ErrorLog, DistinctLinesPastTheBudgetAreCountedNotWritten) {
    FloodFixture f;
    // Ten seconds of a server that sends 2,000 different bad lines a second.
    uint64_t sent = 0;
    for (int second = 0; second < 10; ++second) {
        for (int i = 0; i < 2000; ++i) {
            // The running number makes each line different from the one before, so the counting of
            // repeats can't absorb the flood and only the byte budget holds it back.
            f.writer.WriteLine(("SC_DROPTILE bad tile " + std::to_string(sent++) + " fail!").c_str());
        }
        g_tick += 1000;
    }
    size_t grown = f.Lines().size();
    // Ten seconds may add a sixth of a minute's budget to the burst; the 200 bytes are slack.
    EXPECT_LE(grown, ErrorLogWriter::kBudgetBurstBytes + ErrorLogWriter::kBudgetBytesPerMinute / 6 + 200);
    EXPECT_GT(grown, ErrorLogWriter::kBudgetBurstBytes / 2) << "a burst is written whole";
    // The pause refills the budget, so the next line fits. The count of what was left out has to
    // come directly before it, which the search string checks by spanning both lines.
    g_tick += 10000;
    f.writer.WriteLine("after the flood");
    std::string lines = f.Lines();
    size_t leftOut = lines.find(" left out of the log: too many lines)\r\nafter the flood\r\n");
    ASSERT_NE(leftOut, std::string::npos) << lines.substr(lines.size() - 300);
    // Every line is either written or counted.
    uint64_t written = 0, counted = 0;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("SC_DROPTILE", 0) == 0)
            ++written;
        if (line.rfind("(", 0) == 0 && line.find(" left out of the log") != std::string::npos) {
            // For "(12,345 left out" the blank is at index 7, so six characters from index 1 give
            // "12,345". The commas must go before stoull, which would stop at the first one and
            // return 12.
            std::string count = line.substr(1, line.find(' ') - 1);
            count.erase(std::remove(count.begin(), count.end(), ','), count.end());
            counted += std::stoull(count);
        }
    }
    // A line that was dropped silently, or both written and counted, would upset this sum. "after
    // the flood" has another prefix and isn't part of sent.
    EXPECT_EQ(written + counted, sent);
    EXPECT_GT(counted, sent / 2);
}

// Lines of the log that start with prefix, and the lines the left-out lines count.
std::pair<uint64_t, uint64_t> WrittenAndCounted(const std::string& lines, const std::string& prefix) {
    uint64_t written = 0, counted = 0;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) == 0)
            ++written;
        if (line.rfind("(", 0) == 0 && line.find(" left out of the log") != std::string::npos) {
            std::string count = line.substr(1, line.find(' ') - 1);
            count.erase(std::remove(count.begin(), count.end(), ','), count.end());
            counted += std::stoull(count);
        }
    }
    return {written, counted};
}

TEST(ErrorLog, ASustainedFloodIsBoundedByTheMinuteAndByTheRun) {
    FloodFixture f;
    const char* const kinds[] = {"SC_DROPTILE tile ",  "SC_MONEY seat ",     "SC_CLAIM option ",
                                 "SC_USERRECORD key ", "SC_SHOWTOKEN user ", "SC_RESULT count ",
                                 "SC_CHAT user "};
    uint64_t sent = 0;
    auto bad = [&] {
        const std::string line =
            std::string("MessageEvent: ") + kinds[sent % 7] + std::to_string(sent * 7919) + " format error!";
        ++sent;
        f.writer.WriteLine(line.c_str());
    };
    // Thirty minutes of 200 bad lines a second: after the burst, a minute's budget a minute.
    size_t before = 0;
    for (int minute = 0; minute < 30; ++minute) {
        for (int i = 0; i < 60 * 200; ++i) {
            // One second passes before each 200 lines, so the 12,000 lines of the inner loop span
            // exactly a minute.
            if (i % 200 == 0)
                g_tick += 1000;
            bad();
        }
        const size_t size = f.Lines().size();
        // The first minute also holds the burst, so only later ones are measured against the
        // budget of a minute.
        if (minute > 0) {
            EXPECT_LE(size - before, ErrorLogWriter::kBudgetBytesPerMinute + 200) << "minute " << minute;
        }
        before = size;
    }
    // A day of hourly bursts: the run's bound holds, whatever the pauses refill.
    for (int hour = 0; hour < 24; ++hour) {
        g_tick += 3600 * 1000;
        for (int i = 0; i < 3000; ++i)
            bad();
    }
    // Lines left out since the last written count are known only to the writer; without the flush
    // the sum below would fall short.
    f.writer.Flush();
    const std::string lines = f.Lines();
    EXPECT_LE(lines.size(), ErrorLogWriter::kRunBytes + 200);
    EXPECT_GT(lines.size(), ErrorLogWriter::kRunBytes - 200) << "the bound is used, not more";
    // The text ends in CR LF at size - 2. Searching back from size - 3 skips that pair and finds
    // the end of the line before, so the next search sees the last line only.
    const size_t last = lines.rfind("\r\n", lines.size() - 3);
    EXPECT_NE(lines.find(" left out of the log: too many lines)", last), std::string::npos)
        << "one line at the end says how many";
    const auto [written, counted] = WrittenAndCounted(lines, "MessageEvent: ");
    EXPECT_EQ(written + counted, sent);
}

// A valid Big5 pair passes unchanged, while a lead byte without a proper trail byte is escaped
// alone and the blank after it is kept. CR and LF are escaped, so one text can't become two log
// lines, but a tab stays. A backslash isn't doubled, so the escaping can't be undone with
// certainty.
TEST(ErrorLog, ControlBytesAndBytesThatAreNoBig5TextAreEscaped) {
    struct Case {
        const char* text;
        const char* written;
    };
    const Case cases[] = {
        {"plain \xa4\xa4\xa4\xe5 text", "plain \xa4\xa4\xa4\xe5 text"},
        {"SmartReadResource: \x01\x02\xff\x80im_triplet.bmp refused!",
         "SmartReadResource: \\x01\\x02\\xFF\\x80im_triplet.bmp refused!"},
        {"cr\rlf\n del\x7f tab\t", "cr\\x0Dlf\\x0A del\\x7F tab\t"},
        {"lone lead \xa4", "lone lead \\xA4"},
        {"lead before blank \xa4 x", "lead before blank \\xA4 x"},
        {"a\\b", "a\\b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EscapeLogText(c.text), c.written) << c.text;
    FloodFixture f;
    // WriteLine escapes the text by itself, before it adds its own CR LF; callers pass raw text.
    f.writer.WriteLine("bad \x01");
    EXPECT_EQ(f.Lines(), "bad \\x01\r\n");
}

TEST(ErrorLog, HeaderOncePerWriterThenCrLfLines) {
    tilehall::test::TempDir dir;
    ErrorLogWriter writer;
    writer.SetTimeSource(FixedTime);
    // SetLogPath answers the length of the path plus one.
    EXPECT_EQ(writer.SetLogPath(dir.file("ErrMsg.TXT").c_str()),
              static_cast<int>(dir.file("ErrMsg.TXT").size()) + 1);
    EXPECT_EQ(writer.WriteLine("first \xa4\xa4"), 0);
    writer.WriteLine("second");
    EXPECT_EQ(tilehall::test::readFile(dir.file("ErrMsg.TXT")),
              "\r\n\r\n\r\nTime:03/07/24 09:05:03\r\nfirst \xa4\xa4\r\nsecond\r\n");
}

TEST(ErrorLog, AnUnopenablePathFallsBackToThePerUserFile) {
    tilehall::test::TempDir dir;
    // Text left by an earlier run could satisfy the searches below, so the file is removed first.
    std::filesystem::remove(FallbackErrorLogPath());
    ErrorLogWriter writer;
    writer.SetLogPath(dir.path().c_str()); // a folder
    writer.WriteLine("to the fallback");
    ErrorLogWriter unset; // a path never set goes there too
    unset.WriteLine("unset");
    std::string bytes = tilehall::test::readFile(FallbackErrorLogPath());
    EXPECT_NE(bytes.find("to the fallback\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("unset\r\n"), std::string::npos);
    // The fallback lies under XDG_STATE_HOME, so this test needs the variable to be set.
    EXPECT_NE(FallbackErrorLogPath().find(std::getenv("XDG_STATE_HOME")), std::string::npos);
}

TEST(ErrorLog, AFallbackThatIsALinkIsNotFollowed) {
    tilehall::test::TempDir dir;
    std::filesystem::remove(FallbackErrorLogPath());
    // Creating a link fails if its folder doesn't exist or its name is taken, hence the removal
    // and the folders first.
    std::filesystem::create_directories(std::filesystem::path(FallbackErrorLogPath()).parent_path());
    std::filesystem::create_symlink(dir.file("target"), FallbackErrorLogPath());
    ErrorLogWriter writer;
    // The target doesn't exist yet, so following the link would create it. The line is lost, and
    // WriteLine still answers 0, so callers can't tell from the answer.
    EXPECT_EQ(writer.WriteLine("lost"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("target")));
    // Removes the link itself, not its target, so that other tests can have a plain file here
    // again.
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
    // Checking a2 alone is enough: npos is the largest size_t, so a missing a1 or b1 would fail
    // one of the order checks below.
    ASSERT_NE(a2, std::string::npos);
    EXPECT_LT(a1, b1);
    EXPECT_LT(b1, a2);
    // The lines are lower case, so a capital T comes only from the "Time:" of a header.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'T'), 2); // one header each
}

TEST(ErrorLog, DisabledWritesNothing) {
    tilehall::test::TempDir dir;
    ErrorLogWriter writer;
    writer.SetLogPath(dir.file("log").c_str());
    writer.SetEnabled(false);
    EXPECT_EQ(writer.WriteLine("x"), 0);
    // Neither setting the path nor a disabled write creates the file, so there isn't even a
    // header.
    EXPECT_FALSE(std::filesystem::exists(dir.file("log")));
}

} // namespace
