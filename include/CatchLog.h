#pragma once
// The catch-log-rethrow frame of every public operation: run the body; when
// something is thrown, write exactly one line "<where> catch exception!" (a thrown
// text) or "<where> catch unknow exception!" (anything else) and throw the same
// exception on. <where> is a printf format with its arguments, formatted only when
// something was thrown.
//
//   return CatchLog(sink, [&] { return DoIt(a, s); }, "CMJ16::DoIt(%d, %s)", a, s);
//
// The sink is an IClientLog* (null logs nothing) or anything callable with the line.
// Character pointers are texts: a null one prints "NULL". Objects with c_str() print
// their text.
//
// Tests reach every frame's line through one seam: ScopedFrameFault (tests/FrameFault.h)
// arms a fault that the next frame this thread enters throws from inside its body,
// before the body runs. Nothing in the programs arms it, no input can, and unarmed it
// costs a frame one load of a process-wide word and a branch. A frame written by hand reaches
// the seam by calling catchlog_detail::EnterFrame() first inside its try block.
#include <atomic>
#include <cstdio>
#include <string>
#include <type_traits>
#include <utility>

#include "IClientLog.h"
#include "SysError.h"

enum class CatchText {
    Distinguish, // "catch exception!" for texts, "catch unknow exception!" otherwise
    Single       // "catch exception!" for anything
};

namespace catchlog_detail {

using FrameFault = void (*)();
inline constinit thread_local FrameFault t_nextFrameFault = nullptr;
// How many faults are armed in any thread. The thread's own is looked at only while one
// is: in a library loaded at run time each look at a thread-local is a call.
inline constinit std::atomic<int> g_armedFrameFaults{0};

// Throws the armed fault, once.
inline void EnterFrame() {
    if (g_armedFrameFaults.load(std::memory_order_relaxed) != 0) [[unlikely]] {
        if (FrameFault fault = t_nextFrameFault) {
            t_nextFrameFault = nullptr;
            fault();
        }
    }
}

template <class T> decltype(auto) PrintfArg(const T& value) {
    if constexpr (requires { value.c_str(); })
        return value.c_str();
    else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>)
        return value ? static_cast<const char*>(value) : "NULL";
    else
        return value;
}

template <class Sink> void Emit(Sink& sink, const char* line) {
    if constexpr (std::is_convertible_v<Sink&, IClientLog*>) {
        if (IClientLog* log = sink)
            log->LogPrintf("%s", line);
    } else {
        sink(line);
    }
}

template <class Sink, class... Args>
void WriteLine(Sink& sink, const char* ending, const char* where, const Args&... args) noexcept {
    // Logging must never replace the exception in flight.
    try {
        std::string line;
        if constexpr (sizeof...(Args) == 0) {
            line = where ? where : "";
        } else {
            int length = std::snprintf(nullptr, 0, where, PrintfArg(args)...);
            if (length > 0) {
                line.resize(static_cast<size_t>(length) + 1);
                std::snprintf(line.data(), line.size(), where, PrintfArg(args)...);
                line.resize(static_cast<size_t>(length));
            }
        }
        line += ending;
        Emit(sink, line.c_str());
    } catch (...) {
    }
}

} // namespace catchlog_detail

template <CatchText Mode = CatchText::Distinguish, class Sink, class Body, class... Args>
decltype(auto) CatchLog(Sink&& sink, Body&& body, const char* where, const Args&... args) {
    constexpr const char* textEnding = " catch exception!";
    constexpr const char* otherEnding =
        Mode == CatchText::Single ? " catch exception!" : " catch unknow exception!";
    try {
        catchlog_detail::EnterFrame();
        return std::forward<Body>(body)();
    } catch (const SysError&) {
        catchlog_detail::WriteLine(sink, textEnding, where, args...);
        throw;
    } catch (const char*) {
        catchlog_detail::WriteLine(sink, textEnding, where, args...);
        throw;
    } catch (...) {
        catchlog_detail::WriteLine(sink, otherEnding, where, args...);
        throw;
    }
}

// The frame for operations whose two lines differ by more than their ending: the
// whole line for a thrown text and the whole line for anything else, each a printf
// format over the same arguments (a format may use fewer of them).
template <class Sink, class Body, class... Args>
decltype(auto) CatchLogLines(Sink&& sink, Body&& body, const char* textLine, const char* otherLine,
                             const Args&... args) {
    try {
        catchlog_detail::EnterFrame();
        return std::forward<Body>(body)();
    } catch (const SysError&) {
        catchlog_detail::WriteLine(sink, "", textLine, args...);
        throw;
    } catch (const char*) {
        catchlog_detail::WriteLine(sink, "", textLine, args...);
        throw;
    } catch (...) {
        catchlog_detail::WriteLine(sink, "", otherLine, args...);
        throw;
    }
}
