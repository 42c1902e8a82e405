#pragma once
// What a table client shows of a running hand, as state rather than pixels: each
// seat's account, hand (how many tiles, and the codes it shows face up), melds and
// flowers; the discards, the wall's two ends, the turn, the round and the banker.
// Two clients that saw the same hand, or a client and the server, compare equal.
#include <array>
#include <ostream>
#include <string>
#include <vector>

class CMJ16;

namespace table_test {

struct SeatState {
    std::string account;
    int handCount = 0;
    std::vector<int> faces;              // the face-up hand codes, sorted
    std::vector<std::vector<int>> melds; // the meld type, then its codes
    std::vector<int> flowers;
    bool operator==(const SeatState&) const = default;
};

struct TableState {
    std::array<SeatState, 4> seats;
    std::vector<int> discards;
    int wallLeft = 0, frontTaken = 0, rearTaken = 0;
    // The wall's front and rear ends: seat, level, index.
    std::array<int, 3> front{}, rear{};
    int turnSeat = -1, roundWind = 0, bankerCount = 0;
    std::string banker, breakWall;
    bool operator==(const TableState&) const = default;
};

// The client's table; another seat's concealed kong shows NO_TILE codes.
TableState SnapshotOf(CMJ16& client);
// A meld's row: the type, then its codes as the client keeps them (four for a quadruplet).
std::vector<int> MeldRow(int type, const std::vector<int>& codes);

std::ostream& operator<<(std::ostream& out, const TableState& state);

} // namespace table_test
