/*
 * Builds a repeatable wall from a seed and a set of named tiles, then hands it out from both ends.
 * After reset, the fixed hands and the front and rear lists are set, and deal checks them,
 * shuffles the unnamed tiles and fills the hands and the wall. drawFront and drawRear then shorten
 * one shared deque and record the tile taken; the dealt hands are not updated by draws.
 */
#include "Wall.h"

#include <algorithm>
#include <set>

namespace gameserver {

namespace {

// splitmix64: tiny, and the same on every compiler and library (std::shuffle is not).
uint64_t nextRandom(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

const std::vector<int>& Wall::allTiles() {
    static const std::vector<int> tiles = [] {
        std::vector<int> t;
        for (int suit : {0, 64, 128})
            for (int rank = 1; rank <= 9; ++rank)
                for (int copy = 0; copy < 4; ++copy)
                    t.push_back(suit + rank * 4 + copy);
        for (int wind = 0; wind < 4; ++wind)
            for (int copy = 0; copy < 4; ++copy)
                t.push_back(256 + wind * 4 + copy);
        for (int dragon = 0; dragon < 3; ++dragon)
            for (int copy = 0; copy < 4; ++copy)
                t.push_back(320 + dragon * 4 + copy);
        // Flowers have one copy each, so their codes also step by 4: 512, 516, 520, 524 and 576 to
        // 588. With 108 suit, 16 wind and 12 dragon tiles they make 144.
        for (int i = 0; i < 4; ++i) {
            t.push_back(512 + i * 4);
            t.push_back(576 + i * 4);
        }
        // The flower loop alternates between two ranges, and isTile's binary search needs
        // ascending order.
        std::sort(t.begin(), t.end());
        return t;
    }();
    return tiles;
}

bool Wall::isTile(int code) {
    return std::binary_search(allTiles().begin(), allTiles().end(), code);
}

// Drops the fixed hands and lists too, so they have to be set after this call, not before.
void Wall::reset(uint64_t seed) {
    seed_ = seed;
    fixedHands_.clear();
    front_.clear();
    rear_.clear();
    hands_.clear();
    tiles_.clear();
    last_.reset();
}

std::string Wall::deal(const std::vector<std::string>& seatsFromBanker) {
    // Shared by the hands and both lists, so a tile named in a hand and again in the rear list is
    // caught.
    std::set<int> named;
    auto claim = [&](int code) -> std::string {
        // Not recorded, so a list may hold the wildcard many times.
        if (code == kAnyTile)
            return "";
        if (!isTile(code))
            return std::to_string(code) + " is no tile code";
        if (!named.insert(code).second)
            return "tile " + std::to_string(code) + " is named twice";
        return "";
    };
    for (const auto& [seat, tiles] : fixedHands_) {
        if (std::find(seatsFromBanker.begin(), seatsFromBanker.end(), seat) == seatsFromBanker.end())
            return "hand for " + seat + ", who is not dealt";
        // With no seats at all, the search above has already returned, so front() is never called
        // on an empty list.
        size_t limit = seat == seatsFromBanker.front() ? 17 : 16;
        if (tiles.size() > limit)
            return seat + " is given more than " + std::to_string(limit) + " tiles";
        for (int code : tiles)
            if (std::string e = claim(code); !e.empty())
                return e;
    }
    for (const auto* list : {&front_, &rear_})
        for (int code : *list)
            if (std::string e = claim(code); !e.empty())
                return e;

    std::vector<int> pool;
    for (int code : allTiles())
        if (!named.count(code))
            pool.push_back(code);
    // Works on a copy of the seed, so dealing again with the same set-up gives the same wall.
    uint64_t state = seed_;
    // Swaps each place with one at or below it, from the end down; stopping at 1 also keeps an
    // empty pool from being indexed.
    for (size_t i = pool.size(); i > 1; --i)
        std::swap(pool[i - 1], pool[nextRandom(state) % i]);
    // Tiles before this index are used up. Hands take first, then front wildcards, so changing
    // that order changes what a seed deals.
    size_t next = 0;
    auto take = [&]() -> std::optional<int> {
        if (next >= pool.size())
            return std::nullopt;
        return pool[next++];
    };

    hands_.clear();
    for (size_t s = 0; s < seatsFromBanker.size(); ++s) {
        std::vector<int> hand;
        if (auto it = fixedHands_.find(seatsFromBanker[s]); it != fixedHands_.end())
            hand = it->second;
        size_t size = s == 0 ? 17 : 16;
        while (hand.size() < size) {
            auto t = take();
            if (!t)
                return "the wall is too small for the deal";
            hand.push_back(*t);
        }
        hands_[seatsFromBanker[s]] = std::move(hand);
    }
    tiles_.clear();
    for (int code : front_) {
        auto t = code == kAnyTile ? take() : std::optional<int>(code);
        if (!t)
            return "the wall is too small for the front tiles";
        tiles_.push_back(*t);
    }
    std::deque<int> rearTiles;
    for (int code : rear_) {
        if (code != kAnyTile) {
            // Pushing to the front reverses the list: rear tiles A, B are stored as B, A, so
            // drawRear takes A first.
            rearTiles.push_front(code);
            continue;
        }
        // A "*" rear tile is the last tile of the shuffle.
        if (next >= pool.size())
            return "the wall is too small for the rear tiles";
        rearTiles.push_front(pool.back());
        pool.pop_back();
    }
    while (auto t = take())
        tiles_.push_back(*t);
    // The rear tiles go in last, behind everything left of the shuffle.
    tiles_.insert(tiles_.end(), rearTiles.begin(), rearTiles.end());
    last_.reset();
    return "";
}

// The pointer leads into hands_, so it does not outlive the next deal or reset. Null means the
// seat was not dealt a hand.
const std::vector<int>* Wall::hand(const std::string& seat) const {
    auto it = hands_.find(seat);
    return it == hands_.end() ? nullptr : &it->second;
}

std::optional<int> Wall::drawFront() {
    // An empty wall leaves last_ as it was, so lastTaken still gives the previous tile.
    if (tiles_.empty())
        return std::nullopt;
    last_ = tiles_.front();
    tiles_.pop_front();
    return last_;
}

std::optional<int> Wall::drawRear() {
    if (tiles_.empty())
        return std::nullopt;
    last_ = tiles_.back();
    tiles_.pop_back();
    return last_;
}

} // namespace gameserver
