/*
 * Turns tile codes into kinds and judges hands by how many tiles of each kind they hold. The win
 * checks take the lowest kind held, try each set or pair it can open, and put the tiles back
 * before the next try. waitingKinds builds on them by adding one tile at a time. tilesFromReady
 * works differently: it searches the honours and each suit alone, keeps those tables in a cache,
 * and combines them into one distance. The hands passed in are not changed, as the searches work
 * on copies.
 */
#include "HandRules.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace gameserver {

int tileKind(int code) {
    // Four codes in a row share a number kind, and the division drops the difference: 4 to 7 give
    // kind 16, 36 to 39 give 24. The next two ranges continue without a gap, 68 giving 25 and 132
    // giving 34.
    if (code >= 4 && code <= 39)
        return 15 + code / 4;
    if (code >= 68 && code <= 103)
        return 24 + (code - 64) / 4;
    if (code >= 132 && code <= 167)
        return 33 + (code - 128) / 4;
    if (code >= 256 && code <= 271)
        return kFirstWind + (code - 256) / 4;
    if (code >= 320 && code <= 331)
        return kFirstDragon + (code - 320) / 4;
    // Only multiples of 4 exist here, one code for each kind: 512 gives 1 and 524 gives 4, while
    // 513 falls through to 0.
    if (code >= 512 && code <= 524 && code % 4 == 0)
        return 1 + (code - 512) / 4;
    if (code >= 576 && code <= 588 && code % 4 == 0)
        return 5 + (code - 576) / 4;
    return 0;
}

bool isFlowerKind(int kind) {
    return kind >= 1 && kind < kFirstWind;
}
bool isHonourKind(int kind) {
    return kind >= kFirstWind && kind < kFirstNumber;
}
bool isNumberKind(int kind) {
    return kind >= kFirstNumber && kind < kKindCount;
}
int numberSuit(int kind) {
    return isNumberKind(kind) ? (kind - kFirstNumber) / 9 : -1;
}
int numberRank(int kind) {
    return isNumberKind(kind) ? (kind - kFirstNumber) % 9 + 1 : 0;
}
bool isTerminalOrHonour(int kind) {
    // numberRank gives 0 for a kind that is not a number, so no separate check is needed.
    return isHonourKind(kind) || numberRank(kind) == 1 || numberRank(kind) == 9;
}

KindCounts countKinds(const std::vector<int>& codes) {
    KindCounts counts{};
    // Codes without a kind are skipped, so they are missing from totalTiles too.
    for (int code : codes)
        if (int k = tileKind(code))
            ++counts[k];
    return counts;
}

int totalTiles(const KindCounts& counts) {
    int n = 0;
    for (int c : counts)
        n += c;
    return n;
}

