/*
 * Follows the tiles in each seat's hand by the lines the server sends to that seat. sent splits a
 * line into numbers with fieldsOf, passes over lines that do not start with 103, and adds or
 * removes tiles by the message code. The lines have to come in the order they were sent, because a
 * discard or claim line does not say whose it is: that is known from the SC_TURN before it.
 * tileTokens keeps no state and just finds the tile codes in a message.
 */
#include "SeatHands.h"

#include <algorithm>
#include <charconv>

#include "GameProtocol.h"

namespace gameserver {

namespace {

// A field that is not wholly a number, also the empty one between two blanks, becomes -1 instead
// of being left out, so the fields after it keep their places.
std::vector<long> fieldsOf(const std::string& line) {
    std::vector<long> f;
    size_t at = 0;
    while (at < line.size()) {
        size_t end = line.find(' ', at);
        if (end == std::string::npos)
            end = line.size();
        long v = 0;
        auto [p, ec] = std::from_chars(line.data() + at, line.data() + end, v);
        f.push_back(ec == std::errc() && p == line.data() + end ? v : -1);
        at = end + 1;
    }
    return f;
}

} // namespace

void SeatHands::sent(const std::string& seat, const std::string& line) {
    std::vector<long> f = fieldsOf(line);
    if (f.size() < 2 || f[0] != 103)
        return;
    const long code = f[1];
    std::vector<int> tiles;
    for (size_t i = 2; i < f.size(); ++i)
        tiles.push_back(static_cast<int>(f[i]));
    // False until the seat has been told a turn, and for a turn number outside the players.
    // Without this test another seat's discard would be taken from this hand.
    auto turn = turn_.find(seat);
    const bool ownTurn = turn != turn_.end() && turn->second >= 0 &&
                         static_cast<size_t>(turn->second) < players_.size() &&
                         players_[turn->second] == seat;
    std::vector<int>& hand = hands_[seat];
    switch (code) {
    case SC_NEWHAND:
        hand.clear();
        break;
    case SC_DEALTILE:
        hand = tiles;
        break;
    case SC_TURN:
        if (!tiles.empty())
            turn_[seat] = tiles[0];
        break;
    case SC_DRAWTILE:
        if (ownTurn && !tiles.empty())
            hand.push_back(tiles[0]);
        break;
    case SC_ADDTILE:
        if (!tiles.empty())
            hand.push_back(tiles[0]);
        break;
    case SC_DROPTILE:
    case SC_BUHUA:
    case SC_BUGANG:
    case SC_CHIPAI:
    case SC_PENGPAI:
    case SC_MINGGANG:
    case SC_ANGANG:
        if (ownTurn)
            for (int t : tiles)
                take(seat, t);
        break;
    case SC_REMOVE_TILE:
        // The first field of this message is not a tile, so the tiles start at index 1.
        for (size_t i = 1; i < tiles.size(); ++i)
            take(seat, tiles[i]);
        break;
    case SC_RECEIVE_TILE:
        hand.insert(hand.end(), tiles.begin() + (tiles.empty() ? 0 : 1), tiles.end());
        break;
    default:
        break;
    }
}

// Removes a single tile; a code the hand does not hold is passed over.
void SeatHands::take(const std::string& seat, int code) {
    std::vector<int>& hand = hands_[seat];
    auto it = std::find(hand.begin(), hand.end(), code);
    if (it != hand.end())
        hand.erase(it);
}

bool SeatHands::holds(const std::string& seat, int code) const {
    auto it = hands_.find(seat);
    return it != hands_.end() && std::find(it->second.begin(), it->second.end(), code) != it->second.end();
}

std::vector<size_t> tileTokens(const std::vector<std::string>& tokens) {
    std::vector<size_t> places;
    if (tokens.size() < 2 || tokens[0] != "103")
        return places;
    // Stays 0 when the token is no number, and then the default branch below is meant to answer
    // with an empty list.
    int code = 0;
    std::from_chars(tokens[1].data(), tokens[1].data() + tokens[1].size(), code);
    size_t first = 2, last = tokens.size();
    switch (code) {
    case SC_DEALTILE:
    case SC_DRAWTILE:
    case SC_DROPTILE:
    case SC_ADDTILE:
    case SC_BUHUA:
    case SC_CHIPAI:
    case SC_PENGPAI:
    case SC_MINGGANG:
    case SC_ANGANG:
    case SC_BUGANG:
    case SC_GIVE_TILE:
    case SC_RETRACT_TILE:
    case CS_DISCARD:
    case CS_SHOWFLOWER:
    case CS_MAKESEQUENCE:
    case CS_MAKETRIPLET:
    case CS_MAKEQUADRUPLET:
    case CS_MAKECONCEALEDQUADRUPLET:
    case CS_ABANDONTOSHUFFLE:
    case CS_RETRACTFROMSHUFFLE:
        break;
    case SC_HUPAI:
    case SC_REMOVE_TILE:
    case SC_RECEIVE_TILE:
        // One field stands before the tiles. An SC_HUPAI line that ends after that field has three
        // tokens, so the loop below finds no place.
        first = 3;
        break;
    case SC_SHOWHAND:
        // Two fields come first here, the seat and the number of tiles.
        first = 4;
        break;
    default:
        return places;
    }
    for (size_t i = first; i < last; ++i)
        places.push_back(i);
    return places;
}

} // namespace gameserver
