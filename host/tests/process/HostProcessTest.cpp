// The host as real processes: Tablehost copied into a working tree of its own with
// the test client library in place of the table client, against the real lobby,
// game server, network component, broker and avatar library stand-ins.
#include <gtest/gtest.h>

#include "ProcessHarness.h"
#include "plat/Profile.h"

using namespace tilehall::proctest;
using tilehall::test::readFile;
using tilehall::test::TempDir;
using tilehall::test::writeFile;

namespace {

// The settings and a score template saved in a test's tree stay in it: the built tree
// that other tests read at the same time keeps its files.
TEST(HostProcess, ATestTreesSavesStayInIt) {
    const fs::path built = fs::path(TILEHALL_RUN_DIR) / "table" / "Data" / "Regular";
    const std::string shipped = readFile((built / "config.ini").string());
    RuntimeTree tree;
    const fs::path saves = fs::path(tree.table) / "Data" / "Regular";
    EXPECT_TRUE(fs::is_symlink(fs::path(tree.table) / "Data" / "ChineseTrad"));
    const std::string settings = (saves / "config.ini").string();
    ASSERT_TRUE(plat::writePrivateProfileString("System Setting", "BGM", "OFF", settings.c_str()));
    ASSERT_TRUE(Contains(readFile(settings), "BGM=OFF"));
    const std::string shippedTemplate = readFile((built / "st_customize.txt").string());
    writeFile((saves / "st_customize.txt").string(), "1 2\r\n");
    EXPECT_EQ(readFile((built / "config.ini").string()), shipped);
    EXPECT_EQ(readFile((built / "st_customize.txt").string()), shippedTemplate);
    EXPECT_TRUE(fs::exists(saves / "dicea.bmp")) << "the other files are still there";
}

TEST(HostProcess, ASecondInstanceIsRefusedAndDetailTakesNoLock) {
    RuntimeTree tree;
    Process first({Host(tree), "-join"}, tree.table, {"PROCTEST_CLIENT_LOG=first.log"},
                  tree.table + "/first.out");
    ASSERT_GT(first.pid, 0);
    ASSERT_TRUE(WaitFor([&] { return Contains(readFile(tree.table + "/first.log"), "UpdateGraphic"); }))
        << readFile(tree.table + "/first.out");

    Process second({Host(tree), "-join"}, tree.table, {"PROCTEST_CLIENT_LOG=second.log"},
                   tree.table + "/second.out");
    EXPECT_EQ(second.wait(std::chrono::seconds(20)), 0);
    // Headless, the box goes to standard error: caption string 2, text 14.
    EXPECT_TRUE(Contains(readFile(tree.table + "/second.out"), "請關閉上一個程式後再啟動"))
        << readFile(tree.table + "/second.out");
    EXPECT_FALSE(Contains(readFile(tree.table + "/second.log"), "OnInitial"));

    Process detail({Host(tree), "-detail"}, tree.table, {"PROCTEST_CLIENT_LOG=detail.log"},
                   tree.table + "/detail.out");
    EXPECT_TRUE(WaitFor([&] { return Contains(readFile(tree.table + "/detail.log"), "ExecuteMode 4"); }))
        << readFile(tree.table + "/detail.out");
    EXPECT_TRUE(WaitFor([&] { return Contains(readFile(tree.table + "/detail.log"), "UpdateGraphic"); }));
    EXPECT_EQ(detail.wait(std::chrono::milliseconds(200)), -1); // still running
    // The first instance never noticed either.
    EXPECT_EQ(first.wait(std::chrono::milliseconds(10)), -1);
}

const char* kScenario = R"(players acct0 acct1 acct2 acct3
clients acct0
C?> 123 *
C> 104 kzt50931 acct0 {nick}
wait 1500ms
S> 107 2007 x
)";

