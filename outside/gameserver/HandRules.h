#pragma once
// The shapes of a sixteen-tile hand: tile kinds, the splits of a concealed part
// into sets and a pair, the kinds a hand waits on, and how far a hand is from
// ready. The game server plays and scores by these; they work on kind counts,
// never on the physical tiles.
#include <array>
#include <vector>

namespace gameserver {

// Tile kinds as the table client numbers them: flowers 1..8, winds 9..12,
// dragons 13..15, characters 16..24, dots 25..33, bamboo 34..42.
inline constexpr int kKindCount = 43;
inline constexpr int kFirstWind = 9;
inline constexpr int kFirstDragon = 13;
inline constexpr int kFirstNumber = 16;

using KindCounts = std::array<int, kKindCount>;

int tileKind(int code); // 0 for a code that is no tile
bool isFlowerKind(int kind);
bool isHonourKind(int kind);
bool isNumberKind(int kind);
// 0 characters, 1 dots, 2 bamboo; -1 for honours and flowers.
int numberSuit(int kind);
int numberRank(int kind); // 1..9; 0 for honours and flowers
bool isTerminalOrHonour(int kind);

KindCounts countKinds(const std::vector<int>& codes);
int totalTiles(const KindCounts& counts);

// One set of a concealed part, named by its lowest kind.
struct HandSet {
    bool sequence = false;
    int kind = 0;
    bool operator==(const HandSet&) const = default;
};

// A concealed part read as sets plus one pair.
struct HandSplit {
    int pair = 0;
    std::vector<HandSet> sets;
};

// Every way the counts (3n + 2 tiles, no flowers) split into sets and one pair.
std::vector<HandSplit> winningSplits(const KindCounts& concealed);
bool isWinningShape(const KindCounts& concealed);
// Kinds that complete the counts (3n + 1 tiles) into a winning shape, a kind the
// hand already holds four of excepted.
std::vector<int> waitingKinds(const KindCounts& concealed);
// Steps from ready for a concealed part that still needs `setsNeeded` sets and a
// pair: 0 ready (one tile from a win), -1 a winning shape.
int tilesFromReady(const KindCounts& concealed, int setsNeeded);

} // namespace gameserver
