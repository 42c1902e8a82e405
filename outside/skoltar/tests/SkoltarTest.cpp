/*
 * Drives a CMJServer against a LoopbackPeer over real loopback sockets. The fixture connects and
 * accepts before each of its tests, which then take both ends in turn on one thread: the peer
 * sends, Update moves the bytes, receive() hands out the lines. The tests of the leave replace the
 * clock, so no real time has to pass. The connect tests build their own objects, and the last test
 * loads the shared library to look at its exported symbols.
 */
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "CMJServer.h"
#include "IClientLog.h"
#include "LoopbackPeer.h"
#include "ServerExports.h"
#include "plat/MessageQueue.h"

namespace {

class RecordingLog : public IClientLog {
public:
    void LogPrintf(const char* format, ...) override {
        // Longer text is cut to 4095 characters, so mentions() searches only that much of a log
        // line.
        char line[4096];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        lines.push_back(line);
    }
    bool mentions(const std::string& text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> lines;
};

// The outcome of one GetReceiveMessage call: r is what it returned, n the size it left behind, and
// text is filled only when r is positive.
struct Message {
    int r;
    int n;
    std::string text;
};

class SkoltarTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.AttachLogInterface(&log);
        ASSERT_EQ(server.OnInitial(), 1);
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can rely on an
        // accepted connection.
        ASSERT_EQ(server.Connect("127.0.0.1", peer.port()), 1);
        ASSERT_TRUE(peer.accept());
    }

    Message receive(int capacity = 4096) {
        // The 'X' fill makes a missing terminator show, since the byte at r - 1 would not be NUL.
        // The 16 spare bytes keep a write slightly past the capacity inside the vector.
        std::vector<char> buffer(static_cast<size_t>(capacity) + 16, 'X');
        int n = capacity;
        int r = server.GetReceiveMessage(buffer.data(), &n);
        std::string text = r > 0 ? std::string(buffer.data()) : std::string();
        if (r > 0) {
            EXPECT_EQ(buffer[static_cast<size_t>(r) - 1], '\0');
        }
        return {r, n, text};
    }

    // Pumps Update until `done` holds or two seconds passed.
    bool pumpUntil(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < deadline) {
            server.Update();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Collects every line handed out until `count` arrived (or time ran out).
    std::vector<Message> receiveLines(size_t count) {
        std::vector<Message> got;
        pumpUntil([&] {
            // Takes everything available after each Update, so the result may hold more than
            // `count` lines; the callers check the exact size themselves.
            for (Message m = receive(); m.r != 0; m = receive())
                got.push_back(m);
            return got.size() >= count;
        });
        return got;
    }

    // The size passed counts the terminator, and a message that is taken returns that same size:
    // "103 141" has 7 characters and gives 8.
    int send(const std::string& text) {
        return server.SendOutMessage(text.c_str(), static_cast<int>(text.size() + 1));
    }

    // Members are destroyed in reverse order, so the server goes first, while the log it was given
    // still exists.
    RecordingLog log;
    LoopbackPeer peer;
    CMJServer server;
};

TEST_F(SkoltarTest, CarriesLinesBothWays) {
    EXPECT_EQ(server.IsFinished(), 0);
    Message none = receive();
    EXPECT_EQ(none.r, 0);
    EXPECT_EQ(none.n, 0);

    // A CR LF line, a bare LF line and an empty line in one burst; only the first two come out.
    // "107 2007 x" has 10 characters, so r and n are 11 with the terminator.
    peer.send("107 2007 x\r\n103 162 acct0\n\n");
    std::vector<Message> got = receiveLines(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].text, "107 2007 x");
    EXPECT_EQ(got[0].r, 11);
    EXPECT_EQ(got[0].n, 11);
    EXPECT_EQ(got[1].text, "103 162 acct0");
    EXPECT_EQ(got[1].r, got[1].n);
    server.Update();
    EXPECT_EQ(receive().r, 0) << "an empty line is no message";

    EXPECT_EQ(send("104 kzt50931 acct0 Nick0"), 25);
    EXPECT_EQ(send("103 141"), 8);
    server.Update();
    // Both messages arrive in order, each with an LF where its terminator was.
    EXPECT_EQ(peer.readLines(2), "104 kzt50931 acct0 Nick0\n103 141\n");
    EXPECT_EQ(server.IsFinished(), 0);
}

TEST_F(SkoltarTest, JoinsALineSplitAcrossTwoReads) {
    peer.send("103 16");
    server.Update();
    // Update does not wait for data, so the pause gives the bytes time to arrive before the next
    // Update reads them.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    server.Update();
    EXPECT_EQ(receive().r, 0) << "half a line is not handed out";
    peer.send("2 acct0\r");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    server.Update();
    EXPECT_EQ(receive().r, 0) << "the CR alone does not end the line";
    peer.send("\n");
    std::vector<Message> got = receiveLines(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].text, "103 162 acct0");
    EXPECT_EQ(got[0].r, 14);
}

