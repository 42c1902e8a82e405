#pragma once
// The table's rules outside the shape of a hand: which claims a seat may make on
// a discard, which claim is served first, when the wall is down to the tiles kept
// back, and how the deal and the round wind move on after a hand.
#include <array>
#include <vector>

#include "HandRules.h"

namespace gameserver {

// Tiles at the end of the wall that are never drawn: the hand is drawn when only
// these are left.
inline constexpr int kTilesKeptBack = 16;
bool wallCanGive(int tilesLeft);

enum class ClaimKind { None, Sequence, Triplet, Kong, Win };

// What a seat may do with a discard. `fromLeft`: the discarder sits on the
// seat's left (plays just before it); only that seat may make a sequence.
struct ClaimOptions {
    bool win = false;
    bool kong = false;
    bool triplet = false;
    // The kinds of the two hand tiles of each possible sequence, lowest first.
    std::vector<std::array<int, 2>> sequences;
    bool any() const { return win || kong || triplet || !sequences.empty(); }
};
ClaimOptions claimOptions(const KindCounts& concealed, int discardKind, bool fromLeft, bool ready,
                          bool wallLeft);

// The claim served among the seats' answers (index = seat; None = pass): a win
// before a kong or triplet before a sequence; among equals the first seat after
// the discarder. Returns the seat, or -1 when everyone passed.
int servedClaim(const std::array<ClaimKind, 4>& answers, int discarder);

// The deal after a hand: the banker keeps it on a win of his own or a drawn hand,
// else it passes to the next seat with the count back to 0; when it comes back to
// the cycle's first banker the round wind moves on.
struct DealState {
    int banker = 0;
    int bankerCount = 0;
    int roundWind = 0;
    bool operator==(const DealState&) const = default;
};
// winner: -1 for a drawn hand.
DealState nextDeal(const DealState& now, int winner, int firstBanker);

} // namespace gameserver
