/*
 * Runs espeak-ng as child processes, one per speech clip and several at a time, with each child's
 * output caught in a log in the scratch folder. espeakAll keeps a map from process id to job,
 * fills it up to the limit, then waits for a child to end and checks its result. The first failed
 * job stops new starts, but the children already running are still waited for before the failure
 * is thrown.
 */
#include "Espeak.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

extern char** environ;

namespace datagen {

namespace {

const char kProgram[] = "espeak-ng";

std::runtime_error missing() {
    return std::runtime_error(
        "espeak-ng not found: the speech clips are spoken with it at build time; install the Debian "
        "package espeak-ng (scripts/setup installs it)");
}

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Starts espeak-ng with its output and errors into log; no shell, so a text is only ever text.
pid_t start(const std::vector<std::string>& args, const std::filesystem::path& log) {
    // The pointers borrow the strings of args, and posix_spawnp expects a null pointer at the end.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(kProgram));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // These run in the child in this order, so errors join the log only because output was
    // redirected first. The log's folder must exist, as opening creates just the file.
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, kProgram, &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    // posix_spawnp returns its error code, so errno is not read here.
    if (rc == ENOENT)
        throw missing();
    if (rc != 0)
        throw std::runtime_error(std::string("cannot start espeak-ng: ") + std::strerror(rc));
    return pid;
}

// The exit code of a wait status, or -1 when the process did not exit normally.
int exitStatus(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int waitFor(pid_t pid) {
    int status = 0;
    // A signal can interrupt the wait without the child having ended, so that case just waits
    // again.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
    return exitStatus(status);
}

std::vector<std::string> arguments(const EspeakJob& job) {
    // UTF-8 input, no pause at the end; "--" so that no text reads as an option.
    return {"-b",
            "1",
            "-z",
            "-v",
            job.voice,
            "-p",
            std::to_string(job.pitch),
            "-s",
            std::to_string(job.speed),
            "-w",
            job.wav.string(),
            "--",
            job.text};
}

} // namespace

std::string espeakVersion(const std::filesystem::path& scratch) {
    const std::filesystem::path log = scratch / "version.txt";
    const int status = waitFor(start({"--version"}, log));
    // A shell-less start reports a missing program as 127 where spawn cannot.
    if (status == 127)
        throw missing();
    std::string text = readAll(log);
    if (status != 0 || text.empty())
        throw std::runtime_error("espeak-ng --version failed: " + text);
    // Without a line break find gives npos and the whole text is returned.
    return text.substr(0, text.find('\n'));
}

// parallel must be at least 1: with 0 nothing starts, and waiting without a child throws. The wait
// takes any child of the process, so no other thread may be waiting for its own children
// meanwhile.
void espeakAll(const std::vector<EspeakJob>& jobs, int parallel, const std::filesystem::path& scratch) {
    std::map<pid_t, size_t> running;
    size_t next = 0;
    std::string failure;
    auto logOf = [&](size_t i) { return scratch / ("job" + std::to_string(i) + ".log"); };
    while (running.size() > 0 || (next < jobs.size() && failure.empty())) {
        while (failure.empty() && next < jobs.size() && static_cast<int>(running.size()) < parallel) {
            running[start(arguments(jobs[next]), logOf(next))] = next;
            ++next;
        }
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, 0);
        if (pid < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
        }
        const auto it = running.find(pid);
        if (it == running.end())
            continue;
        const size_t i = it->second;
        running.erase(it);
        const int code = exitStatus(status);
        std::string said = readAll(logOf(i));
        std::filesystem::remove(logOf(i));
        // An exit code of 0 is not enough, since the clip must exist too. Later failures are
        // dropped, though their logs are still removed.
        if (failure.empty() && (code != 0 || !std::filesystem::exists(jobs[i].wav))) {
            while (!said.empty() && (said.back() == '\n' || said.back() == '\r'))
                said.pop_back();
            failure = "espeak-ng -v " + jobs[i].voice + " failed for " + jobs[i].what + " (exit " +
                      std::to_string(code) + "): " + said;
            if (said.find("voice") != std::string::npos)
                failure += " (the Mandarin voice comes with the Debian package espeak-ng-data)";
        }
    }
    if (!failure.empty())
        throw std::runtime_error(failure);
}

} // namespace datagen
