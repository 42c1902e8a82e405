/*
 * Makes a computer player's choices from tile counts by kind. Each choice about a discard or meld
 * tries the change on a copy of the counts and compares the distance that tilesFromReady gives
 * before and after. setsNeeded is the number of sets the concealed tiles must still supply, so a
 * newly taken meld lowers it by one. The seen counts bring in what can still be drawn.
 */
#include "ComputerPlayer.h"

#include <algorithm>
#include <climits>

namespace gameserver {

namespace {

// Tiles of a kind still out of sight.
int unseen(const KindCounts& seen, int kind) {
    // Four tiles exist of a kind. A seen count above four gives 0, so it cannot lower a sum of
    // ways.
    int n = 4 - seen[kind];
    return n > 0 ? n : 0;
}

// An isolated honour or end tile is the easiest to let go.
int looseness(const KindCounts& c, int kind) {
    if (isHonourKind(kind))
        return c[kind] == 1 ? 3 : 0;
    // The rank limits below keep the neighbour lookups inside the suit: at rank 9, kind + 1 is no
    // longer a neighbour.
    int rank = numberRank(kind);
    bool near = (rank > 1 && c[kind - 1]) || (rank < 9 && c[kind + 1]) || (rank > 2 && c[kind - 2]) ||
                (rank < 8 && c[kind + 2]);
    if (near || c[kind] > 1)
        return 0;
    return rank == 1 || rank == 9 ? 2 : 1;
}

} // namespace

// Expects a hand that must still discard. Without any tile the result stays INT_MAX.
int ComputerPlayer::bestAfterDiscard(const KindCounts& concealed, int setsNeeded) {
    KindCounts c = concealed;
    int best = INT_MAX;
    for (int k = kFirstWind; k < kKindCount; ++k) {
        if (!c[k])
            continue;
        --c[k];
        best = std::min(best, tilesFromReady(c, setsNeeded));
        ++c[k];
    }
    return best;
}

int ComputerPlayer::chooseDiscard(const KindCounts& concealed, int setsNeeded, const KindCounts& seen) {
    KindCounts c = concealed;
    int bestKind = 0, bestSteps = INT_MAX, bestWays = -1, bestLoose = -1;
    for (int k = kFirstWind; k < kKindCount; ++k) {
        if (!c[k])
            continue;
        --c[k];
        int steps = tilesFromReady(c, setsNeeded);
        // A discard that leaves the hand further away is dropped before the costly search over
        // draws.
        if (steps <= bestSteps) {
            // Among equal steps: the most tiles that take the hand a step on.
            int ways = 0;
            for (int j = kFirstWind; j < kKindCount; ++j) {
                // A fifth tile of a kind cannot be drawn, nor one that is no longer out of sight.
                if (c[j] >= 4 || !unseen(seen, j))
                    continue;
                ++c[j];
                if (tilesFromReady(c, setsNeeded) < steps)
                    ways += unseen(seen, j);
                --c[j];
            }
            // The tile goes back before looseness is asked, because its count must include the
            // tile being judged.
            ++c[k];
            int loose = looseness(c, k);
            // Fewer steps win, then more ways, then the looser tile. A full tie keeps the lower
            // kind, which was tried first.
            if (steps < bestSteps || ways > bestWays || (ways == bestWays && loose > bestLoose)) {
                bestKind = k;
                bestSteps = steps;
                bestWays = ways;
                bestLoose = loose;
            }
            continue;
        }
        ++c[k];
    }
    return bestKind;
}

bool ComputerPlayer::wantsTriplet(const KindCounts& concealed, int setsNeeded, int discardKind) {
    if (concealed[discardKind] < 2 || setsNeeded < 1)
        return false;
    KindCounts after = concealed;
    after[discardKind] -= 2;
    // The claim must bring the hand strictly closer, even after the best discard that follows it.
    return bestAfterDiscard(after, setsNeeded - 1) < tilesFromReady(concealed, setsNeeded);
}

bool ComputerPlayer::wantsSequence(const KindCounts& concealed, int setsNeeded,
                                   std::array<int, 2> handKinds) {
    if (setsNeeded < 1 || !concealed[handKinds[0]] || !concealed[handKinds[1]])
        return false;
    KindCounts after = concealed;
    --after[handKinds[0]];
    --after[handKinds[1]];
    return bestAfterDiscard(after, setsNeeded - 1) < tilesFromReady(concealed, setsNeeded);
}

bool ComputerPlayer::wantsKong(const KindCounts& concealed, int setsNeeded, int kind, bool fromDiscard) {
    if (fromDiscard) {
        // The standing hand has 3n + 1 tiles; three go into the kong.
        if (concealed[kind] < 3 || setsNeeded < 1)
            return false;
        KindCounts after = concealed;
        after[kind] -= 3;
        // For a kong it is enough that the hand gets no further away.
        return tilesFromReady(after, setsNeeded - 1) <= tilesFromReady(concealed, setsNeeded);
    }
    // After a draw (3n + 2 tiles): four of the kind held, or one that adds to a triplet meld.
    KindCounts after = concealed;
    if (concealed[kind] >= 4 && setsNeeded >= 1) {
        after[kind] -= 4;
        return tilesFromReady(after, setsNeeded - 1) <= bestAfterDiscard(concealed, setsNeeded);
    }
    if (concealed[kind] < 1)
        return false;
    // The triplet is already a meld, so setsNeeded stays as it is.
    after[kind] -= 1;
    return tilesFromReady(after, setsNeeded) <= bestAfterDiscard(concealed, setsNeeded);
}

// Declares only while at least one tile of a waited kind is still out of sight.
bool ComputerPlayer::declaresReady(const KindCounts& concealed, const KindCounts& seen) {
    for (int kind : waitingKinds(concealed))
        if (unseen(seen, kind) > 0)
            return true;
    return false;
}

} // namespace gameserver
