// The file-open table: index hand-out, the file operations and their failure paths.
#include <gtest/gtest.h>

#include <string>
#include <sys/resource.h>

#include "FileOpenTable.h"
#include "SysError.h"
#include "TestEnv.h"
#include "tests/LogCapture.h"

using tilehall::test::readFile;
using tilehall::test::TempDir;
using tilehall::test::writeFile;

namespace {

// Each test gets its own folder, which serves as the root of its tables. The tables are locals of
// the test bodies, so they are gone before the folder is.
class FileTableTest : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(FileTableTest, IndexesGoRoundFromTheLastOneHandedOut) {
    FileOpenTable table(5, dir.path()); // indexes 1..4
    EXPECT_EQ(table.Open("a.txt", 0), 1);
    EXPECT_EQ(table.Open("b.txt", 0), 2);
    EXPECT_EQ(table.Close(1), 0);
    EXPECT_EQ(table.Open("c.txt", 0), 3); // the search starts at 2, not at the freed 1
    EXPECT_EQ(table.Open("d.txt", 0), 4);
    EXPECT_EQ(table.Open("e.txt", 0), 1); // wrapped past the end
    // A full table is reported by -1, unlike a file that cannot be opened, which throws.
    EXPECT_EQ(table.Open("f.txt", 0), -1);
    EXPECT_EQ(table.OpenCount(), 4);
    EXPECT_EQ(table.Close(3), 0);
    // The last index handed out was 1, so the search passes the taken 2 and stops at the freed 3.
    EXPECT_EQ(table.Open("g.txt", 0), 3);
}

TEST_F(FileTableTest, FullSizeTableHands999IndexesThenRefuses) {
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    // 1100 leaves about a hundred descriptors for whatever else the process holds open. The soft
    // limit can be raised no further than the hard one, hence the smaller of the two.
    if (limit.rlim_cur < 1100) {
        limit.rlim_cur = limit.rlim_max < 1100 ? limit.rlim_max : 1100;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    if (limit.rlim_cur < 1100)
        GTEST_SKIP() << "too few file descriptors for 999 open files";
    FileOpenTable table(FileOpenTable::kEntryCount, dir.path());
    // The same name is opened 999 times on purpose: every open takes an entry of its own, even for
    // a file that is already open.
    for (int i = 1; i <= 999; ++i)
        ASSERT_EQ(table.Open("same.bin", 4), i);
    EXPECT_EQ(table.Open("same.bin", 4), -1);
    table.FreeFileOpenTable();
    EXPECT_EQ(table.OpenCount(), 0);
    EXPECT_EQ(table.Open("same.bin", 4), 1);
}

TEST_F(FileTableTest, WriteSeekReadRoundTripAndWritesAlwaysAppend) {
    FileOpenTable table(10, dir.path());
    int f = table.Open("data.bin", 4);
    ASSERT_GT(f, 0);
    // The result 1 means success and is not a byte count; Read below follows the same rule.
    EXPECT_EQ(table.Write(f, "hello", 5), 1);
    // A C stream opened for update needs a positioning call between writing and reading, so this
    // seek does more than go back to the start.
    EXPECT_EQ(table.Seek(f, 0, 0), 0);
    char got[6] = {};
    EXPECT_EQ(table.Read(f, got, 5), 1);
    EXPECT_STREQ(got, "hello");
    EXPECT_EQ(table.Read(f, got, 1), 0); // at the end

    // "a+" appends even after a seek to the start.
    EXPECT_EQ(table.Seek(f, 0, 0), 0);
    EXPECT_EQ(table.Write(f, "!", 1), 1);
    // Closing first flushes the stream, so the file on disk holds the last byte when it is read
    // back.
    EXPECT_EQ(table.Close(f), 0);
    EXPECT_EQ(readFile(dir.file("data.bin")), "hello!");
}

TEST_F(FileTableTest, SizeKeepsThePosition) {
    writeFile(dir.file("big.bin"), std::string(1234, 'x'));
    FileOpenTable table(10, dir.path());
    int f = table.Open("big.bin", 4);
    // The start, the middle and the very end are tried, since finding the size may itself move the
    // position and must restore it.
    for (long at : {0L, 17L, 1234L}) {
        ASSERT_EQ(table.Seek(f, at, 0), 0);
        EXPECT_EQ(table.Size(f), 1234);
        EXPECT_EQ(table.FilePosition(f), at);
    }
    // Origin 2 counts from the end, 1234 - 4 = 1230, and origin 1 below from the current position,
    // 1230 + 2 = 1232.
    EXPECT_EQ(table.Seek(f, -4, 2), 0);
    EXPECT_EQ(table.FilePosition(f), 1230);
    EXPECT_EQ(table.Seek(f, 2, 1), 0);
    EXPECT_EQ(table.FilePosition(f), 1232);
}

TEST_F(FileTableTest, ABadOriginFailsAndLeavesThePosition) {
    FileOpenTable table(10, dir.path());
    int f = table.Open("x.bin", 4);
    table.Write(f, "abcdef", 6);
    table.Seek(f, 2, 0);
    EXPECT_EQ(table.Seek(f, 1, 5), -1);
    EXPECT_EQ(table.Seek(f, 1, -1), -1);
    EXPECT_EQ(table.FilePosition(f), 2);
}

TEST_F(FileTableTest, FreeAndOutOfRangeIndexesReadAsFreeEntries) {
    FileOpenTable table(10, dir.path());
    int f = table.Open("x.bin", 4);
    table.Close(f);
    char buffer[4] = {};
    // In order: a closed entry, the reserved 0, a negative index, a valid one not yet used, the
    // first past the end and one far beyond.
    for (int index : {f, 0, -5, 9, 10, 5000}) {
        SCOPED_TRACE(index);
        // A free entry reads as being at its end, so a loop that reads until the end stops at
        // once.
        EXPECT_EQ(table.EOF_(index), 1);
        EXPECT_EQ(table.GetChar(index), -1);
        EXPECT_EQ(table.PutChar(index, 'a'), -1);
        EXPECT_EQ(table.Read(index, buffer, 4), 0);
        EXPECT_EQ(table.Write(index, buffer, 4), 0);
        EXPECT_EQ(table.Seek(index, 0, 0), -1);
        EXPECT_EQ(table.Size(index), 0);
        EXPECT_EQ(table.FilePosition(index), 0);
        EXPECT_EQ(table.Close(index), 0);
    }
}

TEST_F(FileTableTest, BytesAndSizesAtTheEdges) {
    FileOpenTable table(10, dir.path());
    int f = table.Open("bytes.bin", 4);
    EXPECT_EQ(table.PutChar(f, 0xFF), 0xFF);  // a success, not -1
    EXPECT_EQ(table.PutChar(f, 0x141), 0x41); // low 8 bits only
    char buffer[4] = {};
    EXPECT_EQ(table.Write(f, buffer, -1), 0);
    EXPECT_EQ(table.Write(f, buffer, 0), 0);
    EXPECT_EQ(table.Write(f, nullptr, 4), 0);
    table.Seek(f, 0, 0);
    EXPECT_EQ(table.EOF_(f), 0);
    // A negative size must leave the position alone too: the next GetChar still gets the first
    // byte.
    EXPECT_EQ(table.Read(f, buffer, -1), 0);
    EXPECT_EQ(table.GetChar(f), 0xFF);
    EXPECT_EQ(table.GetChar(f), 0x41);
    EXPECT_EQ(table.GetChar(f), -1);
    EXPECT_EQ(table.EOF_(f), 1);
    // The file is still open here; the seek after the writes has already pushed both bytes to
    // disk. Two bytes in all also prove that the three refused writes added nothing.
    EXPECT_EQ(readFile(dir.file("bytes.bin")), "\xFF\x41");
}

TEST_F(FileTableTest, OpensFindNamesIgnoringCase) {
    writeFile(dir.file("Data/Regular/Notes.TXT"), "abc");
    FileOpenTable table(10, dir.path());
    int f = table.Open(".\\data\\REGULAR\\notes.txt", 0);
    ASSERT_GT(f, 0);
    // Size 3 shows that the existing file was found, as a newly created one would be empty.
    EXPECT_EQ(table.Size(f), 3);
}

TEST_F(FileTableTest, PathsLeavingTheFolderAreRefused) {
    LogCapture log;
    // The root is a subfolder, so a path that climbs out would land in the test's own folder,
    // where it can be noticed.
    FileOpenTable table(10, dir.path() + "/inner");
    writeFile(dir.file("inner/keep"), "");
    // The second path enters a folder before climbing two levels, so checking just the start of a
    // path would miss it. The cast gives the null entry the same type as the others, which the
    // list needs.
    for (const char* path : {"..\\outside.txt", "a\\..\\..\\outside.txt", "/tmp/outside.txt", "\\outside.txt",
                             "C:\\outside.txt", "", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(path ? path : "null");
        EXPECT_EQ(table.Open(path, 0), -1);
    }
    EXPECT_TRUE(readFile(dir.file("outside.txt")).empty());
    EXPECT_EQ(table.OpenCount(), 0);
    EXPECT_EQ(log.lines().size(), 5u); // one line per refused path; null and "" say nothing
}

TEST_F(FileTableTest, AFailedOpenIsLoggedTwiceRethrownAndSparesTheOtherFiles) {
    FileOpenTable table(10, dir.path());
    int kept = table.Open("kept.bin", 4);
    ASSERT_EQ(kept, 1);
    LogCapture log;
    try {
        // Opening can create a file but not the folder above it, so this open must fail.
        table.Open("missing\\x.bin", 4);
        FAIL() << "no exception";
    } catch (const SysError& e) {
        EXPECT_STREQ(e.Text(), "Fopen fail!");
    }
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], "AccessFileOpen_ (2, missing\\x.bin) catch exception!");
    EXPECT_EQ(log.lines()[1], "CServiceClientW32::Open (missing\\x.bin, 4) catch exception!");
    EXPECT_EQ(table.Write(kept, "ok", 2), 1);
    EXPECT_EQ(table.Size(kept), 2);
    // Index 2 is still free, so the failed open used up no entry.
    EXPECT_EQ(table.Open("next.bin", 4), 2);
}

} // namespace
