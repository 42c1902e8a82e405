#pragma once
// The hand-shape analysis: does a multiset of tile kinds split into sets
// (sequences of one number suit, triplets, a fourth copy riding on a triplet) and
// exactly one pair? For every hand size the game leaves: 17, 14, 11, 8, 5 and 2.
// Free functions on small arrays passed by value: no state, no allocation (but
// for the tables HandWaits builds once).
#include "TileCode.h"

inline constexpr int TILE_HAND_SIZE = 17;
// Counts of ranks 1..9 at index rank - 1, then two entries that stay 0 so the
// sequence test may look two ranks past rank 9.
inline constexpr int RANK_COUNT_SIZE = 11;

struct TileHand {
    int count;
    TileKind tiles[TILE_HAND_SIZE];
};

// 1 flowers, 2 winds and dragons, 3 WAN, 4 TON, 5 SUO, 0 no kind.
int GetTileSuit(TileKind kind);
// The kind itself for flowers, winds 1..4 and dragons 5..7, 1..9 in a number suit, 0 else.
int GetTileRank(TileKind kind);
// 0 when the hand already holds 17 (nothing added).
int HandAddTile(TileHand* hand, TileKind kind);
// Removes the first equal entry and sorts; 0 (hand unchanged) when absent.
int HandRemoveTile(TileHand* hand, TileKind kind);
void SortHand(TileHand* hand);
// 1 when the counts split wholly into sequences and triplets (the counts are
// then all 0).
int TakeMelds(int* counts);
// 1 when some rank gives the pair and the rest splits into sets; the counts are
// restored on failure.
int TakePairAndMelds(int* counts);
// The shape test of a sorted hand free of flowers.
int IsWinPattern(TileHand hand);
// The shape test of the hand with one more tile of the kind.
int IsWinWithTile(TileHand hand, TileKind kind);

// The table client's entry points: any kind that is no wind, dragon or number
// tile (flowers, 0, -1 for no tile) answers 0 before the shape test runs.
int TestWinPattern(TileHand hand);
int TestWinWithTile(TileHand hand, TileKind kind);

// Every kind whose addition makes the hand win, as bit `kind` of the answer (bits
// 9..42): the same answer as TestWinWithTile for each of the 34 kinds, from one
// pass over the hand. Each suit is looked up as a whole in tables built once
// (under 0.5 MB), so a hand that is not ready costs a few look-ups.
unsigned long long HandWaits(TileHand hand);
