/*
 * Answers rule questions from the passed values alone, keeping no state between calls.
 * claimOptions works out what one seat may do with a discard, servedClaim picks one seat from all
 * four answers, and nextDeal turns the hand's result into the next deal. servedClaim does not
 * compare answers with the options, so that must happen before it is called.
 */
#include "TableRules.h"

namespace gameserver {

bool wallCanGive(int tilesLeft) {
    return tilesLeft > kTilesKeptBack;
}

ClaimOptions claimOptions(const KindCounts& concealed, int discardKind, bool fromLeft, bool ready,
                          bool wallLeft) {
    ClaimOptions o;
    // Must stay ahead of the increment below, which uses the kind as an index.
    if (discardKind <= 0 || discardKind >= kKindCount || isFlowerKind(discardKind))
        return o;
    KindCounts with = concealed;
    ++with[discardKind];
    o.win = isWinningShape(with);
    // A ready hand only waits; after the last tile only a win may be claimed.
    if (ready || !wallLeft)
        return o;
    // Counted without the discard: holding three offers both the triplet and the kong.
    int held = concealed[discardKind];
    o.triplet = held >= 2;
    o.kong = held >= 3;
    if (fromLeft && isNumberKind(discardKind)) {
        int rank = numberRank(discardKind);
        auto has = [&](int kind) { return concealed[kind] > 0; };
        // The rank limits keep neighbours inside the suit: a discarded 8 tries only 7 with 9 and 6
        // with 7.
        if (rank <= 7 && has(discardKind + 1) && has(discardKind + 2))
            o.sequences.push_back({discardKind + 1, discardKind + 2});
        if (rank >= 2 && rank <= 8 && has(discardKind - 1) && has(discardKind + 1))
            o.sequences.push_back({discardKind - 1, discardKind + 1});
        if (rank >= 3 && has(discardKind - 2) && has(discardKind - 1))
            o.sequences.push_back({discardKind - 2, discardKind - 1});
    }
    return o;
}

int servedClaim(const std::array<ClaimKind, 4>& answers, int discarder) {
    auto rankOf = [](ClaimKind k) {
        switch (k) {
        case ClaimKind::Win:
            return 3;
        case ClaimKind::Kong:
        case ClaimKind::Triplet:
            return 2;
        case ClaimKind::Sequence:
            return 1;
        case ClaimKind::None:
            break;
        }
        return 0;
    };
    int best = -1, bestRank = 0;
    for (int step = 1; step <= 3; ++step) {
        int seat = (discarder + step) % 4;
        // Strictly greater, so an equal claim further round the table cannot replace an earlier
        // one. With discarder 2 the order is 3, 0, 1: triplet at 0 and win at 1 serves seat 1.
        if (rankOf(answers[seat]) > bestRank) {
            best = seat;
            bestRank = rankOf(answers[seat]);
        }
    }
    return best;
}

DealState nextDeal(const DealState& now, int winner, int firstBanker) {
    DealState next = now;
    if (winner < 0 || winner == now.banker) {
        ++next.bankerCount;
        return next;
    }
    next.banker = (now.banker + 1) % 4;
    next.bankerCount = 0;
    // With first banker 2, seat 1 losing the deal brings it back to 2 and raises the wind.
    if (next.banker == firstBanker)
        next.roundWind = now.roundWind + 1;
    return next;
}

} // namespace gameserver
