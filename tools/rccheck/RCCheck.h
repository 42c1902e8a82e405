#pragma once
// Runs resource scripts through the same RC the host uses and reports every line
// it rejects or leaves out, so broken data fails at build time, not at the table.
#include <filesystem>
#include <string>
#include <vector>

struct RCCheckProblem {
    std::string szFile;
    int nLine = 0;      // 0: the file as a whole
    std::string szText; // UTF-8
};

// The problems of one script; empty when the host would read it whole.
std::vector<RCCheckProblem> CheckScriptFile(const std::filesystem::path& file);

// The scripts below a folder: every "*.txt" (any letter case) except the package
// name tables "*_vov.txt" and the score templates "st_taiwan.txt" and its three
// siblings, which have formats of their own. Sorted.
std::vector<std::filesystem::path> FindScripts(const std::filesystem::path& root);

// "file:line: text", or "file: text" for line 0.
std::string FormatProblem(const RCCheckProblem& problem);
