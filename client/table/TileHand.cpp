#include "TileHand.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int SUIT_FLOWER = 1;
constexpr int SUIT_HONOUR = 2;
constexpr int SUIT_WAN = 3;
constexpr int SUIT_TON = 4;
constexpr int SUIT_SUO = 5;
constexpr int HONOUR_RANKS = 7;

bool HasSize(const TileHand& hand) {
    return hand.count >= 0 && hand.count <= TILE_HAND_SIZE;
}

bool IsPlayableKind(TileKind kind) {
    return kind >= KIND_WIND_FIRST && kind <= KIND_LAST;
}

} // namespace

int GetTileSuit(TileKind kind) {
    if (kind >= KIND_FLOWER_FIRST && kind <= KIND_FLOWER_LAST)
        return SUIT_FLOWER;
    if (kind >= KIND_WIND_FIRST && kind < KIND_WAN_FIRST)
        return SUIT_HONOUR;
    if (kind >= KIND_WAN_FIRST && kind < KIND_TON_FIRST)
        return SUIT_WAN;
    if (kind >= KIND_TON_FIRST && kind < KIND_SUO_FIRST)
        return SUIT_TON;
    if (kind >= KIND_SUO_FIRST && kind <= KIND_LAST)
        return SUIT_SUO;
    return 0;
}

int GetTileRank(TileKind kind) {
    switch (GetTileSuit(kind)) {
    case SUIT_FLOWER:
        return kind;
    case SUIT_HONOUR:
        return kind - (KIND_WIND_FIRST - 1);
    case SUIT_WAN:
        return kind - (KIND_WAN_FIRST - 1);
    case SUIT_TON:
        return kind - (KIND_TON_FIRST - 1);
    case SUIT_SUO:
        return kind - (KIND_SUO_FIRST - 1);
    default:
        return 0;
    }
}

int HandAddTile(TileHand* hand, TileKind kind) {
    if (!HasSize(*hand) || hand->count == TILE_HAND_SIZE)
        return 0;
    hand->tiles[hand->count++] = kind;
    return 1;
}

int HandRemoveTile(TileHand* hand, TileKind kind) {
    if (!HasSize(*hand))
        return 0;
    for (int i = 0; i < hand->count; ++i) {
        if (hand->tiles[i] != kind)
            continue;
        for (int j = i + 1; j < hand->count; ++j)
            hand->tiles[j - 1] = hand->tiles[j];
        hand->tiles[--hand->count] = 0;
        SortHand(hand);
        return 1;
    }
    return 0;
}

// Insertion: the hands come nearly sorted (one tile added or removed), so this
// is one pass of comparisons and one run of moves.
void SortHand(TileHand* hand) {
    if (!HasSize(*hand) || hand->count < 2)
        return;
    for (int i = 1; i < hand->count; ++i) {
        TileKind kind = hand->tiles[i];
        int j = i;
        for (; j > 0 && hand->tiles[j - 1] > kind; --j)
            hand->tiles[j] = hand->tiles[j - 1];
        hand->tiles[j] = kind;
    }
}

// Greedy from the lowest rank: what triplets leave of a count (1 of a 4 or a 7,
// 2 of a 5) must start that many sequences, as three equal sequences are three
// triplets; the count of the rank itself is never lowered, and a leftover at rank
// 8 or 9 meets the two zero entries.
int TakeMelds(int* counts) {
    for (int r = 0; r < 9; ++r) {
        const int sequences = counts[r] % 3;
        if (sequences <= 0)
            continue;
        if (counts[r + 1] < sequences || counts[r + 2] < sequences)
            return 0;
        counts[r + 1] -= sequences;
        counts[r + 2] -= sequences;
    }
    std::fill(counts, counts + RANK_COUNT_SIZE, 0);
    return 1;
}

int TakePairAndMelds(int* counts) {
    int saved[RANK_COUNT_SIZE];
    std::copy(counts, counts + RANK_COUNT_SIZE, saved);
    for (int r = 0; r < 9; ++r) {
        if (counts[r] < 2)
            continue;
        counts[r] -= 2;
        if (TakeMelds(counts))
            return 1;
        std::copy(saved, saved + RANK_COUNT_SIZE, counts);
    }
    return 0;
}

