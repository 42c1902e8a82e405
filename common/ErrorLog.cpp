#include "ErrorLog.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "FormatText.h"
#include "ModuleLog.h"
#include "plat/Paths.h"
#include "plat/WriteAll.h"

namespace {

int OpenForAppend(const std::string& path, bool noFollow) {
    if (path.empty())
        return -1;
    int flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC;
    // The fallback is a fixed name every module writes: never follow a link there.
    if (noFollow)
        flags |= O_NOFOLLOW;
    return ::open(path.c_str(), flags, 0600);
}

uint64_t SteadyMilliseconds() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool IsBig5Trail(unsigned char c) {
    return (c >= 0x40 && c <= 0x7E) || (c >= 0xA1 && c <= 0xFE);
}

} // namespace

std::string FallbackErrorLogPath() {
    return plat::nativePath("C:\\ErrMsg.TXT");
}

std::string EscapeLogText(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    auto escape = [&](unsigned char c) {
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    };
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x81 && c <= 0xFE && i + 1 < text.size() &&
            IsBig5Trail(static_cast<unsigned char>(text[i + 1]))) {
            out += text[i];
            out += text[++i];
        } else if ((c < 0x20 && c != '\t') || c >= 0x7F) {
            escape(c);
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string GroupedCount(uint64_t count) {
    std::string digits = std::to_string(count);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

ErrorLogWriter::~ErrorLogWriter() {
    // At exit the path module may be gone already: Flush uses only the file opened last.
    Flush();
}

int ErrorLogWriter::SetLogPath(const char* path) {
    Flush();
    m_strPath = path ? path : "";
    // A new file starts a new run: its first line is never taken for a repeat.
    m_bHasLast = false;
    m_strLast.clear();
    return static_cast<int>(m_strPath.size()) + 1;
}

void ErrorLogWriter::Restart() {
    m_bFirst = true;
    m_bHasLast = false;
    m_strLast.clear();
    m_nRepeats = 0;
    m_nLeftOut = 0;
    m_bBudgetStarted = false;
    m_dBudget = static_cast<double>(kBudgetBurstBytes);
    m_nRunBytes = 0;
}

uint64_t ErrorLogWriter::Now() const {
    return m_pTickSource ? m_pTickSource() : SteadyMilliseconds();
}

bool ErrorLogWriter::Spend(size_t bytes, uint64_t now) {
    if (!m_bBudgetStarted) {
        m_bBudgetStarted = true;
        m_tBudget = now;
    }
    if (now > m_tBudget) {
        m_dBudget += static_cast<double>(now - m_tBudget) * kBudgetBytesPerMinute / 60000.0;
        if (m_dBudget > kBudgetBurstBytes)
            m_dBudget = static_cast<double>(kBudgetBurstBytes);
        m_tBudget = now;
    }
    if (m_dBudget < static_cast<double>(bytes) || m_nRunBytes + bytes > kRunBytes)
        return false;
    m_dBudget -= static_cast<double>(bytes);
    m_nRunBytes += bytes;
    return true;
}

std::string ErrorLogWriter::RunLine() const {
    return m_strLast + " (repeated " + GroupedCount(m_nRepeats) + (m_nRepeats == 1 ? " time)" : " times)");
}

std::string ErrorLogWriter::LeftOutLine() const {
    return "(" + GroupedCount(m_nLeftOut) + (m_nLeftOut == 1 ? " line" : " lines") +
           " left out of the log: too many lines)";
}

int ErrorLogWriter::Append(const std::string& lines) {
    // A plain relative name is used exactly as written, so the start-up's delete
    // of "ErrMsg.TXT" removes the very file written here.
    bool systemPath = m_strPath.find_first_of("\\:") != std::string::npos;
    std::string path = systemPath ? plat::nativePath(m_strPath) : m_strPath;
    int fd = OpenForAppend(path, false);
    if (fd < 0) {
        path = FallbackErrorLogPath();
        fd = OpenForAppend(path, true);
    }
    if (fd < 0)
        return 0;
    // Absolute, so the counts flushed later land in this file whatever the working folder is then.
    if (!path.empty() && path[0] != '/') {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd))
            path = std::string(cwd) + "/" + path;
    }
    m_strOpened = path;
    std::string bytes;
    if (m_bFirst) {
        m_bFirst = false;
        tzset();
        std::time_t now = m_pTimeSource ? m_pTimeSource() : std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char date[16] = "";
        char clock[16] = "";
        std::strftime(date, sizeof date, "%m/%d/%y", &local);
        std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
        bytes = "\r\n\r\n\r\nTime:";
        bytes += date;
        bytes += " ";
        bytes += clock;
        bytes += "\r\n";
    }
    bytes += lines;
    // One write per call with O_APPEND, so writers sharing a file interleave whole lines.
    plat::writeAll(fd, bytes);
    return ::close(fd);
}

void ErrorLogWriter::Flush() {
    if (!m_bEnabled || (m_nRepeats == 0 && m_nLeftOut == 0))
        return;
    std::string lines;
    if (m_nRepeats > 0)
        lines += RunLine() + "\r\n";
    if (m_nLeftOut > 0)
        lines += LeftOutLine() + "\r\n";
    m_nRepeats = 0;
    m_nLeftOut = 0;
    m_tRunReported = Now();
    // Counts belong to the file their lines went to.
    int fd = m_strOpened.empty() ? -1 : OpenForAppend(m_strOpened, false);
    if (fd >= 0) {
        plat::writeAll(fd, lines);
        ::close(fd);
    }
}

int ErrorLogWriter::WriteLine(const char* text) {
    if (!m_bEnabled)
        return 0;
    std::string line = EscapeLogText(text ? text : "");
    uint64_t now = Now();
    if (m_bHasLast && line == m_strLast) {
        ++m_nRepeats;
        if (now - m_tRunReported < kRepeatReportMs)
            return 0;
        // A run that goes on is counted in the log at intervals, not only at its end;
        // the counts are paid from the budget too, else they are counted on.
        std::string lines = RunLine() + "\r\n";
        if (!Spend(lines.size(), now))
            return 0;
        m_nRepeats = 0;
        m_tRunReported = now;
        return Append(lines);
    }
    std::string lines;
    if (m_nRepeats > 0)
        lines += RunLine() + "\r\n";
    if (m_nLeftOut > 0)
        lines += LeftOutLine() + "\r\n";
    if (!Spend(lines.size() + line.size() + 2, now)) {
        // Over the budget: the run's repeats and this line are counted, and the next
        // line of this text is a new one again.
        m_nLeftOut += m_nRepeats + 1;
        m_nRepeats = 0;
        m_bHasLast = false;
        m_strLast.clear();
        return 0;
    }
    m_nRepeats = 0;
    m_nLeftOut = 0;
    lines += line + "\r\n";
    m_strLast = line;
    m_bHasLast = true;
    m_tRunReported = now;
    return Append(lines);
}

ErrorLogWriter& ModuleErrorLog() {
    static ErrorLogWriter writer;
    return writer;
}

int SetLogPath(const char* path) {
    return ModuleErrorLog().SetLogPath(path);
}

int WriteErrorLog(const char* format, ...) {
    if (!format)
        return 0;
    va_list args;
    va_start(args, format);
    std::string text = FormatTextV(format, args);
    va_end(args);
    return ModuleErrorLog().WriteLine(text.c_str());
}

void InstallModuleErrorLog() {
    SetModuleLog([](const char* line) { WriteErrorLog("%s", line); });
}

void ErrorLogSink(const char* line) {
    WriteErrorLog("%s", line);
}
