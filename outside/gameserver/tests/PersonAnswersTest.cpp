// A scenario that waits for a person takes any answer the game allows there and
// carries on from it: the shuffle's offers in any order, another held tile let
// go, a pass where the scenario was written with a claim.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "CMJServer.h"
#include "GameServer.h"
#include "Scenario.h"

using namespace gameserver;

namespace {

// One real seat over the network component, line by line.
class Person {
public:
    bool connect(int port) { return net_.Connect("127.0.0.1", port) == 1; }
    // The length includes the terminating zero, which travels with the line, and next() drops it
    // again on the way in. Update is called at once to move the queued line along.
    void say(const std::string& line) {
        net_.SendOutMessage(line.c_str(), static_cast<int>(line.size() + 1));
        net_.Update();
    }
    // Returns the next line from the server, or `(nothing)` once the connection has finished or
    // ten seconds have passed. Tests use that text to show that no further line came.
    std::string next() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        char buffer[4096];
        // Lines that came before the server closed are read before the close counts.
        while (std::chrono::steady_clock::now() < deadline) {
            net_.Update();
            // n carries the buffer size in and the message length out, so it has to be set again
            // in every round.
            int n = sizeof buffer;
            if (net_.GetReceiveMessage(buffer, &n) > 0)
                return std::string(buffer, static_cast<size_t>(n - 1));
            if (net_.IsFinished())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return "(nothing)";
    }

private:
    CMJServer net_;
};

// Runs the scenario against one person whose part `play` acts; returns the server's result.
template <class F> GameResult playWith(const std::string& text, F play) {
    // The person acts on the test's own thread while the server runs on another, and result is
    // read only after the join. If play returns before the scenario is through, the join lasts
    // until the server finishes or gives up by its time limits.
    Scenario scenario;
    std::string error;
    EXPECT_TRUE(scenario.parse(text, "test.txt", {}, &error)) << error;
    ServerOptions options;
    options.overallTimeoutMs = 20000;
    options.expectTimeoutMs = 10000;
    GameServer server(scenario, options);
    EXPECT_TRUE(server.listen(&error)) << error;
    GameResult result;
    std::thread serverThread([&] { result = server.run(); });
    Person person;
    EXPECT_TRUE(person.connect(server.port()));
    play(person);
    serverThread.join();
    return result;
}

const std::string kDealt = R"(players a b c d
clients a
wall seed 7
wall hand a 4 8 12 16 20 24 28 32 36 68 72 76 80 84 88 92 256
wall front 132 136 140 144
deal a
S[a]> 103 179 $hand(a)
)";

TEST(PersonAnswers, TheShuffleTakesOffersAndTakeBacksInAnyOrderTheHandAllows) {
    GameResult result = playWith(kDealt + "S> 103 229\nshuffle a\nC> 103 222\nS> 103 224\n", [](Person& p) {
        EXPECT_EQ(p.next().substr(0, 7), "103 179");
        EXPECT_EQ(p.next(), "103 229");
        p.say("103 220 4");
        EXPECT_EQ(p.next(), "103 225 4");
        // Refused without an answer: offered twice, not held, not offered, a fifth offer.
        p.say("103 220 4");
        p.say("103 220 300");
        p.say("103 221 12");
        p.say("103 220 8");
        // The three refused lines above leave no reply, so the very next line must already answer
        // the offer of 8. A reply to any of them would be read here instead.
        EXPECT_EQ(p.next(), "103 225 8");
        p.say("103 221 4");
        EXPECT_EQ(p.next(), "103 226 4");
        for (const char* tile : {"12", "16", "20"}) {
            p.say(std::string("103 220 ") + tile);
            EXPECT_EQ(p.next(), std::string("103 225 ") + tile);
        }
        // After 4 is taken back, 8, 12, 16 and 20 make the full four, so 24 is ignored. The
        // confirmation then lists those four, led by their count, and the wall's front tiles come
        // in their place.
        p.say("103 220 24");
        p.say("103 223");
        EXPECT_EQ(p.next(), "103 227 4 8 12 16 20");
        EXPECT_EQ(p.next(), "103 228 4 132 136 140 144");
        p.say("103 222");
        EXPECT_EQ(p.next(), "103 224");
    });
    EXPECT_TRUE(result.passed) << result.message;
}

TEST(PersonAnswers, AShuffleConfirmedAtOnceRemovesAndDealsNothing) {
    GameResult result = playWith(kDealt + "S> 103 229\nshuffle a\nC> 103 222\n", [](Person& p) {
        // The first two reads skip the dealt hand and the line that opens the shuffle. Confirming
        // with no offers still brings both answers, each with a count of 0.
        p.next();
        p.next();
        p.say("103 223");
        EXPECT_EQ(p.next(), "103 227 0");
        EXPECT_EQ(p.next(), "103 228 0");
        p.say("103 222");
    });
    EXPECT_TRUE(result.passed) << result.message;
}

