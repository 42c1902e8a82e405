// The host's logs, the trace client, the tokenizer, the string table and the
// shipped run's first failing step.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "CServiceClientW32.h"
#include "ErrorLog.h"
#include "HostLogs.h"
#include "NextToken.h"
#include "StringResource.h"
#include "TestEnv.h"
#include "TraceClient.h"
#include "WinMain.h"
#include "plat/Clock.h"
#include "plat/MessageQueue.h"
#include "plat/WindowLink.h"
#include "plat/Text.h"

namespace {

TEST(HostLogs, EachLineIsCutAt4095AndEndsInCrLf) {
    tilehall::test::TempDir dir;
    ErrorLogWriter& writer = ModuleErrorLog();
    // The writer is shared by the whole process, so its path is put back before the checks; later
    // tests then do not log into a deleted directory.
    std::string old = writer.LogPath();
    writer.SetLogPath(dir.file("log.txt").c_str());
    // Both logs write through the one module writer, so their lines land in the same file in call
    // order.
    ClientLog().LogPrintf("%s", std::string(5000, 'x').c_str());
    // The percent sign arrives as an argument and must come out once, unchanged: formatted text is
    // not formatted a second time.
    EntryLog().LogPrintf("%s", "100%");
    std::string bytes = tilehall::test::readFile(dir.file("log.txt"));
    writer.SetLogPath(old.c_str());
    // The search string spans both lines, so it also proves that nothing stands between the first
    // line's CR LF and the second line's text.
    EXPECT_NE(bytes.find(std::string(4095, 'x') + "\r\n100%\r\n"), std::string::npos);
}

// One call of Send. The text is copied up to its first zero, while size is the byte count as
// passed, so a test can tell whether the terminating zero was counted.
struct Record {
    uint32_t code;
    std::string text;
    uint32_t size;
};

// Replaces the viewer: present decides whether one is found, and it can be switched in the middle
// of a test.
class RecordingTransport : public ITraceTransport {
public:
    bool present = false;
    std::vector<Record> records;
    bool FindViewer() override { return present; }
    void Send(uint32_t code, const char* data, uint32_t size, uint32_t timeoutMs) override {
        EXPECT_EQ(timeoutMs, 1000u);
        records.push_back({code, data, size});
    }
};

// The trace client and its transport are global, so both ends of a test reset them. The destructor
// detaches the transport first, because the client must not keep a pointer to a member that is
// about to go.
struct TraceFixture {
    RecordingTransport transport;
    TraceFixture() {
        ResetTraceClient();
        SetTraceTransport(&transport);
    }
    ~TraceFixture() {
        SetTraceTransport(nullptr);
        ResetTraceClient();
    }
};

TEST(Trace, NothingIsSentOrStoredWithoutAViewer) {
    TraceFixture f;
    TraceSetName("kzt50931");
    // Without a viewer the rename is only remembered. It shows up later inside the hello, not as a
    // record of its own, which is why two records are expected below and not three.
    TracePrintf("line %d", 1);
    EXPECT_TRUE(f.transport.records.empty());
    EXPECT_FALSE(TraceClient()->Registered());
    // The first viewer found gets the hello first.
    f.transport.present = true;
    TracePrintf("line %d", 2);
    ASSERT_EQ(f.transport.records.size(), 2u);
    EXPECT_EQ(f.transport.records[0].code, 0u);
    EXPECT_EQ(f.transport.records[0].text, "kzt50931 qor021211");
    // The name has 8 characters, the space 1 and the rest 9; with the terminating zero that makes
    // 19 bytes.
    EXPECT_EQ(f.transport.records[0].size, 19u);
    EXPECT_EQ(f.transport.records[1].code, 1u);
    EXPECT_EQ(f.transport.records[1].text, "line 2");
}

TEST(Trace, RenameBeforeRegisteringSendsHelloWithTheNewName) {
    TraceFixture f;
    f.transport.present = true;
    TraceSetName("kzt50931");
    // The new name is stored before the hello is built, so the hello already carries it. The
    // rename record, code 2, still follows.
    ASSERT_EQ(f.transport.records.size(), 2u);
    EXPECT_EQ(f.transport.records[0].text, "kzt50931 qor021211");
    EXPECT_EQ(f.transport.records[1].code, 2u);
    EXPECT_EQ(f.transport.records[1].text, "kzt50931");
}

TEST(Trace, CutsAt8191AndNamesAt31) {
    TraceFixture f;
    f.transport.present = true;
    TraceSetName(std::string(40, 'n').c_str());
    EXPECT_EQ(std::strlen(TraceClient()->Name()), 31u);
    TracePrintf("%s", std::string(9000, 'l').c_str());
    // The 9000 characters are cut to 8191, and the terminating zero makes the record 8192 bytes.
    EXPECT_EQ(f.transport.records.back().size, 8192u);
}

TEST(Trace, ReachesAViewerWindowOverTheWindowLink) {
    ResetTraceClient();
    // The window procedure is a lambda without captures, since it is passed as a plain function,
    // so it can reach only static data. Clearing the list keeps a repeated run from seeing old
    // records.
    static std::vector<std::string> seen;
    seen.clear();
    ASSERT_TRUE(plat::registerClass(
        "TRIDARADAZuz", [](plat::WindowHandle w, uint32_t m, uintptr_t wp, intptr_t lp) -> intptr_t {
            if (m == plat::WM_COPYDATA) {
                auto* cd = reinterpret_cast<const plat::CopyData*>(lp);
                seen.push_back(std::to_string(cd->dwData) + ":" + static_cast<const char*>(cd->lpData));
                return 1;
            }
            return plat::defWindowProc(w, m, wp, lp);
        }));
    plat::WindowHandle viewer = plat::createMessageWindow("TRIDARADAZuz", "RIDARADAZuz");
    ASSERT_NE(viewer, nullptr);
    TraceSetName("kzt50931");
    TracePrintf("hello %d", 5);
    // The window goes before its class, and the client is reset so that it does not stay
    // registered with a viewer that no longer exists.
    plat::destroyWindow(viewer);
    plat::unregisterClass("TRIDARADAZuz");
    ResetTraceClient();
    EXPECT_EQ(seen, (std::vector<std::string>{"0:kzt50931 qor021211", "2:kzt50931", "1:hello 5"}));
}

TEST(NextToken, Table) {
    char text[] = "  ab\tc  d ";
    char* save = nullptr;
    // Passing a text starts a scan; passing null continues from save. Runs of separators count as
    // one, and those at either end give no empty tokens.
    EXPECT_STREQ(NextToken(text, " \t", &save), "ab");
    EXPECT_STREQ(NextToken(nullptr, " \t", &save), "c");
    EXPECT_STREQ(NextToken(nullptr, " \t", &save), "d");
    EXPECT_EQ(NextToken(nullptr, " \t", &save), nullptr);
    // A null save marks the end, so a further call can return null without reading from an old
    // position.
    EXPECT_EQ(save, nullptr);
    EXPECT_EQ(NextToken(nullptr, " \t", &save), nullptr); // continuing after the end
    char only[] = " \t ";
    EXPECT_EQ(NextToken(only, " \t", &save), nullptr);
    char last[] = "x";
    EXPECT_STREQ(NextToken(last, " ", &save), "x");
    // The token ended at the string's own zero, so continuing must not step past it.
    EXPECT_EQ(NextToken(nullptr, " ", &save), nullptr);
}

TEST(StringResource, EntriesMissingIdsAndTruncation) {
    EXPECT_STREQ(GetStringResource(2), plat::cp950("Kolvar麻將館V2.0"));
    EXPECT_STREQ(GetStringResource(14), plat::cp950("請關閉上一個程式後再啟動"));
    EXPECT_STREQ(GetStringResource(16), plat::cp950("與遊戲伺服器的連線已中斷!"));
    EXPECT_STREQ(GetStringResource(17), "string resource does not exist!");
    EXPECT_STREQ(GetStringResource(0), "string resource does not exist!");
    // Six bytes hold the Latin letters and the next character needs two. A limit of 7 would leave
    // half of it, so the text stops at 6.
    EXPECT_EQ(StringResourceText(2, 7), "Kolvar"); // never half a character
    // At most 63 bytes for the title, never splitting a double-byte character.
    EXPECT_LE(StringResourceText(15, 8).size(), 8u);
    EXPECT_EQ(StringResourceText(15, 7), std::string(plat::cp950("初始化 Vov 封裝檔失敗!"), 7));
    // Each character here takes two bytes, so a limit of 5 keeps two characters, 4 bytes. The
    // limit of 7 above fits three characters and the space.
    EXPECT_EQ(StringResourceText(15, 5), std::string(plat::cp950("初始化 Vov 封裝檔失敗!"), 4));
}

TEST(ServiceClient, ClockAndTextCopies) {
    // Static because the clock source is a lambda without captures.
    static uint32_t now = 0;
    plat::setClockSource([] { return now; });
    CServiceClientW32 service;
    now = 0xFFFFFFF0u;
    // TickCount also sets the base for ElapsedTime. From 0xFFFFFFF0 to 0x10 the unsigned
    // difference is 0x20, so the wrap does no harm.
    EXPECT_EQ(service.TickCount(), 0xFFFFFFF0u);
    now = 0x10;
    EXPECT_EQ(service.ElapsedTime(), 0x20u);
    now = 0x15;
    EXPECT_EQ(service.ElapsedTime(), 5u); // each call restarts the base
    plat::setClockSource(nullptr);
    char dst[8] = "keep";
    // A null source returns 0 and leaves the target alone, while an empty source is a real copy:
    // it returns 1 and clears the target.
    EXPECT_EQ(service.CharToTCharCopy(dst, nullptr), 0);
    EXPECT_STREQ(dst, "keep");
    EXPECT_EQ(service.TCharToCharCopy(dst, ""), 1);
    EXPECT_STREQ(dst, "");
    EXPECT_EQ(service.GetScreenBuffer(), nullptr);
}

TEST(ServiceObject, WideTextsBecomeCp950WithinTheirBuffer) {
    CServiceClientW32 service;
    char dst[CServiceClientW32::kWCharCopyCapacity] = "keep";
    EXPECT_EQ(service.WCharToTCharCopy(dst, nullptr), 0);
    EXPECT_STREQ(dst, "keep");
    EXPECT_EQ(service.WCharToTCharCopy(nullptr, u"x"), 0);

    EXPECT_EQ(service.WCharToTCharCopy(dst, u"discard"), 1);
    EXPECT_STREQ(dst, "discard");
    EXPECT_EQ(service.WCharToTCharCopy(dst, u"\u7D30\u660E\u9AD4"), 1); // the Ming face's name
    EXPECT_STREQ(dst, "\xB2\xD3\xA9\xFA\xC5\xE9");

    // A name longer than the buffer is cut before the last whole character.
    std::u16string longName(200, u'\u9EBB');
    EXPECT_EQ(service.WCharToTCharCopy(dst, longName.c_str()), 1);
    // 200 characters would need 400 bytes; the 258 kept are 129 whole two-byte characters.
    EXPECT_EQ(std::strlen(dst), 258u);
}

TEST(ShippedRun, StopsAtTheFirstFailingStep) {
    // Without a test seam the shipped steps run; without packages the run ends at the first step.
    EXPECT_EQ(RunHost("-join 1"), -1);

    // With the runtime tree's packages the run passes them and stops at the broker,
    // which is not beside the test program.
    std::filesystem::copy(std::string(TILEHALL_RUN_DIR) + "/table/Data", "Data",
                          std::filesystem::copy_options::recursive);
    // Both runs return -1, so the log line is what shows that this one got as far as the broker.
    EXPECT_EQ(RunHost("-join 1"), -1);
    std::string log = tilehall::test::readFile("ErrMsg.TXT");
    EXPECT_NE(log.find("InitWin32Env: LoadQorRes fail!\r\n"), std::string::npos) << log;
}

} // namespace
