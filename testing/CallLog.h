#pragma once
// The record of the calls a test double received: operation name and its
// arguments as text, in call order.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Handle.h"

namespace tilehall::test {

struct RecordedCall {
    std::string name;
    std::string args; // "1, \"text\", NULL, 0x..."
};

class CallLog {
public:
    void add(const char* name, std::string args) { calls_.push_back({name, std::move(args)}); }
    const std::vector<RecordedCall>& all() const { return calls_; }
    int count(std::string_view name) const;
    // The latest call of that name, or null.
    const RecordedCall* last(std::string_view name) const;
    // The arguments of every call of that name, in order.
    std::vector<std::string> argsOf(std::string_view name) const;
    std::vector<std::string> names() const;
    void clear() { calls_.clear(); }

private:
    std::vector<RecordedCall> calls_;
};

// Texts (const char*) are quoted and cut at 256 bytes; other pointers, output
// buffers (char*) included, are addresses.
template <class T> std::string formatArg(const T& value) {
    if constexpr (std::is_same_v<T, const char*>) {
        if (!value)
            return "NULL";
        size_t n = 0;
        while (n < 256 && value[n])
            ++n;
        return "\"" + std::string(value, n) + "\"";
    } else if constexpr (std::is_same_v<T, Handle__>) {
        return "{" + std::to_string(value.dwSize) + "," + std::to_string(static_cast<int>(value.nIndex)) +
               "," + std::to_string(value.dwKeyNum) + "}";
    } else if constexpr (std::is_pointer_v<T>) {
        if (!value)
            return "NULL";
        char text[32];
        std::snprintf(text, sizeof text, "%p", static_cast<const void*>(value));
        return text;
    } else if constexpr (std::is_floating_point_v<T>) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        return text;
    } else if constexpr (std::is_enum_v<T>) {
        return std::to_string(static_cast<long long>(value));
    } else {
        return std::to_string(value);
    }
}

template <class... Args> std::string formatArgs(const Args&... args) {
    std::string text;
    ((text += (text.empty() ? "" : ", ") + formatArg(args)), ...);
    return text;
}

} // namespace tilehall::test
