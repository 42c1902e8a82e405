#pragma once
// The 144 tiles of a hand, shuffled from a seed so a scenario deals the same way
// on every run. Tiles a scenario names stay where it put them; the rest come from
// the shuffle.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gameserver {

class Wall {
public:
    static constexpr int kAnyTile = -1; // "*" in a front or rear list: the next shuffled tile

    // Every tile code of a set: suits, winds, dragons and the eight flowers.
    static const std::vector<int>& allTiles();
    static bool isTile(int code);

    void reset(uint64_t seed);
    // Tiles a seat's hand starts with (the rest of the hand comes from the shuffle).
    void setHand(const std::string& seat, std::vector<int> tiles) { fixedHands_[seat] = std::move(tiles); }
    // Tiles drawn first from the front after the deal, and first from the rear.
    void setFront(std::vector<int> tiles) { front_ = std::move(tiles); }
    void setRear(std::vector<int> tiles) { rear_ = std::move(tiles); }

    // Deals 17 tiles to the first seat (the banker) and 16 to each other one, in
    // the order given. Returns "" or what is wrong with the wall's set-up.
    std::string deal(const std::vector<std::string>& seatsFromBanker);

    const std::vector<int>* hand(const std::string& seat) const;
    std::optional<int> drawFront();
    std::optional<int> drawRear();
    std::optional<int> lastTaken() const { return last_; }
    size_t tilesLeft() const { return tiles_.size(); }

private:
    uint64_t seed_ = 0;
    std::map<std::string, std::vector<int>> fixedHands_;
    std::vector<int> front_, rear_;
    std::map<std::string, std::vector<int>> hands_;
    std::deque<int> tiles_;
    std::optional<int> last_;
};

} // namespace gameserver
