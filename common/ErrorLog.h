#pragma once
// The error-log writer: one line per call appended to the module's log file, the
// first line of a run preceded by a header with the local date and time. Each
// module (host, client library) holds its own writer state. A path that cannot be
// opened falls back to "C:\ErrMsg.TXT", which lives in the user's own state folder.
//
// The log is fed by outside input (server lines, data files), so it guards its own
// size: a run of one line is written once and its repeats counted ("... (repeated
// 8,332 times)"), and lines beyond a byte budget (a burst, refilled by a few KB a
// minute, and a bound for the whole run) are counted instead of written. Control bytes and bytes that are no
// Big5 text are written as \xNN, so a line of raw bytes stays readable.
#include <cstdint>
#include <ctime>
#include <string>

class ErrorLogWriter {
public:
    using TimeSource = std::time_t (*)();
    // Milliseconds of a monotonic clock, for the repeat interval and the byte budget.
    using TickSource = uint64_t (*)();

    // A run's count is written at least this often while its repeats go on.
    static constexpr uint64_t kRepeatReportMs = 5000;
    // The byte budget: a burst for start-up and failures, then this many a minute,
    // and never more than kRunBytes in the writer's life, whatever the server sends.
    static constexpr uint64_t kBudgetBurstBytes = 64 * 1024;
    static constexpr uint64_t kBudgetBytesPerMinute = 16 * 1024;
    static constexpr uint64_t kRunBytes = 1024 * 1024;

    ErrorLogWriter() = default;
    ~ErrorLogWriter();
    ErrorLogWriter(const ErrorLogWriter&) = delete;
    ErrorLogWriter& operator=(const ErrorLogWriter&) = delete;

    // Copies the path; answers its length + 1. A pending count goes to the old file first.
    int SetLogPath(const char* path);
    const std::string& LogPath() const { return m_strPath; }
    // Appends one finished line; the result of closing the file, or 0 when the
    // writer is disabled, no file could be opened or the line was only counted.
    int WriteLine(const char* text);
    // Writes what is only counted so far (a run's repeats, left-out lines).
    void Flush();
    void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    // Tests: fixed clocks, and a writer back at its first line with no run or budget used.
    void SetTimeSource(TimeSource source) { m_pTimeSource = source; }
    void SetTickSource(TickSource source) { m_pTickSource = source; }
    void Restart();

private:
    uint64_t Now() const;
    bool Spend(size_t bytes, uint64_t now);
    std::string RunLine() const;
    std::string LeftOutLine() const;
    int Append(const std::string& lines);

    std::string m_strPath;
    bool m_bEnabled = true;
    bool m_bFirst = true;
    TimeSource m_pTimeSource = nullptr;
    TickSource m_pTickSource = nullptr;
    // The last line written and its repeats since it (or its last count) was written.
    std::string m_strLast;
    bool m_bHasLast = false;
    uint64_t m_nRepeats = 0;
    uint64_t m_tRunReported = 0;
    // Distinct lines left out for want of budget since the last written line.
    uint64_t m_nLeftOut = 0;
    double m_dBudget = static_cast<double>(kBudgetBurstBytes);
    uint64_t m_nRunBytes = 0;
    uint64_t m_tBudget = 0;
    bool m_bBudgetStarted = false;
    // The native file last opened, so a flush at exit needs no path lookup.
    std::string m_strOpened;
};

// The native file "C:\ErrMsg.TXT" stands for.
std::string FallbackErrorLogPath();
// The line as it is written: control bytes and bytes that are no Big5 text as \xNN
// (a backslash itself stays as it is).
std::string EscapeLogText(const std::string& text);
// 8332 -> "8,332".
std::string GroupedCount(uint64_t count);

// The module's writer.
ErrorLogWriter& ModuleErrorLog();
int SetLogPath(const char* path);
int WriteErrorLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// One finished line to the module's writer: the sink CatchLog frames write to.
void ErrorLogSink(const char* line);
// Sends the shared runtime types' lines (ModuleLog) to this module's writer.
void InstallModuleErrorLog();
