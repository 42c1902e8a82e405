// The settings file: defaults, the spellings each getter accepts, saves and failed writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Settings.h"
#include "TestEnv.h"
#include "plat/Paths.h"
#include "plat/Profile.h"

using tilehall::test::readFile;
using tilehall::test::writeFile;

namespace {

// The settings file lives below the working folder, which is the test process's own.
class SettingsTest : public ::testing::Test {
protected:
    // Gives each test an empty data folder with no config.ini. The path cache is flushed last,
    // after the folders have been deleted and made again on disk behind its back.
    void SetUp() override {
        std::filesystem::remove_all("Data");
        std::filesystem::create_directories("Data/Regular");
        plat::flushPathCache();
    }
    void TearDown() override {
        // The hook outlives a test, so it is cleared here as well: a test that stops before its
        // own reset would otherwise make the saves of the next one fail.
        plat::setProfileCommitHook(nullptr);
        std::filesystem::remove_all("Data");
    }
    // The settings path is spelled with backslashes; this turns it into the host's form, which
    // std::filesystem and the read and write helpers can open.
    static std::string file() { return plat::nativePath(SettingsFilePath()); }
};

TEST_F(SettingsTest, TheFileIsConfigIniInTheDataFolder) {
    EXPECT_EQ(SettingsFilePath(), ".\\Data\\Regular\\config.ini");
}

// In these getters 0 stands for ON and 1 for OFF, so a missing file means everything is on except
// the discard prompt, whose default is 1. For the money display 0 is ADD_ON, and for the tone it
// is simply the first tone.
TEST_F(SettingsTest, AMissingFileReadsAsTheDefaults) {
    EXPECT_EQ(BGMConfig(), 0);
    EXPECT_EQ(SoundEffectConfig(), 0);
    EXPECT_EQ(SpeechEffectConfig(), 0);
    EXPECT_EQ(FunnyAnimationConfig(), 0);
    EXPECT_EQ(ChatBubbleConfig(), 0);
    EXPECT_EQ(SystemCursorConfig(), 0);
    EXPECT_EQ(MoneyDisplayConfig(), 0);
    EXPECT_EQ(SpeechToneConfig(), 0);
    EXPECT_EQ(PromptDiscardedTileConfig(), 1);
    // Reading a default must not create the file; only a save may do that.
    EXPECT_FALSE(std::filesystem::exists(file()));
}

// The shipped file shows who let a tile go: the discard prompt is on.
TEST_F(SettingsTest, TheShippedFileTurnsTheDiscardPromptOn) {
    const std::string shipped = std::string(TILEHALL_RUN_DIR) + "/table/Data/Regular/config.ini";
    // An assertion, not an expectation: without the generated file the copy below would have
    // nothing to read.
    ASSERT_TRUE(std::filesystem::exists(shipped)) << "the runtime tree's data is not generated";
    writeFile(file(), readFile(shipped));
    plat::flushPathCache();
    // 0 is ON here. Since a missing key reads as 1, this result can only come from the copied
    // file's own PromptDiscard line.
    EXPECT_EQ(PromptDiscardedTileConfig(), 0);
}

// Each row replaces the whole file and then calls one getter, so no key carries over from the row
// before, and a getter that kept its first reading would fail. Most switches read 0 only for an
// exact ON or an empty value, so "maybe" gives 1. The money display works the other way round:
// only an exact TOTAL gives 1, so "total" gives 0.
TEST_F(SettingsTest, SpellingsTable) {
    using Getter = int (*)();
    const struct {
        const char* lines;
        Getter getter;
        int want;
    } cases[] = {
        {"[System Setting]\r\nBGM=ON\r\n", &BGMConfig, 0},
        {"[System Setting]\r\nBGM=on\r\n", &BGMConfig, 1}, // compared exactly
        {"[System Setting]\r\nBGM=\r\n", &BGMConfig, 0},   // empty is the default
        {"[System Setting]\r\nBGM=OFF\r\n", &BGMConfig, 1},
        {"[System Setting]\r\nBGM=maybe\r\n", &BGMConfig, 1},
        {"[system setting]\r\n  bgm =  ON  \r\n", &BGMConfig, 0}, // names ignore case, blanks trimmed
        {"[System Setting]\r\nBGM=\"ON\"\r\n", &BGMConfig, 0},
        {"[Other]\r\nBGM=OFF\r\n", &BGMConfig, 0},
        {"[System Setting]\r\nSoundEffect=OFF\r\n", &SoundEffectConfig, 1},
        {"[System Setting]\r\nSpeechEffect=OFF\r\n", &SpeechEffectConfig, 1},
        {"[System Setting]\r\nFunnyAnimation=OFF\r\n", &FunnyAnimationConfig, 1},
        {"[System Setting]\r\nChatBubble=OFF\r\n", &ChatBubbleConfig, 1},
        {"[System Setting]\r\nSystemCursor=OFF\r\n", &SystemCursorConfig, 1},
        {"[System Setting]\r\nPromptDiscard=\r\n", &PromptDiscardedTileConfig, 1},
        {"[System Setting]\r\nPromptDiscard=ON\r\n", &PromptDiscardedTileConfig, 0},
        {"[System Setting]\r\nPromptDiscard=OFF\r\n", &PromptDiscardedTileConfig, 1},
        {"[System Setting]\r\nMoneyDisplay=TOTAL\r\n", &MoneyDisplayConfig, 1},
        {"[System Setting]\r\nMoneyDisplay=total\r\n", &MoneyDisplayConfig, 0},
        {"[System Setting]\r\nMoneyDisplay=\r\n", &MoneyDisplayConfig, 0},
        {"[System Setting]\r\nMoneyDisplay=ADD_ON\r\n", &MoneyDisplayConfig, 0},
        {"[Local Setting]\r\nTone=3\r\n", &SpeechToneConfig, 3},
        // The tone indexes the speech table: a value the player wrote outside 0..3
        // reads as the nearest tone.
        {"[Local Setting]\r\nTone=-1\r\n", &SpeechToneConfig, 0},
        {"[Local Setting]\r\nTone=7\r\n", &SpeechToneConfig, 3},
        {"[Local Setting]\r\nTone=x\r\n", &SpeechToneConfig, 0},
    };
    for (const auto& c : cases) {
        // Prints the row's file text with a failure, since the check itself shows just two
        // numbers.
        SCOPED_TRACE(c.lines);
        writeFile(file(), c.lines);
        EXPECT_EQ(c.getter(), c.want);
    }
}

// All savers write into the same file without clearing it, so the final text also shows that no
// save disturbed the keys of another. Each pair goes through 1, 0 and 2. Both 1 and 0 are needed:
// a saver that wrote nothing would still read back as the default, which is 0 for most keys but 1
// for the discard prompt.
TEST_F(SettingsTest, EachSaveReadsBack) {
    using Getter = int (*)();
    using Saver = int (*)(int);
    const struct {
        Getter getter;
        Saver saver;
    } pairs[] = {
        {&BGMConfig, &SaveBGMConfig},
        {&SoundEffectConfig, &SaveSoundEffectConfig},
        {&SpeechEffectConfig, &SaveSpeechEffectConfig},
        {&FunnyAnimationConfig, &SaveFunnyAnimationConfig},
        {&ChatBubbleConfig, &SaveChatBubbleConfig},
        {&SystemCursorConfig, &SaveSystemCursorConfig},
        {&MoneyDisplayConfig, &SaveMoneyDisplayConfig},
        {&PromptDiscardedTileConfig, &SavePromptDiscardedTileConfig},
    };
    for (size_t i = 0; i < std::size(pairs); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(pairs[i].saver(1), 0);
        EXPECT_EQ(pairs[i].getter(), 1);
        EXPECT_NE(pairs[i].saver(0), 0);
        EXPECT_EQ(pairs[i].getter(), 0);
        EXPECT_NE(pairs[i].saver(2), 0); // anything but 1 is on
        EXPECT_EQ(pairs[i].getter(), 0);
    }
    // The saver does not clamp: -1 goes into the file as it is, and the getter turns it into 0.
    EXPECT_NE(SaveSpeechToneConfig(-1), 0);
    EXPECT_EQ(SpeechToneConfig(), 0) << "the file keeps what was written; the reading is clamped";
    // Keys stand in the order of their first save, and the repeated saves replaced each value in
    // place instead of adding lines. The values are ON because the last save of each pair was 2.
    // The tone opens a second section at the end.
    EXPECT_EQ(readFile(file()),
              "[System Setting]\r\nBGM=ON\r\nSoundEffect=ON\r\nSpeechEffect=ON\r\n"
              "FunnyAnimation=ON\r\nChatBubble=ON\r\nSystemCursor=ON\r\nMoneyDisplay=ADD_ON\r\n"
              "PromptDiscard=ON\r\n[Local Setting]\r\nTone=-1\r\n");
}

TEST_F(SettingsTest, ASaveKeepsEveryOtherLineAsItWas) {
    // Comments, blank lines, a foreign section and an unknown key surround the BGM line. Only that
    // line is rewritten, and it loses the blanks around its equals sign, while "X = 1" keeps them.
    const std::string before =
        "; the player's file\r\n[Other]\r\nX = 1\r\n\r\n[System Setting]\r\nFoo=bar\r\n"
        "BGM = ON\r\nSoundEffect=OFF\r\n";
    writeFile(file(), before);
    EXPECT_NE(SaveBGMConfig(1), 0);
    EXPECT_EQ(readFile(file()),
              "; the player's file\r\n[Other]\r\nX = 1\r\n\r\n[System Setting]\r\nFoo=bar\r\n"
              "BGM=OFF\r\nSoundEffect=OFF\r\n");
    EXPECT_EQ(SoundEffectConfig(), 1);
}

TEST_F(SettingsTest, AWriteThatCannotCompleteLeavesTheOldFile) {
    const std::string before = "[System Setting]\r\nBGM=ON\r\n";
    writeFile(file(), before);
    // A hook that returns false makes the commit step fail, so both savers must report 0 and leave
    // the file untouched.
    plat::setProfileCommitHook([](const char*, const char*) { return false; });
    EXPECT_EQ(SaveBGMConfig(1), 0);
    EXPECT_EQ(SaveSpeechToneConfig(2), 0);
    plat::setProfileCommitHook(nullptr);
    EXPECT_EQ(readFile(file()), before);
    EXPECT_EQ(BGMConfig(), 0);

    // The hook is already cleared, so this failure comes from the missing folder alone: a save
    // does not create it.
    std::filesystem::remove_all("Data"); // no folder to write into
    EXPECT_EQ(SaveBGMConfig(1), 0);
}

} // namespace