TEST_F(SkoltarTest, DropsLinesTheHostCannotHold) {
    const std::string longest(4095, 'a');
    peer.send(longest + "\r\n");              // exactly fits: 4096 with the terminator
    // These two lines fail at different places in LineFramer: 4096 bytes stay within the 4095 + 1
    // that feed() allows and are dropped in finishLine(), while 100000 overflow in feed(), which
    // then skips to the LF.
    peer.send(std::string(4096, 'b') + "\n"); // one byte too many
    peer.send(std::string(100000, 'c') + "\n");
    // The explicit length of 10 keeps the NUL and what follows it; a plain literal would end at
    // the NUL.
    peer.send(std::string("103 1\0 52\n", 10));
    peer.send("103 152\n");
    std::vector<Message> got = receiveLines(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].r, 4096);
    EXPECT_EQ(got[0].n, 4096);
    EXPECT_EQ(got[0].text, longest);
    EXPECT_EQ(got[1].text, "103 152");
    EXPECT_EQ(server.IsFinished(), 0) << "a bad line does not end the connection";
    int tooLong = 0, withNul = 0;
    for (const auto& l : log.lines) {
        tooLong += l.find("over 4095 bytes dropped") != std::string::npos;
        withNul += l.find("NUL byte dropped") != std::string::npos;
    }
    EXPECT_EQ(tooLong, 2);
    EXPECT_EQ(withNul, 1);
}

TEST_F(SkoltarTest, NeverHandsOutMoreThanTheCapacity) {
    // With the terminator the first line needs 9 + 1 = 10 bytes and the second 7 + 1 = 8, so a
    // capacity of 8 takes only the second, and takes it exactly.
    peer.send("103 180 1\n103 152\n");
    Message small{0, 0, ""};
    pumpUntil([&] { return (small = receive(8)).r != 0; });
    EXPECT_EQ(small.r, 8) << "the line that did not fit is dropped, the next one fits";
    EXPECT_EQ(small.text, "103 152");
    EXPECT_TRUE(log.mentions("GetReceiveMessage line of 10 bytes dropped (capacity 8)"));
}

TEST_F(SkoltarTest, FinishesWhenTheServerCloses) {
    peer.send("103 207 5\n");
    // The close follows the line at once, so Update may meet both in the same pass and must not
    // lose the line.
    peer.closeConnection();
    ASSERT_TRUE(pumpUntil([&] { return server.IsFinished() != 0; }));
    EXPECT_EQ(server.IsFinished(), 1);
    Message last = receive();
    EXPECT_EQ(last.text, "103 207 5") << "lines read before the close are still handed out";
    EXPECT_EQ(receive().r, 0);
    EXPECT_EQ(send("105"), 0);
}

// The table's passes: Update after the host's idle sleep, which watches the connection,
// or without one when the loop is busy. No line is left unread, however it falls around
// the sleeps, and the close is seen.
TEST_F(SkoltarTest, ReadsEveryLineAroundTheIdleSleep) {
    auto pass = [&](bool sleeps) {
        if (sleeps)
            plat::idleSleepMs(1);
        server.Update();
    };
    // Passes until a line arrived (or two seconds went by).
    auto lineAfterPasses = [&](bool sleeps) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        Message m{0, 0, ""};
        // receive() is tried before the first pass, so a line that an earlier Update already read
        // is returned without another one.
        while ((m = receive()).r == 0 && std::chrono::steady_clock::now() < deadline)
            pass(sleeps);
        return m.text;
    };
    pass(true);
    pass(true);
    peer.send("103 152\n");
    EXPECT_EQ(lineAfterPasses(true), "103 152") << "came after a quiet sleep";
    pass(true);
    peer.send("103 153\n");
    EXPECT_EQ(lineAfterPasses(false), "103 153") << "came while the loop was busy";
    peer.send("103 154\n");
    EXPECT_EQ(lineAfterPasses(true), "103 154") << "waiting during the sleep";
    pass(true);
    peer.closeConnection();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (server.IsFinished() == 0 && std::chrono::steady_clock::now() < deadline)
        pass(true);
    EXPECT_EQ(server.IsFinished(), 1) << "the close is seen";
}

TEST_F(SkoltarTest, FinishesOnExit) {
    EXPECT_EQ(send("105"), 4);
    // No Update runs between the send and OnExit, so OnExit has to leave the line delivered. The
    // peer can still read it after the close, because it waits in the peer's receive buffer.
    server.OnExit();
    EXPECT_EQ(server.IsFinished(), 1);
    EXPECT_EQ(peer.readLines(1), "105\n") << "a queued line goes out before the close";
}