int IsWinPattern(TileHand hand) {
    // Only sizes that can be sets and one pair; every tile must be taken below.
    if (!HasSize(hand) || hand.count % 3 != 2)
        return 0;
    const TileKind* tile = hand.tiles;
    const TileKind* const end = hand.tiles + hand.count;
    int counts[RANK_COUNT_SIZE] = {};
    while (tile < end && *tile >= KIND_WIND_FIRST && *tile < KIND_WAN_FIRST)
        ++counts[*tile++ - KIND_WIND_FIRST];
    bool pair = false;
    for (int r = 0; r < HONOUR_RANKS; ++r) {
        // An honour cannot start a sequence: its count is triplets and at most the
        // pair, so a single left over (of a 1, a 4 or a 7) never wins.
        if (counts[r] % 3 == 1)
            return 0;
        if (counts[r] % 3 == 2) {
            if (pair)
                return 0;
            pair = true;
        }
    }
    // The number suits in their sort order, WAN, TON, SUO: each a run of the hand.
    for (TileKind first = KIND_WAN_FIRST; first <= KIND_SUO_FIRST; first += 9) {
        std::fill(counts, counts + RANK_COUNT_SIZE, 0);
        const TileKind* const start = tile;
        while (tile < end && *tile >= first && *tile < first + 9)
            ++counts[*tile++ - first];
        auto total = tile - start;
        if (pair || total % 3 == 0) {
            if (!TakeMelds(counts))
                return 0;
        } else if (total % 3 == 2) {
            if (!TakePairAndMelds(counts))
                return 0;
            pair = true;
        } else {
            return 0;
        }
    }
    return tile == end ? 1 : 0;
}

int IsWinWithTile(TileHand hand, TileKind kind) {
    if (!HasSize(hand))
        return 0;
    if (std::count(hand.tiles, hand.tiles + hand.count, kind) >= 4)
        return 0;
    // A full hand has no room for the tile: testing it unchanged would lie.
    if (!HandAddTile(&hand, kind))
        return 0;
    SortHand(&hand);
    return IsWinPattern(hand);
}

int TestWinPattern(TileHand hand) {
    if (!HasSize(hand) || !std::all_of(hand.tiles, hand.tiles + hand.count, IsPlayableKind))
        return 0;
    return IsWinPattern(hand);
}

int TestWinWithTile(TileHand hand, TileKind kind) {
    if (!IsPlayableKind(kind) || !HasSize(hand) ||
        !std::all_of(hand.tiles, hand.tiles + hand.count, IsPlayableKind))
        return 0;
    return IsWinWithTile(hand, kind);
}

namespace {

// A number suit's counts (each 0..4) as one base-5 number, rank 1 the lowest digit.
constexpr int SUIT_KEYS = 1953125; // 5^9
constexpr int RANK_WEIGHT[9] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625};

// For every suit key: whether the counts split wholly into sets, and whether into
// sets and one pair. Built by adding sets to the empty suit, so it answers from
// the rules, not from the greedy split.
class SuitShapes {
public:
    SuitShapes() : m_sets(SUIT_KEYS / 64 + 1), m_pair(SUIT_KEYS / 64 + 1) {
        int counts[9] = {};
        AddSets(counts, 0, 0);
    }

    bool Sets(int key) const { return Test(m_sets, key); }
    bool SetsAndPair(int key) const { return Test(m_pair, key); }

private:
    static bool Test(const std::vector<unsigned long long>& bits, int key) {
        return (bits[static_cast<size_t>(key) >> 6] >> (key & 63)) & 1;
    }
    static void Mark(std::vector<unsigned long long>& bits, int key) {
        bits[static_cast<size_t>(key) >> 6] |= 1ULL << (key & 63);
    }
    static int Key(const int* counts) {
        int key = 0;
        for (int r = 0; r < 9; ++r)
            key += counts[r] * RANK_WEIGHT[r];
        return key;
    }

    // Sets are added in a fixed order (set index never falling) so each multiset
    // of sets is reached once; 17 tiles hold at most five sets and a pair.
    void AddSets(int* counts, int first, int sets) {
        Mark(m_sets, Key(counts));
        for (int r = 0; r < 9; ++r) {
            if (counts[r] > 2)
                continue;
            counts[r] += 2;
            Mark(m_pair, Key(counts));
            counts[r] -= 2;
        }
        if (sets == 5)
            return;
        // Sets 0..8 are triplets of rank s, 9..15 sequences starting at rank s - 9.
        for (int s = first; s < 16; ++s) {
            if (s < 9) {
                if (counts[s] > 1)
                    continue;
                counts[s] += 3;
                AddSets(counts, s, sets + 1);
                counts[s] -= 3;
            } else {
                int r = s - 9;
                if (counts[r] > 3 || counts[r + 1] > 3 || counts[r + 2] > 3)
                    continue;
                ++counts[r], ++counts[r + 1], ++counts[r + 2];
                AddSets(counts, s, sets + 1);
                --counts[r], --counts[r + 1], --counts[r + 2];
            }
        }
    }

