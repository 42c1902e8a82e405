/*
 * Checks how LobbyLink turns lobby records, told apart by a numeric code, into stored fields, host
 * callbacks, notices and requests. The fixture's fake lobby sends a record to a real message
 * window, HostProc passes it to the link in g_link, and the recording host keeps the callbacks as
 * text in the order they came. Records are handled during the send, so their effects can be
 * checked at once, while the connect is posted and needs Pump or a direct call. The link writes to
 * the fixture's mode, option and command line, which the tests read directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CreateGameData.h"
#include "FakeLobby.h"
#include "LobbyLink.h"
#include "LobbyNotices.h"
#include "tests/LogCapture.h"
#include "plat/MessageQueue.h"
#include "plat/Text.h"

namespace {

// Turns each callback, apart from the default text lookup, into one line in events, so a test can
// compare both the calls and their order in a single check.
class RecordingHost : public ILobbyLinkHost {
public:
    void OnAccount_NicknameReceived(const char* account, const char* nickname) override {
        events.push_back(std::string("account ") + account + "/" + nickname);
    }
    void OnEncodenicknameReceived(const char* encoded) override {
        events.push_back(std::string("encoded ") + encoded);
    }
    void OnGameServerAddressReceived(const char* address, int port) override {
        events.push_back("address " + std::string(address) + ":" + std::to_string(port));
    }
    int Connect(const char* address, int port) override {
        events.push_back("connect " + std::string(address) + ":" + std::to_string(port));
        return connectResult;
    }
    int SendOutMessage(const char* line, int size) override {
        // The text is built from the given size, so a NUL counted in it shows up in the event.
        // That is why the join test expects the send line with its terminator.
        events.push_back("send " + std::string(line, static_cast<size_t>(size)));
        return size;
    }
    void PostConnectGameServer() override {
        events.push_back("post");
        // The event is recorded in either case, but the message is posted only when a window is
        // set. Tests clear the window to see the decision to connect without a connect following
        // it.
        if (window)
            plat::postMessage(window, LM_CONNECT_GAMESERVER, 0, 0);
    }
    void ShowConnectFailure() override { events.push_back("box 12"); }
    const char* DefaultTemperText(int index) override {
        // Kept in a member because the caller gets a bare pointer: a local string would be gone on
        // return. The next call overwrites the text.
        defaultText = "default " + std::to_string(index);
        return defaultText.c_str();
    }

    std::vector<std::string> events;
    // Handed back by Connect: the tests use 1 for a connection made and 0 for a failure.
    int connectResult = 1;
    plat::WindowHandle window = nullptr; // where the post goes, when set
    std::string defaultText;
};

LobbyLink* g_link = nullptr;
// Keeps the connect handler's return value, which the dispatch loop in Pump does not look at.
int g_connectResult = 0;

// Serves both the direct records and the posted connect. With g_link null, both fall through to
// the default procedure.
intptr_t HostProc(plat::WindowHandle w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == plat::WM_COPYDATA && g_link) {
        g_link->OnCopyData(plat::windowFromParam(wParam), reinterpret_cast<const plat::CopyData*>(lParam));
        return 1;
    }
    if (message == LM_CONNECT_GAMESERVER && g_link)
        return g_connectResult = g_link->OnConnectGameServer(w);
    return plat::defWindowProc(w, message, wParam, lParam);
}

// Builds a full record of kSize bytes with the named fields filled in. The string is made from
// pointer and length, since the record may hold zero bytes that would end a C string early.
std::string GameData(const char* user, const char* nick, const char* ip, int32_t port, const char* title) {
    CreateGameData record;
    record.SetBytes(0, std::string(40, '\x5A')); // the lobby's own bytes
    record.SetUserName(user);
    record.SetNickName(nick);
    record.SetGameIP(ip);
    record.SetGamePort(port);
    record.SetMateTitle(title);
    return std::string(reinterpret_cast<const char*>(record.Bytes()), CreateGameData::kSize);
}

// The count constructor is needed because appending the literal "\0" would add nothing: it reads
// as an empty C string.
std::string WithNul(const std::string& text) {
    return text + std::string(1, '\0');
}

class LobbyLinkTest : public testing::Test {
protected:
    void SetUp() override {
        static bool registered = plat::registerClass("LinkHostClass", HostProc);
        (void)registered;
        window = plat::createMessageWindow("LinkHostClass", "link host");
        host.window = window;
        g_link = &link;
        g_connectResult = 0;
    }
    void TearDown() override {
        // Cleared first, so that nothing delivered while the window goes away reaches the link.
        g_link = nullptr;
        plat::destroyWindow(window);
    }
    // Returns what HostProc answered, 1 for a record that was passed on. The link has finished
    // with the record by then.
    intptr_t FromLobby(uintptr_t code, const std::string& bytes) { return lobby.Send(window, code, bytes); }
    // Dispatches until the queue is empty, including messages posted by the handlers it runs. Only
    // posted messages, such as the connect, need it.
    void Pump() {
        plat::Msg msg;
        while (plat::peekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE))
            plat::dispatchMessage(&msg);
    }
    // Flattens the stored quick chat records to "id text" in the order they were added.
    std::vector<std::string> Temper() {
        std::vector<std::string> out;
        for (int i = 0; i < notices.GetTemperCount(); ++i) {
            int id = 0;
            char buffer[4096];
            notices.GetTemperData(i, &id, buffer);
            out.push_back(std::to_string(id) + " " + buffer);
        }
        return out;
    }

    plat::WindowHandle window = nullptr;
    FakeLobby lobby;
    RecordingHost host;
    LobbyNotices notices;
    int mode = 0;
    char option[4096] = {};
    char cmdLine[4096] = {};
    // Declared last because members are built in declaration order, and the link is given the
    // host, the notices and the three buffers above it.
    LobbyLink link{host, notices, {mode, option, cmdLine}};
};

TEST_F(LobbyLinkTest, StoredRecordsOnly) {
    for (uintptr_t code : {2u, 7u}) {
        host.events.clear();
        // The port depends on the code, 4002 and then 4007, so the second round cannot pass on the
        // record left by the first.
        EXPECT_EQ(FromLobby(code, GameData("acc", "nick", "10.0.0.9", 4000 + int(code), "JoinSession")), 1);
        EXPECT_EQ(link.GameData().GamePort(), 4000 + int(code));
        EXPECT_EQ(link.GameData().GameIP(), "10.0.0.9");
        EXPECT_TRUE(host.events.empty()) << code;
        EXPECT_STREQ(link.ServerAddress(), "") << "codes 2 and 7 only store the record";
    }
    FromLobby(24, "anything");
    FromLobby(99, "unknown code");
    EXPECT_TRUE(host.events.empty());
}

// Covers three titles against three modes. JoinSession sets mode 2, ServerSession raises 0 to 1
// but leaves 2 alone, and another title keeps the mode and is logged only in mode 0. The post
// follows whenever the mode ends as 2, so even an unknown title posts if a join was already
// chosen.
TEST_F(LobbyLinkTest, AccountRecordDecidesJoinOrCreate) {
    struct Case {
        const char* title;
        int modeBefore;
        bool posts;
        int modeAfter;
        bool logs;
    };
    const Case cases[] = {
        {"JoinSession", 0, true, 2, false},    {"JoinSession", 1, true, 2, false},
        {"JoinSession", 2, true, 2, false},    {"ServerSession", 0, false, 1, false},
        {"ServerSession", 1, false, 1, false}, {"ServerSession", 2, true, 2, false}, // the join wins
        {"Other", 0, false, 0, true},          {"Other", 1, false, 1, false},
        {"Other", 2, true, 2, false},
    };
    host.window = nullptr; // only record the post
    for (uintptr_t code : {3u, 17u}) {
        for (const Case& c : cases) {
            // A new capture for each case, since the exact comparison below would fail on a line
            // left by the case before.
            LogCapture log;
            host.events.clear();
            mode = c.modeBefore;
            // The port sent is 65536 + 7001 = 72537, which does not fit in 16 bits, and 7001 is
            // what remains.
            FromLobby(code, GameData("player1", plat::cp950("小明"), "127.0.0.1", 0x10000 + 7001, c.title));
            std::vector<std::string> expected = {"account player1/" + std::string(plat::cp950("小明"))};
            if (c.posts)
                expected.push_back("post");
            EXPECT_EQ(host.events, expected) << code << " " << c.title << " " << c.modeBefore;
            EXPECT_EQ(mode, c.modeAfter) << code << " " << c.title << " " << c.modeBefore;
            std::vector<std::string> lines;
            if (c.logs)
                lines.push_back("g_szMatetitle unknow Other!");
            EXPECT_EQ(LogCapture::lines(), lines) << code << " " << c.title << " " << c.modeBefore;
            EXPECT_STREQ(link.ServerAddress(), "127.0.0.1");
            EXPECT_EQ(link.ServerPort(), 7001) << "the low 16 bits of the port";
            EXPECT_STREQ(link.MateTitle(), c.title);
        }
    }
}

TEST_F(LobbyLinkTest, TableCreatedTakesTheServerAndPosts) {
    host.window = nullptr;
    // The mode is still 0 and the title is ServerSession, which would not post under codes 3 and
    // 17. Code 15 posts without regard to either.
    FromLobby(15, GameData("ignored", "ignored", "192.168.1.2", 9000, "ServerSession"));
    EXPECT_EQ(host.events, std::vector<std::string>{"post"});
    EXPECT_STREQ(link.ServerAddress(), "192.168.1.2");
    EXPECT_EQ(link.ServerPort(), 9000);
    EXPECT_STREQ(link.Account(), "") << "code 15 takes only the server";
}

TEST_F(LobbyLinkTest, TextsFromTheLobby) {
    LogCapture log;
    FromLobby(12, WithNul("ENC0DED"));
    EXPECT_EQ(host.events, std::vector<std::string>{"encoded ENC0DED"});
    EXPECT_STREQ(link.EncodedNickname(), "ENC0DED");

    FromLobby(25, WithNul("0 1 0 1 1"));
    EXPECT_STREQ(option, "0 1 0 1 1");
    FromLobby(28, "-room x -join"); // no terminator: the record's length ends it
    EXPECT_STREQ(cmdLine, "-room x -join");
    FromLobby(25, "");
    FromLobby(28, "");
    EXPECT_STREQ(option, "0 1 0 1 1") << "a record without data changes nothing";
    // The lines are compared letter by letter, so the spelling here has to match the logged text
    // exactly.
    EXPECT_EQ(LogCapture::lines(),
              (std::vector<std::string>{
                  "OnCoptData: REQUEST_PARAMETER CharToTCharCopy ReceiveData->lpData fail!",
                  "OnCoptData: REQUEST_COMMANDLINE2 CharToTCharCopy ReceiveData->lpData fail!"}));

    // Names are split at spaces and tabs, and a run of spaces gives no empty name. This record
    // adds four, with the second alice kept, the empty record adds none and the last adds two,
    // which makes six.
    std::string names = WithNul(std::string("alice bob\t") + plat::cp950("小明") + "  alice");
    FromLobby(23, names);
    FromLobby(23, "");
    FromLobby(23, "carol dave"); // the last byte is the terminator
    ASSERT_EQ(notices.GetRogueCount(), 6);
    char name[32];
    notices.GetRogue(2, name, sizeof name);
    EXPECT_STREQ(name, plat::cp950("小明"));
    notices.GetRogue(5, name, sizeof name);
    EXPECT_STREQ(name, "dav");
}

// The number in the record counts from 1 and the stored id from 0, so "20 word" is kept under 19.
// A number without text takes the host's default for that id, and trailing spaces are removed. The
// extremes do not wrap: the lowest int stays as it is, and 99999999999 is held to 2147483647
// before 1 is taken off. Unlike codes 23 and 35, a record without a terminator keeps its last
// character.
TEST_F(LobbyLinkTest, QuickChatTexts) {
    struct Case {
        std::string record;
        std::vector<std::string> added;
    };
    const Case cases[] = {
        {WithNul("5"), {"4 default 4"}},
        {WithNul("20 word"), {"19 word"}},
        {WithNul("15"), {"14 "}}, // outside 0..13: no default text
        {WithNul("3 two words here "), {"2 two words here"}},
        {"1 no terminator", {"0 no terminator"}},
        {WithNul("-2147483648 lowest"), {"-2147483648 lowest"}}, // no index below it
        {WithNul("99999999999 word"), {"2147483646 word"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        // Each case gets empty notices and its own link, so the count starts at 0. HostProc knows
        // only g_link, so the link is swapped in for the send and put back before this one is
        // destroyed.
        LobbyNotices fresh;
        LobbyLink other(host, fresh, {mode, option, cmdLine});
        LobbyLink* saved = g_link;
        g_link = &other;
        FromLobby(30, c.record);
        g_link = saved;
        std::vector<std::string> added;
        for (int i = 0; i < fresh.GetTemperCount(); ++i) {
            int id = 0;
            char buffer[4096];
            fresh.GetTemperData(i, &id, buffer);
            added.push_back(std::to_string(id) + " " + buffer);
        }
        EXPECT_EQ(added, c.added) << c.record;
    }
}

TEST_F(LobbyLinkTest, ServiceCode) {
    struct Case {
        std::string record;
        const char* code;
    };
    const Case cases[] = {
        {WithNul("GAMEINFO SERVCODE AB12"), "AB12"},
        {WithNul("GAMEINFO SERVCODE"), ""},
        {WithNul("GAMEINFO OTHER XY"), "kept"},
        {WithNul("SOMETHING ELSE"), "kept"},
        {"", "kept"},
        {WithNul("GAMEINFO SERVCODE " + std::string(40, 'C')), "CCCCCCCCCCCCCCCCCCCCCCCCCCC"},
        {"GAMEINFO SERVCODE XY9", "XY"}, // the last byte is the terminator
    };
    for (const Case& c : cases) {
        // Storing a known code first separates a record that clears the code, giving an empty
        // string, from one that is ignored, leaving "kept".
        FromLobby(35, WithNul("GAMEINFO SERVCODE kept"));
        FromLobby(35, c.record);
        EXPECT_STREQ(link.ServiceCode(), c.code) << c.record;
    }
}

// Goes through the length rules: a record that is too short is dropped and logged, a long one is
// read only as far as its fields, and a field without a terminator ends at its own width. Texts
// that are too long are either cut or dropped, depending on the code.
TEST_F(LobbyLinkTest, BadRecordsAreBoundedOrRefused) {
    LogCapture log;
    host.window = nullptr;
    FromLobby(3, std::string(10, 'x'));
    FromLobby(15, "");
    EXPECT_TRUE(host.events.empty()) << "a short record does nothing";
    ASSERT_EQ(LogCapture::lines().size(), 2u);
    EXPECT_EQ(LogCapture::lines()[0], "OnCopyData: code 3 record of 10 bytes is shorter than 152, dropped");

    // Fields without terminators, and a record far longer than 152 bytes.
    CreateGameData record;
    record.SetBytes(CreateGameData::kUserNameOffset, std::string(20, 'u'));
    std::string big5Nick;
    // Each character takes two bytes in cp950, so the nickname is 40 bytes long. Of the 27 bytes
    // that could be kept, 13 whole characters fill 26.
    for (int i = 0; i < 20; ++i)
        big5Nick += plat::cp950("麻");
    record.SetBytes(CreateGameData::kNickNameOffset, big5Nick);
    record.SetBytes(CreateGameData::kGameIPOffset, std::string(20, '9'));
    record.SetBytes(CreateGameData::kMateTitleOffset, std::string(24, 'T'));
    std::string bytes(reinterpret_cast<const char*>(record.Bytes()), CreateGameData::kSize);
    // The 10 KB after the first 152 bytes must not affect any field.
    FromLobby(17, bytes + std::string(10 * 1024, '\xFF'));
    EXPECT_STREQ(link.Account(), std::string(20, 'u').c_str());
    EXPECT_EQ(std::string(link.Nickname()), big5Nick.substr(0, 26)) << "27 bytes would split a character";
    EXPECT_STREQ(link.ServerAddress(), std::string(20, '9').c_str());
    EXPECT_STREQ(link.MateTitle(), std::string(24, 'T').c_str());

    // The encoded nickname is cut to 4095 characters plus the NUL, while the option text of the
    // same length below is refused whole and leaves the buffer empty.
    FromLobby(12, std::string(5000, 'e'));
    EXPECT_EQ(std::strlen(link.EncodedNickname()), 4095u);
    FromLobby(25, std::string(5000, '1'));
    EXPECT_STREQ(option, "") << "an option text too long for the host is dropped";
    // 511 characters of the record remain beside the NUL. The digit and the space take two of
    // them, leaving 509 of the 2000 letters.
    FromLobby(30, WithNul("2 " + std::string(2000, 'q')));
    int id = 0;
    char text[4096];
    ASSERT_EQ(notices.GetTemperData(0, &id, text), 1);
    EXPECT_EQ(std::strlen(text), 511u - 2u) << "the record is read into 512 bytes";
}

TEST_F(LobbyLinkTest, RecordsFromOtherWindowsAreDropped) {
    LogCapture log;
    static bool registered = plat::registerClass("IntruderClass", HostProc);
    (void)registered;
    // The window carries the lobby's own title and its record is still refused, so a matching
    // title is not enough to be taken for the lobby. The second send has no sender window at all.
    plat::WindowHandle intruder = plat::createMessageWindow("IntruderClass", kLobbyWindowTitle);
    std::string record = GameData("evil", "evil", "6.6.6.6", 666, "JoinSession");
    plat::sendCopyData(window, intruder, 15, record.data(), static_cast<uint32_t>(record.size()));
    plat::sendCopyData(window, nullptr, 3, record.data(), static_cast<uint32_t>(record.size()));
    plat::destroyWindow(intruder);
    EXPECT_TRUE(host.events.empty());
    EXPECT_STREQ(link.ServerAddress(), "");
    ASSERT_EQ(LogCapture::lines().size(), 2u);
    EXPECT_EQ(LogCapture::lines()[0],
              "OnCopyData: code 15 from a window that is not the lobby (pid 0) dropped");
}

TEST_F(LobbyLinkTest, JoinConnectsAndSendsTheServiceCodeFirst) {
    lobby.Answer(35, WithNul("GAMEINFO SERVCODE S-77"));
    FromLobby(3, GameData("player1", "nick", "127.0.0.1", 7001, "JoinSession"));
    EXPECT_EQ(host.events, (std::vector<std::string>{"account player1/nick", "post"}));
    Pump();
    EXPECT_EQ(g_connectResult, 0);
    // The order matters here: the host hears the address before the connect, and the 123 line goes
    // out only after Connect has succeeded.
    EXPECT_EQ(host.events, (std::vector<std::string>{"account player1/nick", "post", "address 127.0.0.1:7001",
                                                     "connect 127.0.0.1:7001", WithNul("send 123 S-77")}));
    ASSERT_FALSE(lobby.Received().empty());
    EXPECT_EQ(lobby.Received().back().code, 35u);
    EXPECT_EQ(lobby.Received().back().bytes, WithNul("GAMEINFO 0 SERVCODE"));

    // Another join record does not connect a second time.
    host.events.clear();
    // The record still causes a post, but the handler sees that a connection was already made and
    // neither connects nor sends the code again.
    FromLobby(15, GameData("", "", "127.0.0.1", 7001, ""));
    Pump();
    EXPECT_EQ(host.events, std::vector<std::string>{"post"});
}

TEST_F(LobbyLinkTest, NoServiceCodeSendsNoLine) {
    // The lobby answers without a value, so the code is empty and the connect ends without a 123
    // line.
    lobby.Answer(35, WithNul("GAMEINFO SERVCODE"));
    FromLobby(15, GameData("", "", "127.0.0.1", 7002, ""));
    Pump();
    EXPECT_EQ(host.events,
              (std::vector<std::string>{"post", "address 127.0.0.1:7002", "connect 127.0.0.1:7002"}));
}

// A failed connect returns the lowest int and leaves the link ready for another attempt. The
// second call uses the address already stored, so no new record is needed.
TEST_F(LobbyLinkTest, FailedConnectShowsBox12AndMayBeRetried) {
    host.connectResult = 0;
    // With no window the post goes nowhere, and the two direct calls below are the only connect
    // attempts.
    host.window = nullptr;
    FromLobby(15, GameData("", "", "127.0.0.1", 7003, ""));
    EXPECT_EQ(link.OnConnectGameServer(window), static_cast<int>(0x80000000u));
    EXPECT_EQ(host.events.back(), "box 12");
    host.connectResult = 1;
    host.events.clear();
    EXPECT_EQ(link.OnConnectGameServer(window), 0);
    EXPECT_EQ(host.events.back(), "connect 127.0.0.1:7003");
}

TEST_F(LobbyLinkTest, StartUpRequestsAreAnsweredWhenTheyReturn) {
    // The answers are set up before the requests because the lobby replies while a request is
    // still being sent. The results can then be checked as soon as each call returns, without
    // Pump.
    lobby.Answer(25, WithNul("0 1 0 1 1"));
    lobby.Answer(28, WithNul("-room a -create"));
    for (int i = 0; i < 14; ++i)
        lobby.Answer(30, WithNul(i == 3 ? "4" : std::to_string(i + 1) + " chat" + std::to_string(i)));
    lobby.Answer(23, WithNul("rogue1 rogue2"));
    link.RequestOptionText(window);
    EXPECT_STREQ(option, "0 1 0 1 1");
    link.RequestCommandLine(window);
    EXPECT_STREQ(cmdLine, "-room a -create");
    link.RequestTemperTexts(window);
    const auto& received = lobby.Received();
    // One option request, one command line request, 14 quick chat requests and one for the rogue
    // list make 17.
    ASSERT_EQ(received.size(), 2u + 14u + 1u);
    EXPECT_TRUE(received[0].nullData);
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(received[2 + i].code, 30u);
        // Requests carry the index from 0 to 13, while the answers above are numbered from 1 to
        // 14. The answer "4" has no text, so id 3 gets the host's default.
        EXPECT_EQ(received[2 + i].bytes, WithNul(std::to_string(i)));
    }
    EXPECT_EQ(received.back().code, 23u);
    EXPECT_EQ(received.back().bytes, std::string("13\0", 3));
    std::vector<std::string> temper = Temper();
    ASSERT_EQ(temper.size(), 14u);
    EXPECT_EQ(temper[0], "0 chat0");
    EXPECT_EQ(temper[3], "3 default 3");
    EXPECT_EQ(temper[13], "13 chat13");
    EXPECT_EQ(notices.GetRogueCount(), 2);
}

TEST_F(LobbyLinkTest, NoLobbyMakesRequestsNoOps) {
    LobbyLink* saved = g_link;
    {
        // A link whose lobby has gone: nothing is sent and nothing changes.
        plat::destroyWindow(lobby.Window());
        link.RequestOptionText(window);
        link.RequestTemperTexts(window);
        EXPECT_STREQ(option, "");
        // Default texts are not filled in either: without a lobby the list stays empty.
        EXPECT_EQ(notices.GetTemperCount(), 0);
    }
    g_link = saved;
}

} // namespace
