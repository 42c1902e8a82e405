#pragma once
// What the host's process tests share: a temporary copy of the runtime tree with the
// test client library in place of the table client, and spawned processes.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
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
        mirrorFolder(run, lobby, {{"table", "Picture", "imgtmp"}, {}, true, {}});
        fs::create_directory(fs::path(lobby) / "imgtmp");
        mirrorFolder(run / "table", table,
                     {{"libParvoline.so"}, {"Tablehost"}, false, tilehall::test::kTableSaves});
        fs::create_symlink(PROCTEST_CLIENT, fs::path(table) / "libParvoline.so");
    }
};

struct Process {
    pid_t pid = -1;
    int status = -1;

    // Run in cwd with env added to this process's environment; its output and errors
    // are added to the file output.
    Process(const std::vector<std::string>& args, const std::string& cwd, const std::vector<std::string>& env,
            const std::string& output) {
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e)
            environment.emplace_back(*e);
        environment.insert(environment.end(), env.begin(), env.end());
        tilehall::test::SpawnOptions options;
        options.stdoutPath = output;
        options.stderrPath = "=stdout";
        options.environment = &environment;
        options.workingDir = cwd;
        options.appendOutput = true;
        pid = tilehall::test::spawnProcess(args, options);
    }
    ~Process() { stop(); }
    // The exit status, or -1 when it did not end in time.
    int wait(std::chrono::milliseconds limit) {
        if (pid <= 0)
            return status;
        const int ended = tilehall::test::pollProcess(pid, static_cast<int>(limit.count()));
        if (ended >= 0) {
            pid = -1;
            status = ended;
        }
        return ended;
    }
    void stop() {
        if (pid > 0)
            status = tilehall::test::stopProcess(pid, 3000);
        pid = -1;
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