    std::vector<unsigned long long> m_sets;
    std::vector<unsigned long long> m_pair;
};

const SuitShapes& Shapes() {
    static const SuitShapes shapes;
    return shapes;
}

// What one suit of the hand is on its own: 0 no shape, 1 sets, 2 sets and a pair.
enum SuitShape { SHAPE_NONE, SHAPE_SETS, SHAPE_PAIR };

// Slow path for hands the tables cannot hold (a kind five times): kind by kind.
unsigned long long WaitsKindByKind(const TileHand& hand) {
    unsigned long long waits = 0;
    for (TileKind kind = KIND_WIND_FIRST; kind <= KIND_LAST; ++kind)
        if (IsWinWithTile(hand, kind))
            waits |= 1ULL << kind;
    return waits;
}

} // namespace

unsigned long long HandWaits(TileHand hand) {
    // The guards of TestWinWithTile: a size that leaves room, playable kinds only,
    // and only 3n+1 tiles can become sets and one pair.
    if (!HasSize(hand) || hand.count == TILE_HAND_SIZE || hand.count % 3 != 1 ||
        !std::all_of(hand.tiles, hand.tiles + hand.count, IsPlayableKind))
        return 0;
    int counts[KIND_LAST + 1] = {};
    for (int i = 0; i < hand.count; ++i)
        if (++counts[hand.tiles[i]] > 4)
            return WaitsKindByKind(hand);

    // Suit 0 the honours (triplets and a pair only), 1..3 the number suits.
    const SuitShapes& shapes = Shapes();
    constexpr TileKind FIRST[4] = {KIND_WIND_FIRST, KIND_WAN_FIRST, KIND_TON_FIRST, KIND_SUO_FIRST};
    int key[4] = {};
    int total[4] = {};
    SuitShape shape[4] = {};
    int pairs = 0, broken = 0, brokenSuit = -1;
    int ones = 0, twos = 0, fours = 0;
    for (int r = 0; r < HONOUR_RANKS; ++r) {
        int c = counts[KIND_WIND_FIRST + r];
        total[0] += c;
        ones += c == 1, twos += c == 2, fours += c == 4;
    }
    // An honour is a triplet or the pair; a single or a fourth copy is left over.
    if (ones == 0 && fours == 0 && twos <= 1)
        shape[0] = twos ? SHAPE_PAIR : SHAPE_SETS;
    for (int s = 1; s < 4; ++s) {
        for (int r = 0; r < 9; ++r) {
            int c = counts[FIRST[s] + r];
            key[s] += c * RANK_WEIGHT[r];
            total[s] += c;
        }
        if (total[s] % 3 == 0)
            shape[s] = shapes.Sets(key[s]) ? SHAPE_SETS : SHAPE_NONE;
        else if (total[s] % 3 == 2)
            shape[s] = shapes.SetsAndPair(key[s]) ? SHAPE_PAIR : SHAPE_NONE;
        else
            shape[s] = SHAPE_NONE;
    }
    for (int s = 0; s < 4; ++s) {
        if (shape[s] == SHAPE_NONE) {
            ++broken;
            brokenSuit = s;
        }
        pairs += shape[s] == SHAPE_PAIR;
    }
    // The added tile mends one suit: every other suit must already be a shape.
    if (broken > 1)
        return 0;

    unsigned long long waits = 0;
    for (int s = 0; s < 4; ++s) {
        if (broken == 1 && s != brokenSuit)
            continue;
        // The pairs of the suits left alone, and what this suit must become.
        int otherPairs = pairs - (shape[s] == SHAPE_PAIR);
        int after = (total[s] + 1) % 3;
        bool wantPair = after == 2;
        if (after == 1 || otherPairs + (wantPair ? 1 : 0) != 1)
            continue;
        if (s == 0) {
            // Honours: a single becomes a pair or a pair a triplet; nothing else mends them.
            const int want = wantPair ? 1 : 0;
            for (int r = 0; r < HONOUR_RANKS; ++r) {
                int c = counts[KIND_WIND_FIRST + r];
                bool mended = fours == 0 && ((c == 1 && ones == 1 && twos + 1 == want) ||
                                             (c == 2 && ones == 0 && twos - 1 == want));
                if (mended)
                    waits |= 1ULL << (KIND_WIND_FIRST + r);
            }
            continue;
        }
        for (int r = 0; r < 9; ++r) {
            if (counts[FIRST[s] + r] == 4)
                continue;
            int k = key[s] + RANK_WEIGHT[r];
            if (wantPair ? shapes.SetsAndPair(k) : shapes.Sets(k))
                waits |= 1ULL << (FIRST[s] + r);
        }
    }
    return waits;
}
