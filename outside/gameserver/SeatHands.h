#pragma once
// The tiles each seat holds as the lines the server sent it tell them, so that a
// scenario can take any answer the game allows from a person, not just the one
// it was written with.
#include <map>
#include <string>
#include <vector>

namespace gameserver {

class SeatHands {
public:
    explicit SeatHands(std::vector<std::string> players) : players_(std::move(players)) {}

    // A message line ("103 code fields...") sent to the seat.
    void sent(const std::string& seat, const std::string& line);
    bool holds(const std::string& seat, int code) const;

private:
    void take(const std::string& seat, int code);

    std::vector<std::string> players_;
    std::map<std::string, std::vector<int>> hands_;
    std::map<std::string, int> turn_; // the turn seat as each seat was told it
};

// The places of a message's tile codes among its tokens ("103", code, fields...),
// for the messages that carry tiles of a hand.
std::vector<size_t> tileTokens(const std::vector<std::string>& tokens);

} // namespace gameserver
