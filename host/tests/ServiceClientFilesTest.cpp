// The service object's slots reach the file, path, reader, settings and template
// operations.
#include <gtest/gtest.h>

#include <filesystem>

#include "CServiceClientW32.h"

namespace {

// Runs the slots in an order where later checks lean on earlier ones: the chat bubble save must
// come before FileExists, because it creates the config.ini that the check then finds.
TEST(ServiceClientFilesTest, SlotsReachTheRealOperations) {
    std::filesystem::create_directories("Data/Regular");
    IServiceClient& s = ServiceClient();

    EXPECT_STREQ(s.DataFolder(), ".\\Data\\Regular");
    char path[260];
    s.MakePath(path, nullptr, s.DataFolder(), "config", "ini");
    EXPECT_STREQ(path, ".\\Data\\Regular\\config.ini");
    EXPECT_EQ(s.MaxPath(), 260);

    EXPECT_NE(s.SaveChatBubbleConfig(1), 0);
    EXPECT_EQ(s.ChatBubbleConfig(), 1);
    EXPECT_EQ(s.FileExists(path), 1);

    const int values[] = {3, 1};
    s.SaveScoretemplate(3, values, 2);
    int loaded[2] = {};
    int count = 2;
    s.LoadScoretemplate(3, loaded, &count);
    EXPECT_EQ(loaded[0], 3);
    EXPECT_EQ(loaded[1], 1);

    // PopInt32 takes the cursor's address, so the text sits in a writable array with a separate
    // pointer to it.
    char line[] = "7 x";
    char* cursor = line;
    EXPECT_EQ(s.PopInt32(&cursor, 4), 7);

    // Opened without a folder, service.bin lands in the working folder and needs its own removal
    // below.
    int index = s.Open("service.bin", 4);
    EXPECT_GT(index, 0);
    EXPECT_EQ(s.PutChar(index, 'a'), 'a');
    EXPECT_EQ(s.Size(index), 1);
    EXPECT_EQ(s.Close(index), 0);

    std::filesystem::remove_all("Data");
    std::filesystem::remove("service.bin");
}

} // namespace
