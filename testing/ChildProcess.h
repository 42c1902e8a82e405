#pragma once
// Programs the tests start as child processes: spawned with their output sent to
// files (or nowhere), stopped, and waited for with a deadline, so no test can hang
// on a child that does not end.
#include <sys/types.h>

#include <string>
#include <vector>

namespace tilehall::test {

struct SpawnOptions {
    std::string stdoutPath;                                // empty: inherit
    std::string stderrPath;                                // empty: inherit; "=stdout": with the output
    const std::vector<std::string>* environment = nullptr; // null: this process's
    std::string workingDir;                                // empty: this process's
    bool appendOutput = false;                             // add to the output files, not replace them
};

// argv[0] is the program's path. -1 when it cannot be started.
pid_t spawnProcess(const std::vector<std::string>& argv, const SpawnOptions& options = {});
// The exit status (128 + signal for a killed child), or -1 when it did not end
// within timeoutMs and was killed.
int waitProcess(pid_t pid, int timeoutMs);
// The same, but a child still running after timeoutMs is left running (-1).
int pollProcess(pid_t pid, int timeoutMs);
// SIGTERM, then waits for it; a child that ignores it is killed after timeoutMs.
int stopProcess(pid_t pid, int timeoutMs = 5000);

// A folder of the built runtime tree mirrored for one test's processes: each entry
// linked, but those named in skip (left out) and in copy (copied: a program finds
// its folder through its own path); with copyFiles every regular file is copied
// (the broker looks for regular files beside it). Each file in own (a path such as
// "Data/Regular/config.ini") is copied and each folder on its way made a real folder
// with its other entries linked, so what the test's processes save there (a settings
// write follows a link to its target) stays the test's own and never reaches the
// built tree that other tests read at the same time.
struct MirrorOptions {
    std::vector<std::string> skip;
    std::vector<std::string> copy;
    bool copyFiles = false;
    std::vector<std::string> own;
};
void mirrorFolder(const std::string& from, const std::string& to, const MirrorOptions& options);
// The files the table saves, within its folder: the settings and the score templates.
inline const std::vector<std::string> kTableSaves = {
    "Data/Regular/config.ini", "Data/Regular/st_taiwan.txt", "Data/Regular/st_char_flower.txt",
    "Data/Regular/st_customize.txt", "Data/Regular/st_lowerlimit.txt"};

} // namespace tilehall::test
