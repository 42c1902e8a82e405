// The recording doubles of testing/: the contracts every other folder's tests rely on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FakeClient.h"
#include "FakeServer.h"
#include "FakeServiceClient.h"
#include "IClientLog.h"

using tilehall::test::FakeClient;
using tilehall::test::FakeServer;
using tilehall::test::FakeServiceClient;

namespace {

// Guard bytes around the buffer catch any write outside it.
struct GuardedBuffer {
    // Number of '#' bytes on each side of the usable area. data() points just behind the first
    // group.
    static constexpr int kGuard = 8;
    std::vector<char> bytes;
    explicit GuardedBuffer(int size) : bytes(static_cast<size_t>(size + 2 * kGuard), '#') {}
    char* data() { return bytes.data() + kGuard; }
    // The size must be the one given to the constructor, since it locates the rear guard. For size
    // 16 the checked bytes are 0 to 7 and 24 to 31.
    bool guardsIntact(int size) const {
        for (int i = 0; i < kGuard; ++i)
            if (bytes[i] != '#' || bytes[kGuard + size + i] != '#')
                return false;
        return true;
    }
};

TEST(FakeClient, GetSendMessageKeepsTheSizeContract) {
    // The result is the room the oldest message needs, NUL included: "103 121" has 7 characters
    // and needs 8. With capacity 8 it is copied and leaves the queue. With capacity 7 the result
    // is still 8, but size stays 7 and the message remains queued for a later call.
    struct Case {
        const char* name;
        std::vector<std::string> queue;
        int capacity;
        int result;
        int sizeAfter;
        size_t queueAfter;
    } cases[] = {
        {"empty", {}, 16, 0, 0, 0},
        {"fits", {"103 121"}, 16, 8, 8, 0},
        {"exact fit counts the NUL", {"103 121"}, 8, 8, 8, 0},
        {"one short", {"103 121"}, 7, 8, 7, 1},
        {"oldest first", {"a", "bb"}, 16, 2, 2, 1},
    };
    for (const Case& c : cases) {
        FakeClient client;
        client.outgoing.assign(c.queue.begin(), c.queue.end());
        GuardedBuffer buffer(c.capacity);
        int size = c.capacity;
        EXPECT_EQ(client.GetSendMessage(buffer.data(), &size), c.result) << c.name;
        EXPECT_EQ(size, c.sizeAfter) << c.name;
        EXPECT_EQ(client.outgoing.size(), c.queueAfter) << c.name;
        EXPECT_TRUE(buffer.guardsIntact(c.capacity)) << c.name;
        // Result and size agree only when a message was delivered. In the "one short" case 8
        // differs from 7, so the buffer's content is not compared.
        if (c.result > 0 && c.result == size) {
            EXPECT_STREQ(buffer.data(), c.queue.front().c_str()) << c.name;
        }
    }
    FakeClient client;
    client.outgoing.push_back("x");
    // Null arguments give 0 and must not use up the queued message.
    EXPECT_EQ(client.GetSendMessage(nullptr, nullptr), 0);
    EXPECT_EQ(client.outgoing.size(), 1u);
}

TEST(FakeClient, RecordsCallsKeepsStateAndTakesHooks) {
    FakeClient client;
    IClient& iface = client;
    IClientLog log;
    // Attaching returns the log that was attached before. Passing null only asks for it: the next
    // call hands back &log, and GetLogInterface still returns it afterwards.
    EXPECT_EQ(iface.AttachLogInterface(&log), nullptr);
    EXPECT_EQ(iface.AttachLogInterface(nullptr), &log);
    EXPECT_EQ(iface.GetLogInterface(), &log);
    EXPECT_EQ(iface.ExecuteMode(0), 0);
    EXPECT_EQ(iface.ExecuteMode(7), 1);
    EXPECT_EQ(iface.GetExecuteMode(), 7);
    // The length counts the NUL: ten characters plus one. The recorded text is kept without it.
    EXPECT_EQ(iface.OnReveiveMessage("107 2007 x", 11), 0);
    EXPECT_EQ(client.received, std::vector<std::string>{"107 2007 x"});
    iface.OnGameServerAddressReceived("127.0.0.1", 7000);
    iface.OnAccount_NicknameReceived("acc", nullptr);
    iface.QuitGame();
    EXPECT_EQ(iface.IsQuitGame(), 1);

    ASSERT_NE(client.calls.last("OnGameServerAddressReceived"), nullptr);
    // Arguments are recorded as one text: strings in quotes, numbers bare, a null pointer as NULL.
    EXPECT_EQ(client.calls.last("OnGameServerAddressReceived")->args, "\"127.0.0.1\", 7000");
    EXPECT_EQ(client.calls.last("OnAccount_NicknameReceived")->args, "\"acc\", NULL");
    EXPECT_EQ(client.calls.count("ExecuteMode"), 2);

    int discarded = 0;
    client.onDiscard = [&](int kind) { discarded = kind; };
    iface.Discard(17);
    EXPECT_EQ(discarded, 17);
    client.onIsMatchAgain = nullptr;
    // The field is set to 1 to show that it is not consulted once the hook is cleared.
    client.matchAgain = 1;
    EXPECT_EQ(iface.IsMatchAgain(), 0) << "a cleared hook gives the harmless answer";
}

TEST(FakeServer, HandsOutScriptedLinesAndRecordsSends) {
    FakeServer server;
    // The first line needs 10 bytes with its NUL and fits; the second needs 5001 and exceeds the
    // 4096-byte buffer.
    server.incoming = {"103 182 4", std::string(5000, 'a')};
    char buffer[4096];
    int size = 4096;
    EXPECT_EQ(server.GetReceiveMessage(buffer, &size), 10);
    EXPECT_EQ(size, 10);
    EXPECT_STREQ(buffer, "103 182 4");
    size = 4096;
    // Clearing the first byte makes even a partial copy of the long line noticeable.
    buffer[0] = '\0';
    EXPECT_EQ(server.GetReceiveMessage(buffer, &size), 5001) << "an oversized line is reported, not copied";
    EXPECT_EQ(buffer[0], '\0');
    size = 4096;
    // Nothing is left: the oversized line was dropped when it was reported, unlike in FakeClient,
    // where a message that does not fit stays queued.
    EXPECT_EQ(server.GetReceiveMessage(buffer, &size), 0);
    EXPECT_EQ(size, 0);

    EXPECT_EQ(server.SendOutMessage("104 kzt50931 a b", 17), 17);
    EXPECT_EQ(server.sent, std::vector<std::string>{"104 kzt50931 a b"});
    // Scripts the answer of Connect; the call is recorded even when the answer is 0.
    server.connectResult = 0;
    EXPECT_EQ(server.Connect("127.0.0.1", 7000), 0);
    EXPECT_EQ(server.calls.names(),
              (std::vector<std::string>{"GetReceiveMessage", "GetReceiveMessage", "GetReceiveMessage",
                                        "SendOutMessage", "Connect"}));
}

TEST(FakeServiceClient, AnswersLikeTheHostWhereThatIsCheap) {
    FakeServiceClient fake;
    IServiceClient& service = fake;
    EXPECT_EQ(service.MaxPath(), 260);
    EXPECT_STREQ(service.DataFolder(), ".\\Data\\Regular");
    // Green 255 keeps its top five bits, 31, and 31 << 5 is 0x03E0. A layout with six green bits
    // would give 0x07E0 instead.
    EXPECT_EQ(service.MakeColor(0, 255, 0), 0x03E0);
    EXPECT_EQ(service.GetProfileString(5), nullptr);
    EXPECT_STREQ(service.GetItemCaption(nullptr), "");
    EXPECT_EQ(service.PlayBGM(1), NULL_HANDLE);

    char path[260];
    // The folder has no trailing backslash and the extension no dot, so MakePath has to add both.
    // SplitPath then returns them with the parts, and both calls accept a null drive.
    service.MakePath(path, nullptr, ".\\Data\\Regular", "opening", "bmp");
    EXPECT_STREQ(path, ".\\Data\\Regular\\opening.bmp");
    char dir[256], name[256], ext[256];
    service.SplitPath(path, nullptr, dir, name, ext);
    EXPECT_STREQ(dir, ".\\Data\\Regular\\");
    EXPECT_STREQ(name, "opening");
    EXPECT_STREQ(ext, ".bmp");

    fake.rcStrings[241] = "system";
    char text[4] = "abc";
    // The count of 4 includes the NUL, so "system" is cut to three characters and 3 is returned.
    // An unknown id gives 0.
    EXPECT_EQ(service.LoadRCString(241, text, 4), 3);
    EXPECT_STREQ(text, "sys");
    EXPECT_EQ(service.LoadRCString(999, text, 4), 0);

    // Sixteen ticks before the 32-bit clock wraps; the value must come back unsigned and whole.
    fake.now = 0xFFFFFFF0u;
    EXPECT_EQ(service.TickCount(), 0xFFFFFFF0u);

    ScreenBuffer* buffer = service.CreateScreenBuffer(800, 600, 0x03E0);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(service.ScreenBufferWidth(buffer), 800);
    // The last pixel, column 799 of row 599, has index 479999. It holds the fill colour, so the
    // fill reaches the end of the buffer.
    EXPECT_EQ(service.ScreenBufferBits(buffer)[799 + 599 * 800], 0x03E0);
    // Setting a buffer returns the one set before, which is null the first time.
    EXPECT_EQ(service.SetScreenBuffer(buffer), nullptr);
    EXPECT_EQ(service.GetScreenBuffer(), buffer);
    service.FreeScreenBuffer(buffer);
    EXPECT_EQ(fake.liveScreenBuffers(), 0);

    tGraphic graphic = FakeServiceClient::makeGraphic();
    service.GraphicFreeCallback()(graphic);
}

TEST(FakeServiceClient, TokenReadersSplitAtBlanksWithinTheRemainingCount) {
    char line[] = "103 -182 abc 2.5";
    char* cursor = line;
    int remaining = static_cast<int>(sizeof line);
    FakeServiceClient fake;
    // Each reader moves the cursor, so the count still available is the full size, 17 with the
    // NUL, less the distance moved so far.
    auto used = [&] { return static_cast<int>(cursor - line); };
    EXPECT_EQ(fake.PopInt32(&cursor, remaining - used()), 103);
    EXPECT_EQ(fake.PopInt32(&cursor, remaining - used()), -182);
    char text[3];
    // Three bytes hold two characters and the NUL, so "abc" is cut to "ab". The whole token is
    // still consumed: the next read finds 2.5 and not "c".
    EXPECT_EQ(fake.PopString(&cursor, remaining - used(), text, sizeof text), 2);
    EXPECT_STREQ(text, "ab");
    EXPECT_FLOAT_EQ(fake.PopFloat(&cursor, remaining - used()), 2.5f);
    EXPECT_EQ(fake.PopString(&cursor, remaining - used(), text, sizeof text), 0) << "end of line";
    EXPECT_EQ(fake.PopInt32(nullptr, 5), 0);
    // The call with a null cursor is recorded too, which makes three.
    EXPECT_EQ(fake.calls.count("PopInt32"), 3);
}

} // namespace
