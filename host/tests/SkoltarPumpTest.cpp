// The pump through the real network component against a loopback peer.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "FakeClient.h"
#include "FakeServiceClient.h"
#include "HostFakes.h"
#include "ServerExports.h"
#include "plat/Clock.h"
#include "plat/Library.h"

namespace {

// Loads the network library, connects its server object to a listening socket in this same thread,
// and lets CMJEntry::Update carry lines between the fake client and that socket. Two lines go each
// way, and both directions must keep their order.
TEST(SkoltarPump, LinesTravelBothWaysInOrder) {
    std::string dir = std::string(TILEHALL_RUN_DIR) + "/table";
    plat::HMODULE_ module = plat::loadLibraryFrom(dir, "Skoltar.dll");
    if (!module)
        GTEST_FAIL() << "Skoltar is not built (the target Skoltar): " << plat::lastLibraryError();
    auto load = reinterpret_cast<LoadServerFn>(plat::getProcAddress(module, "LoadServer"));
    auto release = reinterpret_cast<ReleaseServerFn>(plat::getProcAddress(module, "ReleaseServer"));
    ASSERT_TRUE(load && release);

    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    // The bind left the port at 0, so the system picked a free one; reading the address back gives
    // Connect the real number.
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);

    IServer* server = load();
    tilehall::test::FakeClient client;
    tilehall::test::FakeServiceClient service;
    CMJEntry entry;
    entry.SetServer(server);
    entry.SetClient(&client);
    entry.AttachServiceServerInterface(&service);
    ASSERT_EQ(server->OnInitial(), 1);
    ASSERT_EQ(entry.Connect("127.0.0.1", ntohs(addr.sin_port)), 1);
    // The listening socket queues the connection, so accepting after Connect works without a
    // second thread.
    int peer = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);

    client.outgoing = {"104 join", "103 122 17"};
    const char lines[] = "107 ok\n103 182 5\n";
    // The length leaves out the string's closing zero, which is not part of the lines.
    ASSERT_EQ(::write(peer, lines, sizeof lines - 1), static_cast<ssize_t>(sizeof lines - 1));
    uint32_t start = plat::tickCount();
    std::string got;
    // Runs until both directions have delivered, or gives up after 3000 ms so a lost line fails
    // the checks below instead of hanging.
    while ((client.received.size() < 2 || got.find("103 122 17") == std::string::npos) &&
           plat::tickCount() - start < 3000) {
        entry.Update();
        char buffer[256];
        // Must not block, or Update would stop being called. With nothing waiting the result is -1
        // and is skipped; pieces are collected because TCP may split a line.
        ssize_t n = ::recv(peer, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0)
            got.append(buffer, static_cast<size_t>(n));
        plat::sleepMs(1);
    }
    EXPECT_EQ(client.received, (std::vector<std::string>{"107 ok", "103 182 5"}));
    EXPECT_LT(got.find("104 join"), got.find("103 122 17"));
    EXPECT_EQ(client.calls.count("OnGameServerConnected"), 1);

    server->OnExit();
    release(server);
    ::close(peer);
    ::close(listener);
    // Unloaded last, because release and the server's own code live in this module.
    plat::freeLibrary(module);
}

} // namespace
