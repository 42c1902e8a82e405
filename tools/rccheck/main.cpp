// rccheck FILE-OR-FOLDER...: checks resource scripts; exit 1 when any line would be
// rejected or left out, 2 when an argument does not exist.
#include <cstdio>
#include <filesystem>

#include "RCCheck.h"

// Problems go to stdout and the usage, missing arguments and totals to stderr, so the problem list
// can be piped alone.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: rccheck FILE-OR-FOLDER...\n");
        return 2;
    }
    int scripts = 0;
    int problems = 0;
    // A missing argument is remembered rather than ending the run, so the arguments after it are
    // still checked.
    bool missing = false;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path arg(argv[i]);
        std::error_code ec;
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(arg, ec)) {
            files = FindScripts(arg);
        } else if (std::filesystem::exists(arg, ec)) {
            // A file named directly skips the name filter of FindScripts, so even a "_vov.txt"
            // file is parsed as a script when asked for.
            files.push_back(arg);
        } else {
            std::fprintf(stderr, "rccheck: %s does not exist\n", argv[i]);
            missing = true;
            continue;
        }
        for (const auto& file : files) {
            ++scripts;
            for (const RCCheckProblem& p : CheckScriptFile(file)) {
                std::printf("%s\n", FormatProblem(p).c_str());
                ++problems;
            }
        }
    }
    std::fprintf(stderr, "rccheck: %d script(s), %d problem(s)\n", scripts, problems);
    // A missing argument outranks problems: with both, the exit code is 2.
    if (missing)
        return 2;
    return problems ? 1 : 0;
}
