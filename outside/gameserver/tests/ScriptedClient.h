#pragma once
// Plays the client side of a scenario for one seat over the real network
// component: sends the lines the scenario expects from that seat and checks the
// lines the server sends it.
#include <atomic>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Scenario.h"

class ScriptedClient {
public:
    ScriptedClient(const gameserver::Scenario& scenario, std::string seat)
        : scenario_(scenario), seat_(std::move(seat)) {}

    // Sends this (UTF-8) text in place of the line the scenario expects at lineNo.
    void replaceLine(int lineNo, std::string text) { replaced_[lineNo] = std::move(text); }
    // The value sent for a capture "{name}" (CP950); others get "x" + name.
    void setCapture(const std::string& name, std::string value) { mine_[name] = std::move(value); }
    void sendOptionalLines(bool yes) { sendOptional_ = yes; }
    void sendKeepAlives(bool yes) { keepAlives_ = yes; }

    // Returns "" when every line for the seat arrived as the scenario says, else the first difference.
    std::string play(int port, int lineTimeoutMs = 5000);
    // The lines that arrived, each with the scenario line that sent it.
    const std::vector<std::pair<int, std::string>>& received() const { return received_; }
    // How many lines arrived so far; safe to read while play runs on another thread.
    int arrived() const { return arrived_; }
    // Whether the connection stands (or stood); safe to read while play runs.
    bool connected() const { return connected_; }

private:
    const gameserver::Scenario& scenario_;
    std::string seat_;
    std::map<int, std::string> replaced_;
    std::map<std::string, std::string> mine_;
    bool sendOptional_ = true;
    bool keepAlives_ = false;
    std::vector<std::pair<int, std::string>> received_;
    std::atomic<int> arrived_{0};
    std::atomic<bool> connected_{false};
};
