/*
 * Checks the conversions from tile codes to kinds, pictures, speech, names and flower labels,
 * along with number formatting and places in the player's own hand. TilesByCode builds the
 * expected faces from arithmetic rules, and the main test compares every code in a wide range with
 * that table, including codes that are no tile. The other tests cover error texts, kinds outside
 * the faces, buffer limits and hand counts.
 */
#include <climits>
#include <cstring>
#include <map>
#include <string>

#include "TableHarness.h"
#include "TileCodes.h"
#include "plat/Text.h"

namespace table_test {
namespace {

using TileCodes = TableHarness;

// TilesByCode fills this by position, and the first three fields are plain numbers, so changing
// their order would mix them up without a compile error.
struct Face {
    TileKind kind;
    GraphicIndex picture;
    int speech; // -1 none
    std::string name;
    int flowerSlot; // -1 none
};

// Every tile code with its face, from the per-face rules alone.
std::map<int, Face> TilesByCode() {
    // A suit code is 64 * suit + 4 * rank + copy, and the four copies share one face. Suit 1, rank
    // 2, copy 2 gives code 74: kind 26, picture 11, speech 14, name 2TON. Ranks start at 1, so
    // codes 0 to 3 are no tile.
    std::map<int, Face> tiles;
    const char* const suits[3] = {"WAN", "TON", "SUO"};
    for (int s = 0; s < 3; ++s)
        for (int r = 1; r <= 9; ++r)
            for (int c = 0; c < 4; ++c)
                tiles[64 * s + 4 * r + c] = {15 + 9 * s + r, 9 * s + r, 3 + 9 * s + r,
                                             std::to_string(r) + suits[s], -1};
    const char* const winds[4] = {"WIND_EAST", "WIND_SOUTH", "WIND_WEST", "WIND_NORTH"};
    const char* const dragons[3] = {"DRAGON_HIT", "DRAGON_LUCK", "DRAGON_BLANK"};
    const char* const flowers[8] = {"FLOWER_SPRING",        "FLOWER_SUMMER", "FLOWER_FALL",
                                    "FLOWER_WINTER",        "FLOWER_PLUM",   "FLOWER_ORCHID",
                                    "FLOWER_CHRYSANTHEMUM", "FLOWER_BAMBOO"};
    // Winds and dragons also come in four copies. Dragon 1, copy 2 is code 326, with kind 14,
    // picture 33 and speech 32. Speech numbers run 0 to 3 for winds, 4 to 30 for suits and 31 to
    // 33 for dragons.
    for (int c = 0; c < 4; ++c) {
        for (int w = 0; w < 4; ++w)
            tiles[256 + 4 * w + c] = {9 + w, 28 + w, w, winds[w], -1};
        for (int d = 0; d < 3; ++d)
            tiles[320 + 4 * d + c] = {13 + d, 32 + d, 31 + d, dragons[d], -1};
    }
    // A flower has a single copy, though codes still step by 4, so 512 is a tile and 513 is not.
    // Flower 5 gets code 576 + 4 = 580, kind 6, picture 40 and slot 5.
    for (int f = 0; f < 8; ++f)
        tiles[f < 4 ? 512 + 4 * f : 576 + 4 * (f - 4)] = {1 + f, 35 + f, -1, flowers[f], f};
    return tiles;
}

// In code page 950 each label is one byte for the digit and two for the character. That is the
// length 3 expected below, with the terminator at index 3 and index 4 untouched.
const char* const kLabelsUtf8[8] = {"1春", "2夏", "3秋", "4冬", "1梅", "2蘭", "3菊", "4竹"};

TEST_F(TileCodes, EveryIntegerConvertsAsTheFaceRulesSay) {
    const auto tiles = TilesByCode();
    // 108 suit tiles, 16 winds, 12 dragons and 8 flowers. If two rules gave the same code, the map
    // would come out smaller, and the comparison would be pointless.
    ASSERT_EQ(tiles.size(), 144u);
    int notTiles = 0;
    for (int code = -4; code <= 1100; ++code) {
        SCOPED_TRACE("code " + std::to_string(code));
        auto it = tiles.find(code);
        char label[8];
        // The filler makes any write visible, both for refused codes and past the end of a label.
        std::memset(label, 'z', sizeof label);
        if (it == tiles.end()) {
            ++notTiles;
            EXPECT_EQ(TileCodeToKind(code), -1);
            // The failure values differ: no picture is 0, while kind and speech use -1, because
            // speech 0 is a valid number, the first wind.
            EXPECT_EQ(CMJ16::TileCodeToGraphicIndex(code), 0);
            EXPECT_EQ(TileCodeToSpeechIndex(code), -1);
            EXPECT_STREQ(CodeToString(code), "Unknow");
            EXPECT_TRUE(Logged("CodeToString(" + std::to_string(code) + ") unknow"));
            EXPECT_THROW(CMJ16::TileCodeToFlowerSetGraphicIndex(code), SysError);
            EXPECT_EQ(CMJ16::FlowerCodeToLabel(code, label), 0);
            EXPECT_EQ(label[0], 'z') << "the buffer is untouched";
            continue;
        }
        const Face& face = it->second;
        EXPECT_EQ(TileCodeToKind(code), face.kind);
        EXPECT_EQ(CMJ16::TileCodeToGraphicIndex(code), face.picture);
        EXPECT_EQ(KindToGraphicIndex(face.kind), face.picture);
        EXPECT_EQ(TileCodeToSpeechIndex(code), face.speech);
        EXPECT_EQ(CodeToString(code), face.name);
        EXPECT_EQ(KindToString(face.kind), face.name);
        if (face.flowerSlot < 0) {
            EXPECT_THROW(CMJ16::TileCodeToFlowerSetGraphicIndex(code), SysError);
            EXPECT_EQ(CMJ16::FlowerCodeToLabel(code, label), 0);
            EXPECT_EQ(label[0], 'z');
        } else {
            EXPECT_EQ(CMJ16::TileCodeToFlowerSetGraphicIndex(code), face.flowerSlot);
            EXPECT_EQ(CMJ16::FlowerCodeToLabel(code, label), 3);
            EXPECT_STREQ(label, plat::utf8ToCp950(kLabelsUtf8[face.flowerSlot]).c_str());
            EXPECT_EQ(label[4], 'z') << "label and terminator only";
        }
    }
    // The range from -4 to 1100 holds 1105 codes, which leaves 961 that are no tile.
    EXPECT_EQ(notTiles, 1105 - 144);
    // 512 is a valid flower, so the 0 here comes from the null buffer alone.
    EXPECT_EQ(CMJ16::FlowerCodeToLabel(512, nullptr), 0);
}

TEST_F(TileCodes, TheFlowerSlotThrowsItsOwnText) {
    // EXPECT_THROW checks only the type, so the exception is caught by hand to compare its text.
    try {
        CMJ16::TileCodeToFlowerSetGraphicIndex(513);
        FAIL() << "no throw";
    } catch (const SysError& error) {
        EXPECT_STREQ(error.Text(), "Flower ID unknow!!");
    }
}

TEST_F(TileCodes, KindsOutsideTheFacesHaveNoPictureAndNoName) {
    for (int kind = -4; kind <= 1100; ++kind) {
        if (kind >= 1 && kind <= 42)
            continue;
        EXPECT_EQ(KindToGraphicIndex(kind), 0) << kind;
        EXPECT_STREQ(KindToString(kind), "Unknow") << kind;
    }
    EXPECT_TRUE(Logged("KindToString(0) unknow"));
    EXPECT_TRUE(Logged("KindToString(43) unknow"));
    EXPECT_TRUE(Logged("KindToString(-1) unknow"));
    // The picture numbering is a permutation of 1..42.
    bool seen[43] = {};
    for (int kind = 1; kind <= 42; ++kind) {
        GraphicIndex picture = KindToGraphicIndex(kind);
        ASSERT_TRUE(picture >= 1 && picture <= 42) << kind;
        EXPECT_FALSE(seen[picture]) << picture;
        seen[picture] = true;
    }
}

// The size includes the terminator: "1,000" has five characters, so 6 is accepted and 5 refused.
// INT_MIN needs 14 characters and so 15 bytes; it has no positive counterpart in int, so code that
// simply negates the value would fail here. A refusal returns 0 and writes nothing.
TEST(FormatThousands, WritesCommasAndRefusesWhatDoesNotFit) {
    struct Case {
        int value;
        int size;
        const char* text; // null: refused
    } const cases[] = {
        {0, 2, "0"},
        {0, 1, nullptr},
        {999, 4, "999"},
        {1000, 6, "1,000"},
        {1000, 5, nullptr},
        {-1000, 6, nullptr},
        {-1000, 7, "-1,000"},
        {12345, 7, "12,345"},
        {-999999, 9, "-999,999"},
        {1000000, 10, "1,000,000"},
        {INT_MAX, 14, "2,147,483,647"},
        {INT_MIN, 15, "-2,147,483,648"},
        {INT_MIN, 14, nullptr},
        {5, 0, nullptr},
        {5, -3, nullptr},
    };
    for (const Case& c : cases) {
        char buffer[32];
        std::memset(buffer, 'z', sizeof buffer);
        int written = FormatThousands(c.value, buffer, c.size);
        SCOPED_TRACE(std::to_string(c.value) + " in " + std::to_string(c.size));
        if (c.text) {
            EXPECT_EQ(written, 1);
            EXPECT_STREQ(buffer, c.text);
            EXPECT_EQ(buffer[std::strlen(c.text) + 1], 'z') << "nothing past the terminator";
        } else {
            EXPECT_EQ(written, 0);
            EXPECT_EQ(buffer[0], 'z');
        }
    }
    EXPECT_EQ(FormatThousands(1, nullptr, 10), 0);
}

// A place is the index in the hand plus three for each exposed meld. Code 68 first stands at index
// 2, so two melds give 2 + 3 * 2 = 8, and code 4 at index 0 gives 6. The match is by exact code:
// 257 is another copy of the same wind as 256 but is not found.
TEST_F(TileCodes, OwnHandPlacesCountTheExposedMelds) {
    PLAYER* own = client->QueryPlayer(0);
    const TileCode hand[] = {4, 40 - 4, 68, 256, 68};
    own->nHandCount = 5;
    for (int i = 0; i < 5; ++i)
        own->vHand[i] = hand[i];
    own->nSuitCount = 2;
    EXPECT_EQ(client->CodeToPrivateHandGraphicIndex(68), 2 + 3 * 2) << "the first of two equal codes";
    EXPECT_EQ(client->CodeToPrivateHandGraphicIndex(4), 6);
    EXPECT_EQ(client->CodeToPrivateHandGraphicIndex(257), -1);
    own->nHandCount = 3;
    EXPECT_EQ(client->CodeToPrivateHandGraphicIndex(256), -1) << "only the first nHandCount tiles";
    // 1024 is not in the hand, so the search has to run to its limit, which must be the 17 places
    // and not the count of 40.
    own->nHandCount = 40;
    EXPECT_EQ(client->CodeToPrivateHandGraphicIndex(1024), -1) << "a count past the places stops at 17";

    EXPECT_EQ(client->GetShuffleGivenTileCount(), 0);
    client->m_vShuffleTile.items = {4, 68};
    EXPECT_EQ(client->GetShuffleGivenTileCount(), 2);
}

} // namespace
} // namespace table_test
