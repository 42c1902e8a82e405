// The playing server over real loopback connections through the network
// component stand-in: the join comes first, one connection per account, a lost
// connection and the rejoin with the hand's state.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <functional>
#include <string>
#include <thread>

#include "CMJServer.h"
#include "GameProtocol.h"
#include "Loopback.h"
#include "PlayServer.h"
#include "TestEnv.h"

using namespace gameserver;

namespace {

class Person {
public:
    bool connect(int port) { return net_.Connect("127.0.0.1", port) == 1; }
    void send(const std::string& line) {
        net_.SendOutMessage(line.c_str(), static_cast<int>(line.size() + 1));
        net_.Update();
    }
    // Reads lines until one satisfies the test; false after the timeout or when the server closes.
    bool until(const std::function<bool(const std::string&)>& test, int timeoutMs = 5000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        char buffer[4096];
        while (std::chrono::steady_clock::now() < deadline) {
            net_.Update();
            int n = sizeof buffer;
            if (net_.GetReceiveMessage(buffer, &n) > 0) {
                lines.emplace_back(buffer, static_cast<size_t>(n - 1));
                if (test(lines.back()))
                    return true;
                continue;
            }
            if (net_.IsFinished())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    bool finished() {
        net_.Update();
        return net_.IsFinished() != 0;
    }
    std::vector<std::string> lines;

private:
    CMJServer net_;
};

bool is(const std::string& line, int code) {
    std::string head = std::to_string(SESSION_DATA) + " " + std::to_string(code);
    return line == head || line.rfind(head + " ", 0) == 0;
}

} // namespace

TEST(PlayServer, JoinsLosesAndRejoinsAPersonOverLoopback) {
    PlayOptions options;
    options.table.seed = 3;
    options.table.people = 1;
    options.table.computerMs = 50; // slow enough that the hand is still on at the rejoin
    options.table.decisionMs = 1000;
    options.table.sceneMs = 1000;
    PlayServer server(options);
    std::string error;
    ASSERT_TRUE(server.listen(&error)) << error;
    std::thread running([&] { server.run(); });
    struct Stop {
        PlayServer& server;
        std::thread& running;
        ~Stop() {
            server.stop();
            running.join();
        }
    } stop{server, running};

    {
        Person p;
        ASSERT_TRUE(p.connect(server.port()));
        p.send("103 122 4"); // before the join: refused, the connection stays
        p.send(std::string("104 ") + GAME_CODE + " acct0 Nick0");
        ASSERT_TRUE(
            p.until([](const std::string& l) { return l == std::string("107 ") + PROTOCOL_TAG + " x"; }));
        Person stranger; // the one person's seat is taken
        ASSERT_TRUE(stranger.connect(server.port()));
        stranger.send(std::string("104 ") + GAME_CODE + " acct9 Nick9");
        EXPECT_FALSE(stranger.until([](const std::string&) { return true; }, 2000));
        EXPECT_TRUE(stranger.finished());
        // The same account on a new connection takes the seat over, as a client back
        // from a lost network does before its old connection is seen to end.
        Person again;
        ASSERT_TRUE(again.connect(server.port()));
        again.send(std::string("104 ") + GAME_CODE + " acct0 Nick0");
        ASSERT_TRUE(
            again.until([](const std::string& l) { return l == std::string("107 ") + PROTOCOL_TAG + " x"; }));
        EXPECT_FALSE(p.until([](const std::string&) { return false; }, 2000));
        EXPECT_TRUE(p.finished());
        again.send("103 108");
        ASSERT_TRUE(again.until([](const std::string& l) { return is(l, SC_DEALTILE); }));
    } // the connection is cut in the middle of the hand

    Person back;
    ASSERT_TRUE(back.connect(server.port()));
    back.send(std::string("104 ") + GAME_CODE + " acct0 Nick0");
    auto listHandOf3 = [](const std::string& l) { return is(l, SC_LISTHAND) && l.compare(7, 3, " 3 ") == 0; };
    ASSERT_TRUE(back.until(listHandOf3)) << ::testing::PrintToString(back.lines);
    // The seats were drawn: the person sits where the dice put it, and its lines still reach it.
    bool round = false, stock = false;
    std::vector<std::string> seats;
    for (const auto& l : back.lines) {
        round = round || is(l, SC_LISTROUND);
        stock = stock || is(l, SC_LISTSTOCKPILE);
        if (is(l, SC_LISTSEAT))
            seats = splitAtBlanks(l);
    }
    EXPECT_TRUE(round && stock);
    ASSERT_EQ(seats.size(), 6u);
    std::vector<std::string> sorted(seats.begin() + 2, seats.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"acct0", "cpu1", "cpu2", "cpu3"}));
    EXPECT_NE(seats[2], "acct0") << "with this seed the person is not the first banker";
    // It plays on: the next turn of the hand reaches the rejoined client.
    EXPECT_TRUE(back.until(
        [](const std::string& l) { return is(l, SC_TURN) || is(l, SC_HUPAI) || is(l, SC_LIUJU); }));
    back.send("105");
}

namespace {

int runPlaying(const std::string& args, std::string* out) {
    tilehall::test::TempDir dir;
    std::string file = dir.path() + "/out";
    int status =
        std::system((std::string(GAMESERVER_EXE) + " --play " + args + " >" + file + " 2>&1").c_str());
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    *out = text.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(GameServerProgram, PlaysACycleOfComputersAndChecksItsArguments) {
    std::string out;
    EXPECT_EQ(runPlaying("--people 0 --cycles 1 --seed 5 --port 0", &out), 0) << out;
    EXPECT_NE(out.find("(playing, seed 5)"), std::string::npos) << out;
    EXPECT_NE(out.find(" wins "), std::string::npos) << out;
    EXPECT_NE(out.find("(the table closes)"), std::string::npos) << out;
    // Every rule has its option.
    EXPECT_EQ(runPlaying("--people 0 --cycles 1 --seed 5 --rounds 1 --seats fixed --flower-win off "
                         "--passed-win off --drawn-reasons off --special-draws off --score-template " +
                             std::string(GAMESERVER_DATA) + "/scores/st_lowerlimit.txt",
                         &out),
              0)
        << out;
    for (const char* bad :
         {"--rounds 9", "--people 5", "--seed x", "--decision-timeout 0", "some.txt", "--check",
          "--seats east", "--flower-win yes", "--passed-win", "--score-template /no/such/file"})
        EXPECT_EQ(runPlaying(bad, &out), 2) << bad;
}
