/*
 * Starts child processes with redirected output, waits for them with a deadline, and builds folder
 * trees for them out of links and copies. A child from spawnProcess has to be collected by one of
 * the wait functions: stopProcess sends SIGTERM and hands over to waitProcess, which polls through
 * pollProcess and kills a child that is still running at the deadline.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

extern char** environ;

namespace tilehall::test {

pid_t spawnProcess(const std::vector<std::string>& argv, const SpawnOptions& options) {
    if (argv.empty())
        return -1;
    // posix_spawn takes pointers to mutable text, so the arguments are copied; the pointers stay
    // valid because args does not change afterwards.
    std::vector<std::string> args = argv;
    std::vector<char*> cargv;
    for (std::string& a : args)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);
    std::vector<std::string> envStorage;
    std::vector<char*> cenv;
    if (options.environment) {
        envStorage = *options.environment;
        for (std::string& e : envStorage)
            cenv.push_back(e.data());
        cenv.push_back(nullptr);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The output paths are opened after the change of folder: a relative one is the child's.
    if (!options.workingDir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workingDir.c_str());
    const int mode = O_WRONLY | O_CREAT | (options.appendOutput ? O_APPEND : O_TRUNC);
    if (!options.stdoutPath.empty())
        posix_spawn_file_actions_addopen(&actions, 1, options.stdoutPath.c_str(), mode, 0600);
    // The actions run in the order they were added, so descriptor 1 is already the output file
    // when it is duplicated here.
    if (options.stderrPath == "=stdout")
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    else if (!options.stderrPath.empty())
        posix_spawn_file_actions_addopen(&actions, 2, options.stderrPath.c_str(), mode, 0600);
    pid_t pid = -1;
    // The path is used as given, without a search through PATH.
    int r = posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(),
                        options.environment ? cenv.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    return r == 0 ? pid : -1;
}

int pollProcess(pid_t pid, int timeoutMs) {
    if (pid <= 0)
        return -1;
    // The first check comes before any sleep, so a timeout of 0 polls exactly once.
    for (int waited = 0;; waited += 10) {
        int status = 0;
        // A child ended by SIGKILL, signal 9, gives 137.
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (waited >= timeoutMs)
            return -1;
        ::usleep(10000);
    }
}

int waitProcess(pid_t pid, int timeoutMs) {
    const int status = pollProcess(pid, timeoutMs);
    // For a valid pid, -1 means that no exit was collected in time. The blocking waitpid after the
    // kill keeps the child from staying a zombie.
    if (status >= 0 || pid <= 0)
        return status;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

int stopProcess(pid_t pid, int timeoutMs) {
    if (pid <= 0)
        return -1;
    ::kill(pid, SIGTERM);
    return waitProcess(pid, timeoutMs);
}

void mirrorFolder(const std::string& from, const std::string& to, const MirrorOptions& options) {
    namespace fs = std::filesystem;
    auto named = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
        const std::string name = entry.path().filename();
        if (named(options.skip, name))
            continue;
        // The own files below this entry, relative to it, when it is a folder on their way.
        MirrorOptions inner;
        // For "Data/Regular/config.ini" the entry Data is owned and passes "Regular/config.ini"
        // down; Regular then passes "config.ini", which is copied there. Inner options start
        // empty, so skip, copy and copyFiles apply to the top folder alone.
        bool owned = false;
        for (const std::string& path : options.own) {
            const size_t slash = path.find('/');
            if (path.substr(0, slash) != name)
                continue;
            owned = true;
            if (slash == std::string::npos)
                inner.copy.push_back(name);
            else
                inner.own.push_back(path.substr(slash + 1));
        }
        if (named(options.copy, name) || (options.copyFiles && entry.is_regular_file()) ||
            (owned && !entry.is_directory()))
            fs::copy_file(entry.path(), fs::path(to) / name);
        else if (owned)
            mirrorFolder(entry.path(), fs::path(to) / name, inner);
        else
            fs::create_symlink(entry.path(), fs::path(to) / name);
    }
}

} // namespace tilehall::test