// Time under the test's control. The clock is a plain function pointer that cannot carry state, so
// the value lives in a global, and each test that uses it sets its own start.
uint64_t g_now = 0;
uint64_t fakeNow() {
    return g_now;
}

TEST_F(SkoltarTest, FinishesSoonAfterTheLeaveWhenTheServerKeepsTheConnection) {
    g_now = 50000;
    server.setClock(fakeNow);
    EXPECT_EQ(send("103 141"), 8);
    // A minute without a leave must change nothing. The clock now stands at 110000, the leave goes
    // out at that time, and 1500 ms later is 111500: at 111499 the server is not finished yet, at
    // 111500 it is.
    g_now += 60000;
    server.Update();
    EXPECT_EQ(server.IsFinished(), 0) << "only the leave starts the wait";
    EXPECT_EQ(send("105"), 4);
    server.Update();
    g_now += CMJServer::kDefaultLeaveWaitMs - 1;
    server.Update();
    EXPECT_EQ(server.IsFinished(), 0) << "the server may still close first";
    EXPECT_EQ(send("105"), 4) << "a second close is taken";
    g_now += 1;
    // No Update runs after the last tick, so IsFinished itself has to notice that the wait is over
    // and close the connection.
    EXPECT_EQ(server.IsFinished(), 1);
    EXPECT_FALSE(server.isConnected());
    // Asking for three lines when two are due makes readLines go on until the close or the 200 ms
    // limit, so a repeated leave would show up in the text.
    EXPECT_EQ(peer.readLines(3, 200), "103 141\n105\n") << "and its leave is not sent again";
    EXPECT_TRUE(log.mentions("the leave was sent already"));
}

TEST_F(SkoltarTest, FinishesWithinItsBoundWhenTheLeaveCannotGoOut) {
    g_now = 1000;
    server.setClock(fakeNow);
    const std::string line(4000, 's');
    // The peer does not read in this test, so the socket buffers and then the send queue fill up
    // until a line is refused.
    while (send(line) == 4001) {
    }
    send("105"); // taken or refused, the leave was asked for
    // The leave is asked for at 1000, so the bound of 2000 ms is reached at 3000; the first check
    // is made at 2999.
    g_now += CMJServer::kLeaveGiveUpMs - 1;
    server.Update();
    EXPECT_EQ(server.IsFinished(), 0);
    g_now += 1;
    EXPECT_EQ(server.IsFinished(), 1);
}

TEST_F(SkoltarTest, SendingNeverBlocksWhenTheServerStopsReading) {
    const std::string line(4000, 's');
    auto start = std::chrono::steady_clock::now();
    int accepted = 0;
    while (send(line) == 4001)
        ++accepted;
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::seconds(1));
    // The queue limit of 1 << 20 bytes divided by 4001 bytes a line is about 262 lines, so 200 is
    // passed even when the socket buffers take little.
    EXPECT_GT(accepted, 200) << "the queue holds about a megabyte beyond the socket buffer";
    EXPECT_TRUE(log.mentions("send queue full"));

    // Once the server reads again everything queued arrives, whole and in order.
    const size_t expected = static_cast<size_t>(accepted) * 4001;
    std::string received;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (received.size() < expected && std::chrono::steady_clock::now() < deadline) {
        server.Update();
        // readLines returns the running total, hence the assignment and not an append. The 1 ms
        // limit returns quickly to Update, which has to refill the socket from the queue.
        received = peer.readLines(static_cast<size_t>(accepted), 1);
    }
    EXPECT_EQ(server.queuedSendBytes(), 0u);
    ASSERT_EQ(received.size(), expected);
    EXPECT_EQ(received.find_first_not_of(std::string("s\n")), std::string::npos);
    // The line ends belong at 4000, 8001, 12002 and so on; a byte lost or added on the way would
    // shift the later ones off these places.
    for (size_t i = 4000; i < received.size(); i += 4001)
        ASSERT_EQ(received[i], '\n') << "line " << i / 4001 << " arrived whole";
}

TEST_F(SkoltarTest, RefusesMessagesThatWouldBreakTheFraming) {
    EXPECT_EQ(send("103 118 two\nlines"), 0);
    EXPECT_EQ(server.SendOutMessage(nullptr, 5), 0);
    EXPECT_EQ(server.SendOutMessage("x", 0), 0);
    EXPECT_EQ(server.SendOutMessage(std::string(5000, 'x').c_str(), 5000), 0);
    EXPECT_EQ(send("103 141"), 8);
    server.Update();
    // The refused messages must leave nothing behind, not even a part: any byte of theirs would
    // stand in front of this line.
    EXPECT_EQ(peer.readLines(1), "103 141\n");
}

