/*
 * Splits a parameter string into words, spawns a program with them in a given folder, and later
 * polls for its end. start() stores the child's pid and ended() uses it to reap that child without
 * blocking.
 */
#include "TableLauncher.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <vector>

extern char** environ;

namespace lobby {

TableLauncher::~TableLauncher() = default;

int TableLauncher::start(const std::string& program, const std::string& folder, const std::string& parameters,
                         std::string* error) {
    std::vector<std::string> words{program};
    size_t pos = 0;
    while (pos < parameters.size()) {
        size_t begin = parameters.find_first_not_of(" \t", pos);
        if (begin == std::string::npos)
            break;
        size_t end = parameters.find_first_of(" \t", begin);
        words.push_back(parameters.substr(begin, end - begin));
        pos = end == std::string::npos ? parameters.size() : end;
    }
    // The pointers refer into the strings of words, so this runs only once that vector has stopped
    // growing.
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The folder changes in the child only; the lobby keeps its own.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t child = 0;
    int rc = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (rc != 0) {
        if (error)
            *error = std::strerror(rc);
        return 0;
    }
    pid_ = child;
    return pid_;
}

bool TableLauncher::ended(int* status) {
    // Zero or a negative pid would make waitpid pick other children.
    if (pid_ <= 0)
        return false;
    int raw = 0;
    if (::waitpid(pid_, &raw, WNOHANG) != pid_)
        return false;
    // The child is reaped, so later calls answer false.
    pid_ = -1;
    if (status)
        *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return true;
}

} // namespace lobby
