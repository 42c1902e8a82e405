#include "TileHand.h"

#include <algorithm>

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

// Greedy from the lowest rank: a 1 or a 4 must start one sequence, a 2 two of
// them, a 3 is a triplet; the count of the rank itself is never lowered, and a
// leftover at rank 8 or 9 meets the two zero entries.
int TakeMelds(int* counts) {
    for (int r = 0; r < 9; ++r) {
        int c = counts[r];
        if (c == 1 || c == 4) {
            if (counts[r + 1] < 1 || counts[r + 2] < 1)
                return 0;
            counts[r + 1] -= 1;
            counts[r + 2] -= 1;
        } else if (c == 2) {
            if (counts[r + 1] < 2 || counts[r + 2] < 2)
                return 0;
            counts[r + 1] -= 2;
            counts[r + 2] -= 2;
        }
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
        // An honour cannot start a sequence: a single or a fourth copy is left over.
        if (counts[r] == 1 || counts[r] == 4)
            return 0;
        if (counts[r] == 2) {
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