namespace {

// A sequence can start at the kind: a number of rank 1..7 with both followers held.
bool sequenceAt(const KindCounts& c, int k) {
    // The rank limit keeps both followers in the same suit and inside the array. Whether k itself
    // is held is not tested; callers pass a kind that firstHeld found.
    return isNumberKind(k) && numberRank(k) <= 7 && c[k + 1] > 0 && c[k + 2] > 0;
}

int firstHeld(const KindCounts& c, int from) {
    // Gives kKindCount when nothing is left, which the searches take as the end of the hand.
    while (from < kKindCount && c[from] == 0)
        ++from;
    return from;
}

// Kinds below k are used up, so each tile of k must go into a set or the pair now, or the branch
// dies. One split can be added more than once: 1 1 1 2 3 of a suit reaches the pair of 1 and the
// sequence 1 2 3 in either order.
void collectSplits(KindCounts& c, int from, HandSplit& current, std::vector<HandSplit>& out) {
    int k = firstHeld(c, from);
    if (k >= kKindCount) {
        if (current.pair)
            out.push_back(current);
        return;
    }
    if (c[k] >= 3) {
        c[k] -= 3;
        current.sets.push_back({false, k});
        collectSplits(c, k, current, out);
        current.sets.pop_back();
        c[k] += 3;
    }
    if (sequenceAt(c, k)) {
        --c[k], --c[k + 1], --c[k + 2];
        current.sets.push_back({true, k});
        collectSplits(c, k, current, out);
        current.sets.pop_back();
        ++c[k], ++c[k + 1], ++c[k + 2];
    }
    if (!current.pair && c[k] >= 2) {
        c[k] -= 2;
        current.pair = k;
        collectSplits(c, k, current, out);
        current.pair = 0;
        c[k] += 2;
    }
}

// The same search as collectSplits, but it stops at the first split and keeps no record. The
// counts are put back on success too, so the caller's hand is unchanged on return.
bool winsFrom(KindCounts& c, int from, bool pairTaken) {
    int k = firstHeld(c, from);
    if (k >= kKindCount)
        return pairTaken;
    bool found = false;
    if (c[k] >= 3) {
        c[k] -= 3;
        found = winsFrom(c, k, pairTaken);
        c[k] += 3;
    }
    if (!found && sequenceAt(c, k)) {
        --c[k], --c[k + 1], --c[k + 2];
        found = winsFrom(c, k, pairTaken);
        ++c[k], ++c[k + 1], ++c[k + 2];
    }
    if (!found && !pairTaken && c[k] >= 2) {
        c[k] -= 2;
        found = winsFrom(c, k, true);
        c[k] += 2;
    }
    return found;
}

// For one suit (or the honours): the most partial sets (two tiles a set is one
// short of) for each number of sets, without and with the pair taken in it.
struct GroupTable {
    std::array<std::array<int, 7>, 2> partials; // [pair][sets], -1: not reachable
};

// Tries every use of the lowest tile held and keeps the best count of partial sets for each
// result. For 2 3 4 5 5 the table has 0 partials with one set and the pair, and 1 partial with one
// set and no pair, where 5 5 counts as the partial.
void searchGroup(std::array<int, 9>& c, int from, bool runs, int sets, int partials, int pair,
                 GroupTable& t) {
    while (from < 9 && c[from] == 0)
        ++from;
    if (from >= 9) {
        int& best = t.partials[pair][std::min(sets, 6)];
        best = std::max(best, partials);
        return;
    }
    int r = from;
    if (c[r] >= 3) {
        c[r] -= 3;
        searchGroup(c, r, runs, sets + 1, partials, pair, t);
        c[r] += 3;
    }
    if (runs && r <= 6 && c[r + 1] && c[r + 2]) {
        --c[r], --c[r + 1], --c[r + 2];
        searchGroup(c, r, runs, sets + 1, partials, pair, t);
        ++c[r], ++c[r + 1], ++c[r + 2];
    }
    if (c[r] >= 2) {
        c[r] -= 2;
        // Two equal tiles can serve as the hand's one pair or as the start of a triplet, so both
        // are tried.
        if (!pair)
            searchGroup(c, r, runs, sets, partials, 1, t);
        searchGroup(c, r, runs, sets, partials + 1, pair, t);
        c[r] += 2;
    }
    if (runs && r <= 7 && c[r + 1]) {
        --c[r], --c[r + 1];
        searchGroup(c, r, runs, sets, partials + 1, pair, t);
        ++c[r], ++c[r + 1];
    }
    if (runs && r <= 6 && c[r + 2]) {
        --c[r], --c[r + 2];
        searchGroup(c, r, runs, sets, partials + 1, pair, t);
        ++c[r], ++c[r + 2];
    }
    // Leaves one tile unused. Unlike the win checks, this search has to accept tiles that fit
    // nowhere.
    --c[r];
    searchGroup(c, r, runs, sets, partials, pair, t);
    ++c[r];
}

// Tables are kept by the group's counts (base 5), honours apart from the suits.
const GroupTable& groupTable(const std::array<int, 9>& counts, bool runs) {
    // Two maps, because equal counts give different tables when runs are not allowed. Entries are
    // not erased, and references into an unordered_map outlast a rehash, so the returned reference
    // stays valid. No lock guards the maps, so calls must not overlap on two threads.
    static std::unordered_map<uint32_t, GroupTable> cache[2];
    uint32_t key = 0;
    for (int v : counts)
        key = key * 5 + static_cast<uint32_t>(std::min(v, 4));
    auto& map = cache[runs ? 1 : 0];
    auto it = map.find(key);
    if (it != map.end())
        return it->second;
    GroupTable t;
    for (auto& row : t.partials)
        row.fill(-1);
    std::array<int, 9> c = counts;
    searchGroup(c, 0, runs, 0, 0, 0, t);
    return map.emplace(key, t).first->second;
}

} // namespace

