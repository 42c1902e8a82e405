// What a player meets when the game server misbehaves, on the real host: a server
// that goes away mid-hand, one that keeps the connection open after the leave, and
// one that repeats a bad line ten thousand times.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "HostGlobals.h"
#include "StringResource.h"
#include "TableVisit.h"
#include "TestEnv.h"
#include "plat/MessageQueue.h"
#include "plat/Window.h"

namespace {

using Clock = std::chrono::steady_clock;

// Lets the host run on by itself (it must end the visit on its own); the visit's
// give-up time is the only bound.
class LetItRun : public e2e::VisitWatch {
public:
    bool OnIdle(const e2e::ServerTraffic&) override { return false; }
};

// Once the table has answered the join, closes the window twice as a player would (the
// close box, not a queued close) and notes when the host's loop last idled.
class CloseTwice : public e2e::VisitWatch {
public:
    bool OnIdle(const e2e::ServerTraffic& traffic) override {
        lastIdle = Clock::now();
        if (!closed && traffic.Contains("acct0 -> 103 107 ")) {
            closed = true;
            closedAt = Clock::now();
            plat::sendMessage(Host().mainWindow, plat::WM_CLOSE, 0, 0);
            plat::sendMessage(Host().mainWindow, plat::WM_CLOSE, 0, 0);
        }
        return false;
    }
    bool closed = false;
    Clock::time_point closedAt;
    Clock::time_point lastIdle;
};

// The join of join-to-start.txt up to the table's answer, as scenario lines.
const char* kJoin = "players acct0 acct1 acct2 acct3\n"
                    "clients acct0\n"
                    "ignore 103 141\n"
                    "timeout 60s\n"
                    "C?> 123 *\n"
                    "C> 104 kzt50931 acct0 {nick}\n"
                    "S> 107 2007 x\n"
                    "C> 103 107 0 ...\n";

std::string WriteScenario(const tilehall::test::TempDir& dir, const std::string& name,
                          const std::string& text) {
    const std::string path = dir.file(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(ServerFaults, AServerGoneMidHandIsToldInABoxAndTheTableLeaves) {
    // join-to-start.txt without its closing wait: the server goes away right after
    // the deal and the opening flowers, the table in the middle of the hand.
    std::string scenario = tilehall::test::readFile(e2e::ScenarioPath("join-to-start.txt"));
    const size_t lastWait = scenario.rfind("\nwait ");
    ASSERT_NE(lastWait, std::string::npos);
    scenario.erase(lastWait + 1);
    tilehall::test::TempDir dir;
    e2e::VisitOptions options;
    options.serverArgs = {WriteScenario(dir, "gone-mid-hand.txt", scenario)};
    options.giveUpSeconds = 600;
    LetItRun watch;
    e2e::Visit visit;
    e2e::RunVisit(options, watch, &visit);

    EXPECT_FALSE(visit.gaveUp) << "the table left by itself\n" << visit.traffic;
    EXPECT_EQ(visit.result, 0);
    EXPECT_EQ(visit.serverExit, 0) << visit.serverOutput;
    EXPECT_NE(visit.traffic.find("acct0 <- 103 178"), std::string::npos) << "the hand was under way";
    ASSERT_EQ(visit.boxes.size(), 1u);
    EXPECT_EQ(visit.boxes[0], StringResourceText(16));
    e2e::ExpectInOrder(visit.errors, {"CMJServer::Update connection closed by the server",
                                      "CMJEntry::Update: the connection to the game server is lost"});
}

TEST(ServerFaults, AServerThatKeepsTheConnectionAfterTheLeaveStillLetsTheWindowClose) {
    tilehall::test::TempDir dir;
    e2e::VisitOptions options;
    // The server holds the connection far longer than the visit may take.
    options.serverArgs = {WriteScenario(dir, "holds-on.txt", std::string(kJoin) + "C> 105\nwait 600s\n")};
    options.giveUpSeconds = 600;
    options.serverExitMs = 0; // it is stopped once the host has gone
    CloseTwice watch;
    e2e::Visit visit;
    e2e::RunVisit(options, watch, &visit);

    ASSERT_TRUE(watch.closed) << visit.traffic;
    EXPECT_FALSE(visit.gaveUp) << visit.traffic;
    EXPECT_EQ(visit.result, 0);
    EXPECT_TRUE(visit.boxes.empty()) << visit.boxes.front();
    // About two seconds on a quiet machine; the bound only has to lie far below the server's hold.
    auto closing = std::chrono::duration_cast<std::chrono::milliseconds>(watch.lastIdle - watch.closedAt);
    RecordProperty("closing_ms", static_cast<int>(closing.count()));
    EXPECT_LT(closing.count(), 120000) << "the window stayed open while the server held the connection";
    EXPECT_EQ(Count(visit.traffic, "acct0 -> 105"), 1) << "a second close sends nothing more\n"
                                                       << visit.traffic;
    EXPECT_NE(visit.errors.find("CMJServer::IsFinished the server kept the connection"), std::string::npos)
        << visit.errors;
}

TEST(ServerFaults, ABadLineRepeatedTenThousandTimesGrowsTheLogByAFewKilobytes) {
    std::string scenario = kJoin;
    constexpr int kRepeats = 10000;
    for (int i = 0; i < kRepeats; ++i)
        scenario += "S!> 103 201 x 1\n"; // SC_AUTO with a sequence that is no number
    // SC_EXIT's answer comes only after every line before it was read; then the server goes.
    scenario += "S> 103 207 5\nC> 103 143 207\n";
    tilehall::test::TempDir dir;
    e2e::VisitOptions options;
    options.serverArgs = {WriteScenario(dir, "bad-line-flood.txt", scenario)};
    options.giveUpSeconds = 600;
    LetItRun watch; // the server ends after the flood, and the table leaves
    e2e::Visit visit;
    e2e::RunVisit(options, watch, &visit);

    EXPECT_FALSE(visit.gaveUp) << visit.traffic.substr(0, 2000);
    EXPECT_EQ(visit.result, 0);
    EXPECT_EQ(Count(visit.traffic, "acct0 <- 103 201 x 1"), kRepeats);
    RecordProperty("log_bytes", static_cast<int>(visit.errors.size()));
    EXPECT_LT(visit.errors.size(), 8u * 1024) << visit.errors.substr(0, 4000);
    // The line is written once and its repeats counted, none lost.
    long counted = 0;
    std::string line;
    for (const std::string& l : e2e::Lines(visit.errors)) {
        size_t at = l.find(" (repeated ");
        if (at == std::string::npos)
            continue;
        line = l.substr(0, at);
        std::string count = l.substr(at + 11);
        count.erase(std::remove(count.begin(), count.end(), ','), count.end());
        counted += std::stol(count);
    }
    ASSERT_FALSE(line.empty()) << visit.errors;
    EXPECT_EQ(counted + Count(visit.errors, line + "\r\n"), kRepeats) << visit.errors;
}

} // namespace
