#pragma once
// The one exception type of the system: it owns its text, so a throw never points
// into a buffer that is gone by the time the handler reads it. Default visibility
// keeps one type identity across the host, the client and the broker.
#include <cstdarg>
#include <exception>
#include <string>
#include <utility>

#include "FormatText.h"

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
    std::string text = FormatTextV(format, args);
    va_end(args);
    return SysError(std::move(text));
}
