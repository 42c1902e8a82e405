#pragma once
// The choices of a computer player, made from the shape of its hand alone: which
// tile to let go, whether a claim or a kong brings the hand nearer to ready, and
// whether a discard leaves it ready. It always takes a win and always shows its
// flowers; those need no choice.
#include <array>

#include "HandRules.h"

namespace gameserver {

class ComputerPlayer {
public:
    // concealed: the standing hand (3n + 2 tiles); setsNeeded: the sets it still
    // lacks besides its melds; seen: tiles in sight (discards, melds, its own hand).
    // Returns the kind to discard.
    static int chooseDiscard(const KindCounts& concealed, int setsNeeded, const KindCounts& seen);

    // A triplet, or a sequence with the two hand kinds, claimed on the discard:
    // only when the hand is then nearer to ready than without it.
    static bool wantsTriplet(const KindCounts& concealed, int setsNeeded, int discardKind);
    static bool wantsSequence(const KindCounts& concealed, int setsNeeded, std::array<int, 2> handKinds);
    // A kong (from a discard, concealed or added): when the hand is no farther from ready.
    static bool wantsKong(const KindCounts& concealed, int setsNeeded, int kind, bool fromDiscard);

    // Ready hands: the hand (3n + 1 tiles, after the discard) waits on a tile not all in sight.
    static bool declaresReady(const KindCounts& concealed, const KindCounts& seen);

private:
    static int bestAfterDiscard(const KindCounts& concealed, int setsNeeded);
};

} // namespace gameserver
