#pragma once
// The lobby's answers to the table's WM_COPYDATA records, apart from any window:
// each record is checked (sender, length, form) and either refused with a log
// line or answered with the records to send back.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "LobbyConfig.h"

namespace lobby {

struct Sender {
    bool known = false; // false: the transport could not say who sent it
    std::string className;
    int pid = 0;
};

struct Outgoing {
    uint32_t code = 0;
    std::string data;
    bool deferred = false; // sent after the current request has returned
};

class LobbyEngine {
public:
    using LogFn = std::function<void(const std::string& line)>;

    LobbyEngine(const LobbyConfig& config, LogFn log);

    // Only the table the lobby started may talk to it, once there is one.
    void setTablePid(int pid) { tablePid_ = pid; }

    // Every record is logged as "recv" or "refused"; the answers come back in order.
    std::vector<Outgoing> handle(uint32_t code, std::string_view data, const Sender& sender);

    // The record that starts or reports the table (codes 3, 17 and 15).
    std::string tableRecord() const;

    int lastStatus() const { return lastStatus_; }
    bool matchRequested() const { return matchRequested_; }

private:
    std::vector<Outgoing> answer(uint32_t code, std::string_view data, std::string* refusal);
    void log(const std::string& line) const;

    const LobbyConfig& config_;
    LogFn log_;
    int tablePid_ = 0;
    int lastStatus_ = 0;
    bool matchRequested_ = false;
    bool started_ = false;
    bool created_ = false;
};

// Bytes as lowercase hex pairs, "-" for none: log lines compare byte by byte.
std::string hexBytes(std::string_view bytes);

} // namespace lobby
