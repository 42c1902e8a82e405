// tablecheck TABLE_FOLDER: checks the table scene's data set; exit 1 naming each
// file that is missing or wrong, 2 when the folder does not exist.
#include <cstdio>
#include <filesystem>

#include "TableDataCheck.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tablecheck TABLE_FOLDER\n");
        return 2;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(argv[1], ec)) {
        std::fprintf(stderr, "tablecheck: %s is no folder\n", argv[1]);
        return 2;
    }
    const auto problems = CheckTableData(argv[1]);
    for (const TableDataProblem& p : problems)
        std::printf("%s\n", FormatTableProblem(p).c_str());
    std::fprintf(stderr, "tablecheck: %zu problem(s)\n", problems.size());
    return problems.empty() ? 0 : 1;
}
