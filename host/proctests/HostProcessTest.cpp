// The host as real processes: Tablehost copied into a working tree of its own with
// the test client library in place of the table client, against the real lobby,
// game server, network component, broker and avatar library stand-ins.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "TestEnv.h"

extern char** environ;

namespace fs = std::filesystem;
using tilehall::test::readFile;
using tilehall::test::TempDir;
using tilehall::test::writeFile;

namespace {

// The lobby's folder with the table's folder inside, as the runtime tree lays them out.
struct RuntimeTree {
    TempDir dir;
    std::string lobby = dir.path();
    std::string table = dir.file("table");

    RuntimeTree() {
        const fs::path run = TILEHALL_RUN_DIR;
        for (const auto& entry : fs::directory_iterator(run)) {
            std::string name = entry.path().filename();
            // Files are copied: the broker looks for regular files beside it.
            if (name == "table" || name == "Picture" || name == "imgtmp")
                continue;
            if (entry.is_directory())
                fs::create_symlink(entry.path(), fs::path(lobby) / name);
            else
                fs::copy_file(entry.path(), fs::path(lobby) / name);
        }
        fs::create_directory(fs::path(lobby) / "imgtmp");
        fs::create_directory(table);
        for (const auto& entry : fs::directory_iterator(run / "table")) {
            std::string name = entry.path().filename();
            if (name == "Tablehost")
                fs::copy_file(entry.path(), fs::path(table) / name);
            else if (name != "libParvoline.so")
                fs::create_symlink(entry.path(), fs::path(table) / name);
        }
        fs::create_symlink(PROCTEST_CLIENT, fs::path(table) / "libParvoline.so");
    }
};

struct Process {
    pid_t pid = -1;
    int status = -1;

    Process(const std::vector<std::string>& args, const std::string& cwd, const std::vector<std::string>& env,
            const std::string& output) {
        std::vector<std::string> envText;
        for (char** e = environ; *e; ++e)
            envText.emplace_back(*e);
        envText.insert(envText.end(), env.begin(), env.end());
        std::vector<char*> argv, envp;
        std::vector<std::string> argsCopy = args;
        for (std::string& a : argsCopy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : envText)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Process() { stop(); }
    // The exit status, or -1 when it did not end in time.
    int wait(std::chrono::milliseconds limit) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (pid > 0 && std::chrono::steady_clock::now() < end) {
            int s = 0;
            if (::waitpid(pid, &s, WNOHANG) == pid) {
                pid = -1;
                status = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return pid > 0 ? -1 : status;
    }
    void stop() {
        if (pid <= 0)
            return;
        ::kill(pid, SIGTERM);
        if (wait(std::chrono::milliseconds(3000)) < 0) {
            ::kill(pid, SIGKILL);
            wait(std::chrono::milliseconds(3000));
        }
    }
};

bool WaitFor(const std::function<bool()>& ready, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (ready())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ready();
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string Host(const RuntimeTree& tree) {
    return tree.table + "/Tablehost";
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

    Process lobby({tree.lobby + "/lobby", "--game_port=" + port, "--log=" + tree.lobby + "/lobby.log",
                   "--folder=" + tree.lobby},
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
