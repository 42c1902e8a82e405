#pragma once
// Plays a scenario on loopback: waits for the real clients, then sends and
// expects the scenario's lines in order until the end, a mismatch or a timeout.
#include <cstdint>
#include <deque>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "Scenario.h"
#include "SeatHands.h"

namespace gameserver {

struct ServerOptions {
    int port = 0;                  // 0: any free port
    bool verbose = false;          // print the traffic
    int overallTimeoutMs = 300000; // the whole game stops after this
    int expectTimeoutMs = 30000;   // per expected line until the scenario says otherwise
    std::ostream* traffic = nullptr;
};

struct GameResult {
    bool passed = false;
    std::string message;
};

class GameServer {
public:
    static constexpr size_t kMaxLineText = 4095;

    GameServer(Scenario scenario, ServerOptions options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Binds 127.0.0.1; returns false with error set when that fails.
    bool listen(std::string* error);
    int port() const { return port_; }
    GameResult run();

private:
    struct Connection {
        int fd = -1;
        std::string seat; // empty: arrived for a seat that connects later, not given yet
        std::string partial;
        std::deque<std::string> lines;
        bool closed = false;
        std::string problem; // a framing fault; ends the game
    };

    GameResult play();
    // Waits for socket activity up to the given time and takes in what arrived.
    void service(int timeoutMs);
    void readFrom(Connection& c);
    Connection* connectionOf(const std::string& seat);
    // Another answer than the written one that the game allows: an alternative's
    // index, or a discard of another held tile, which the rest of the scenario
    // takes in place of the written one.
    struct Answer {
        int alternative = -1;
        std::string written, given;
    };

    bool sendStep(const Step& step, std::string* failure);
    bool sendTo(const std::string& seat, const std::string& line, const Step& step, std::string* failure);
    bool expectStep(const Step& step, std::string* failure, Answer* answer);
    // The person's shuffle: any offers and retractions the game allows, then the confirmation.
    bool shuffleStep(const Step& step, std::string* failure);
    // Waits for the seat's next line that is not ignored; false with failure set when none comes.
    bool nextLine(const Step& step, const std::string& seat, const std::string& awaited, std::string* line,
                  std::string* failure);
    bool otherDiscard(const Step& step, const std::string& seat, const std::string& line,
                      Answer* answer) const;
    // The rest of the scenario after step i with the two tiles swapped.
    void swapTiles(size_t i, const std::string& a, const std::string& b);
    // Gives the seat to the first connection that waits for one, waiting for it when none does.
    bool connectStep(const Step& step, std::string* failure);
    bool matches(const std::vector<std::string>& pattern, const std::string& line,
                 std::map<std::string, std::string>* captures) const;
    bool isIgnored(const std::string& line) const;
    std::string expand(const std::vector<std::string>& tokens) const;
    int remainingMs() const;
    std::string where(const Step& step) const;
    void trace(const std::string& text);

    Scenario scenario_;
    ServerOptions options_;
    int listener_ = -1;
    int port_ = 0;
    // A deque: a connection that arrives during a step must not move the others.
    std::deque<Connection> connections_;
    std::map<std::string, std::string> captures_;
    SeatHands hands_;
    int expectTimeoutMs_;
    uint64_t deadline_ = 0;
};

} // namespace gameserver
