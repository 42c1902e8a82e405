#pragma once
// The playing game server on loopback: takes the table clients' connections and
// join requests, seats them at one table with computer players, carries the
// lines between the connections and the table, and gives a seat whose connection
// is lost to a computer player until the same account joins again.
#include <atomic>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "TableGame.h"

namespace gameserver {

struct PlayOptions {
    int port = 0; // 0: any free port
    bool verbose = false;
    std::ostream* traffic = nullptr; // traffic with -v, and the table's log lines
    TableOptions table;
};

class PlayServer {
public:
    static constexpr size_t kMaxLineText = 4095;

    explicit PlayServer(PlayOptions options);
    ~PlayServer();
    PlayServer(const PlayServer&) = delete;
    PlayServer& operator=(const PlayServer&) = delete;

    bool listen(std::string* error);
    int port() const { return port_; }
    // Plays until the table closes (the cycles are played, or every person left at a cycle's end)
    // or stop is called (from any thread).
    void run();
    void stop() { stopping_ = true; }

private:
    struct Connection {
        int fd = -1;
        std::string
            account; // empty until the join request: the seat is the account's, wherever the table puts it
        std::string partial;
        bool overlong = false;
        bool closed = false;
    };

    void service(int timeoutMs);
    void readFrom(Connection& c);
    void take(Connection& c, const std::string& line);
    void send(int seat, const std::string& line);
    void close(Connection& c);
    std::string who(const Connection& c) const;
    int seatOf(const Connection& c) const;
    void note(const std::string& text);

    PlayOptions options_;
    TableGame game_;
    int listener_ = -1;
    int port_ = 0;
    std::vector<Connection> connections_;
    std::atomic<bool> stopping_{false};
};

} // namespace gameserver
