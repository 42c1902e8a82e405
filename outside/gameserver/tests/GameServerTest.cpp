/*
 * Checks the scenario player from the text of a scenario up to the running program. Lines are
 * first matched against the protocol, then whole texts are parsed or refused, tiles are dealt from
 * a seeded wall, and finally a server plays a scenario against scripted clients over local
 * connections. The scripted client is built from the same scenario as the server, so a passing run
 * shows both ends agreeing line by line; failure tests change one client line or leave a client
 * out. In-process runs go through playInProcess, while runProgram starts the executable and reads
 * its exit status and output.
 */
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "GameServer.h"
#include "MessageIndex.h"
#include "Scenario.h"
#include "ScriptedClient.h"
#include "Wall.h"
#include "TestEnv.h"
#include "plat/Text.h"

// Handed to posix_spawn in runProgram, so the child runs with the environment of the test process.
extern char** environ;

using namespace gameserver;

namespace {

const std::string kSample = std::string(GAMESERVER_SCENARIOS) + "/sample-game.txt";

// A failed load is recorded with EXPECT rather than ASSERT, because ASSERT cannot be used in a
// function that returns a value. The test is marked as failed and goes on with whatever the
// scenario holds.
Scenario loadOrFail(const std::string& path, std::vector<std::string> clients = {}) {
    Scenario s;
    std::string error;
    EXPECT_TRUE(s.load(path, clients, &error)) << error;
    return s;
}

Scenario parseOrFail(const std::string& text, std::vector<std::string> clients = {}) {
    Scenario s;
    std::string error;
    EXPECT_TRUE(s.parse(text, "test.txt", clients, &error)) << error;
    return s;
}

// Finds the first step whose source text contains the given text, so tests can name a line without
// a fixed number and survive edits to the scenario files. When nothing matches, the test fails and
// gets 0.
int lineOf(const Scenario& s, const std::string& text) {
    for (const Step& step : s.steps())
        if (step.source.find(text) != std::string::npos)
            return step.lineNo;
    ADD_FAILURE() << "no line with " << text;
    return 0;
}

// Runs the engine in-process against one scripted client per real seat.
GameResult playInProcess(const Scenario& scenario, std::vector<ScriptedClient*> clients,
                         std::vector<std::string>* clientResults = nullptr, int overallMs = 20000) {
    // overallMs limits the whole game and expectTimeoutMs the wait for a single client line. A
    // timeout line in the scenario takes the place of the latter: with `timeout 100ms` the failure
    // message speaks of 100 ms, not 5000.
    ServerOptions options;
    options.overallTimeoutMs = overallMs;
    options.expectTimeoutMs = 5000;
    GameServer server(scenario, options);
    std::string error;
    // Listening comes before any thread starts, so that port() is known to the clients and their
    // connections can queue even if run() has not got going yet.
    EXPECT_TRUE(server.listen(&error)) << error;
    GameResult result;
    // The server thread writes result and this thread reads it only after the join below, so no
    // lock is needed.
    std::thread serverThread([&] { result = server.run(); });
    // Sized before the threads start and never grown afterwards: each thread writes its own
    // element, and a reallocation would pull the storage from under the others.
    std::vector<std::string> results(clients.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < clients.size(); ++i) {
        // The index is captured by value because the loop moves on while the thread runs;
        // everything else is captured by reference and outlives the joins.
        threads.emplace_back([&, i] { results[i] = clients[i]->play(server.port()); });
        // The n-th connection takes the n-th real seat: the next one connects only
        // once this one is in the server's accept queue.
        for (int waited = 0; !clients[i]->connected() && waited < 10000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // All client threads end before results is copied out. With an empty client list both loops do
    // nothing, and the server's own time limit ends the run.
    for (auto& t : threads)
        t.join();
    serverThread.join();
    if (clientResults)
        *clientResults = results;
    return result;
}

// --- The protocol check ---

TEST(MessageIndex, KnowsEveryLineOfTheSample) {
    // Runs each sent or expected step of the sample through checkMessage again and gathers the
    // message names it meets. The list at the end then proves that the sample covers every stage
    // of a game, not just that its lines are well formed.
    Scenario sample = loadOrFail(kSample);
    std::set<std::string> names;
    for (const Step& step : sample.steps()) {
        if (step.kind != Step::Kind::Send && step.kind != Step::Kind::Expect)
            continue;
        // Codes belong to a direction: 103 122 is a client code and no server code, so a swapped
        // direction would make good lines fail.
        Direction d = step.kind == Step::Kind::Send ? Direction::ToClient : Direction::FromClient;
        // An expected line may end in `...`, and the check has to be told that its missing fields
        // are intended.
        bool openEnded = !step.tokens.empty() && step.tokens.back() == "...";
        EXPECT_TRUE(step.checked) << "line " << step.lineNo;
        EXPECT_EQ(checkMessage(d, step.tokens, openEnded), "")
            << "line " << step.lineNo << ": " << step.source;
        // Only class 103 carries a code in its second field, so `103 153 0 0 0 0` is recorded as
        // SC_NEWHAND. Other classes are recorded by number, for example `class 104`.
        if (step.tokens.size() > 1 && step.tokens[0] == "103") {
            std::string name = codeName(d, std::atoi(step.tokens[1].c_str()));
            EXPECT_NE(name, "") << "line " << step.lineNo;
            names.insert(name);
        } else {
            names.insert("class " + step.tokens[0]);
        }
    }
    // Join, set-up, deal, flowers, turns, a claim, a win, results, leaving.
    for (const char* n :
         {"class 104",      "class 107",     "CS_JOINACK",    "SC_SERVERINFO", "SC_PLAYERLIST",
          "SC_USERRECORD",  "SC_ASSIGNSEAT", "SC_DICE",       "SC_DEALTILE",   "SC_BUHUA",
          "SC_ADDTILE",     "SC_TURN",       "SC_DRAWTILE",   "CS_DISCARD",    "SC_MAHJONGOPTION",
          "CS_MAKETRIPLET", "SC_PENGPAI",    "CS_DECLAREWIN", "SC_HUPAI",      "SC_LIUJU",
          "SC_BONUS",       "SC_MONEY",      "SC_RESULT",     "SC_EXIT",       "class 105"})
        EXPECT_TRUE(names.count(n)) << n;
}

// Checks the order of the opening lines and that the scenario stops exactly at the end of the
// flower phase. Other lines may stand in between, but each listed line must match a whole line,
// not a part of one.
TEST(MessageIndex, TheJoinToStartScenarioRunsThroughTheFirstDealAndItsFlowers) {
    Scenario scenario = loadOrFail(std::string(GAMESERVER_SCENARIOS) + "/join-to-start.txt");
    std::vector<std::string> lines;
    for (const Step& step : scenario.steps())
        if (step.kind == Step::Kind::Send || step.kind == Step::Kind::Expect)
            lines.push_back(Scenario::joinTokens(step.tokens));
    // The start, the hand's opening lines, the two lines of the table's scene and the flower phase, in order.
    size_t at = 0;
    // Each search resumes at the previous hit itself, not one past it, which works as long as no
    // two neighbours in this list are equal.
    for (const char* line : {"103 152", "103 175 acct0 acct1 acct2 acct3", "103 153 0 0 0 0", "103 177 0",
                             "103 119", "103 120", "103 184 512", "103 178"}) {
        auto it = std::find(lines.begin() + static_cast<std::ptrdiff_t>(at), lines.end(), line);
        // ASSERT stops the test here, since an end iterator would give a useless starting position
        // for the next search.
        ASSERT_NE(it, lines.end()) << line;
        at = static_cast<size_t>(it - lines.begin());
    }
    EXPECT_EQ(lines.back(), "103 178") << "SC_BUHUAEND";
}

// Feeds single lines to checkMessage and compares the problem it reports. An empty problem in the
// table demands an empty answer, while any other text only has to occur somewhere in the answer.
TEST(MessageIndex, CatchesLinesThatDriftFromTheProtocol) {
    struct Case {
        Direction d;
        const char* line;
        const char* problem; // "" = fits
    };
    // Counts inside a line decide how many fields follow. In `103 174 3 3 4 5 1 2 3 0` the first 3
    // takes 3 4 5, the closing int takes 1, and 2 3 0 are the three fields too many. In `103 156 2
    // 0 1` the counts add up to three account and nickname pairs. Negative counts ask for no pairs
    // at all, so that line fits with nothing after it.
    const Case cases[] = {
        {Direction::ToClient, "103 153 0 0 0 0", ""},
        {Direction::ToClient, "103 153 0 0 0", "SC_NEWHAND: missing int"},
        {Direction::ToClient, "103 153 0 0 0 0 0", "SC_NEWHAND: 1 field(s) too many"},
        {Direction::ToClient, "103 149", "103 149 is no server code"},
        {Direction::ToClient, "103 122 256", "103 122 is no server code"},
        {Direction::ToClient, "104 kzt50931 acct0 Nick0", "class 104 is not sent by the server"},
        {Direction::ToClient, "103 174 6 3 4 5 1 2 3 0", ""},
        {Direction::ToClient, "103 174 3 3 4 5 0", ""},
        {Direction::ToClient, "103 174 3 3 4 5 1 2 3 0", "SC_DICE: 3 field(s) too many"},
        {Direction::ToClient, "103 156 2 0 1 a A b B c C", ""},
        {Direction::ToClient, "103 156 2 0 1 a A b B c", "SC_PLAYERLIST: missing account or nickname"},
        {Direction::ToClient, "103 163 acct0 1", ""},
        {Direction::ToClient, "103 163 acct0 0 2 1 5 32 Rank", ""},
        {Direction::ToClient, "103 163 acct0 0 2 1 5", "missing key or value"},
        {Direction::ToClient, "103 179 1 2 3", "SC_DEALTILE: a hand is 16 or 17 tile codes, not 3"},
        {Direction::ToClient, "103 181", ""},
        {Direction::ToClient, "103 230 133120 0 2 11 101 102 17", ""},
        {Direction::ToClient, "103 230 1 0 1 0 2 4 8", ""},
        {Direction::ToClient, "103 230 1 0 1 0", "SC_MAHJONGOPTION: missing count"},
        {Direction::ToClient, "103 230 1 0 1 18", "unknown option id 18"},
        {Direction::ToClient, "103 198 300 -100 -100 -100 3 -1 -1 -1", ""},
        {Direction::ToClient, "103 198 300 -100 -100 -100 3 -1 -1 -1 a b", "SC_MONEY: missing money text"},
        {Direction::ToClient, "103 207 5", ""},
        {Direction::ToClient, "103 207 1", "SC_EXIT: missing reason text"},
        {Direction::ToClient, "103 162", "SC_CHIEF: missing text"},
        {Direction::ToClient, "103 161 x", "SC_PLAYERTYPE: int is not a number: x"},
        {Direction::ToClient, "103 192 0 2 1 4 5 6 2 8 9 10 11", ""},
        // Counts that would overflow when doubled or summed run out of fields instead.
        {Direction::ToClient, "103 163 acct0 0 4777777777777777777 k v",
         "SC_USERRECORD: missing key or value"},
        {Direction::ToClient, "103 156 9223372036854775807 9223372036854775807 1 a b",
         "SC_PLAYERLIST: missing account or nickname"},
        {Direction::ToClient, "103 156 -9223372036854775807 -9223372036854775807 0", ""},
        {Direction::FromClient, "103 112 acct0 3 1 2 3", ""},
        {Direction::FromClient, "103 112 acct0 3 1 2", "CS_QUERYRECORD: missing key"},
        {Direction::FromClient, "103 126 101", "CS_MAKETRIPLET: missing int"},
        {Direction::FromClient, "103 118 some words of chat", ""},
        {Direction::FromClient, "103 182 256", "103 182 is no client code"},
        {Direction::FromClient, "105", ""},
        {Direction::FromClient, "105 1", "QUIT_REQUEST: 1 field(s) too many"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.line);
        std::vector<std::string> tokens;
        for (std::string t; in >> t;)
            tokens.push_back(t);
        std::string problem = checkMessage(c.d, tokens);
        if (*c.problem)
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.line << " gave: " << problem;
        else
            EXPECT_EQ(problem, "") << c.line;
    }
    // A line that ends in "..." may stop anywhere: a count no line can hold ends at
    // its last field, not after counting up to it.
    const std::pair<Direction, std::vector<std::string>> openEnded[] = {
        {Direction::FromClient, {"103", "112", "acct0", "4444444444444444444"}},
        {Direction::ToClient, {"103", "192", "0", "4444444444444444444", "1"}},
        {Direction::ToClient, {"103", "237", "1", "a", "0", "T", "4444444444444444444"}},
    };
    // The flag makes the difference: in the table above, `103 112 acct0 3 1 2` is refused for a
    // missing key, whereas here a far larger count with no keys behind it raises no problem.
    for (const auto& [direction, tokens] : openEnded)
        EXPECT_EQ(checkMessage(direction, tokens, true), "") << tokens[1];
}

// Every text must be refused while parsing, before a server exists. Line numbers count from 1 and
// include blank lines, which is why the code after an empty second line is reported at test.txt:3.
TEST(Scenario, RefusesLinesOffTheProtocolNamingTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Without a clients line the first player is the real seat. That is why `connect a` is refused
    // after `players a`, and why b in `players a b` cannot capture: its lines are simulated. A
    // later connect does not help a capture written above it, since the seat is still simulated at
    // that point.
    const Case cases[] = {
        {"players a\nS> 103 153 0 0 0\n", "test.txt:2: SC_NEWHAND: missing int"},
        {"players a\n\nC> 103 999\n", "test.txt:3: 103 999 is no client code"},
        {"players a\nS> 103 182 $t\n", "test.txt:2: $t is used before a line captures it"},
        {"players a b\nC[b]> 103 122 {t}\n", "test.txt:2: a capture in a line of a simulated seat"},
        {"players a\nS[z]> 103 152\n", "test.txt:2: z is not one of the players"},
        {"players a\nS> 103 181 $draw\n", "test.txt:2: $draw without a wall"},
        {"players a\nwall seed 1\nwall front 4 4\ndeal a\n", "test.txt:4: tile 4 is named twice"},
        {"players a\nwall seed 1\nwall hand a 3\n", "test.txt:3: 3 is no tile code"},
        {"players a\nC> 103 122 ... 5\n", "test.txt:2: ... only ends an expected line"},
        {"players a\nwait 5 minutes\n", "test.txt:2: wait needs a duration"},
        {"players a\ntimeout 7999990s\n", "test.txt:2: timeout needs a duration"},
        {"players a\nclients b\n", "client b is not one of the players"},
        {"players a\nconnect a\n", "test.txt:2: a is a real client already"},
        {"players a b\nconnect b\nconnect b\n", "test.txt:3: b is a real client already"},
        {"players a\nconnect\n", "test.txt:2: connect needs one account"},
        {"players a b\nconnect b\nclients a b\n", "client b is real from the start and connects later"},
        {"connect w\nplayers a\n", "test.txt:1: connect before the players line"},
        {"players a\nS[w]> 103 152\nconnect w\n", "test.txt:2: w is not one of the players nor a watcher"},
        {"players a b\nC[b]> 103 122 {t}\nconnect b\n",
         "test.txt:2: a capture in a line of a simulated seat"},
    };
    for (const Case& c : cases) {
        // A fresh scenario for each case keeps the remains of a refused parse out of the next one.
        Scenario s;
        std::string error;
        EXPECT_FALSE(s.parse(c.text, "test.txt", {}, &error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
    }
    // A line marked as knowingly off the protocol is kept.
    Scenario s = parseOrFail("players a\nS!> 103 162\n");
    // The players line produces no step, so step 0 is the marked line. The same `103 162` is a
    // protocol problem in the table of the previous test, and only the `S!>` mark lets it through,
    // leaving checked false.
    EXPECT_FALSE(s.steps()[0].checked);
}

// --- The seeded wall ---

TEST(Wall, DealsTheSameWayForTheSameSeed) {
    // Lists the tiles in the order they leave the wall: the four hands by seat, then everything
    // drawn from the front. The fixed hand, front and rear are set after reset and before deal,
    // and deal returns an empty text on success.
    auto dealt = [](uint64_t seed) {
        Wall w;
        w.reset(seed);
        w.setHand("a", {4, 8, 512});
        // kAnyTile leaves a place to the seed, so only the first and third tiles after the deal
        // are fixed here.
        w.setFront({100, Wall::kAnyTile, 69});
        w.setRear({37});
        EXPECT_EQ(w.deal({"a", "b", "c", "d"}), "");
        std::vector<int> all;
        for (const char* seat : {"a", "b", "c", "d"})
            all.insert(all.end(), w.hand(seat)->begin(), w.hand(seat)->end());
        // The rear tile is taken before the front is drained, otherwise the loop below would reach
        // 37 as the last tile of the wall.
        EXPECT_EQ(w.drawRear(), 37);
        while (auto t = w.drawFront())
            all.push_back(*t);
        return all;
    };
    std::vector<int> first = dealt(2007);
    EXPECT_EQ(first, dealt(2007));
    EXPECT_NE(first, dealt(2008));
    // The first seat gets 17 tiles and the others 16 each, 65 together. Of the 79 left one goes
    // from the rear and 78 from the front, and 65 + 78 = 143.
    ASSERT_EQ(first.size(), 143u); // 144 less the rear tile drawn above
    EXPECT_EQ(std::vector<int>(first.begin(), first.begin() + 3), (std::vector<int>{4, 8, 512}));
    // Index 17 + 48 = 65 is the first tile after the hands. Index 66 is the open place and 67
    // holds the 69.
    EXPECT_EQ(first[17 + 16 * 3], 100) << "the front tiles come right after the deal";
    EXPECT_EQ(first[17 + 16 * 3 + 2], 69);
    std::set<int> distinct(first.begin(), first.end());
    distinct.insert(37);
    // 143 drawn tiles plus 37 give 144 different values only if no tile came twice and 37 was not
    // among those drawn from the front.
    EXPECT_EQ(distinct.size(), 144u);
    EXPECT_EQ(std::set<int>(Wall::allTiles().begin(), Wall::allTiles().end()), distinct);
}

// Draws are resolved while parsing, so a scenario that asks for too many tiles never reaches a
// client. After a deal of 65 tiles, 144 - 65 = 79 draws succeed and the 80th is refused.
TEST(Wall, RunsOutAtLoadingNotDuringTheGame) {
    std::string text = "players a b c d\nwall seed 1\ndeal a\n";
    for (int i = 0; i < 144 - 65; ++i)
        text += "S> 103 181 $draw\n";
    parseOrFail(text);
    Scenario s;
    std::string error;
    EXPECT_FALSE(s.parse(text + "S> 103 181 $draw\n", "test.txt", {}, &error));
    EXPECT_NE(error.find("the wall is empty at $draw"), std::string::npos) << error;
}

// Steps are looked up by source, the line as written, and compared by tokens, where the wall's
// tiles are already filled in. A change in the dealing or in the sample's wall lines shows up here
// first.
TEST(Scenario, SampleDealsTheExampleHand) {
    Scenario sample = loadOrFail(kSample);
    const Step& deal = sample.steps()[static_cast<size_t>(
        std::find_if(sample.steps().begin(), sample.steps().end(),
                     [](const Step& s) { return s.source.find("S[acct0]> 103 179") != std::string::npos; }) -
        sample.steps().begin())];
    EXPECT_EQ(Scenario::joinTokens(deal.tokens),
              "103 179 4 8 12 16 20 24 28 32 36 68 72 76 80 101 102 96 256");
    for (const Step& s : sample.steps()) {
        if (s.source.find("S> 103 195") != std::string::npos) {
            EXPECT_EQ(Scenario::joinTokens(s.tokens), "103 195 0 69");
        }
        if (s.source.find("S[acct1]> 103 183") != std::string::npos) {
            EXPECT_EQ(Scenario::joinTokens(s.tokens), "103 183 37");
        }
    }
    // Texts are sent in the system's code page.
    bool big5 = false;
    // The source keeps the UTF-8 of the scenario file while the tokens carry the bytes that go to
    // the client, so the name has to be converted before it can be found in them.
    for (const Step& s : sample.steps())
        if (s.source.find("小明") != std::string::npos)
            big5 = Scenario::joinTokens(s.tokens).find(plat::cp950("小明")) != std::string::npos;
    EXPECT_TRUE(big5);
}

// --- Playing ---

TEST(GameServer, PlaysTheSampleAgainstAScriptedClient) {
    // Plays the whole sample twice, once with the client's optional lines and once without, and
    // with keep-alives both times. Neither may upset the server's matching.
    Scenario sample = loadOrFail(kSample);
    for (bool withServiceCode : {true, false}) {
        ScriptedClient client(sample, "acct0");
        client.sendOptionalLines(withServiceCode);
        client.sendKeepAlives(true);
        // The scenario captures the nickname from the client, so the script has no text of its own
        // for it and needs a value, in the code page used on the wire.
        client.setCapture("nick", plat::cp950("玩家甲"));
        std::vector<std::string> clientResults;
        GameResult result = playInProcess(sample, {&client}, &clientResults);
        EXPECT_TRUE(result.passed) << result.message;
        // The server's result covers what the client sent; the client's own result covers the
        // other direction, and an empty text means no difference.
        EXPECT_EQ(clientResults[0], "") << "the server sent what the scenario says";
    }
}

// The client plays its part correctly up to one replaced line. The message must give the file name
// without its directory, the line number, the seat, and both the expected and the received text.
TEST(GameServer, FailsOnAWrongClientLineNamingTheLine) {
    Scenario sample = loadOrFail(kSample);
    int line = lineOf(sample, "C> 103 122 256");
    ScriptedClient client(sample, "acct0");
    client.replaceLine(line, "103 122 260");
    GameResult result = playInProcess(sample, {&client});
    EXPECT_FALSE(result.passed);
    EXPECT_EQ(result.message, "sample-game.txt:" + std::to_string(line) +
                                  ": expected from acct0: `103 122 256`, received: `103 122 260`");
}

TEST(GameServer, FailsWhenAnExpectedLineNeverComes) {
    Scenario s = parseOrFail("players acct0\ntimeout 100ms\nS> 103 152\nC> 103 140 *\n");
    Scenario onlyListens = parseOrFail("players acct0\nS> 103 152\n");
    ScriptedClient silent(onlyListens, "acct0");
    auto start = std::chrono::steady_clock::now();
    GameResult result = playInProcess(s, {&silent});
    EXPECT_FALSE(result.passed);
    EXPECT_EQ(result.message, "test.txt:4: expected from acct0: `103 140 *`, nothing arrived within 100 ms");
    // Three seconds is below the 5000 ms that playInProcess sets, so passing shows that the
    // scenario's own timeout was used.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));

    // With no client at all the game ends by the overall limit of 100 ms, and the message names
    // the seat still awaited rather than a scenario line.
    GameResult nobody = playInProcess(s, {}, nullptr, 100);
    EXPECT_EQ(nobody.message, "test.txt: the game's time limit passed waiting for acct0 to connect");
}

TEST(GameServer, RoutesLinesAndReusesCapturesAcrossRealClients) {
    const char* text = "players a b c\n"
                       "clients a b\n"
                       "C> 104 kzt50931 * {nick}\n"
                       "S[a]> 103 180 0\n"
                       "S[!a]> 103 181\n"
                       "C[a]> 103 122 {t}\n"
                       "S> 103 182 $t\n"
                       "S[c]> 103 183 5\n"
                       "C[b]> 103 132 $t\n";
    Scenario s = parseOrFail(text);
    ScriptedClient a(s, "a"), b(s, "b");
    // Captures are set on each client separately, so both need the same 96 for b's answer to match
    // what the server captured from a.
    a.setCapture("t", "96");
    b.setCapture("t", "96");
    std::vector<std::string> clientResults;
    GameResult result = playInProcess(s, {&a, &b}, &clientResults);
    EXPECT_TRUE(result.passed) << result.message;
    EXPECT_EQ(clientResults[0], "");
    EXPECT_EQ(clientResults[1], "");

    // b answering with another tile than the one a discarded fails.
    ScriptedClient a2(s, "a"), b2(s, "b");
    a2.setCapture("t", "96");
    b2.replaceLine(9, "103 132 100");
    result = playInProcess(s, {&a2, &b2});
    // The message quotes the expected line as written, with `$t` in it, not with 96 filled in.
    EXPECT_EQ(result.message, "test.txt:9: expected from b: `103 132 $t`, received: `103 132 100`");
}

// A line reaches only the real seats connected at that point in the text. `S> 103 178` goes to a
// and b after `connect b`, and to a, b and w after `connect w`. The connect steps themselves
// address nobody. The watcher w appears among the seats although the players line does not name
// it, and only a counts as an initial client.
TEST(Scenario, AClientThatConnectsLaterIsRealFromItsConnectLineOn) {
    Scenario s = parseOrFail("players a b\n"
                             "S> 103 152\n"
                             "connect b\n"
                             "S> 103 178\n"
                             "S[!a]> 103 178\n"
                             "connect w\n"
                             "S[w]> 103 178\n"
                             "S> 103 178\n");
    EXPECT_EQ(s.clients(), (std::vector<std::string>{"a", "b", "w"}));
    EXPECT_EQ(s.initialClients(), 1u);
    EXPECT_EQ(s.seats(), (std::vector<std::string>{"a", "b", "w"}));
    std::vector<std::vector<std::string>> real;
    for (const Step& step : s.steps())
        real.push_back(s.realSeatsOf(step));
    using Seats = std::vector<std::string>;
    EXPECT_EQ(real, (std::vector<Seats>{{"a"}, {}, {"a", "b"}, {"b"}, {}, {"w"}, {"a", "b", "w"}}));
}

// playInProcess opens both connections at the start, in the order of the list. The visitor's
// connection then waits until the server reaches its connect line, so the first client must come
// first.
TEST(GameServer, PlaysTheRejoinScenarioWithAClientThatConnectsIntoTheRunningHand) {
    Scenario scenario = loadOrFail(std::string(GAMESERVER_SCENARIOS) + "/rejoin.txt");
    ScriptedClient first(scenario, "acct0"), visitor(scenario, "visitor");
    first.setCapture("nick", plat::cp950("玩家甲"));
    visitor.setCapture("vnick", plat::cp950("路人"));
    std::vector<std::string> clientResults;
    GameResult result = playInProcess(scenario, {&first, &visitor}, &clientResults);
    EXPECT_TRUE(result.passed) << result.message;
    EXPECT_EQ(clientResults, (std::vector<std::string>{"", ""}));
    // The visitor's first line is the join answer, sent after the connect line.
    ASSERT_FALSE(visitor.received().empty());
    // Each received entry pairs the scenario's line number with its text, which lets the test
    // place the visitor's first line after the connect line.
    EXPECT_EQ(visitor.received().front().first, lineOf(scenario, "S[visitor]> 107 2007 x"));
    EXPECT_GT(visitor.received().front().first, lineOf(scenario, "connect visitor"));

    // A seat that connects later and never comes fails at its connect line.
    Scenario late = parseOrFail("players a\ntimeout 100ms\nS> 103 152\nconnect w\nS[w]> 103 152\n");
    ScriptedClient a(late, "a");
    result = playInProcess(late, {&a});
    EXPECT_EQ(result.message, "test.txt:4: w did not connect within 100 ms");
}

// --- The program itself ---

struct ProgramRun {
    int status = -1;
    std::string out, err;
};

// A file that does not exist yet reads as an empty text, and runProgram relies on this while it
// waits for the port file.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts the gameserver program, plays the client against it and waits for its end.
ProgramRun runProgram(const Scenario& scenario, ScriptedClient& client, std::vector<std::string> args) {
    tilehall::test::TempDir dir;
    std::string portFile = dir.path() + "/port", out = dir.path() + "/out", err = dir.path() + "/err";
    std::vector<std::string> argv = {GAMESERVER_EXE, "--port-file", portFile, "--timeout", "30"};
    argv.insert(argv.end(), args.begin(), args.end());
    // The child loads kSample, so the client handed in has to be built from the sample as well.
    argv.push_back(kSample);
    // These pointers lead into the strings of argv, so argv must not change from here until the
    // spawn. The closing null marks the end of the list.
    std::vector<char*> cargv;
    for (auto& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output goes to files instead of pipes, so the child cannot block on a full pipe while this
    // process is busy playing the client.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid;
    ProgramRun run;
    EXPECT_EQ(posix_spawn(&pid, GAMESERVER_EXE, &actions, nullptr, cargv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int port = 0;
    // Polls for about five seconds. A missing or empty port file turns into 0 through atoi, which
    // means trying again.
    for (int i = 0; i < 5000 && port == 0; ++i) {
        port = std::atoi(readFile(portFile).c_str());
        if (port == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_NE(port, 0);
    if (port)
        client.play(port);
    int status = 0;
    // The output files are read only after the child has ended, when everything it wrote is in
    // them.
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readFile(out);
    run.err = readFile(err);
    return run;
}

// With -v the program prints its traffic: `<-` marks a line sent to a seat, `->` a line from it,
// and simulated seats are marked as such.
TEST(GameServerProgram, PassesTheSampleAndPrintsTheTraffic) {
    Scenario sample = loadOrFail(kSample);
    ScriptedClient client(sample, "acct0");
    ProgramRun run = runProgram(sample, client, {"-v"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("gameserver listening on 127.0.0.1:"), std::string::npos);
    EXPECT_NE(run.out.find("acct0 <- 103 148 0 0 0 1 0 8 3 1 0 Table1 ZoneXRC1HallYRC2 0 0 0 0 0 0\n"),
              std::string::npos);
    EXPECT_NE(run.out.find("acct0 -> 103 122 256\n"), std::string::npos);
    EXPECT_NE(run.out.find("acct1 -> 103 124 512   (simulated)"), std::string::npos);
    EXPECT_NE(run.out.find("acct1 小明 acct2 阿珠"), std::string::npos) << "traffic is shown in UTF-8";
    EXPECT_NE(run.out.find("scenario passed"), std::string::npos);
}

TEST(GameServerProgram, ExitsNonZeroNamingTheWrongLine) {
    Scenario sample = loadOrFail(kSample);
    int line = lineOf(sample, "C> 103 126 101 102");
    ScriptedClient client(sample, "acct0");
    client.replaceLine(line, "103 125 101 102");
    ProgramRun run = runProgram(sample, client, {});
    EXPECT_EQ(run.status, 1);
    // Compared for equality, so the program may write nothing else to its error output.
    EXPECT_EQ(run.err, "gameserver: sample-game.txt:" + std::to_string(line) +
                           ": expected from acct0: `103 126 101 102`, received: `103 125 101 102`\n");
}

} // namespace

// The hand-end scenarios: a win on a discard after a claim, a self-drawn win and a
// drawn hand, each through the money and the cycle result. Every line is one of
// the protocol's, and each plays to its end against a scripted acct0.
TEST(GameServer, PlaysEachHandEndScenario) {
    // The trace adds the file name to every failure inside the loop, since the line numbers alone
    // would not tell the three scenarios apart.
    for (const char* name : {"hand-claim-discard-win.txt", "hand-self-drawn.txt", "hand-drawn.txt"}) {
        SCOPED_TRACE(name);
        Scenario scenario = loadOrFail(std::string(GAMESERVER_SCENARIOS) + "/" + name);
        std::set<std::string> codes;
        for (const Step& step : scenario.steps()) {
            if (step.kind != Step::Kind::Send && step.kind != Step::Kind::Expect)
                continue;
            Direction d = step.kind == Step::Kind::Send ? Direction::ToClient : Direction::FromClient;
            // The open-ended flag is off, so a line of these scenarios cut short with `...` would
            // have to fit without that allowance.
            EXPECT_EQ(checkMessage(d, step.tokens, false), "")
                << "line " << step.lineNo << ": " << step.source;
            if (step.tokens.size() > 1 && step.tokens[0] == "103")
                codes.insert(codeName(d, std::atoi(step.tokens[1].c_str())));
        }
        // The codes are kept in a set, so a count of 1 means the message occurs at least once,
        // however often it is repeated.
        for (const char* code :
             {"SC_BONUS", "SC_MONEY", "SC_RESULT", "CS_READYTONEXTPLAY", "CS_READYTONEXTROUND"})
            EXPECT_EQ(codes.count(code), 1u) << code;
        ScriptedClient client(scenario, "acct0");
        client.sendKeepAlives(true);
        client.setCapture("nick", plat::cp950("玩家甲"));
        std::vector<std::string> clientResults;
        GameResult result = playInProcess(scenario, {&client}, &clientResults);
        EXPECT_TRUE(result.passed) << result.message;
        EXPECT_EQ(clientResults[0], "");
    }
}
