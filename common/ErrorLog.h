#pragma once
// The error-log writer: one line per call appended to the module's log file, the
// first line of a run preceded by a header with the local date and time. Each
// module (host, client library) holds its own writer state. A path that cannot be
// opened falls back to "C:\ErrMsg.TXT", which lives in the user's own state folder.
#include <ctime>
#include <string>

class ErrorLogWriter {
public:
    using TimeSource = std::time_t (*)();

    // Copies the path; answers its length + 1.
    int SetLogPath(const char* path);
    const std::string& LogPath() const { return m_strPath; }
    // Appends one finished line; the result of closing the file, or 0 when the
    // writer is disabled or no file could be opened.
    int WriteLine(const char* text);
    void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    // Tests: a fixed clock for the header, and a writer back at its first line.
    void SetTimeSource(TimeSource source) { m_pTimeSource = source; }
    void Restart() { m_bFirst = true; }

private:
    std::string m_strPath;
    bool m_bEnabled = true;
    bool m_bFirst = true;
    TimeSource m_pTimeSource = nullptr;
};

// The native file "C:\ErrMsg.TXT" stands for.
std::string FallbackErrorLogPath();

// The module's writer.
ErrorLogWriter& ModuleErrorLog();
int SetLogPath(const char* path);
int WriteErrorLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// One finished line to the module's writer: the sink CatchLog frames write to.
void ErrorLogSink(const char* line);
// Sends the shared runtime types' lines (ModuleLog) to this module's writer.
void InstallModuleErrorLog();
