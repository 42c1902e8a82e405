#include "ErrorLog.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "FormatText.h"
#include "ModuleLog.h"
#include "plat/Paths.h"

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

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

std::string FallbackErrorLogPath() {
    return plat::nativePath("C:\\ErrMsg.TXT");
}

int ErrorLogWriter::SetLogPath(const char* path) {
    m_strPath = path ? path : "";
    return static_cast<int>(m_strPath.size()) + 1;
}

int ErrorLogWriter::WriteLine(const char* text) {
    if (!m_bEnabled)
        return 0;
    // A plain relative name is used exactly as written, so the start-up's delete
    // of "ErrMsg.TXT" removes the very file written here.
    bool systemPath = m_strPath.find_first_of("\\:") != std::string::npos;
    int fd = OpenForAppend(systemPath ? plat::nativePath(m_strPath) : m_strPath, false);
    if (fd < 0)
        fd = OpenForAppend(FallbackErrorLogPath(), true);
    if (fd < 0)
        return 0;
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
    bytes += text ? text : "";
    bytes += "\r\n";
    // One write per line with O_APPEND, so writers sharing a file interleave whole lines.
    WriteAll(fd, bytes);
    return ::close(fd);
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
