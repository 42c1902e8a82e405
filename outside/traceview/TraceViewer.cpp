/*
 * Turns each record into one printable line, checking its form first and then acting on its code.
 * Names learned from hello and rename records are kept by process id and head the later lines.
 */
#include "TraceViewer.h"

#include "plat/Text.h"

namespace traceview {

namespace {

constexpr size_t kMaxRecord = 8192;

} // namespace

std::string TraceViewer::nameOf(int pid) const {
    auto it = names_.find(pid);
    return it != names_.end() ? it->second : "pid " + std::to_string(pid);
}

std::string TraceViewer::handle(uint32_t code, std::string_view data, int senderPid) {
    // The only NUL must be the last byte: "ab\0" passes, "a\0b\0" does not. The empty test comes
    // first because back() needs at least one byte.
    if (data.empty() || data.size() > kMaxRecord || data.back() != '\0' || data.find('\0') != data.size() - 1)
        return "refused " + std::to_string(code) + " " + std::to_string(data.size()) +
               ": not a terminated text";
    std::string text = plat::cp950ToUtf8(data.substr(0, data.size() - 1));
    switch (code) {
    case 0: { // "<name> <tag>"
        // The last blank splits, so a name may hold blanks itself: "a b 7" gives the name "a b"
        // and the tag "7".
        size_t blank = text.rfind(' ');
        std::string name = blank == std::string::npos ? text : text.substr(0, blank);
        std::string tag = blank == std::string::npos ? std::string() : text.substr(blank + 1);
        names_[senderPid] = name;
        return "[" + name + "] hello " + tag;
    }
    case 1:
        return "[" + nameOf(senderPid) + "] " + text;
    case 2: {
        std::string old = nameOf(senderPid);
        names_[senderPid] = text;
        return "[" + old + "] is now " + text;
    }
    case 3: {
        std::string old = nameOf(senderPid);
        names_.erase(senderPid);
        return "[" + old + "] goodbye";
    }
    default:
        return "refused " + std::to_string(code) + " " + std::to_string(data.size()) + ": unknown code";
    }
}

} // namespace traceview