// Written: 4, then 8. The person lets 8 go first; the scenario carries on with
// the two swapped, so its second discard is the 4 the person still holds.
TEST(PersonAnswers, AnotherHeldTileLetGoIsTakenAndTheScenarioCarriesOnWithIt) {
    // The swap reaches the server's lines too: after the person sends 8, the written `103 182 4`
    // goes out as `103 182 8`, and the later `103 122 8` is met by 4.
    const std::string text = kDealt + R"(S> 103 180 0
S[a]> 103 230 1 0 1 0 0
C> 103 122 4
S> 103 182 4
S> 103 180 0
S[a]> 103 181 $draw
S[a]> 103 230 1 0 1 0 0
C> 103 122 8
S> 103 182 8
)";
    GameResult result = playWith(text, [](Person& p) {
        p.next();
        EXPECT_EQ(p.next(), "103 180 0");
        p.next();
        p.say("103 122 8");
        EXPECT_EQ(p.next(), "103 182 8");
        // Skips the three lines of the second turn: the turn itself, the drawn tile and the
        // options.
        p.next();
        p.next();
        p.next();
        p.say("103 122 4");
        EXPECT_EQ(p.next(), "103 182 4");
    });
    EXPECT_TRUE(result.passed) << result.message;
}

TEST(PersonAnswers, ATileNotHeldIsNoDiscard) {
    const std::string text = kDealt + "S> 103 180 0\nC> 103 122 4\nS> 103 182 4\n";
    GameResult result = playWith(text, [](Person& p) {
        p.next();
        p.next();
        p.say("103 122 132"); // still in the wall
    });
    EXPECT_FALSE(result.passed);
    EXPECT_EQ(result.message, "test.txt:9: expected from a: `103 122 4`, received: `103 122 132`");
}

TEST(PersonAnswers, APassWhereAClaimWasWrittenCarriesOnAtItsLabel) {
    // The `...` lets the pass carry any tile, and the label sends the script past the claim's
    // lines. After a claim, `goto end` skips the pass's line in the same way, so each answer
    // brings one reply and then the end.
    const std::string text = kDealt + R"(S> 103 182 100
S[a]> 103 230 133120 0 2 11 88 92 17
C> 103 126 88 92
or> 103 132 ... -> passed
S> 103 186 88 92
goto end
label passed
S> 103 196 0
label end
)";
    struct Case {
        const char* answer;
        const char* then;
    };
    for (const Case& c : {Case{"103 126 88 92", "103 186 88 92"}, Case{"103 132 100", "103 196 0"}}) {
        // Each answer needs a run of its own, because a scenario follows only one of the branches.
        GameResult result = playWith(text, [&](Person& p) {
            p.next();
            p.next();
            p.next();
            p.say(c.answer);
            EXPECT_EQ(p.next(), c.then) << c.answer;
            EXPECT_EQ(p.next(), "(nothing)") << "nothing of the other answer's lines";
        });
        EXPECT_TRUE(result.passed) << result.message;
    }
}

TEST(PersonAnswers, AnAlternativeNeedsAnExpectedLineAndALabelThatIsThere) {
    struct Case {
        const char* lines;
        const char* problem;
    };
    const Case cases[] = {
        {"or> 103 132 ... -> x\n", "test.txt:8: or> follows an expected line"},
        {"C> 103 126 88 92\nor> 103 132 ... -> nowhere\n", "test.txt: line 9: no label nowhere"},
        {"C> 103 126 88 92\nor> 103 132\n", "test.txt:9: or> needs a line, -> and a label"},
        {"goto x\nlabel x\nlabel x\n", "test.txt:10: label x is there already"},
    };
    for (const Case& c : cases) {
        Scenario s;
        std::string error;
        EXPECT_FALSE(s.parse(kDealt + c.lines, "test.txt", {}, &error)) << c.lines;
        EXPECT_EQ(error, c.problem);
    }
}

TEST(PersonAnswers, TheShippedShuffleKeepsTheWallsFourTilesForThePerson) {
    Scenario s;
    std::string error;
    ASSERT_TRUE(s.load(std::string(GAMESERVER_SCENARIOS) + "/hand-shuffle.txt", {}, &error)) << error;
    // Counted so that the checks inside the loop cannot pass merely because the file has no
    // shuffle step.
    int shuffles = 0;
    for (const Step& step : s.steps())
        if (step.kind == Step::Kind::Shuffle) {
            ++shuffles;
            EXPECT_EQ(Scenario::joinTokens(step.reserved), "132 136 140 144");
            EXPECT_EQ(step.seats, std::vector<std::string>{"acct0"});
        }
    EXPECT_EQ(shuffles, 1);
}

} // namespace
