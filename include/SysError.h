#pragma once
// The one exception type of the system: it owns its text, so a throw never points
// into a buffer that is gone by the time the handler reads it. Default visibility
// keeps one type identity across the host, the client and the broker.
#include <cstdarg>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>

class __attribute__((visibility("default"))) SysError : public std::exception {
public:
    explicit SysError(std::string text) : m_strText(std::move(text)) {}

    // printf-style constructor of the thrown text.
    static SysError Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

    const char* Text() const noexcept { return m_strText.c_str(); }
    const char* what() const noexcept override { return m_strText.c_str(); }

private:
    std::string m_strText;
};

inline SysError SysError::Format(const char* format, ...) {
    if (!format)
        return SysError("NULL");
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<size_t>(length));
    }
    va_end(again);
    return SysError(std::move(text));
}