std::vector<HandSplit> winningSplits(const KindCounts& concealed) {
    std::vector<HandSplit> out;
    // Sets of three and one pair always leave remainder 2: 17 tiles are five sets and the pair, 14
    // are four and the pair.
    if (totalTiles(concealed) % 3 != 2)
        return out;
    // A flower cannot be part of a set or a pair, so a hand still holding one has no split.
    for (int k = 1; k < kFirstWind; ++k)
        if (concealed[k])
            return out;
    KindCounts c = concealed;
    HandSplit current;
    collectSplits(c, 1, current, out);
    return out;
}

bool isWinningShape(const KindCounts& concealed) {
    if (totalTiles(concealed) % 3 != 2)
        return false;
    for (int k = 1; k < kFirstWind; ++k)
        if (concealed[k])
            return false;
    KindCounts c = concealed;
    return winsFrom(c, kFirstWind, false);
}

std::vector<int> waitingKinds(const KindCounts& concealed) {
    std::vector<int> kinds;
    // One tile short of a win means remainder 1; other sizes have no waits.
    if (totalTiles(concealed) % 3 != 1)
        return kinds;
    KindCounts c = concealed;
    for (int k = kFirstWind; k < kKindCount; ++k) {
        // With four copies in the hand there is no fifth to wait for.
        if (c[k] >= 4)
            continue;
        ++c[k];
        if (isWinningShape(c))
            kinds.push_back(k);
        --c[k];
    }
    return kinds;
}

int tilesFromReady(const KindCounts& concealed, int setsNeeded) {
    // Combine the groups: the most partial sets for each total of sets and pair.
    constexpr int kMaxSets = 6;
    std::array<std::array<int, kMaxSets + 1>, 2> total;
    for (auto& row : total)
        row.fill(-1);
    total[0][0] = 0;
    // Group 0 is the seven honours, whose last two places stay 0; groups 1 to 3 are the suits. No
    // set crosses a group, so each can be searched alone.
    for (int g = 0; g < 4; ++g) {
        std::array<int, 9> c{};
        if (g == 0)
            for (int i = 0; i < 7; ++i)
                c[i] = concealed[kFirstWind + i];
        else
            for (int i = 0; i < 9; ++i)
                c[i] = concealed[kFirstNumber + (g - 1) * 9 + i];
        const GroupTable& t = groupTable(c, g != 0);
        std::array<std::array<int, kMaxSets + 1>, 2> next;
        for (auto& row : next)
            row.fill(-1);
        for (int p = 0; p < 2; ++p)
            for (int s = 0; s <= kMaxSets; ++s) {
                if (total[p][s] < 0)
                    continue;
                // The bound on gp allows one pair in the whole hand, whichever group it comes
                // from.
                for (int gp = 0; gp + p < 2; ++gp)
                    for (int gs = 0; gs <= kMaxSets; ++gs) {
                        if (t.partials[gp][gs] < 0)
                            continue;
                        int& cell = next[p + gp][std::min(s + gs, kMaxSets)];
                        cell = std::max(cell, total[p][s] + t.partials[gp][gs]);
                    }
            }
        total = next;
    }
    int best = 2 * setsNeeded;
    for (int p = 0; p < 2; ++p)
        for (int s = 0; s <= kMaxSets; ++s) {
            if (total[p][s] < 0)
                continue;
            // Sets and partials beyond those needed do not bring the hand nearer: with one set
            // needed, three partials count as one.
            int sets = std::min(s, setsNeeded);
            int partials = std::min(total[p][s], setsNeeded - sets);
            // A missing set costs 2, a partial saves 1 and the pair saves 1. With one set needed,
            // 2 3 5 5 gives 2 - 0 - 1 - 1 = 0, which is ready, and the complete 2 3 4 5 5 gives 2
            // - 2 - 0 - 1 = -1.
            best = std::min(best, 2 * setsNeeded - 2 * sets - partials - p);
        }
    return best;
}

} // namespace gameserver
