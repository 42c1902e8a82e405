// The game-option copy and the setters of the game-setting block.
#include <cstring>
#include <memory>

#include "GameSetting.h"
#include "TableHarness.h"

namespace table_test {
namespace {

using GameOptions = TableHarness;

// The host's record is freed right after the call, before anything is checked. If the lists or
// names were shared with it instead of copied, the expectations below would read freed memory.
TEST_F(GameOptions, TheCopyIsIndependentOfTheHostsRecord) {
    auto option = std::make_unique<GAME_OPTION>();
    option->nField12Default = 2;
    option->vField4Allowed.Alloc_(3);
    option->vField4Allowed[2] = 4;
    option->vPairAllowed.Alloc_(1);
    option->vPairAllowed[0] = {5, 6};
    option->vScoreLimit.Alloc_(2);
    std::strcpy(option->szTableNameDefault, "Def");
    // Names without a terminator are read no further than their fields.
    std::memset(option->szZone, 'Z', sizeof option->szZone);
    std::strcpy(option->szHall, "Hall");
    client->GameOption(option.get());
    option.reset();

    EXPECT_EQ(g_GameOption.nField12Default, 2);
    ASSERT_EQ(g_GameOption.vField4Allowed.Size_(), 3);
    EXPECT_EQ(g_GameOption.vField4Allowed[2], 4);
    EXPECT_EQ(g_GameOption.vPairAllowed[0].nSecond, 6);
    EXPECT_EQ(g_GameOption.vField10Allowed.Size_(), 0) << "an empty list stays empty";
    EXPECT_EQ(g_GameOption.vScoreLimit.Size_(), 0) << "limits only with default scores";
    EXPECT_STREQ(g_GameOption.szTableNameDefault, "Def");
    // The zone field was filled to its last byte, so the copy gives up one character for its
    // terminator. The length therefore comes out at one less than the field size.
    EXPECT_EQ(std::strlen(g_GameOption.szZone), sizeof g_GameOption.szZone - 1);
    EXPECT_EQ(g_GameSetting.strZoneName, g_GameOption.szZone);
    EXPECT_EQ(g_GameSetting.strHallName, "Hall");
    // A null record must leave the earlier copy standing, so the list still has its three entries.
    client->GameOption(nullptr);
    EXPECT_EQ(g_GameOption.vField4Allowed.Size_(), 3);
}

TEST_F(GameOptions, SettersKeepTheLow16BitsAndAtMost58Scores) {
    // 0x10002 is 65538, whose low 16 bits are 2. Field 8 gets the same input below and keeps the
    // full value, so the two setters must not be given one common narrowing.
    client->SetTableSettingField4(0x10002);
    EXPECT_EQ(g_GameSetting.nTableSettingField4, 2);
    client->SetTableSettingField8(0x10002);
    EXPECT_EQ(g_GameSetting.nTableSettingField8, 0x10002);
    // All 16 bits set read back as a signed 16-bit value, hence -1.
    client->SetPrivateGame(0xFFFF);
    EXPECT_EQ(g_GameSetting.nPrivateGame, -1);
    int values[100];
    for (int i = 0; i < 100; ++i)
        values[i] = i + 1;
    client->SetScoreTemplate(values, 100);
    EXPECT_EQ(g_GameSetting.nScoreTemplate[57], 58);
    // 70000 does not fit 16 bits and wraps to 70000 - 65536 = 4464. Index 3 still holds 4 from the
    // previous call, because a shorter template overwrites only the entries it brings.
    int three[3] = {-1, -2, 70000};
    client->SetScoreTemplate(three, 3);
    EXPECT_EQ(g_GameSetting.nScoreTemplate[2], 4464);
    EXPECT_EQ(g_GameSetting.nScoreTemplate[3], 4);
    client->GameSettingTableName("T 1");
    EXPECT_EQ(g_GameSetting.strTableName, "T 1");
    EXPECT_THROW(client->GameSettingTableName(nullptr), SysError);
    EXPECT_TRUE(Logged("CMJ16::GameSettingTableName(NULL) catch exception!"));
}

TEST_F(GameOptions, AClientStartsFromTheRecordsDefaults) {
    g_GameSetting.nCountDown = 3;
    // The old client is destroyed first, since assigning directly would construct the new one
    // while the old still lived. The 3 planted above shows that constructing a client rewrites the
    // global block.
    client.reset();
    client = std::make_unique<CMJ16>();
    EXPECT_EQ(g_GameSetting.nCountDown, 8);
    EXPECT_EQ(g_GameSetting.nTableSettingField7, 3);
    EXPECT_EQ(g_GameSetting.nTableSettingField8, 1);
    EXPECT_EQ(g_GameSetting.nTableSettingField4, 1);
}

} // namespace
} // namespace table_test
