#pragma once
// What the host's process tests share: a temporary copy of the runtime tree with the
// test client library in place of the table client, and spawned processes.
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

#include "ChildProcess.h"
#include "TestEnv.h"

extern char** environ;

namespace tilehall::proctest {

namespace fs = std::filesystem;
using tilehall::test::mirrorFolder;
using tilehall::test::TempDir;

// The lobby's folder with the table's folder inside, as the runtime tree lays them out.
struct RuntimeTree {
    TempDir dir;
    std::string lobby = dir.path();
    std::string table = dir.file("table");

    RuntimeTree() {
        const fs::path run = TILEHALL_RUN_DIR;
        mirrorFolder(run, lobby, {{"table", "Picture", "imgtmp"}, {}, true});
        fs::create_directory(fs::path(lobby) / "imgtmp");
        mirrorFolder(run / "table", table, {{"libParvoline.so"}, {"Tablehost"}, false});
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

inline bool WaitFor(const std::function<bool()>& ready,
                    std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (ready())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ready();
}

inline bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

inline std::string Host(const RuntimeTree& tree) {
    return tree.table + "/Tablehost";
}

} // namespace tilehall::proctest
