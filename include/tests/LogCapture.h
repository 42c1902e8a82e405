#pragma once
// Captures the lines written to the module's error log during a test.
#include <string>
#include <vector>

#include "ModuleLog.h"

class LogCapture {
public:
    LogCapture() : previous_(SetModuleLog(&LogCapture::write)) { lines().clear(); }
    ~LogCapture() { SetModuleLog(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    static std::vector<std::string>& lines() {
        static std::vector<std::string> captured;
        return captured;
    }

private:
    static void write(const char* line) { lines().push_back(line); }
    LogLineFn previous_;
};
