#pragma once
// Starts the table program in its working folder, without a shell: the table
// parameters become its arguments word by word, as they would be typed.
#include <string>

namespace lobby {

class TableLauncher {
public:
    ~TableLauncher(); // the table is left running: it belongs to the player now

    // Answers the child's pid, or 0 with why.
    int start(const std::string& program, const std::string& folder, const std::string& parameters,
              std::string* error);
    // True once when the started table has ended; *status gets its exit status
    // (128 + signal for a killed one).
    bool ended(int* status);
    int pid() const { return pid_; }

private:
    int pid_ = 0;
};

} // namespace lobby
