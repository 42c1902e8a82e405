// The host's trace, kept in the test's process: the table traces what it offers,
// what its seat panels show and where its certificate stands, so a person can wait
// for what the table has done instead of for a time.
#pragma once

#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "TraceClient.h"

namespace e2e {

// The prefix the host puts before each line it traces.
constexpr const char* kTracePrefix = "kzt50931:";

class TraceLines : public ITraceTransport {
public:
    bool FindViewer() override { return true; }
    void Send(uint32_t code, const char* data, uint32_t size, uint32_t) override {
        if (code != 1 || !data || size == 0)
            return;
        std::lock_guard<std::mutex> guard(m_lock);
        m_lines.emplace_back(data, ::strnlen(data, size));
    }
    bool Has(const std::string& line) {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const std::string& l : m_lines)
            if (l == line)
                return true;
        return false;
    }
    std::string All() {
        std::lock_guard<std::mutex> guard(m_lock);
        std::string all;
        for (const std::string& l : m_lines)
            all += l + "\n";
        return all;
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_lines;
};

// The trace goes to `lines` while it lives, and to nobody after.
class TraceScope {
public:
    explicit TraceScope(TraceLines& lines) { SetTraceTransport(&lines); }
    ~TraceScope() {
        SetTraceTransport(nullptr);
        ResetTraceClient();
    }
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;
};

} // namespace e2e
