#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "plat/Clock.h"
#include "plat/LittleEndian.h"
#include "plat/MessageQueue.h"
#include "plat/WindowLink.h"

extern char** environ;

namespace {

struct Received {
    uintptr_t code;
    std::string data;
    plat::WindowInfo sender;
};
std::vector<Received> g_received;

intptr_t hostProc(plat::WindowHandle w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message != plat::WM_COPYDATA)
        return plat::defWindowProc(w, message, wParam, lParam);
    auto* record = reinterpret_cast<const plat::CopyData*>(lParam);
    Received r{record->dwData, std::string(static_cast<const char*>(record->lpData), record->cbData), {}};
    plat::currentMessageSender(&r.sender);
    g_received.push_back(r);
    return 55;
}

// Little-endian request record as the link writes it.
std::string rawRecord(uint64_t target, uint32_t declaredTotal, uint32_t declaredData, size_t dataBytes,
                      uint32_t magic = 0x4B4E4C54) {
    std::string out;
    plat::appendLe32(out, magic);
    plat::appendLe16(out, 1);
    plat::appendLe16(out, 1);
    plat::appendLe32(out, declaredTotal);
    plat::appendLe64(out, target);
    plat::appendLe64(out, 0);
    plat::appendLe16(out, 0);
    plat::appendLe16(out, 0);
    plat::appendLe64(out, 4);
    plat::appendLe64(out, 0);
    plat::appendLe64(out, 0);
    plat::appendLe32(out, declaredData);
    out.append(dataBytes, 'x');
    return out;
}

