/*
 * Checks the two sides of LobbyNotices: the messages it sends to the lobby and the lists it keeps
 * for the client. The sending tests compare code and bytes as the fake lobby received them, and an
 * answer from the lobby comes back to the fixture's own window, where HostProc records it. The
 * list tests need no lobby and check the bounds, the return values and whether a refused call
 * leaves the caller's buffer alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FakeLobby.h"
#include "LobbyNotices.h"
#include "SysError.h"
#include "plat/MessageQueue.h"
#include "plat/Text.h"

namespace {

// The host's window: the encoded nickname the lobby answers with lands here.
std::vector<std::string> g_hostReceived;
intptr_t HostProc(plat::WindowHandle w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message != plat::WM_COPYDATA)
        return plat::defWindowProc(w, message, wParam, lParam);
    auto* record = reinterpret_cast<const plat::CopyData*>(lParam);
    // Copied into a string by its length, so the test keeps its own bytes after the handler
    // returns and does not rely on a terminator.
    g_hostReceived.push_back(std::to_string(record->dwData) + ":" +
                             std::string(static_cast<const char*>(record->lpData), record->cbData));
    return 1;
}

class LobbyNoticesTest : public testing::Test {
protected:
    void SetUp() override {
        static bool registered = plat::registerClass("NoticesHostClass", HostProc);
        (void)registered;
        host = plat::createMessageWindow("NoticesHostClass", "notices host");
        // The list is global and outlives the fixture, so records from an earlier test have to be
        // removed here.
        g_hostReceived.clear();
    }
    void TearDown() override { plat::destroyWindow(host); }

    plat::WindowHandle host = nullptr;
    LobbyNotices notices;
};

// Gives a fixed field of 20 bytes: "Tilehall" takes 8 and the other 12 stay zero. The text must
// not be longer than 20 bytes, as nothing here cuts it.
std::string Field(const char* text) {
    std::string field(20, '\0');
    std::memcpy(field.data(), text, std::strlen(text));
    return field;
}

TEST_F(LobbyNoticesTest, NoticesSendTheirExactBytes) {
    FakeLobby lobby;
    EXPECT_EQ(notices.LobbyNotifyWindow(host), 1);
    EXPECT_EQ(notices.LobbyRequestNew(host), 1);
    EXPECT_EQ(notices.LobbyNotifyStatus2(host), 1);
    EXPECT_EQ(notices.LobbyNotifyStatus1(host), 1);
    EXPECT_EQ(notices.LobbyRequestEncodeNickname(host), 1);
    EXPECT_EQ(notices.LobbyRequestMatch(host), 1);
    struct Expected {
        uintptr_t code;
        std::string bytes;
    };
    // In the order of the calls above. The explicit lengths keep the final NUL in the comparison:
    // "121 kzt50931 New" is 16 characters, so 17 bytes are sent.
    const Expected expected[] = {
        {1, Field("Tilehall") + Field("Tilehall") + Field("kzt50931")}, // zero-filled, 60 bytes
        {9, std::string("121 kzt50931 New\0", 17)},
        {33, std::string("2\0", 2)},
        {33, std::string("1\0", 2)},
        {12, ""},
        {35, std::string("GAMEFUNC 0 MATCH\0", 17)},
    };
    // Asserted rather than expected, because the loop indexes the received list by the expected
    // count.
    ASSERT_EQ(lobby.Received().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(lobby.Received()[i].code, expected[i].code) << i;
        EXPECT_EQ(lobby.Received()[i].bytes, expected[i].bytes) << i;
    }
    EXPECT_TRUE(lobby.Received()[4].nullData) << "code 12 carries no data";
}

// No FakeLobby is created here. The nickname request returns 1 with or without a lobby, so its
// result does not tell whether anything was sent.
TEST_F(LobbyNoticesTest, WithoutALobbyOnlyTheNicknameRequestAnswers1) {
    EXPECT_EQ(notices.LobbyNotifyWindow(host), 0);
    EXPECT_EQ(notices.LobbyRequestNew(host), 0);
    EXPECT_EQ(notices.LobbyNotifyStatus2(host), 0);
    EXPECT_EQ(notices.LobbyNotifyStatus1(host), 0);
    EXPECT_EQ(notices.LobbyRequestEncodeNickname(host), 1);
    EXPECT_EQ(notices.LobbyRequestMatch(host), 0);
}

TEST_F(LobbyNoticesTest, EncodedNicknameArrivesInsideTheRequest) {
    FakeLobby lobby;
    lobby.Answer(12, "ENCODED-NICK");
    EXPECT_EQ(notices.LobbyRequestEncodeNickname(host), 1);
    // No messages are pumped in between: the answer has reached the host window by the time the
    // request returns.
    EXPECT_EQ(g_hostReceived, std::vector<std::string>{"12:ENCODED-NICK"});
}

TEST_F(LobbyNoticesTest, RogueList) {
    notices.AppendRogueList("abcdefghij");
    notices.AppendRogueList("");
    notices.AppendRogueList(nullptr);
    notices.AppendRogueList("abcdefghij");
    ASSERT_EQ(notices.GetRogueCount(), 2) << "empty names skipped, duplicates kept";
    struct Case {
        int index, length, result;
        const char* copied;
    };
    // The length counts the terminator, so 5 copies four characters and returns 4. Lengths 1 and 0
    // both return 0, but 1 writes an empty string while 0, like an index out of range, leaves the
    // buffer as it was.
    const Case cases[] = {
        {0, 5, 4, "abcd"},       {0, 11, 10, "abcdefghij"}, {1, 10, 9, "abcdefghi"}, {0, 1, 0, ""},
        {2, 11, 0, "unchanged"}, {-1, 11, 0, "unchanged"},  {0, 0, 0, "unchanged"},
    };
    for (const Case& c : cases) {
        char buffer[16] = "unchanged";
        EXPECT_EQ(notices.GetRogue(c.index, buffer, c.length), c.result) << c.index << "/" << c.length;
        EXPECT_STREQ(buffer, c.copied) << c.index << "/" << c.length;
    }
    EXPECT_EQ(notices.GetRogue(0, nullptr, 11), 0);
}

// Records are read by position, not by id, so the second text stored under id 4 is found at index
// 1. A null text adds no record, and a read with a null pointer or an index past the end returns
// 0.
TEST_F(LobbyNoticesTest, TemperTexts) {
    notices.AppendTemperData(4, "first");
    notices.AppendTemperData(4, "again");
    notices.AppendTemperData(7, nullptr);
    ASSERT_EQ(notices.GetTemperCount(), 2) << "same id twice gives two records";
    int id = -1;
    char buffer[4096] = "unchanged";
    EXPECT_EQ(notices.GetTemperData(0, nullptr, buffer), 0);
    EXPECT_STREQ(buffer, "unchanged");
    EXPECT_EQ(notices.GetTemperData(2, &id, buffer), 0);
    EXPECT_EQ(notices.GetTemperData(0, &id, nullptr), 0);
    EXPECT_EQ(notices.GetTemperData(1, &id, buffer), 1);
    EXPECT_EQ(id, 4);
    EXPECT_STREQ(buffer, "again");
}

TEST_F(LobbyNoticesTest, TemperTextsAreCutToFitTheClientsBuffer) {
    std::string big5;
    // 3000 characters of two bytes each make 6000 bytes. At most 1023 may be kept, and 511 whole
    // characters come to 1022.
    for (int i = 0; i < 3000; ++i)
        big5 += plat::cp950("麻");
    notices.AppendTemperData(1, big5.c_str());
    int id = 0;
    char buffer[4096];
    ASSERT_EQ(notices.GetTemperData(0, &id, buffer), 1);
    EXPECT_EQ(std::strlen(buffer), 1022u) << "1023 bytes would split a character";
    EXPECT_EQ(std::string(buffer), big5.substr(0, 1022));
}

} // namespace
