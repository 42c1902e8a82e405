#pragma once
// printf-style formatting into a string of whatever length the text needs.
#include <cstdarg>
#include <cstdio>
#include <string>

// args is left as the caller passed it: the caller still owns its va_end.
inline std::string FormatTextV(const char* format, va_list args) {
    va_list measure;
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<size_t>(length) + 1);
        va_list again;
        va_copy(again, args);
        std::vsnprintf(text.data(), text.size(), format, again);
        va_end(again);
        text.resize(static_cast<size_t>(length));
    }
    return text;
}
