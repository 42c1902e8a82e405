/*
 * Tables of inputs and expected results pin down how kinds, indexes and variants become resource
 * ids, how library file names are built, which ids a list keeps and which names may become part of
 * a path. The functions are called directly, without any library file.
 */
#include <gtest/gtest.h>

#include "ResNames.h"

using namespace resnames;

// Kinds 0 and 1 add 1000 to the index. Kinds 2 to 4 use 10000 + index * 100 + variant, so 4/7/3
// gives 10703, but kind 2 turns variant 99 into 10. Kind 5 returns the index itself, and kinds
// outside the range give 0.
TEST(ResNames, ResourceIdByKindIndexAndVariant) {
    struct Case {
        int kind, index, variant, id;
    } cases[] = {
        {0, 5, 0, 1005},  {0, 10005, 0, 11005}, // big mark: index + 10000
        {1, 12, 0, 1012}, {2, 5, 0, 10500},     {2, 5, 3, 10503}, {2, 5, 99, 10510}, {3, 99, 98, 19998},
        {4, 7, 3, 10703}, {4, 0, 3, 10003},     {5, 321, 0, 321}, {6, 1, 1, 0},      {-1, 1, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResourceId(c.kind, c.index, c.variant), c.id)
            << c.kind << "/" << c.index << "/" << c.variant;
    // The description of the largest character id still fits in 16 bits.
    EXPECT_LE(ResourceId(2, 99, 99) + 20000, 0xFFFF);
}

// Part 0 has no number and later parts count from 2, so part 9 ends in 10; part 10 and negative
// parts have no name. Mode 1 returns the custom name whatever the part.
TEST(ResNames, LibraryFileNameByKindPartGameIdAndMode) {
    struct Case {
        int kind, part;
        const char* gameId;
        int mode;
        const char* name; // null: none
    } cases[] = {
        {0, 0, "di16", 0, "di16Guild"},   {0, 1, "di16", 0, "di16Guild2"}, {1, 0, "di16", 0, "di16Medal"},
        {1, 9, "di16", 0, "di16Medal10"}, {2, 0, nullptr, 0, "MjChar"},    {2, 9, nullptr, 0, "MjChar10"},
        {2, 10, nullptr, 0, nullptr},     {3, 0, nullptr, 0, "MjCharM"},   {4, 1, nullptr, 0, "MjClothM2"},
        {5, 0, nullptr, 0, "QorIcon"},    {6, 0, nullptr, 0, nullptr},     {2, 4, nullptr, 1, "custom"},
        {0, -1, "di16", 0, nullptr},
    };
    for (const Case& c : cases) {
        auto name = LibraryFileName(c.kind, c.part, c.gameId, c.mode, "custom");
        if (c.name)
            EXPECT_EQ(name.value_or("<none>"), c.name) << c.kind << "/" << c.part;
        else
            EXPECT_FALSE(name) << c.kind << "/" << c.part;
    }
    // The last argument replaces the default name of kind 5.
    EXPECT_EQ(LibraryFileName(5, 0, nullptr, 0, {}, "Faces").value(), "Faces");
}

// For kinds 2, 3 and 5 only whole hundreds are listed: 10200 gives 2, while 10150 is a variant and
// is skipped. Kind 2 also skips 10000, which would be index 0.
TEST(ResNames, ListIndexKeepsWhatEachKindLists) {
    struct Case {
        int kind, id, index; // index -2: skipped
    } cases[] = {
        {0, 999, -2},   {0, 1000, 0},   {1, 10999, 9999}, {1, 11000, -2}, {2, 10100, 1}, {2, 10150, -2},
        {2, 10000, -2}, {3, 19900, 99}, {5, 10200, 2},    {6, 7, 7},      {6, -1, -2},   {7, 1000, -2},
    };
    for (const Case& c : cases) {
        auto index = ListIndex(c.kind, c.id);
        EXPECT_EQ(index.value_or(-2), c.index) << c.kind << "/" << c.id;
    }
}

TEST(ResNames, GameIdsAndNamesThatCanBeFileNames) {
    EXPECT_TRUE(IsValidGameId("di16"));
    EXPECT_FALSE(IsValidGameId(nullptr));
    EXPECT_FALSE(IsValidGameId(""));
    EXPECT_FALSE(IsValidGameId("../x"));
    EXPECT_FALSE(IsValidGameId("a/b"));
    EXPECT_FALSE(IsValidGameId("abcdefghijklmnopqrst")); // 20 characters
    EXPECT_TRUE(IsPlainName("QorIcon", 19));
    // This name has no separator, yet it would lead to the parent folder.
    EXPECT_FALSE(IsPlainName("..", 19));
    EXPECT_FALSE(IsPlainName("a\\b", 19));
    EXPECT_FALSE(IsPlainName("abcdefghijklmnopqrst", 19));
}