class CopyDataTest : public testing::Test {
protected:
    void SetUp() override {
        plat::registerClass("CopyHostClass", hostProc);
        host = plat::createMessageWindow("CopyHostClass", "host");
        ASSERT_NE(host, nullptr);
        plat::allowRemotePost(host, plat::WM_USER + 7);
        g_received.clear();
        startPeer();
        peer = plat::findWindow("PeerClass", "peer");
        ASSERT_NE(peer, nullptr);
        ASSERT_TRUE(plat::isRemoteWindow(peer));
    }
    void TearDown() override {
        if (peerPid > 0) {
            plat::sendCopyDataTimeout(peer, host, 9, nullptr, 0, 5000, nullptr);
            int status = 0;
            for (int i = 0; i < 500 && ::waitpid(peerPid, &status, WNOHANG) == 0; ++i)
                plat::sleepMs(10);
            if (::waitpid(peerPid, &status, WNOHANG) == 0) {
                ::kill(peerPid, SIGKILL);
                ::waitpid(peerPid, &status, 0);
            }
        }
        plat::destroyWindow(host);
    }
    void startPeer() {
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        char* argv[] = {const_cast<char*>(PLAT_LINK_PEER), const_cast<char*>("PeerClass"),
                        const_cast<char*>("peer"), nullptr};
        ASSERT_EQ(posix_spawn(&peerPid, PLAT_LINK_PEER, &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        pollfd p{out[0], POLLIN, 0};
        char line[16] = {};
        ASSERT_EQ(::poll(&p, 1, 10000), 1) << "the peer did not start";
        ASSERT_GT(::read(out[0], line, sizeof line - 1), 0);
        ::close(out[0]);
        ASSERT_EQ(std::string(line), "ready\n");
    }
    intptr_t deliveredCount() { return plat::sendCopyData(peer, host, 4, nullptr, 0); }

    plat::WindowHandle host = nullptr;
    plat::WindowHandle peer = nullptr;
    pid_t peerPid = -1;
};

TEST_F(CopyDataTest, AnswerArrivesBeforeTheRequestReturns) {
    intptr_t r = plat::sendCopyData(peer, host, 1, "abc", 3);
    EXPECT_EQ(r, 1001) << "the peer's result, after our answer to its answer";
    ASSERT_EQ(g_received.size(), 1u) << "the answer was handled inside the request";
    EXPECT_EQ(g_received[0].code, 101u);
    EXPECT_EQ(g_received[0].data, "cba|CopyHostClass|host|same-user") << "the peer learnt who asked";
    EXPECT_EQ(g_received[0].sender.className, "PeerClass");
    EXPECT_EQ(g_received[0].sender.pid, peerPid);
    EXPECT_EQ(g_received[0].sender.uid, ::getuid());

    // The same record through sendMessage, as the host's code sends it.
    plat::CopyData record{1, 2, const_cast<char*>("xy")};
    EXPECT_EQ(plat::sendMessage(peer, plat::WM_COPYDATA, plat::windowToParam(host),
                                reinterpret_cast<intptr_t>(&record)),
              1002);
    ASSERT_EQ(g_received.size(), 2u);
    EXPECT_EQ(g_received[1].data.substr(0, 3), "yx|");
}

TEST_F(CopyDataTest, NoWindowMakesSendsNoOps) {
    EXPECT_EQ(plat::findWindow("PeerClass", "nobody"), nullptr);
    EXPECT_EQ(plat::findWindow("NoSuchClass", nullptr), nullptr);
    EXPECT_EQ(plat::sendCopyData(nullptr, host, 1, "a", 1), 0);
    intptr_t r = 7;
    EXPECT_FALSE(plat::sendCopyDataTimeout(nullptr, host, 1, "a", 1, 100, &r));
    EXPECT_EQ(r, 0);

    // A window that went away: its handle answers nothing, at once.
    ASSERT_EQ(plat::sendCopyData(peer, host, 9, nullptr, 0), 9);
    int status = 0;
    ASSERT_EQ(::waitpid(peerPid, &status, 0), peerPid);
    peerPid = -1;
    EXPECT_FALSE(plat::isWindow(peer));
    EXPECT_EQ(plat::sendCopyData(peer, host, 1, "abc", 3), 0);
    EXPECT_TRUE(g_received.empty());
    EXPECT_EQ(plat::findWindow("PeerClass", "peer"), nullptr);
}

TEST_F(CopyDataTest, TimedSendGivesUpOnASlowReceiver) {
    uint32_t start = plat::tickCount();
    intptr_t r = 0;
    EXPECT_FALSE(plat::sendCopyDataTimeout(peer, host, 2, "400", 3, 50, &r));
    EXPECT_LT(plat::tickCount() - start, 350u) << "gave up before the receiver finished";
    EXPECT_EQ(r, 0);
    // The receiver still handles it, and the next request waits its turn.
    EXPECT_EQ(deliveredCount(), 2);
    EXPECT_TRUE(plat::sendCopyDataTimeout(peer, host, 2, "0", 1, 5000, &r));
    EXPECT_EQ(r, 2);
}

TEST_F(CopyDataTest, MalformedRecordsAreRefused) {
    plat::WindowInfo info;
    ASSERT_TRUE(plat::getWindowInfo(peer, &info));
    std::string path = plat::windowSocketPath(peer);
    ASSERT_FALSE(path.empty());
    struct Case {
        const char* what;
        std::string bytes;
    };
    const uint32_t big = plat::kMaxCopyDataBytes + 1;
    const Case cases[] = {
        {"oversized data", rawRecord(info.id, 60 + big, big, 0)},
        {"data shorter than declared", rawRecord(info.id, 60 + 100, 100, 10)},
        {"header cut short", rawRecord(info.id, 60, 0, 0).substr(0, 30)},
        {"total disagrees with the parts", rawRecord(info.id, 60 + 5, 4, 4)},
        {"not a record", rawRecord(info.id, 60, 0, 0, 0x12345678)},
        {"another window's id", rawRecord(info.id + 1, 60, 0, 0)},
    };
    for (const Case& c : cases) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << c.what;
        ASSERT_EQ(::send(fd, c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(c.bytes.size()));
        ::shutdown(fd, SHUT_WR);
        char reply[16];
        pollfd p{fd, POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, 5000), 1) << c.what;
        // Closed without an answer (reset when unread bytes were left behind).
        EXPECT_LE(::recv(fd, reply, sizeof reply, 0), 0) << c.what;
        ::close(fd);
    }
    // Our own side refuses to send more than the limit; the limit itself passes.
    std::string data(plat::kMaxCopyDataBytes + 1, 'd');
    EXPECT_FALSE(plat::sendCopyDataTimeout(peer, host, 4, data.data(), static_cast<uint32_t>(data.size()),
                                           1000, nullptr));
    intptr_t r = 0;
    EXPECT_TRUE(plat::sendCopyDataTimeout(peer, host, 4, data.data(), plat::kMaxCopyDataBytes, 5000, &r));
    EXPECT_EQ(r, 1) << "none of the refused records reached the procedure";
}

TEST_F(CopyDataTest, LargeRecordsArriveWholeBothWays) {
    // Far beyond a socket buffer, both in the request and in the answer inside it.
    std::string data(3 * 1024 * 1024, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
    ASSERT_GT(plat::sendCopyData(peer, host, 1, data.data(), static_cast<uint32_t>(data.size())), 1000);
    ASSERT_EQ(g_received.size(), 1u);
    std::string reversed(data.rbegin(), data.rend());
    EXPECT_TRUE(g_received[0].data == reversed + "|CopyHostClass|host|same-user");
    // Within this process as well; beyond the limit both ways fail the send.
    intptr_t r = 0;
    EXPECT_TRUE(
        plat::sendCopyDataTimeout(host, host, 7, data.data(), static_cast<uint32_t>(data.size()), 1000, &r));
    EXPECT_EQ(r, 55);
    std::string over(plat::kMaxCopyDataBytes + 1, 'o');
    EXPECT_FALSE(
        plat::sendCopyDataTimeout(host, host, 7, over.data(), static_cast<uint32_t>(over.size()), 1000, &r));
    EXPECT_EQ(plat::sendCopyData(peer, host, 4, over.data(), static_cast<uint32_t>(over.size())), 0);
    EXPECT_EQ(g_received.size(), 2u);
}

// A record to one of our windows, left waiting in its socket; the caller closes the fd.
int sendRecordTo(plat::WindowHandle window) {
    plat::WindowInfo info;
    const std::string path = plat::windowSocketPath(window);
    if (!plat::getWindowInfo(window, &info) || path.empty())
        return -1;
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    const std::string bytes = rawRecord(info.id, 60, 0, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size())) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

// The idle sleep stands in for the next peek's poll: nothing may be lost by it. A record
// waiting while it sleeps is taken by the next peek; one that comes after a quiet sleep
// by the peek after that at the latest; a window made since is watched too.
TEST_F(CopyDataTest, IdleSleepLosesNoRecord) {
    plat::Msg m;
    int fd = sendRecordTo(host);
    ASSERT_GE(fd, 0);
    plat::idleSleepMs(0);
    plat::peekMessage(&m, nullptr, 0, 0, plat::PM_REMOVE);
    EXPECT_EQ(g_received.size(), 1u) << "waiting during the sleep";
    ::close(fd);

    plat::idleSleepMs(0);
    fd = sendRecordTo(host);
    ASSERT_GE(fd, 0);
    plat::peekMessage(&m, nullptr, 0, 0, plat::PM_REMOVE);
    plat::peekMessage(&m, nullptr, 0, 0, plat::PM_REMOVE);
    EXPECT_EQ(g_received.size(), 2u) << "came after a quiet sleep";
    ::close(fd);

    plat::idleSleepMs(0);
    plat::WindowHandle second = plat::createMessageWindow("CopyHostClass", "second");
    ASSERT_NE(second, nullptr);
    fd = sendRecordTo(second);
    ASSERT_GE(fd, 0);
    plat::idleSleepMs(0);
    plat::peekMessage(&m, nullptr, 0, 0, plat::PM_REMOVE);
    EXPECT_EQ(g_received.size(), 3u) << "to a window made after a sleep";
    ::close(fd);
    plat::destroyWindow(second);
}

TEST_F(CopyDataTest, PostsAcrossAndIdsOutliveTitles) {
    ASSERT_EQ(plat::sendCopyData(peer, host, 3, nullptr, 0), 3);
    std::vector<uint32_t> got;
    plat::Msg m;
    uint32_t start = plat::tickCount();
    while (plat::tickCount() - start < 300) {
        while (plat::peekMessage(&m, nullptr, 0, 0, plat::PM_REMOVE)) {
            got.push_back(m.message);
            EXPECT_EQ(m.window, host);
            EXPECT_EQ(m.wParam, 70u);
            EXPECT_EQ(m.lParam, 71);
        }
        if (!got.empty())
            break;
        plat::waitMessage(20);
    }
    EXPECT_EQ(got, std::vector<uint32_t>{plat::WM_USER + 7}) << "WM_USER+8 is not allowed from outside";

    ASSERT_EQ(plat::sendCopyData(peer, host, 5, "renamed", 8), 5);
    EXPECT_EQ(plat::findWindow("PeerClass", "peer"), nullptr);
    EXPECT_EQ(plat::findWindow("peerclass", "RENAMED"), peer) << "the same window, the same handle";
    EXPECT_EQ(plat::sendCopyData(peer, host, 4, nullptr, 0), 3);
}

} // namespace