TEST_F(SkoltarTest, NeverLogsTheTextOfLines) {
    // The word sits in a received line, at the far end of an over-long line that is dropped, and
    // in a sent line, so a log entry quoting any of them would be found.
    peer.send("104 kzt50931 secretacct secretnick\n" + std::string(5000, 'q') + "secretlong\n");
    send("103 107 0 secretnickname");
    receiveLines(1);
    peer.closeConnection();
    pumpUntil([&] { return server.IsFinished() != 0; });
    // An empty log would pass the next check without proving anything.
    ASSERT_FALSE(log.lines.empty());
    EXPECT_FALSE(log.mentions("secret"));
}

TEST(SkoltarConnect, FailsFastOnAClosedPort) {
    int port;
    {
        LoopbackPeer closed; // bound, then closed: nobody listens there any more
        port = closed.port();
    }
    RecordingLog log;
    CMJServer server;
    server.AttachLogInterface(&log);
    EXPECT_EQ(server.IsFinished(), 0) << "not finished before any connect";
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(server.Connect("127.0.0.1", port), 0);
    // A refused connection has to be reported at once and not only when the connect timeout runs
    // out.
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(CMJServer::kDefaultConnectTimeoutMs));
    EXPECT_EQ(server.IsFinished(), 1);
    EXPECT_TRUE(log.mentions("CMJServer::Connect(127.0.0.1, " + std::to_string(port) + ") fail"));
}

TEST(SkoltarConnect, RefusesBadAddresses) {
    struct Case {
        const char* ip;
        int port;
    };
    // Covers a missing address, a host name where a numeric address is needed, trailing text, an
    // empty address and ports outside 1 to 65535. Cut to 16 bits, 70000 would turn into the valid
    // port 4464, so the range has to be checked before any such conversion.
    for (Case c : {Case{nullptr, 80}, Case{"localhost", 80}, Case{"127.0.0.1", 0}, Case{"127.0.0.1", 70000},
                   Case{"127.0.0.1 ; x", 80}, Case{"", 80}}) {
        CMJServer server;
        EXPECT_EQ(server.Connect(c.ip, c.port), 0) << (c.ip ? c.ip : "NULL") << " " << c.port;
        EXPECT_EQ(server.IsFinished(), 1);
        server.Update();
        // The size starts at 4096 so that the 0 expected below shows it was really written, even
        // with no connection.
        int n = 4096;
        char buffer[4096];
        EXPECT_EQ(server.GetReceiveMessage(buffer, &n), 0);
        EXPECT_EQ(n, 0);
    }
}

TEST(SkoltarConnect, GivesUpWithinItsTimeout) {
    // A listener that never accepts: once its backlog is full, further handshakes go unanswered.
    LoopbackPeer peer;
    std::vector<std::unique_ptr<CMJServer>> clients;
    bool timedOut = false;
    // How many handshakes the backlog takes is up to the kernel, so clients are added until one
    // times out, 16 at most. The vector keeps the earlier ones alive, since their open connections
    // are what fills the backlog.
    for (int i = 0; i < 16 && !timedOut; ++i) {
        clients.push_back(std::make_unique<CMJServer>());
        clients.back()->setConnectTimeout(150);
        auto start = std::chrono::steady_clock::now();
        int result = clients.back()->Connect("127.0.0.1", peer.port());
        auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_LT(elapsed, std::chrono::milliseconds(1000));
        if (result == 0) {
            timedOut = true;
            // A lower bound just under the 150 ms set above tells a real timeout from an immediate
            // refusal.
            EXPECT_GE(elapsed, std::chrono::milliseconds(140));
            EXPECT_EQ(clients.back()->IsFinished(), 1);
        }
    }
    EXPECT_TRUE(timedOut);
}

TEST(SkoltarLibrary, ExportsOnlyItsEntryPoints) {
    void* lib = dlopen(SKOLTAR_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto load = reinterpret_cast<LoadServerFn>(dlsym(lib, "LoadServer"));
    auto release = reinterpret_cast<ReleaseServerFn>(dlsym(lib, "ReleaseServer"));
    ASSERT_NE(load, nullptr);
    ASSERT_NE(release, nullptr);
    // These are the mangled names of CMJServer::Connect and LineFramer::feed; a null result means
    // that the library does not export them.
    EXPECT_EQ(dlsym(lib, "_ZN9CMJServer7ConnectEPKci"), nullptr);
    EXPECT_EQ(dlsym(lib, "_ZN10LineFramer4feedESt17basic_string_viewIcSt11char_traitsIcEE"), nullptr);

    IServer* server = load();
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->OnInitial(), 1);
    EXPECT_EQ(server->IsFinished(), 0);
    int n = 4096;
    char buffer[4096];
    EXPECT_EQ(server->GetReceiveMessage(buffer, &n), 0);
    EXPECT_EQ(n, 0);
    // The object must be released before dlclose, because its destructor and virtual table live in
    // the library.
    release(server);
    dlclose(lib);
}

} // namespace
