/*
 * Runs the shipped host steps against a real message window and a fake lobby, checking that
 * command line, requests, records and notices end up in the host's globals or at the lobby. SetUp
 * clears the seam before the window exists, and TearDown gives the service client its former
 * window back before destroying the test's own.
 */
#include <gtest/gtest.h>

#include <string>

#include "CServiceClientW32.h"
#include "FakeLobby.h"
#include "HostGlobals.h"
#include "HostLobbyLink.h"
#include "HostSeam.h"
#include "plat/MessageQueue.h"
#include "plat/Text.h"

namespace {

// Looks the steps up for each message, so the window follows whatever seam is installed at that
// moment.
intptr_t ShippedProc(plat::WindowHandle w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return HostSteps().WindowProc(w, message, wParam, lParam);
}

// The host's window with the shipped steps, as WinMain makes it.
class HostLobbyLinkTest : public testing::Test {
protected:
    void SetUp() override {
        SetHostSeam(nullptr, nullptr);
        ResetHostGlobals();
        // A static, so the class is registered once for the process though SetUp runs before each
        // test.
        static bool registered = plat::registerClass("HostLinkClass", ShippedProc);
        (void)registered;
        Host().mainWindow = plat::createMessageWindow("HostLinkClass", "Tilehall");
        previous = ServiceClient().SetMainWindow(Host().mainWindow);
    }
    void TearDown() override {
        ServiceClient().SetMainWindow(previous);
        plat::destroyWindow(Host().mainWindow);
        ResetHostGlobals();
        ResetHostLobbyLink();
    }
    plat::WindowHandle previous = nullptr;
};

TEST_F(HostLobbyLinkTest, CommandLineUsesTheStringTableSuffixes) {
    // The text joins zone and hall in one word; the parser must split it and drop the suffix of
    // each.
    std::string text = "-room " + std::string(plat::cp950("台北區一般廳")) + " -join";
    EXPECT_EQ(HostSteps().ParseCommandLine(text.data()), 0);
    EXPECT_EQ(Host().LaunchMode, 2);
    EXPECT_STREQ(Host().szZone, plat::cp950("台北"));
    EXPECT_STREQ(Host().szHall, plat::cp950("一般"));
}

TEST_F(HostLobbyLinkTest, LobbyRecordsReachTheHostThroughItsWindow) {
    FakeLobby lobby;
    // The explicit length keeps the terminator: nine characters and one zero byte make 10.
    lobby.Answer(25, std::string("0 1 0 1 1\0", 10));
    EXPECT_EQ(HostSteps().LobbyRequest(25, nullptr, 0), 1);
    EXPECT_STREQ(Host().szOption, "0 1 0 1 1");

    int rogues = ServiceClient().GetRogueCount();
    // Two names in one record, so the count grows by two.
    EXPECT_EQ(lobby.Send(Host().mainWindow, 23, std::string("ann bob\0", 8)), 1);
    EXPECT_EQ(ServiceClient().GetRogueCount(), rogues + 2);

    EXPECT_EQ(ServiceClient().LobbyNotifyStatus1(), 1);
    EXPECT_EQ(lobby.Received().back().code, 33u);
    EXPECT_EQ(lobby.Received().back().bytes, std::string("1\0", 2));
}

TEST_F(HostLobbyLinkTest, WithoutALobbyRequestsAnswer0) {
    // No FakeLobby lives here. The nickname request still answers 1, unlike the other two.
    EXPECT_EQ(HostSteps().LobbyRequest(28, nullptr, 0), 0);
    EXPECT_EQ(ServiceClient().LobbyRequestMatch(), 0);
    EXPECT_EQ(ServiceClient().LobbyRequestEncodeNickname(), 1);
}

} // namespace
