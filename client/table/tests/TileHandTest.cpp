/*
 * Checks the tile-hand routines in three ways: against hand-written tables, against a backtracking
 * reference win test, and against one another. Tiles are plain kind numbers; tests build a hand
 * from a vector of them, sort it where the routine under test expects order, and compare the
 * answer with the reference run on the same vector. Random hands come from fixed seeds, while
 * honours-only and one-suit hands are enumerated in full, including counts above four that the
 * random makers do not aim for. Bulk tests also count wins or waits and demand a minimum, so that
 * a generator yielding nothing but losing hands cannot pass unnoticed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "BruteForceHand.h"
#include "TileHand.h"

namespace {

using hand_check::BruteForceWin;
using hand_check::HandMaker;
using hand_check::HandStyle;

// These numbers sit directly below the first number suit: LUCK is 14, the unnamed honour 15
// follows, and Wan(1) is 16. Kinds 1 to 8 are the flowers, which no win may contain.
constexpr int EAST = 9, SOUTH = 10, WEST = 11, NORTH = 12, HIT = 13, LUCK = 14;
// The rank must be 1 to 9, and nothing checks it. Wan(9) is 24 and Ton(1) is 25, so a rank of 10
// would silently name a tile of the next suit.
constexpr int Wan(int r) {
    return 15 + r;
}
constexpr int Ton(int r) {
    return 24 + r;
}
constexpr int Suo(int r) {
    return 33 + r;
}

// The tiles keep the order given, so a caller that needs a sorted hand must list them sorted or
// call SortHand. Slots past count start as 0. The copy has no bounds check: kinds must not hold
// more entries than hand.tiles.
TileHand MakeHand(const std::vector<int>& kinds) {
    TileHand hand{};
    hand.count = static_cast<int>(kinds.size());
    std::copy(kinds.begin(), kinds.end(), hand.tiles);
    return hand;
}

// Turns a hand into its kind numbers for failure messages, so a failing random hand can be copied
// straight into a table row.
std::string Describe(const std::vector<int>& kinds) {
    std::string text;
    for (int k : kinds)
        text += std::to_string(k) + " ";
    return text;
}

TEST(TileHand, SuitsAndRanks) {
    struct Row {
        // The rows take both ends of the suits, as that is where an off-by-one shows: 24 is still
        // suit 3 rank 9 and 25 is already suit 4 rank 1. Numbers outside 1 to 42 must give suit 0
        // and rank 0, including -1 and the far-off 1024.
        int kind, suit, rank;
    } const rows[] = {
        {-1, 0, 0}, {0, 0, 0},  {1, 1, 1},  {8, 1, 8},  {9, 2, 1},  {12, 2, 4}, {13, 2, 5}, {15, 2, 7},
        {16, 3, 1}, {24, 3, 9}, {25, 4, 1}, {33, 4, 9}, {34, 5, 1}, {42, 5, 9}, {43, 0, 0}, {1024, 0, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(GetTileSuit(row.kind), row.suit) << row.kind;
        EXPECT_EQ(GetTileRank(row.kind), row.rank) << row.kind;
    }
}

TEST(TileHand, AddingRemovingAndSorting) {
    // Deliberately out of order, {20, 9, 20, 34}, so that the failed removal can be seen to leave
    // the order alone and the successful one to sort.
    TileHand hand = MakeHand({Wan(5), EAST, Wan(5), Suo(1)});
    EXPECT_EQ(HandRemoveTile(&hand, Ton(3)), 0);
    EXPECT_EQ(hand.count, 4);
    EXPECT_EQ(hand.tiles[0], Wan(5)) << "an absent kind leaves the hand as it was, unsorted";
    EXPECT_EQ(HandRemoveTile(&hand, Wan(5)), 1);
    ASSERT_EQ(hand.count, 3);
    // Four slots are read although count is now 3, because the last one shows whether the freed
    // slot was cleared.
    EXPECT_EQ(std::vector<int>(hand.tiles, hand.tiles + 4), (std::vector<int>{EAST, Wan(5), Suo(1), 0}))
        << "one copy removed, the freed slot cleared, the rest sorted";

    // Seventeen tiles fill the hand, so adding one more must return 0 and leave count alone
    // instead of writing past the array.
    TileHand full = MakeHand(std::vector<int>(17, Wan(1)));
    EXPECT_EQ(HandAddTile(&full, Wan(2)), 0);
    EXPECT_EQ(full.count, 17);
    TileHand one = MakeHand({});
    EXPECT_EQ(HandAddTile(&one, LUCK), 1);
    EXPECT_EQ(one.count, 1);
    EXPECT_EQ(one.tiles[0], LUCK);

    HandMaker maker(7);
    for (int round = 0; round < 500; ++round) {
        // The size runs through 1 to 17 again and again, so sorting is checked at each length, the
        // full hand included.
        std::vector<int> kinds = maker.Make(1 + round % 17, HandStyle::Drawn);
        TileHand sorted = MakeHand(kinds);
        SortHand(&sorted);
        std::sort(kinds.begin(), kinds.end());
        ASSERT_EQ(std::vector<int>(sorted.tiles, sorted.tiles + sorted.count), kinds);
    }
}

TEST(TileHand, MeldCountsSplitGreedilyAndRestoreOnFailure) {
    // Index 0 is rank 1 and index 8 is rank 9; the two entries after it stay zero. Ranks 1 to 3 go
    // out as two sequences, then the 8 needs a 9 and a tenth rank, finds 0 there and the split
    // fails.
    int sequences[RANK_COUNT_SIZE] = {2, 2, 2, 0, 0, 0, 0, 1, 1, 0, 0};
    EXPECT_EQ(TakeMelds(sequences), 0) << "8 and 9 cannot run past rank 9";
    // Fifteen tiles in five sets: 1-1-1, 1-2-3, 4-4-4 and 7-8-9 twice. On success the counts are
    // used up, which the next check confirms by finding zeros throughout.
    int fine[RANK_COUNT_SIZE] = {4, 1, 1, 3, 0, 0, 2, 2, 2, 0, 0};
    EXPECT_EQ(TakeMelds(fine), 1);
    EXPECT_TRUE(std::all_of(fine, fine + RANK_COUNT_SIZE, [](int c) { return c == 0; }));

    int noPair[RANK_COUNT_SIZE] = {1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0};
    // A failed attempt must hand the counts back unchanged, so that a caller can go on using the
    // same array. This copy is what the result is compared with.
    int before[RANK_COUNT_SIZE];
    std::copy(noPair, noPair + RANK_COUNT_SIZE, before);
    EXPECT_EQ(TakePairAndMelds(noPair), 0);
    EXPECT_TRUE(std::equal(noPair, noPair + RANK_COUNT_SIZE, before));
    // The pair is at rank 9, the last place to look, and 1-2-3 is the set beside it. A search for
    // the pair that stopped a rank early would miss this win.
    int pairHigh[RANK_COUNT_SIZE] = {1, 1, 1, 0, 0, 0, 0, 0, 2, 0, 0};
    EXPECT_EQ(TakePairAndMelds(pairHigh), 1);

    // Counts past four, which no wall deals but a hand record can carry.
    int five[RANK_COUNT_SIZE] = {5, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(TakeMelds(five), 1) << "a triplet and two sequences";
    int seven[RANK_COUNT_SIZE] = {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(TakeMelds(seven), 0) << "two triplets and a single";
}

// One row of the shape table. The tiles may be listed in any order, since the test sorts them
// first. Both expected results are given even though they agree in each row: the guarded and the
// unguarded test must refuse the same bad hands.
struct EdgeCase {
    const char* what;
    std::vector<int> kinds;
    int pattern;     // IsWinPattern of the sorted hand
    int guardedTest; // TestWinPattern of the sorted hand
};

TEST(TileHand, EdgeCasesOfTheShapeTest) {
    const std::vector<EdgeCase> cases = {
        {"honour pair, WAN triplet and sequence",
         {Wan(1), Wan(1), Wan(1), Wan(2), Wan(3), Wan(4), EAST, EAST},
         1,
         1},
        {"honour triplet and honour pair", {EAST, EAST, EAST, SOUTH, SOUTH, Ton(4), Ton(5), Ton(6)}, 1, 1},
        {"two honour pairs", {EAST, EAST, SOUTH, SOUTH, Wan(1), Wan(2), Wan(3), Wan(5)}, 0, 0},
        {"four of one honour", {WEST, WEST, WEST, WEST, Suo(1), Suo(1), Suo(1), Suo(1)}, 0, 0},
        {"four of one number as triplet and sequence",
         {Wan(1), Wan(1), Wan(1), Wan(1), Wan(2), Wan(3), Suo(5), Suo(5)},
         1,
         1},
        {"WAN 1,1,2,2,3,3 as two sequences",
         {Wan(1), Wan(1), Wan(2), Wan(2), Wan(3), Wan(3), Ton(9), Ton(9)},
         1,
         1},
        {"pair at the lowest rank leaves a sequence", {Wan(1), Wan(1), Wan(2), Wan(3), Wan(4)}, 1, 1},
        {"pair inside a triplet", {Wan(1), Wan(1), Wan(1), Wan(2), Wan(3)}, 1, 1},
        {"8 and 9 left over", {Ton(8), Ton(9), Ton(9), Ton(9), Ton(9)}, 0, 0},
        {"8 and 9 under an honour pair", {NORTH, NORTH, Suo(8), Suo(9), Suo(9)}, 0, 0},
        {"7, 8, 9 run to the end", {Suo(7), Suo(8), Suo(9), HIT, HIT}, 1, 1},
        {"a lone pair", {LUCK, LUCK}, 1, 1},
        {"a pair in each of two suits", {Wan(2), Wan(2), Ton(2), Ton(2), Suo(2)}, 0, 0},
        {"seventeen: five sets and a pair",
         {EAST, EAST, EAST, HIT, HIT, Wan(1), Wan(2), Wan(3), Wan(7), Wan(8), Wan(9), Ton(5), Ton(5), Ton(5),
          Suo(2), Suo(3), Suo(4)},
         1,
         1},
        {"no tile at all", {}, 0, 0},
        {"three tiles: a set and no pair", {Wan(1), Wan(2), Wan(3)}, 0, 0},
        {"a flower kind", {5, 5, Wan(1), Wan(2), Wan(3)}, 0, 0},
        {"kind 0 before a win", {0, Wan(1), Wan(1), Wan(2), Wan(3), Wan(4)}, 0, 0},
        {"no tile (-1) in the hand", {-1, EAST, EAST}, 0, 0},
        {"a kind past the last", {EAST, EAST, 43, 43, 43}, 0, 0},
    };
    // The reference gets the kinds as listed and the routines get them sorted. Checking the
    // reference against the same hand-written answer matters, because the random tests below rely
    // on it alone.
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.what);
        TileHand hand = MakeHand(c.kinds);
        SortHand(&hand);
        EXPECT_EQ(IsWinPattern(hand), c.pattern);
        EXPECT_EQ(TestWinPattern(hand), c.guardedTest);
        EXPECT_EQ(BruteForceWin(c.kinds.data(), static_cast<int>(c.kinds.size())), c.pattern == 1)
            << "the reference disagrees with the table";
    }
}

TEST(TileHand, WinWithOneMoreTile) {
    // Seven tiles, sets 1-2-3 and three EAST with a single Ton(7). A second Ton(7) completes the
    // pair and makes eight tiles, a win; Ton(8) leaves two singles.
    TileHand waiting = MakeHand({Wan(1), Wan(2), Wan(3), EAST, EAST, EAST, Ton(7)});
    SortHand(&waiting);
    // A copy taken before the calls. All 17 slots are compared later, so a tile written past count
    // would be noticed too.
    TileHand held = waiting;
    EXPECT_EQ(IsWinWithTile(waiting, Ton(7)), 1);
    EXPECT_EQ(TestWinWithTile(waiting, Ton(7)), 1);
    EXPECT_EQ(IsWinWithTile(waiting, Ton(8)), 0);
    EXPECT_EQ(std::vector<int>(held.tiles, held.tiles + 17),
              std::vector<int>(waiting.tiles, waiting.tiles + 17))
        << "the hand is passed by value";

    TileHand four = MakeHand({EAST, EAST, EAST, EAST, Wan(1), Wan(2), Wan(3), Wan(4)});
    EXPECT_EQ(IsWinWithTile(four, EAST), 0) << "a fifth copy is never tested";
    TileHand fourNumbers = MakeHand({Wan(2), Wan(2), Wan(2), Wan(2), Wan(3), Wan(4), Ton(1)});
    EXPECT_EQ(IsWinWithTile(fourNumbers, Wan(2)), 0);
    // The four Wan(2) are not themselves an obstacle: 2-2-2, 2-3-4 and a pair of Ton(1) is a win.
    // What is refused is a fifth copy of the added kind.
    EXPECT_EQ(IsWinWithTile(fourNumbers, Ton(1)), 1);

    // A full hand that already wins: one more tile has no room, so no win.
    TileHand full = MakeHand({EAST, EAST, EAST, HIT, HIT, Wan(1), Wan(2), Wan(3), Wan(7), Wan(8), Wan(9),
                              Ton(5), Ton(5), Ton(5), Suo(2), Suo(3), Suo(4)});
    // Makes sure the hand really wins by itself, so the zeros that follow come from the lack of
    // room and not from a bad shape.
    ASSERT_EQ(IsWinPattern(full), 1);
    EXPECT_EQ(IsWinWithTile(full, Suo(9)), 0);
    EXPECT_EQ(TestWinWithTile(full, Suo(9)), 0);

    // Wan 1-1-1-2 waits on Wan(2), which gives a triplet and a pair. The refused kinds are tried
    // on this ready hand, and the accepted one after them proves that it was ready.
    TileHand ready = MakeHand({Wan(1), Wan(1), Wan(1), Wan(2)});
    for (int kind : {-1, 0, 5, 43, 1024})
        EXPECT_EQ(TestWinWithTile(ready, kind), 0) << "the guard refuses kind " << kind;
    EXPECT_EQ(TestWinWithTile(ready, Wan(2)), 1);
    EXPECT_EQ(TestWinWithTile(MakeHand({1, Wan(1), Wan(1), Wan(1)}), Wan(2)), 0) << "a flower in the hand";
    EXPECT_EQ(TestWinWithTile(MakeHand({}), EAST), 0);
    EXPECT_EQ(IsWinWithTile(MakeHand({}), EAST), 0) << "a single tile is no win";
}

TEST(TileHand, OutOfRangeCountsAreNoHand) {
    // Two EAST would win with a count of 2, so a zero below is owed to the count and not to the
    // tiles.
    TileHand broken = MakeHand({EAST, EAST});
    broken.count = -1;
    EXPECT_EQ(IsWinPattern(broken), 0);
    EXPECT_EQ(HandAddTile(&broken, EAST), 0);
    EXPECT_EQ(HandRemoveTile(&broken, EAST), 0);
    broken.count = 18;
    // There is no result to compare here. The call has to return without sorting 18 entries of a
    // 17-tile hand.
    SortHand(&broken);
    EXPECT_EQ(TestWinPattern(broken), 0);
    EXPECT_EQ(IsWinWithTile(broken, EAST), 0);
}

// The greedy test against full backtracking on thousands of random legal hands,
// each size, a third drawn at random, a third winning, a third one tile off.
TEST(TileHand, AgreesWithBruteForceOnRandomHands) {
    HandMaker maker(20261219);
    // The round number modulo 3 picks the style, so each of the six sizes gets 500 hands of each
    // style, 9000 hands in all.
    const HandStyle styles[] = {HandStyle::Drawn, HandStyle::Winning, HandStyle::NearWin};
    int wins = 0, losses = 0;
    for (int size : {2, 5, 8, 11, 14, 17}) {
        for (int round = 0; round < 1500; ++round) {
            std::vector<int> kinds = maker.Make(size, styles[round % 3]);
            TileHand hand = MakeHand(kinds);
            SortHand(&hand);
            // The reference reads the unsorted vector, so a mistake in SortHand would also show up
            // as a disagreement here.
            bool expected = BruteForceWin(kinds.data(), size);
            ASSERT_EQ(IsWinPattern(hand), expected ? 1 : 0) << Describe(kinds);
            ASSERT_EQ(TestWinPattern(hand), expected ? 1 : 0) << Describe(kinds);
            (expected ? wins : losses)++;
        }
    }
    // Both floors are needed: if the makers drifted towards one outcome, the agreement above would
    // say little about the other.
    EXPECT_GT(wins, 3000);
    EXPECT_GT(losses, 3000);
}

// Every hand of 0..8 copies of each kind from first to last, at most maxSize
// tiles, in sorted order: past a wall's four, as a hand record can carry more.
void EachHandOfCounts(int first, int last, int maxSize, std::vector<int>& hand,
                      const std::function<void(const std::vector<int>&)>& visit) {
    // All kinds have their count, so the hand is complete. The visitor receives the shared working
    // vector and must copy it if it wants to change it.
    if (first > last) {
        visit(hand);
        return;
    }
    // At most eight copies, fewer when less room is left. With no room the loop still runs once
    // with zero copies, so the recursion reaches the last kind and the hand is visited.
    const int most = std::min(8, maxSize);
    for (int copies = 0; copies <= most; ++copies) {
        // The visit comes before the push, so the first pass has no copy of this kind. Going from
        // low kinds to high ones and appending at the end is what keeps the hand sorted without a
        // sort.
        EachHandOfCounts(first + 1, last, maxSize - copies, hand, visit);
        hand.push_back(first);
    }
    // The loop pushes once per pass, most + 1 times, so that many tiles come off: nine when most
    // is 8. This gives the caller its vector back exactly as it was, which its own loop depends
    // on.
    hand.resize(hand.size() - static_cast<size_t>(most + 1));
}

// Returns one bit per kind that completes the hand, at the position of the kind number, the same
// form HandWaits gives. The parameter is a copy, so adding and removing the trial tile does not
// touch the caller's hand.
unsigned long long BruteForceWaits(std::vector<int> kinds) {
    unsigned long long waits = 0;
    for (int kind = KIND_WIND_FIRST; kind <= KIND_LAST; ++kind) {
        if (std::count(kinds.begin(), kinds.end(), kind) >= 4)
            continue; // no fifth copy is drawn
        kinds.push_back(kind);
        // The shifted one has to be 64 bits wide, as kinds go up to 42 and a 32-bit shift could
        // not hold them.
        if (BruteForceWin(kinds.data(), static_cast<int>(kinds.size())))
            waits |= 1ULL << kind;
        kinds.pop_back();
    }
    return waits;
}

// Every honours-only hand of up to 17 tiles with up to eight of a kind: the shape
// test and the waits against full backtracking.
TEST(TileHand, HonoursOfAnyCountAgreeWithBruteForce) {
    int pastFour = 0, pastFourWins = 0, waiting = 0;
    const auto check = [&](const std::vector<int>& kinds) {
        // A failed ASSERT leaves just this lambda, and the enumeration would go on calling it.
        // Without this test one mistake would print a message for a great many hands.
        if (::testing::Test::HasFatalFailure())
            return; // the first wrong hand is enough
        const int size = static_cast<int>(kinds.size());
        // No SortHand is needed, because the enumeration delivers the kinds in rising order.
        const TileHand tiles = MakeHand(kinds);
        // Sets of three plus a pair leave a remainder of 2, so these sizes are tested as finished
        // hands. A remainder of 1 means one tile short and is tested for waits; multiples of three
        // are skipped.
        if (size % 3 == 2) {
            const bool expected = BruteForceWin(kinds.data(), size);
            ASSERT_EQ(IsWinPattern(tiles), expected ? 1 : 0) << Describe(kinds);
            ASSERT_EQ(TestWinPattern(tiles), expected ? 1 : 0) << Describe(kinds);
            bool five = false;
            for (int kind = KIND_WIND_FIRST; kind < KIND_WAN_FIRST; ++kind)
                five = five || std::count(kinds.begin(), kinds.end(), kind) > 4;
            // Counts hands, not kinds: a hand with two kinds above four still adds one.
            pastFour += five;
            pastFourWins += five && expected;
        } else if (size % 3 == 1 && size < TILE_HAND_SIZE) {
            const unsigned long long expected = BruteForceWaits(kinds);
            ASSERT_EQ(HandWaits(tiles), expected) << Describe(kinds);
            waiting += expected != 0;
        }
    };
    std::vector<int> hand;
    EachHandOfCounts(KIND_WIND_FIRST, KIND_WAN_FIRST - 1, TILE_HAND_SIZE, hand, check);
    // An exact number is possible because nothing here is random. It changes as soon as the
    // enumeration skips or repeats a hand, or the limits of eight copies or of the hand size move.
    EXPECT_EQ(pastFour, 107982) << "hands with five to eight of a kind";
    EXPECT_GT(pastFourWins, 1000);
    EXPECT_GT(waiting, 1000);
}

// Every hand of one number suit with up to eight of a rank, alone (sets and the
// pair) and under an honour pair (sets only).
TEST(TileHand, OneSuitOfAnyCountAgreesWithBruteForce) {
    int wins = 0;
    const auto check = [&](const std::vector<int>& kinds) {
        if (::testing::Test::HasFatalFailure() || kinds.size() % 3 == 1)
            return;
        // Copied because the pair is inserted below, while the enumeration still needs its own
        // vector unchanged.
        std::vector<int> tested = kinds;
        // A multiple of three has room for sets but no pair, so an honour pair is added. It goes
        // in front, as EAST is lower than any number tile and the hand must stay sorted. The empty
        // hand becomes a lone pair, which wins.
        if (tested.size() % 3 == 0)
            tested.insert(tested.begin(), {EAST, EAST});
        const bool expected = BruteForceWin(tested.data(), static_cast<int>(tested.size()));
        ASSERT_EQ(IsWinPattern(MakeHand(tested)), expected ? 1 : 0) << Describe(tested);
        wins += expected;
    };
    std::vector<int> hand;
    EachHandOfCounts(Ton(1), Ton(9), 14, hand, check);
    EXPECT_GT(wins, 10000);
}

// One tile short of every size: all 34 kinds as the added tile.
TEST(TileHand, WaitsAgreeWithBruteForce) {
    HandMaker maker(42);
    int waits = 0;
    for (int size : {2, 5, 8, 11, 14, 17}) {
        for (int round = 0; round < 300; ++round) {
            // Odd rounds start from a winning hand and even ones from a near win, so there are
            // hands with a sure wait and hands that often have none.
            std::vector<int> kinds = maker.Make(size, round % 2 ? HandStyle::Winning : HandStyle::NearWin);
            // Removing a random tile leaves 1, 4, 7, 10, 13 or 16 tiles, the sizes at which one
            // more tile can complete a hand.
            kinds.erase(kinds.begin() + maker.Pick(size));
            TileHand hand = MakeHand(kinds);
            SortHand(&hand);
            unsigned long long expectedWaits = 0;
            for (int kind = EAST; kind <= Suo(9); ++kind) {
                std::vector<int> withTile = kinds;
                withTile.push_back(kind);
                // The rule for expected waits is spelled out here: fewer than four copies already
                // held, and a win by the reference once the tile is added.
                bool expected =
                    std::count(kinds.begin(), kinds.end(), kind) < 4 && BruteForceWin(withTile.data(), size);
                ASSERT_EQ(IsWinWithTile(hand, kind), expected ? 1 : 0) << Describe(kinds) << "+ " << kind;
                waits += expected;
                expectedWaits |= static_cast<unsigned long long>(expected) << kind;
            }
            ASSERT_EQ(HandWaits(hand), expectedWaits) << Describe(kinds);
            // HandWaits must not depend on the order of the tiles. Seeding with the round number
            // makes a failing shuffle repeatable.
            std::shuffle(hand.tiles, hand.tiles + hand.count, std::mt19937(round));
            ASSERT_EQ(HandWaits(hand), expectedWaits) << "unsorted " << Describe(kinds);
        }
    }
    EXPECT_GT(waits, 900);
}

// The one-pass waits against the kind-by-kind test on hands drawn at random (few
// are ready, so the early way out is what runs) and one suit at a time (long
// suits, up to 16 tiles of one suit and four of a kind).
TEST(TileHand, AllWaitsAtOnceMatchKindByKind) {
    HandMaker maker(7);
    std::mt19937 rng(7);
    int ready = 0;
    for (int round = 0; round < 6000; ++round) {
        // Sizes 1, 4, 7, 10, 13 and 16. As six is even, the drawn hands of the even rounds get 1,
        // 7 and 13, and the one-suit hands of the odd rounds get 4, 10 and 16.
        int size = 1 + 3 * (round % 6);
        std::vector<int> kinds;
        if (round % 2 == 0) {
            kinds = maker.Make(size, HandStyle::Drawn);
        } else {
            // Takes the four groups in turn: honours from 9, then the number suits from 16, 25 and
            // 34. For example, round 5 gives 5 / 2 = 2, so 16 + 9 * 1 = 25, which is Ton(1).
            const int first = (round / 2) % 4 == 0 ? EAST : Wan(1) + 9 * ((round / 2) % 4 - 1);
            const int ranks = first == EAST ? 7 : 9;
            int counts[9] = {};
            while (static_cast<int>(kinds.size()) < size) {
                int r = std::uniform_int_distribution<int>(0, ranks - 1)(rng);
                // A fifth copy is thrown away and another rank drawn. The loop still ends, since
                // even the seven honours offer 28 tiles and at most 16 are wanted.
                if (counts[r] < 4) {
                    ++counts[r];
                    kinds.push_back(first + r);
                }
            }
        }
        // Left unsorted on purpose: the one-suit tiles are in the order drawn, so both routines
        // compared here have to cope with that.
        TileHand hand = MakeHand(kinds);
        unsigned long long expected = 0;
        for (int kind = EAST; kind <= Suo(9); ++kind)
            expected |= static_cast<unsigned long long>(TestWinWithTile(hand, kind)) << kind;
        ASSERT_EQ(HandWaits(hand), expected) << Describe(kinds);
        ready += expected != 0;
    }
    EXPECT_GT(ready, 300);
}

TEST(TileHand, AllWaitsAtOnceKeepTheGuards) {
    // The hand 1-1-1-2-3-4-5-6-7-8-9-9-9 wins with any rank of its suit. With a 5, for instance,
    // it splits into 1-1-1, 2-3-4, 5-5, 6-7-8 and 9-9-9.
    const TileHand waiting = MakeHand({Wan(1), Wan(1), Wan(1), Wan(2), Wan(3), Wan(4), Wan(5), Wan(6), Wan(7),
                                       Wan(8), Wan(9), Wan(9), Wan(9)});
    unsigned long long nine = 0;
    for (int r = 1; r <= 9; ++r)
        nine |= 1ULL << Wan(r);
    EXPECT_EQ(HandWaits(waiting), nine) << "nine waits";
    struct Case {
        const char* what;
        TileHand hand;
    };
    TileHand full = MakeHand({EAST, EAST, EAST, SOUTH, SOUTH, SOUTH, WEST, WEST, WEST, NORTH, NORTH, NORTH,
                              HIT, HIT, HIT, LUCK, LUCK});
    // Same tiles as the hand with nine waits, so the broken count alone must turn the answer into
    // zero.
    TileHand negative = waiting;
    negative.count = -1;
    TileHand flower = MakeHand({1, Wan(1), Wan(1), Wan(1)});
    TileHand sizeTwo = MakeHand({Wan(1), Wan(2)});
    const Case refused[] = {{"a full hand", full},
                            {"a broken count", negative},
                            {"a flower", flower},
                            {"no 3n+1 tiles", sizeTwo},
                            {"no tiles", MakeHand({})}};
    for (const Case& c : refused)
        EXPECT_EQ(HandWaits(c.hand), 0u) << c.what;
    // Five of a kind cannot come from a legal wall; the answer still follows the rules.
    for (const std::vector<int>& kinds :
         {std::vector<int>{EAST, EAST, EAST, EAST, EAST, Wan(1), Wan(2)},
          std::vector<int>{Wan(1), Wan(1), Wan(1), Wan(1), Wan(1), Wan(1), Wan(1), Wan(2), Wan(3), Wan(4)}})
        EXPECT_EQ(HandWaits(MakeHand(kinds)), BruteForceWaits(kinds)) << Describe(kinds);
    // The smallest hand that can wait: a single tile needs its own twin for the pair.
    EXPECT_EQ(HandWaits(MakeHand({EAST})), 1ULL << EAST);
    EXPECT_EQ(HandWaits(MakeHand({EAST, EAST, EAST, EAST})), 0u) << "a fourth honour is no set";
}

} // namespace
