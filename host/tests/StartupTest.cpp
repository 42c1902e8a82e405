// Start-up and shut-down driven through the seam: the failure table, the library
// binding, the table-parameter sources, the lobby sequence and the shut-down order.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "HostFakes.h"
#include "StringResource.h"
#include "TestEnv.h"
#include "plat/Mutex.h"
#include "plat/Window.h"

using namespace hosttest;

namespace {

// Runs the host's start-up and shut-down against recording doubles for the platform, the start-up
// steps, the server and the client. A test builds a HostFixture, sets the answers or hooks of its
// doubles, calls RunHost or one of the binding functions, and then checks the result, the message
// boxes, the recorded calls and ErrMsg.TXT. A run ends by itself only when a double says so, which
// is why tests that reach the main loop set finished and quitGame first. The last test leaves the
// doubles aside and opens the real window.
std::string Text(int id) {
    return StringResourceText(id);
}

// One way for start-up to fail. arrange spoils one step of a fixture that would otherwise run
// through; the remaining fields are what the user and the caller get to see.
struct FailureRow {
    const char* name;
    std::function<void(HostFixture&)> arrange;
    int textId;
    // Whether the box has an owner window. Failures up to the creation of the main window have
    // none to give.
    bool owned;
    const char* logLine; // expected in ErrMsg.TXT, or empty
    int result;
};

class FailureTable : public testing::TestWithParam<FailureRow> {};

TEST_P(FailureTable, ShowsItsBoxAndReturns) {
    const FailureRow& row = GetParam();
    HostFixture f;
    // With both set, a run whose arranged failure does not happen ends normally and fails the
    // checks, instead of looping without end.
    f.server.finished = 1;
    f.client.quitGame = 1;
    row.arrange(f);
    int result = RunHost("-join 1");
    EXPECT_EQ(result, row.result);
    // Exactly one box: a failure must not be reported a second time by the callers it passes
    // through on the way out.
    ASSERT_EQ(f.platform.boxes.size(), 1u);
    EXPECT_EQ(f.platform.boxes[0].text, Text(row.textId));
    EXPECT_EQ(f.platform.boxes[0].caption, Text(2));
    EXPECT_EQ(f.platform.boxes[0].owned, row.owned);
    // An empty logLine means that the row makes no claim about the log, not that the log has to be
    // empty.
    if (*row.logLine) {
        EXPECT_NE(tilehall::test::readFile("ErrMsg.TXT").find(row.logLine), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FailureTable,
    testing::Values(
        FailureRow{"Vov", [](HostFixture& f) { f.steps.vovResult = 0; }, 15, false, "", -1},
        FailureRow{"Env", [](HostFixture& f) { f.platform.libraries.clear(); }, 5, false,
                   "InitWin32Env: LoadQorRes fail!", -1},
        FailureRow{"CommandLine", [](HostFixture& f) { f.steps.parseResults = {-1}; }, 8, false, "", -1},
        FailureRow{"Window", [](HostFixture& f) { f.platform.windowFails = true; }, 7, false, "", -1},
        FailureRow{"CommandLineAgain",
                   [](HostFixture& f) {
                       // Results for successive calls. The first parse succeeds, so the window is
                       // created before the second one fails; that is why this row has the text of
                       // CommandLine but an owned box.
                       f.steps.parseResults = {0, -1};
                   },
                   8, true, "", -1},
        FailureRow{"SecondInstance", [](HostFixture& f) { f.platform.mutexExists = true; }, 14, true, "", 0},
        FailureRow{"Kernel", [](HostFixture& f) { f.server.initialResult = 0; }, 6, true,
                   "CMJEntry::OnInitial: CMJServer::OnInitial fail!", -1}),
    [](const testing::TestParamInfo<FailureRow>& row) { return std::string(row.param.name); });

// The counterpart of the failure table: the same settings with nothing spoiled. Result 0 alone
// would not prove success, because a second instance also returns 0, but after a box.
TEST(Startup, NormalRunReturnsZeroWithoutBox) {
    HostFixture f;
    f.server.finished = 1;
    f.client.quitGame = 1;
    EXPECT_EQ(RunHost("-join 1"), 0);
    EXPECT_TRUE(f.platform.boxes.empty());
}

// The lobby is told code 25 before the lock is looked at, so even a refused instance has made that
// one call. It stops there and creates no mutex of its own.
TEST(Startup, SecondInstanceHasTalkedToTheLobbyFirst) {
    HostFixture f;
    f.platform.mutexExists = true;
    EXPECT_EQ(RunHost("-join 1"), 0);
    ASSERT_EQ(f.steps.lobby.size(), 1u);
    EXPECT_EQ(f.steps.lobby[0].code, 25u);
    EXPECT_EQ(f.platform.calls.count("CreateMutex"), 0);
    EXPECT_EQ(f.platform.calls.count("LoadLibrary"), 2); // the kernel was never loaded
}

TEST(Startup, DetailModeTakesNoLockAndNoCaption) {
    HostFixture f;
    f.server.finished = 1;
    f.client.quitGame = 1;
    // A mutex is present, so the run would be refused if detail mode looked for it. The argument 0
    // to InitWindow asks for a window without a caption.
    f.platform.mutexExists = true;
    EXPECT_EQ(RunHost("-detail"), 0);
    EXPECT_EQ(f.platform.calls.count("OpenMutex"), 0);
    EXPECT_EQ(f.platform.calls.count("CreateMutex"), 0);
    EXPECT_EQ(f.platform.calls.argsOf("InitWindow"), std::vector<std::string>{"0"});
}

TEST(Startup, RealMutexHeldByAnotherOpenFileRefusesTheRun) {
    HostFixture f;
    f.platform.realMutex = true;
    // Held by the test for the whole run under the host's own mutex name. It plays the other
    // instance inside the same process, so the real lookup is exercised and not the fake's flag.
    auto other = plat::Mutex::create("Tilehall_mutex", true);
    ASSERT_TRUE(other);
    EXPECT_EQ(RunHost("-join 1"), 0);
    ASSERT_EQ(f.platform.boxes.size(), 1u);
    EXPECT_EQ(f.platform.boxes[0].text, Text(14));
    EXPECT_EQ(f.platform.calls.count("CreateMutex"), 0);
}

TEST(Startup, RealMutexIsTakenAndReleased) {
    HostFixture f;
    f.platform.realMutex = true;
    // The hook runs inside the main loop, the only moment at which the host must be holding its
    // mutex, and its answer 1 then ends the loop.
    f.server.onIsFinished = [] {
        // While the host runs, its mutex exists.
        EXPECT_TRUE(plat::Mutex::open("Tilehall_mutex"));
        return 1;
    };
    f.client.quitGame = 1;
    EXPECT_EQ(RunHost("-join 1"), 0);
    EXPECT_TRUE(f.platform.boxes.empty());
    // The host has let go of its mutex by the time RunHost returns, so a later run is not refused.
    EXPECT_FALSE(Host().mutex);
}

TEST(Startup, LaunchModeZeroEndsInKernelFailure) {
    HostFixture f;
    f.steps.launchModeAfterParse = 0;
    // Gives the client double a range check, modes 1 to 4, so a launch mode of 0 carried through
    // to it makes OnInitial fail. The failure shows text 6, the same as for a kernel that does not
    // start.
    f.client.onOnInitial = [&] { return f.client.executeMode >= 1 && f.client.executeMode <= 4 ? 1 : 0; };
    EXPECT_EQ(RunHost(""), -1);
    ASSERT_EQ(f.platform.boxes.size(), 1u);
    EXPECT_EQ(f.platform.boxes[0].text, Text(6));
}

// command line > lobby code 28 > zorodo.dat > nothing.
struct SourceRow {
    const char* name;
    const char* commandLine;
    const char* lobbyText; // answered to code 28, or null
    const char* fileBytes; // ../zorodo.dat, or null
    const char* parsed;    // what the second ParseCommandLine sees
};

class TableParameters : public testing::TestWithParam<SourceRow> {};

TEST_P(TableParameters, ComeFromTheFirstSourceThatHasThem) {
    const SourceRow& row = GetParam();
    tilehall::test::TempDir dir;
    // The file is looked for one folder above the working folder. A subfolder of the temporary one
    // keeps that place inside the test's own area.
    std::string work = dir.file("work");
    std::filesystem::create_directories(work);
    if (row.fileBytes)
        tilehall::test::writeFile(dir.file("zorodo.dat"), row.fileBytes);
    auto old = std::filesystem::current_path();
    std::filesystem::current_path(work);
    {
        HostFixture f;
        f.server.finished = 1;
        f.client.quitGame = 1;
        if (row.lobbyText)
            f.steps.lobbyAnswer = [&](uintptr_t code) {
                // Acts as a lobby that answers code 28 by writing into the host's command line
                // buffer. For other codes it does nothing, and without a lobbyText no answer is
                // set, so the host goes on to the file.
                if (code == 28)
                    std::snprintf(Host().szCmdLine, sizeof Host().szCmdLine, "%s", row.lobbyText);
            };
        RunHost(row.commandLine);
        // The command line is parsed twice in a run. The second parse comes after the sources have
        // been tried, so its text is the one to compare.
        ASSERT_EQ(f.steps.parsedTexts.size(), 2u);
        EXPECT_EQ(f.steps.parsedTexts[1], row.parsed);
        bool asked28 = std::any_of(f.steps.lobby.begin(), f.steps.lobby.end(),
                                   [](const LobbyCall& c) { return c.code == 28; });
        // The lobby is asked only when the command line is empty; a given one settles the matter,
        // even with a lobby and a file ready to answer.
        EXPECT_EQ(asked28, *row.commandLine == '\0');
    }
    std::filesystem::current_path(old);
}

// Each row also fills the sources that rank below the expected one. The file rows show that only
// the first line counts and that LF and CR LF are both taken off.
INSTANTIATE_TEST_SUITE_P(
    Sources, TableParameters,
    testing::Values(SourceRow{"CommandLine", "-join 7", "-match 1", "-create 2\n", "-join 7"},
                    SourceRow{"Lobby", "", "-match 1", "-create 2\n", "-match 1"},
                    SourceRow{"FileLf", "", nullptr, "-create 2\nsecond line\n", "-create 2"},
                    SourceRow{"FileCrLf", "", nullptr, "-create 2\r\nsecond line\r\n", "-create 2"},
                    SourceRow{"Nothing", "", nullptr, nullptr, ""}),
    [](const testing::TestParamInfo<SourceRow>& row) { return std::string(row.param.name); });

TEST(Startup, TableFileLineIsCutAt127Bytes) {
    tilehall::test::TempDir dir;
    std::string work = dir.file("work");
    std::filesystem::create_directories(work);
    // The line is 306 bytes long: 6 for the option with its space and 300 letters. 127 of them
    // must reach the parser, and the rest must not start a further parse.
    tilehall::test::writeFile(dir.file("zorodo.dat"), "-join " + std::string(300, 'x') + "\n");
    auto old = std::filesystem::current_path();
    std::filesystem::current_path(work);
    {
        HostFixture f;
        f.server.finished = 1;
        f.client.quitGame = 1;
        RunHost("");
        ASSERT_EQ(f.steps.parsedTexts.size(), 2u);
        EXPECT_EQ(f.steps.parsedTexts[1].size(), 127u);
    }
    std::filesystem::current_path(old);
}

TEST(Startup, LobbyHearsTheSequenceByteForByte) {
    HostFixture f;
    f.server.finished = 1;
    f.client.quitGame = 1;
    RunHost("-join 1");
    // Sixteen calls: code 25 without data, code 30 with the texts 0 to 13, then code 23 with 13
    // once more. The terminating zero is part of the data, so step 0 sends 2 bytes and step 13
    // sends 3.
    std::vector<std::pair<uintptr_t, std::string>> expected{{25, ""}};
    for (int i = 0; i < 14; ++i)
        expected.push_back({30, std::to_string(i) + std::string(1, '\0')});
    // The length is given because a string built from the literal alone would stop at the zero
    // byte and lose it.
    expected.push_back({23, std::string("13\0", 3)});
    ASSERT_EQ(f.steps.lobby.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(f.steps.lobby[i].code, expected[i].first) << i;
        EXPECT_EQ(f.steps.lobby[i].data, expected[i].second) << i;
    }
}

TEST(Startup, ShutDownRunsInOrder) {
    HostFixture f;
    f.server.finished = 1;
    f.client.quitGame = 1;
    // Makes the client ask for another match, which is what causes the LobbyRequestMatch call
    // during shut-down.
    f.client.matchAgain = 1;
    // One sequence across the doubles, for the order between them.
    std::vector<std::string> order;
    f.server.onOnExit = [&] { order.push_back("server OnExit"); };
    f.client.onOnExit = [&] { order.push_back("client OnExit"); };
    f.steps.service.onLobbyRequestMatch = [&] {
        // The label records whether the packages were already released at the moment of the call,
        // so a wrong order shows up in the comparison of the whole list below.
        order.push_back(f.steps.calls.count("ReleaseVovPack") ? "LobbyRequestMatch after ReleaseVovPack"
                                                              : "LobbyRequestMatch");
        return 1;
    };
    ASSERT_EQ(RunHost("-join 1"), 0);
    // Steps and service, then the components, then the libraries.
    std::vector<std::string> steps = Names(f.steps.calls);
    // Position of a step's first call. A step that was not called gets the size of the list, which
    // lies behind all the others.
    auto at = [&](const char* name) { return std::find(steps.begin(), steps.end(), name) - steps.begin(); };
    EXPECT_LT(at("CreateToolTipControl"), at("ReleaseVovPack"));
    EXPECT_LT(at("ReleaseVovPack"), at("WM_DESTROY"));
    EXPECT_EQ(f.steps.service.calls.count("LobbyRequestMatch"), 1);
    // The match request goes out before the packages are released, and OnExit
    // reaches the network component first, then the client.
    EXPECT_EQ(order, (std::vector<std::string>{"LobbyRequestMatch", "server OnExit", "client OnExit"}));
    ASSERT_EQ(f.server.calls.count("OnExit"), 1);
    ASSERT_EQ(f.client.calls.count("OnExit"), 1);
    // The components are released in the same order as they were told to exit, server before
    // client. The libraries go after that, with the broker library last.
    EXPECT_EQ(Names(f.releases), (std::vector<std::string>{"ReleaseServer", "ReleaseClient"}));
    EXPECT_EQ(f.platform.calls.argsOf("FreeLibrary"),
              (std::vector<std::string>{"Skoltar.dll", "Parvoline.dll", "..\\QorRes.dll"}));
    EXPECT_EQ(Host().serverModule, nullptr);
    EXPECT_EQ(Host().qorRes.module, nullptr);
    EXPECT_NE(Host().murres.module, nullptr); // the avatar library stays loaded
}

TEST(Startup, AnExceptionEndsTheRunWithItsLogLine) {
    HostFixture f;
    // Neither finished nor quitGame is set: the exception alone must get the run out of its loop.
    f.server.onUpdate = [] { throw SysError("boom"); };
    EXPECT_EQ(RunHost("-join 1"), -1);
    std::string log = tilehall::test::readFile("ErrMsg.TXT");
    // Two levels leave a line: Update notes that something was thrown, and WinMain, further out,
    // adds the text of the exception.
    EXPECT_NE(log.find("CMJEntry::Update catch exception!\r\n"), std::string::npos);
    EXPECT_NE(log.find("WinMain catch->\"boom\"\r\n"), std::string::npos);
    // The ordinary shut-down is skipped after an exception, so the components do not get their
    // OnExit.
    EXPECT_EQ(f.server.calls.count("OnExit"), 0);
}

TEST(Startup, TemperTextsComeFromTheStringScript) {
    HostFixture f;
    f.server.finished = 1;
    f.client.quitGame = 1;
    f.steps.service.rcStrings[254] = "first";
    f.steps.service.rcStrings[267] = "last";
    RunHost("-join 1");
    // String 254 fills slot 0 and 267 fills slot 13, so the fourteen texts are taken from
    // consecutive numbers. Testing both ends catches a shift by one.
    EXPECT_EQ(Host().TemperText[0], "first");
    EXPECT_EQ(Host().TemperText[13], "last");
    EXPECT_EQ(Host().keyState[160], 257);
}

// Binding of the broker and the avatar library.
struct BindingRow {
    const char* name;
    std::function<void(FakePlatform&)> arrange;
    int result;
    std::vector<std::string> loads;
    std::vector<std::string> frees;
};

class Binding : public testing::TestWithParam<BindingRow> {};

TEST_P(Binding, TriesTheCandidatesInOrder) {
    const BindingRow& row = GetParam();
    HostFixture f;
    // Starts without any library, so that the candidates a row adds are the only ones that can be
    // found.
    f.platform.libraries.clear();
    row.arrange(f.platform);
    EXPECT_EQ(LoadQorRes(0), row.result);
    EXPECT_EQ(f.platform.calls.argsOf("LoadLibrary"), row.loads);
    EXPECT_EQ(f.platform.calls.argsOf("FreeLibrary"), row.frees);
    EXPECT_EQ(Host().qorRes.module != nullptr, row.result == 1);
}

// A candidate that loads but lacks a needed export is freed before the next is tried; one that
// cannot be loaded at all leaves nothing to free. SetResName is optional: without it the library
// is still accepted, as the last row shows.
INSTANTIATE_TEST_SUITE_P(
    Rows, Binding,
    testing::Values(BindingRow{"ParentFolder",
                               [](FakePlatform& p) { p.libraries["..\\QorRes.dll"] = QorResModule(); },
                               1,
                               {"..\\QorRes.dll"},
                               {}},
                    BindingRow{"FirstLacksAnExport",
                               [](FakePlatform& p) {
                                   p.libraries["..\\QorRes.dll"] = QorResModule(true, false);
                                   p.libraries["QorRes.dll"] = QorResModule();
                               },
                               1,
                               {"..\\QorRes.dll", "QorRes.dll"},
                               {"..\\QorRes.dll"}},
                    BindingRow{"BothFail",
                               [](FakePlatform& p) {
                                   p.libraries["..\\QorRes.dll"] = QorResModule(true, false);
                                   p.libraries["QorRes.dll"] = QorResModule(true, false);
                               },
                               0,
                               {"..\\QorRes.dll", "QorRes.dll"},
                               {"..\\QorRes.dll", "QorRes.dll"}},
                    BindingRow{"NoSetResName",
                               [](FakePlatform& p) { p.libraries["QorRes.dll"] = QorResModule(false); },
                               1,
                               {"..\\QorRes.dll", "QorRes.dll"},
                               {}}),
    [](const testing::TestParamInfo<BindingRow>& row) { return std::string(row.param.name); });

TEST(Binding, AlreadyLoadedAnswersOneWithoutLoading) {
    HostFixture f;
    // The first call binds the library the fixture provides. The second finds the module set and
    // returns 1 as well, so callers may ask again without raising the load count.
    ASSERT_EQ(LoadQorRes(0), 1);
    EXPECT_EQ(LoadQorRes(0), 1);
    EXPECT_EQ(f.platform.calls.count("LoadLibrary"), 1);
    EXPECT_EQ(Host().qorRes.resSetResName != nullptr, true);
}

// The index picks the candidate to begin with: 0 starts in the parent folder, 1 beside the
// program. The first one fits here, so there is a single attempt.
TEST(Binding, IndexOneTriesBesideTheProgramFirst) {
    HostFixture f;
    f.platform.libraries["Murres.dll"] = MurresModule();
    EXPECT_EQ(LoadMurres(1), 1);
    EXPECT_EQ(f.platform.calls.argsOf("LoadLibrary"), std::vector<std::string>{"Murres.dll"});
}

TEST(Binding, BothFailingShowsBoxFiveWithTheLogLine) {
    HostFixture f;
    // Unlike the Env row of the failure table, where no library exists, one is found here and
    // rejected for a lacking export. Both must end in the same box and log line.
    f.platform.libraries.erase("..\\QorRes.dll");
    f.platform.libraries["QorRes.dll"] = QorResModule(true, false);
    EXPECT_EQ(RunHost("-join 1"), -1);
    ASSERT_EQ(f.platform.boxes.size(), 1u);
    EXPECT_EQ(f.platform.boxes[0].text, Text(5));
    EXPECT_NE(tilehall::test::readFile("ErrMsg.TXT").find("InitWin32Env: LoadQorRes fail!\r\n"),
              std::string::npos);
}

TEST(Binding, MurresLackingAnExportIsFreed) {
    HostFixture f;
    FakeModule partial = MurresModule();
    // The module is complete but for one function. The library must be rejected as a whole and the
    // host's module pointer left null, so that nothing can call through a half-filled table.
    partial.symbols.erase("GetAvatarBmpSet");
    f.platform.libraries["..\\Murres.dll"] = partial;
    EXPECT_EQ(LoadMurres(0), 0);
    EXPECT_EQ(f.platform.calls.argsOf("FreeLibrary"), std::vector<std::string>{"..\\Murres.dll"});
    EXPECT_EQ(Host().murres.module, nullptr);
}

} // namespace

// Calls InitWindow without the doubles. The icon is read from res below the working folder, so a
// copy is put into a temporary folder that serves as working folder for the length of that one
// call.
TEST(Startup, TheMainWindowIs800By600CentredAndShowsIcon101) {
    tilehall::test::TempDir dir;
    std::filesystem::create_directories(dir.file("res"));
    std::filesystem::copy_file(std::string(TILEHALL_RUN_DIR) + "/table/res/icon_101.bmp",
                               dir.file("res/icon_101.bmp"));
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    plat::WindowHandle window = InitWindow(nullptr, 1);
    // Put back before the first check that can leave the test, so a window that fails to open does
    // not leave later tests in a folder about to vanish.
    std::filesystem::current_path(old);
    ASSERT_NE(window, nullptr);
    plat::Rect client, outer;
    ASSERT_TRUE(plat::getClientRect(window, &client));
    ASSERT_TRUE(plat::getWindowRect(window, &outer));
    // 800 by 600 is the inside of the window. The frame and caption come on top, so the centring
    // below works with the outer rectangle.
    EXPECT_EQ(client.width(), 800);
    EXPECT_EQ(client.height(), 600);
    const int screenW = plat::getSystemMetrics(plat::SM_CXSCREEN);
    const int screenH = plat::getSystemMetrics(plat::SM_CYSCREEN);
    ASSERT_GT(screenW, 0);
    // Each half is rounded down by itself. With a screen of 1024 and an outer width of 809 that
    // gives 512 - 404 = 108, while half of the difference would be 107.
    EXPECT_EQ(outer.left, screenW / 2 - outer.width() / 2);
    // Vertically the window sits one caption height above the centre.
    EXPECT_EQ(outer.top, screenH / 2 - outer.height() / 2 - plat::getSystemMetrics(plat::SM_CYCAPTION));
    int iconW = 0, iconH = 0;
    ASSERT_TRUE(plat::getWindowIconSize(window, &iconW, &iconH));
    EXPECT_EQ(iconW, 32);
    EXPECT_EQ(iconH, 32);
    plat::destroyWindow(window);
}
