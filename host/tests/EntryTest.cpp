// The entry object: the pump between the network component and the client, kernel
// binding, the exit test, connecting and the forwarders' log lines.
#include <gtest/gtest.h>

#include "HostFakes.h"
#include "HostLogs.h"
#include "Kernel.h"
#include "ErrorLog.h"
#include "TestEnv.h"

#include <cstdarg>

using namespace hosttest;

namespace {

// Stores each message as finished text, so the tests compare what a reader of the log would see,
// not format strings. Text beyond 4095 characters is cut.
class RecordingLog : public IClientLog {
public:
    void LogPrintf(const char* format, ...) override {
        va_list args;
        va_start(args, format);
        char text[4096];
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        lines.push_back(text);
    }
    std::vector<std::string> lines;
};

// The entry is declared last and therefore destroyed first, while the fakes and the log it points
// to still exist. The service is not attached here; the Create test passes it in its record.
struct EntryFixture {
    FakeServer server;
    FakeClient client;
    FakeServiceClient service;
    RecordingLog log;
    CMJEntry entry;
    EntryFixture() {
        entry.SetEntryLog(&log);
        entry.SetServer(&server);
        entry.SetClient(&client);
    }
};

// With no lines waiting, each side is asked once and the pump returns, so an idle update can't
// spin.
TEST(Pump, EmptyCallsEachSideOnce) {
    EntryFixture f;
    EXPECT_EQ(f.entry.Update(), 0);
    EXPECT_EQ(f.server.calls.count("GetReceiveMessage"), 1);
    EXPECT_EQ(f.client.calls.count("GetSendMessage"), 1);
}

// Two outgoing lines need three GetSendMessage calls: the pump asks until a side has no more, and
// that last, empty answer is a call too.
TEST(Pump, MovesEveryLineBothWaysInOrder) {
    EntryFixture f;
    f.server.incoming = {"103 182 5", "103 183", "200"};
    f.client.outgoing = {"103 122 17", "105"};
    f.entry.Update();
    EXPECT_EQ(f.client.received, (std::vector<std::string>{"103 182 5", "103 183", "200"}));
    EXPECT_EQ(f.server.sent, (std::vector<std::string>{"103 122 17", "105"}));
    // Server update, client data, input, every receive, then every send.
    std::vector<std::string> clientCalls = Names(f.client.calls);
    std::vector<std::string> expected{"UpdateData",       "UpdateInput",      "OnReveiveMessage",
                                      "OnReveiveMessage", "OnReveiveMessage", "GetSendMessage",
                                      "GetSendMessage",   "GetSendMessage"};
    EXPECT_EQ(clientCalls, expected);
    EXPECT_EQ(Names(f.server.calls).front(), "Update");
    // Byte counts include the terminator.
    std::string lastSend = f.server.calls.argsOf("SendOutMessage")[1];
    // The text "105" has three characters, so the size passed on is 4.
    EXPECT_EQ(lastSend.substr(lastSend.size() - 3), ", 4");
}

// The largest line that fits: 4095 characters and the terminator fill the 4096-byte buffer
// exactly. The rejected sizes are in the fault table below.
TEST(Pump, ALineOfExactly4096BytesPasses) {
    EntryFixture f;
    f.server.incoming = {std::string(4095, 'a')};
    f.entry.Update();
    ASSERT_EQ(f.client.received.size(), 1u);
    EXPECT_EQ(f.client.received[0].size(), 4095u);
}

// One faulty answer from a component: r is what its call returns and n is what it writes into the
// size argument. The flag picks the direction, and text is the exact message expected.
struct PumpFault {
    const char* name;
    bool receiving;
    int r;
    int n;
    const char* text;
};

class PumpFaults : public testing::TestWithParam<PumpFault> {};

TEST_P(PumpFaults, ThrowTheExactText) {
    const PumpFault& row = GetParam();
    EntryFixture f;
    // The row is captured by copy, and the answer writes only the size, never the buffer. The
    // fault must therefore be found from the two numbers alone.
    auto answer = [row](char*, int* size) {
        *size = row.n;
        return row.r;
    };
    // Only one side is armed. The other keeps its empty queue, so the message can come only from
    // the direction under test.
    if (row.receiving)
        f.server.onGetReceiveMessage = answer;
    else
        f.client.onGetSendMessage = answer;
    try {
        f.entry.Update();
        FAIL() << "no throw";
    } catch (const SysError& e) {
        EXPECT_STREQ(e.Text(), row.text);
    }
    // The pump logs one line and lets the same exception travel on to its caller.
    EXPECT_EQ(f.log.lines, std::vector<std::string>{"CMJEntry::Update catch exception!"});
}

// The return value and the size must agree, and must also lie within the buffer. 5000 against 4096
// fails the first rule; 4097 twice and -1 twice agree but fail the second. A return of 0 with a
// size of 5000 also throws and is not taken for an empty queue.
INSTANTIATE_TEST_SUITE_P(
    Rows, PumpFaults,
    testing::Values(PumpFault{"ReceiveZeroWithSize", true, 0, 5000,
                              "Received Message: Buffer size not enough!(nSizeReceive=0 nSize=5000)"},
                    PumpFault{"ReceiveMismatch", true, 5000, 4096,
                              "Received Message: Buffer size not enough!(nSizeReceive=5000 nSize=4096)"},
                    PumpFault{"SendMismatch", false, 5000, 4096,
                              "Sended Message: Buffer size not enough!(nSizeSend=5000 nSize=4096)"},
                    // A component reporting more than the buffer holds is never read past it.
                    PumpFault{"ReceiveBeyondTheBuffer", true, 5000, 5000,
                              "Received Message: Buffer size not enough!(nSizeReceive=5000 nSize=5000)"},
                    PumpFault{"ReceiveNegative", true, -1, -1,
                              "Received Message: Buffer size not enough!(nSizeReceive=-1 nSize=-1)"},
                    PumpFault{"SendBeyondTheBuffer", false, 4097, 4097,
                              "Sended Message: Buffer size not enough!(nSizeSend=4097 nSize=4097)"}),
    [](const testing::TestParamInfo<PumpFault>& row) { return std::string(row.param.name); });

// The client is missing, so the attached server isn't called either, not even for its own update.
TEST(Pump, WithoutBothComponentsDoesNothing) {
    FakeServer server;
    CMJEntry entry;
    entry.SetServer(&server);
    EXPECT_EQ(entry.Update(), 0);
    EXPECT_EQ(server.calls.all().size(), 0u);
}

struct ExitRow {
    bool server;
    int quit;
    int finished;
    int expected;
};

// The values 1 and 2 are both true, yet 1 & 2 is 0, so a logical "and" would fail the third row.
// In the first row no server is attached, and the client's wish to quit is enough.
TEST(Entry, IsExitReadyIsTheBitwiseAnd) {
    for (ExitRow row :
         {ExitRow{false, 1, 1, 1}, ExitRow{true, 1, 1, 1}, ExitRow{true, 1, 2, 0}, ExitRow{true, 0, 1, 0}}) {
        FakeServer server;
        FakeClient client;
        CMJEntry entry;
        if (row.server)
            entry.SetServer(&server);
        entry.SetClient(&client);
        client.quitGame = row.quit;
        server.finished = row.finished;
        EXPECT_EQ(entry.IsExitReady(), row.expected) << row.quit << " " << row.finished;
    }
}

TEST(Entry, ConnectTellsTheClientOnlyOnSuccess) {
    EntryFixture f;
    // A null address is refused with its own log line, before the server's result matters.
    EXPECT_EQ(f.entry.Connect(nullptr, 1), 0);
    EXPECT_EQ(f.log.lines.back(), "CMJEntry::Connect ip is NULL");
    f.server.connectResult = 0;
    // The port is cut to 16 bits: 70000 - 65536 = 4464, which is the number in the log line.
    EXPECT_EQ(f.entry.Connect("127.0.0.1", 70000), 0);
    EXPECT_EQ(f.log.lines.back(), "CMJServer::Connect(127.0.0.1, 4464) fail");
    EXPECT_EQ(f.client.calls.count("OnGameServerConnected"), 0);
    f.server.connectResult = 1;
    EXPECT_EQ(f.entry.Connect("127.0.0.1", 4000), 1);
    EXPECT_EQ(f.client.calls.count("OnGameServerConnected"), 1);
}

// The record is filled one field at a time, and each call fails at the first field still missing.
// Five failures give five log lines in checking order, and the complete record adds none.
TEST(Entry, CreateChecksEachFieldInOrder) {
    EntryFixture f;
    // A fresh entry is needed because the fixture's own already has a server and a client.
    CMJEntry fresh;
    fresh.SetEntryLog(&f.log);
    EXPECT_EQ(fresh.Create(nullptr), 0);
    EntryCreate record;
    EXPECT_EQ(fresh.Create(&record), 0);
    record.pIServer = &f.server;
    EXPECT_EQ(fresh.Create(&record), 0);
    record.pIClient = &f.client;
    EXPECT_EQ(fresh.Create(&record), 0);
    record.pIServiceClient = &f.service;
    EXPECT_EQ(fresh.Create(&record), 0);
    record.pIServiceServer = &f.service;
    record.eExecuteMode = 3;
    EXPECT_EQ(fresh.Create(&record), 1);
    EXPECT_EQ(f.log.lines,
              (std::vector<std::string>{"CMJEntry::Create pEntryCreate is NULL",
                                        "CMJEntry::Create pEntryCreate->pIServer is NULL",
                                        "CMJEntry::Create pEntryCreate->pIClient is NULL",
                                        "CMJEntry::Create pEntryCreate->pIServiceClient is NULL",
                                        "CMJEntry::Create pEntryCreate->pIServiceServer is NULL"}));
    EXPECT_EQ(f.client.executeMode, 3);
    EXPECT_EQ(f.client.service, &f.service);
    EXPECT_EQ(f.server.service, &f.service);
    // One call after six attempts: the failed ones never reached the client with options.
    EXPECT_EQ(f.client.calls.count("GameOption"), 1);
}

// One forwarding method of the entry: arm makes the matching client hook throw, call invokes the
// method with sample arguments, and prefix is the name and arguments its log line must show.
struct ForwarderRow {
    const char* name;
    std::function<void(FakeClient&)> arm;
    std::function<void(CMJEntry&)> call;
    const char* prefix;
};

class Forwarders : public testing::TestWithParam<ForwarderRow> {};

// Each forwarder must log its own name and arguments and then pass the exception on unchanged, so
// both the caught text and the single log line are checked.
TEST_P(Forwarders, LogAndRethrow) {
    const ForwarderRow& row = GetParam();
    EntryFixture f;
    row.arm(f.client);
    try {
        row.call(f.entry);
        FAIL() << "no throw";
    } catch (const SysError& e) {
        EXPECT_STREQ(e.Text(), "boom");
    }
    EXPECT_EQ(f.log.lines, std::vector<std::string>{std::string(row.prefix) + " catch exception!"});
}

// Marked as not returning, so that the hooks below can promise an int without a return statement.
[[noreturn]] void Boom() {
    throw SysError("boom");
}

// The generic parameter list lets one lambda fit hooks of different signatures. Its int result
// also suits hooks that return void, since std::function discards it.
#define ARM(hook) [](FakeClient& c) { c.hook = [](auto...) -> int { Boom(); }; }

// The sample arguments pin down the log format. Port 65537 is cut to 16 bits and shows as 1. A
// null nickname is written as NULL, while null pointers in the layer call appear as (nil), which
// is glibc's spelling, so that row depends on the C library.
INSTANTIATE_TEST_SUITE_P(
    Rows, Forwarders,
    testing::Values(ForwarderRow{"OnQuitGame", ARM(onClickQuitGame), [](CMJEntry& e) { e.OnQuitGame(); },
                                 "CMJEntry::OnQuitGame"},
                    ForwarderRow{"Nickname", ARM(onOnAccount_NicknameReceived),
                                 [](CMJEntry& e) { e.OnAccount_NicknameReceived("acc", nullptr); },
                                 "CMJEntry::OnAccount_NicknameReceived(acc NULL)"},
                    ForwarderRow{"Address", ARM(onOnGameServerAddressReceived),
                                 [](CMJEntry& e) { e.OnGameServerAddressReceived("1.2.3.4", 65537); },
                                 "CMJEntry::OnGameServerAddressReceived(1.2.3.4, 1)"},
                    ForwarderRow{"Avatar", ARM(onOnAvatarReceived),
                                 [](CMJEntry& e) { e.OnAvatarReceived(9); }, "CMJEntry::OnAvatarReceived(9)"},
                    ForwarderRow{
                        "Layer", ARM(onOnAvatarLayerReceived),
                        [](CMJEntry& e) { e.OnAvatarLayerReceived(1, 2, 3, 4, nullptr, 5, nullptr, 0); },
                        "CMJEntry::OnAvatarLayerReceived(1, 2, 3, 4, (nil), 5, (nil), 0)"},
                    ForwarderRow{"MatchAgain", ARM(onIsMatchAgain), [](CMJEntry& e) { e.IsMatchAgain(); },
                                 "CMJEntry::IsMatchAgain"},
                    ForwarderRow{"ExecuteMode", ARM(onExecuteMode), [](CMJEntry& e) { e.ExecuteMode(2); },
                                 "CMJEntry::ExecuteMode(2)"}),
    [](const testing::TestParamInfo<ForwarderRow>& row) { return std::string(row.param.name); });

// An exception that isn't a SysError has no text to keep, but it is still logged and rethrown with
// its type intact. The misspelt word is part of the expected line.
TEST(Forwarders, NonTextExceptionsGetTheUnknowLine) {
    EntryFixture f;
    f.client.onOnSetFocus = [] { throw 7; };
    EXPECT_THROW(f.entry.OnSetFocus(), int);
    EXPECT_EQ(f.log.lines, std::vector<std::string>{"CMJEntry::OnSetFocus catch unknow exception!"});
    f.log.lines.clear();
    // Connect doesn't follow the pattern above: a thrown int gets the ordinary "catch exception!"
    // ending, and its arguments are separated by a space without a comma.
    f.server.onConnect = [](const char*, int) -> int { throw 7; };
    EXPECT_THROW(f.entry.Connect("h", 1), int);
    EXPECT_EQ(f.log.lines, std::vector<std::string>{"CMJEntry::Connect(h 1) catch exception!"});
}

// InitKernel through the fake loader.
struct KernelRow {
    const char* name;
    // Runs after the fixture has set up a working host, so a row changes only the one thing that
    // should go wrong.
    std::function<void(HostFixture&)> arrange;
    int result;
    // Attempts, not successes: a library that can't be found is still listed here.
    std::vector<std::string> loads;
    std::vector<std::string> frees;
};

class KernelTable : public testing::TestWithParam<KernelRow> {};

// The names are passed without an extension and the loader is expected to see them with ".dll"
// added. Comparing whole lists also catches an extra load or free, not just a missing one.
TEST_P(KernelTable, LoadsCreatesAndStarts) {
    const KernelRow& row = GetParam();
    HostFixture f;
    Host().LaunchMode = 2;
    row.arrange(f);
    EXPECT_EQ(InitKernel("Skoltar", "Parvoline"), row.result);
    EXPECT_EQ(f.platform.calls.argsOf("LoadLibrary"), row.loads);
    EXPECT_EQ(f.platform.calls.argsOf("FreeLibrary"), row.frees);
}

// The loads stop at the first failure, so a bad server library means the client's is never tried.
// A library that loads but lacks its load function is freed at once. When the client's library
// fails, the server's is not freed, and a failed server start frees neither.
INSTANTIATE_TEST_SUITE_P(
    Rows, KernelTable,
    testing::Values(
        KernelRow{"Success", [](HostFixture&) {}, 0, {"Skoltar.dll", "Parvoline.dll"}, {}},
        KernelRow{"NoLoadServer",
                  [](HostFixture& f) { f.platform.libraries["Skoltar.dll"] = SkoltarModule(false); },
                  static_cast<int>(0x80000000u),
                  {"Skoltar.dll"},
                  {"Skoltar.dll"}},
        KernelRow{"NoClientLibrary",
                  [](HostFixture& f) { f.platform.libraries.erase("Parvoline.dll"); },
                  static_cast<int>(0x80000000u),
                  {"Skoltar.dll", "Parvoline.dll"},
                  {}},
        KernelRow{"NoLoadClient",
                  [](HostFixture& f) { f.platform.libraries["Parvoline.dll"] = ParvolineModule(false); },
                  static_cast<int>(0x80000000u),
                  {"Skoltar.dll", "Parvoline.dll"},
                  {"Parvoline.dll"}},
        KernelRow{"ServerInitialFails",
                  [](HostFixture& f) { f.server.initialResult = 0; },
                  static_cast<int>(0x80000000u),
                  {"Skoltar.dll", "Parvoline.dll"},
                  {}}),
    [](const testing::TestParamInfo<KernelRow>& row) { return std::string(row.param.name); });

// The exact call lists fix the order on each side: the log is attached first, so later steps can
// write to it, then the service, and OnInitial comes last. On the client, the mode and the game
// options also arrive before OnInitial.
TEST(Kernel, AttachesEverythingInOrder) {
    HostFixture f;
    Host().LaunchMode = 3;
    std::snprintf(Host().szZone, sizeof Host().szZone, "zone");
    std::snprintf(Host().szHall, sizeof Host().szHall, "hall");
    std::string zone, hall;
    // The names are copied inside the hook, so the checks below don't depend on how long the
    // option record lives.
    f.client.onGameOption = [&](const GAME_OPTION* option) {
        zone = option->szZone;
        hall = option->szHall;
    };
    ASSERT_EQ(InitKernel("Skoltar", "Parvoline"), 0);
    EXPECT_EQ(zone, "zone") << "the zone and hall names travel in the game options";
    EXPECT_EQ(hall, "hall");
    // These compare addresses: server, client and entry must each get their own log, while both
    // components share one service object.
    EXPECT_EQ(f.server.log, &ServerLog());
    EXPECT_EQ(f.client.log, &ClientLog());
    EXPECT_EQ(MJEntry().Log(), &EntryLog());
    EXPECT_EQ(f.client.service, &f.steps.service);
    EXPECT_EQ(f.server.service, &f.steps.service);
    EXPECT_EQ(f.client.executeMode, 3);
    std::vector<std::string> server = Names(f.server.calls);
    EXPECT_EQ(server,
              (std::vector<std::string>{"AttachLogInterface", "AttachServiceServerInterface", "OnInitial"}));
    std::vector<std::string> client = Names(f.client.calls);
    EXPECT_EQ(client, (std::vector<std::string>{"AttachLogInterface", "AttachServiceClientInterface",
                                                "ExecuteMode", "GameOption", "OnInitial"}));
}

// Starting the server comes first, and its failure ends the start-up. The result code isn't
// repeated here, because the table above has a row for it.
TEST(Kernel, ServerInitialFailureLeavesTheClientUnstarted) {
    HostFixture f;
    f.server.initialResult = 0;
    InitKernel("Skoltar", "Parvoline");
    EXPECT_EQ(f.client.calls.count("OnInitial"), 0);
}

TEST(Kernel, EmptyNamesFailWithoutLoading) {
    HostFixture f;
    EXPECT_EQ(InitKernel("", "Parvoline"), static_cast<int>(0x80000000u));
    // The server's name is valid here, yet no library is loaded: both names are checked before the
    // first load.
    EXPECT_EQ(InitKernel("Skoltar", nullptr), static_cast<int>(0x80000000u));
    EXPECT_EQ(f.platform.calls.count("LoadLibrary"), 0);
}

TEST(Kernel, AThrowingOptionParserIsLoggedAndFails) {
    HostFixture f;
    struct ThrowingSteps : FakeSteps {
        int ParseGameOption(EntryCreate* record, const char*) override {
            // Allocating before the throw means the exception leaves with a partly filled record
            // that already owns memory.
            record->gameOption.vPairAllowed.Alloc_(4);
            throw SysError("Format 3 error!");
        }
    } steps;
    // Replaces the fixture's steps but keeps its fake platform, so the libraries still load and
    // the option parser is the part that fails.
    SetHostSeam(&steps, &f.platform);
    SetLogPath("ErrMsg.TXT");
    // The exception must not leave InitKernel; the caller sees the same failure code as for a
    // missing library.
    EXPECT_EQ(InitKernel("Skoltar", "Parvoline"), static_cast<int>(0x80000000u));
    // Searches the file for the line instead of comparing all of it, so other text around it
    // doesn't matter.
    EXPECT_NE(
        tilehall::test::readFile("ErrMsg.TXT").find("InitKernel(Skoltar, Parvoline) catch exception!\r\n"),
        std::string::npos);
}

} // namespace