TEST(HostProcess, FullRunAgainstTheStandIns) {
    RuntimeTree tree;
    writeFile(tree.lobby + "/join.txt", kScenario);
    const std::string portFile = tree.lobby + "/port";
    Process server({GAMESERVER_EXE, "-v", "--port", "0", "--port-file", portFile, "--timeout", "60",
                    tree.lobby + "/join.txt"},
                   tree.lobby, {}, tree.lobby + "/server.out");
    ASSERT_TRUE(WaitFor([&] { return !readFile(portFile).empty(); })) << readFile(tree.lobby + "/server.out");
    std::string port = readFile(portFile);
    while (!port.empty() && (port.back() == '\n' || port.back() == '\r'))
        port.pop_back();

    // The test client loads no table data, so the table is started on the host's
    // own last start-up request.
    Process lobby({tree.lobby + "/lobby", "--game_port=" + port, "--log=" + tree.lobby + "/lobby.log",
                   "--folder=" + tree.lobby, "--start_on=23"},
                  tree.lobby, {}, tree.lobby + "/lobby.out");
    ASSERT_TRUE(WaitFor([&] { return Contains(readFile(tree.lobby + "/lobby.log"), "note ready"); }))
        << readFile(tree.lobby + "/lobby.out");

    // Avatar 12 is ready at once, 13 arrives later by LM_AVATAR_ARRIVAL.
    Process host(
        {Host(tree)}, tree.table,
        {"PROCTEST_CLIENT_LOG=client.log", "MURRES_ANSWERS=immediate=12;posted=13;post_delay_ms=300"},
        tree.table + "/host.out");
    const int hostStatus = host.wait(std::chrono::seconds(40));
    const std::string log = readFile(tree.table + "/client.log");
    ASSERT_EQ(hostStatus, 0) << log << readFile(tree.table + "/host.out")
                             << readFile(tree.table + "/ErrMsg.TXT");
    EXPECT_EQ(server.wait(std::chrono::seconds(10)), 0) << readFile(tree.lobby + "/server.out");

    // The lobby's answers arrived inside the host's requests: the table parameters
    // (join) and the account came before the client started.
    EXPECT_TRUE(Contains(log, "ExecuteMode 2")) << log;
    EXPECT_TRUE(Contains(log, "Account acct0 Nick0")) << log;
    // The pump carried the join out and its answer in, through the network component.
    EXPECT_TRUE(Contains(log, "Connected\n")) << log;
    EXPECT_TRUE(Contains(log, "Sent 104 kzt50931 acct0 Nick0")) << log;
    EXPECT_TRUE(Contains(log, "Received 107 2007 x")) << log;
    // Pictures through the real broker.
    EXPECT_FALSE(Contains(log, "Picture medal none")) << log;
    EXPECT_FALSE(Contains(log, "Picture guild none")) << log;
    EXPECT_FALSE(Contains(log, "Picture character none")) << log;
    // The photo asked for once connected came later through the window procedure.
    EXPECT_TRUE(Contains(log, "PhotoRequested -1")) << log;
    EXPECT_TRUE(Contains(log, "Photo 5 picture")) << log;
    // Both avatars were delivered, each ending with its OnAvatarReceived.
    EXPECT_TRUE(Contains(log, "AvatarLayer 12 ")) << log;
    EXPECT_TRUE(Contains(log, "Avatar 12\n")) << log;
    EXPECT_TRUE(Contains(log, "AvatarLayer 13 ")) << log;
    EXPECT_TRUE(Contains(log, "Avatar 13\n")) << log;
    // The shut-down ran in order: the client's exit, then its release, last.
    size_t exit = log.find("OnExit");
    size_t release = log.find("ReleaseClient");
    ASSERT_NE(exit, std::string::npos) << log;
    ASSERT_NE(release, std::string::npos) << log;
    EXPECT_LT(exit, release);
    EXPECT_EQ(log.substr(release), "ReleaseClient\n");
    lobby.stop();
}

} // namespace
