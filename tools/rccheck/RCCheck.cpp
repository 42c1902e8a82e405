/*
 * Opens one script at a time with the RC parser and turns what comes back into a list of problems
 * sorted by line: the parser's notes, string ids given twice, and the reason when the script does
 * not open. A separate walk picks the script files below a folder by name alone, and a formatter
 * turns each problem into one line of text. Nothing is shared between calls, since each check
 * builds its own RC.
 */
#include "RCCheck.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "SysError.h"
#include "plat/Text.h"
#include "rc/RC.h"

namespace fs = std::filesystem;

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes above 0x7F become where char is signed.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Text files of the runtime tree with a format of their own: the score templates,
// and the error log a run leaves in the working folder.
bool isScoreTemplate(const std::string& fileName) {
    for (const char* name :
         {"st_taiwan.txt", "st_char_flower.txt", "st_customize.txt", "st_lowerlimit.txt", "errmsg.txt"})
        if (fileName == name)
            return true;
    return false;
}

} // namespace

std::vector<RCCheckProblem> CheckScriptFile(const fs::path& file) {
    std::vector<RCCheckProblem> problems;
    const std::string name = file.string();
    // Binary mode hands the parser the file's exact bytes, so UTF-16 text and line ends are not
    // altered on the way.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problems.push_back({name, 0, "cannot be read"});
        return problems;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    // The parser's log lines repeat what the failure reason says.
    RC rc([](const char*) {});
    rc.SetCollectNotes(true);
    int result = 0;
    // An exception leaves result at 0, so a throwing script is reported below as rejected, and the
    // notes gathered before the throw are still listed.
    try {
        result = rc.OpenBytes(bytes, name.c_str());
    } catch (const SysError&) {
    } catch (...) {
    }
    for (const RCNote& note : rc.GetNotes())
        problems.push_back({name, note.nLine, plat::cp950ToUtf8(note.szText)});
    // A string id given twice reads as one of its texts only, whichever the table finds first.
    if (result)
        for (int i = 0; i < rc.GetItemCount(); ++i) {
            const RCItem* table = rc.GetItem(i);
            if (!table || table->nKind != RCK_STRINGTABLE)
                continue;
            // Counted per table: the same id in two different STRINGTABLE blocks is not reported
            // here.
            std::map<int, int> uses;
            for (int c = 0; c < table->vChildren.GetCount(); ++c)
                if (const RCItem* entry = table->vChildren.GetAt(c))
                    ++uses[entry->nId];
            for (const auto& [id, count] : uses)
                if (count > 1)
                    problems.push_back(
                        {name, 0,
                         "string id " + std::to_string(id) + " defined " + std::to_string(count) + " times"});
        }
    if (!result)
        problems.push_back(
            {name, rc.GetFailLine(),
             "rejected: " + plat::cp950ToUtf8(rc.GetFailReason()) + " (the script does not open)"});
    std::stable_sort(problems.begin(), problems.end(),
                     [](const RCCheckProblem& a, const RCCheckProblem& b) { return a.nLine < b.nLine; });
    return problems;
}

std::vector<fs::path> FindScripts(const fs::path& root) {
    std::vector<fs::path> scripts;
    std::error_code ec;
    // The error_code overloads keep the walk from throwing; a root that cannot be opened gives an
    // empty list.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        // Only the lowered copy is compared, so "B.TXT" passes the ".txt" test while the path
        // returned keeps its own letter case.
        const std::string fileName = lower(it->path().filename().string());
        if (endsWith(fileName, ".txt") && !endsWith(fileName, "_vov.txt") && !isScoreTemplate(fileName))
            scripts.push_back(it->path());
    }
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

std::string FormatProblem(const RCCheckProblem& problem) {
    if (problem.nLine <= 0)
        return problem.szFile + ": " + problem.szText;
    return problem.szFile + ":" + std::to_string(problem.nLine) + ": " + problem.szText;
}
