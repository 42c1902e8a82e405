// gameserver [-v] [--port N] [--port-file FILE] [--timeout SECONDS] [--expect-timeout SECONDS]
//            [--clients acct0,acct1] [--check] SCENARIO
// gameserver --play [-v] [--port N] [--port-file FILE] [--seed N] [--people N] [--rounds N]
//            [--cycles N] [--decision-timeout SECONDS] [--scene-timeout SECONDS]
//            [--hand-over-timeout SECONDS] [--computer-pause MS] [--seats drawn|fixed]
//            [--flower-win on|off] [--passed-win on|off] [--drawn-reasons on|off]
//            [--special-draws on|off] [--score-template FILE] [--private] [--items]
//            [--refusal-notice SECONDS] [--lucky-tiles] [--rise-stake RATE]
//            [--candidate] [--owner-answer accept|reject] [--owner-pause MS]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "GameServer.h"
#include "PlayServer.h"
#include "Scenario.h"

namespace {

// Returns the exit code so that main can leave with one statement. 2 stands for a bad command line
// or set-up, while 1 is kept for a scenario that ran and did not pass.
int usage() {
    std::fprintf(stderr,
                 "usage: gameserver [-v] [--port N] [--port-file FILE] [--timeout SECONDS]\n"
                 "                  [--expect-timeout SECONDS] [--clients ACCOUNT,...] [--check] SCENARIO\n"
                 "       gameserver --play [-v] [--port N] [--port-file FILE] [--seed N] [--people N]\n"
                 "                  [--rounds N] [--cycles N] [--decision-timeout SECONDS]\n"
                 "                  [--scene-timeout SECONDS] [--hand-over-timeout SECONDS]\n"
                 "                  [--computer-pause MS] [--seats drawn|fixed]\n"
                 "                  [--flower-win on|off] [--passed-win on|off] [--drawn-reasons on|off]\n"
                 "                  [--special-draws on|off] [--score-template FILE] [--private]\n"
                 "                  [--items] [--refusal-notice SECONDS] [--lucky-tiles]\n"
                 "                  [--rise-stake 1.5|2|3|4|6|10]\n"
                 "                  [--candidate] [--owner-answer accept|reject] [--owner-pause MS]\n");
    return 2;
}

// Takes the whole text or nothing: "12x" and "" are refused, and out is written only on success,
// so a default survives a bad value. The text must not be null, which is why callers test the
// option's value first. A number too long for strtol comes back as the largest or smallest long,
// which the range check then refuses for the limits used here.
bool number(const char* text, int low, int high, int* out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < low || v > high)
        return false;
    *out = static_cast<int>(v);
    return true;
}

// Accepts null as a missing value, unlike number, so the result of value() can be passed straight
// in.
bool onOff(const char* text, bool* out) {
    if (!text)
        return false;
    std::string t = text;
    if (t != "on" && t != "off")
        return false;
    *out = t == "on";
    return true;
}

// Written beside and renamed, so a reader never sees half a number.
bool writePortFile(const std::string& path, int port) {
    // The temporary name lies in the same directory, so the rename stays within one file system.
    std::string temp = path + ".tmp";
    {
        // The inner block closes the stream, and so writes out its buffer, before the file is
        // renamed.
        std::ofstream out(temp, std::ios::trunc);
        out << port << "\n";
        if (!out)
            return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv) {
    gameserver::ServerOptions options;
    options.traffic = &std::cout;
    std::string portFile, scenarioPath;
    std::vector<std::string> clients;
    std::string error;
    bool checkOnly = false;
    bool play = false;
    // Filled during parsing whether or not --play has been seen yet, since the mode is only
    // settled after the loop. Options may therefore come in any order.
    gameserver::TableOptions table;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i on, so it may be called only once for each option. It takes the next word even
        // when that begins with a dash, and gives null when the command line has ended.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        int seconds = 0;
        if (a == "-v") {
            options.verbose = true;
        } else if (a == "--check") {
            checkOnly = true;
        } else if (a == "--play") {
            play = true;
        } else if (a == "--seed") {
            const char* v = value();
            char* end = nullptr;
            if (!v || !*v)
                return usage();
            // Read apart from number(), whose int range would be too narrow for a 64-bit seed. The
            // test of end refuses trailing characters.
            table.seed = std::strtoull(v, &end, 10);
            if (*end)
                return usage();
        } else if (a == "--people" || a == "--rounds" || a == "--cycles" || a == "--computer-pause" ||
                   a == "--owner-pause") {
            const char* v = value();
            int n = 0;
            // The nested choices set the range for each option: people 0 to 4, rounds 1 to 4,
            // owner pause up to 86400000 ms (24 hours), and cycles and computer pause up to
            // 100000. The second chain then selects the field to assign, which works only while
            // all five fields have the same type. An option added to the condition above needs its
            // own branch in both chains, or it falls into the last one.
            if (!v || !number(v, a == "--rounds" ? 1 : 0,
                              a == "--people"        ? 4
                              : a == "--rounds"      ? 4
                              : a == "--owner-pause" ? 86400000
                                                     : 100000,
                              &n))
                return usage();
            (a == "--people"           ? table.people
             : a == "--rounds"         ? table.rounds
             : a == "--cycles"         ? table.cycles
             : a == "--computer-pause" ? table.computerMs
                                       : table.ownerPauseMs) = n;
        } else if (a == "--private") {
            table.privateTable = true;
        } else if (a == "--items") {
            table.items = true;
        } else if (a == "--lucky-tiles") {
            table.luckyTiles = true;
        } else if (a == "--rise-stake") {
            // Only the rates the table has an announcement for.
            const char* v = value();
            std::string t = v ? v : "";
            const char* const rates[] = {"1.5", "2", "3", "4", "6", "10"};
            // Compares text, not value, so "2.0" is refused although "2" is accepted. A missing
            // value has become "" and matches nothing. This also means strtod below only ever sees
            // text it can convert.
            if (std::find(std::begin(rates), std::end(rates), t) == std::end(rates))
                return usage();
            table.riseStake = std::strtod(t.c_str(), nullptr);
        } else if (a == "--candidate") {
            table.candidate = true;
        } else if (a == "--owner-answer") {
            const char* v = value();
            std::string t = v ? v : "";
            if (t != "accept" && t != "reject")
                return usage();
            table.ownerAccepts = t == "accept";
        } else if (a == "--seats") {
            const char* v = value();
            std::string t = v ? v : "";
            if (t != "drawn" && t != "fixed")
                return usage();
            table.seating = t == "drawn" ? gameserver::TableOptions::Seating::Drawn
                                         : gameserver::TableOptions::Seating::Fixed;
        } else if (a == "--flower-win" || a == "--passed-win" || a == "--drawn-reasons" ||
                   a == "--special-draws") {
            // Picks the address of the field to set; it keeps its earlier value when the word is
            // neither on nor off.
            if (!onOff(value(), a == "--flower-win"      ? &table.flowerWin
                                : a == "--passed-win"    ? &table.passedWin
                                : a == "--drawn-reasons" ? &table.drawnReasons
                                                         : &table.specialDraws))
                return usage();
        } else if (a == "--score-template") {
            const char* v = value();
            if (!v)
                return usage();
            std::ifstream in(v, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            // The stream is false when the file could not be opened. An empty file still counts as
            // read, so it is readScoreValues that judges its empty text.
            std::string problem = in ? gameserver::readScoreValues(text.str(), &table.scoreValues)
                                     : std::string("cannot be read");
            if (!problem.empty()) {
                std::fprintf(stderr, "gameserver: %s: %s\n", v, problem.c_str());
                return 2;
            }
        } else if (a == "--refusal-notice") {
            const char* v = value();
            // Zero is allowed here, while the other table timeouts start at 1. The upper limit of
            // 3600 gives 3600000 ms, well within an int.
            if (!v || !number(v, 0, 3600, &seconds))
                return usage();
            table.refusalNoticeMs = seconds * 1000;
        } else if (a == "--decision-timeout" || a == "--scene-timeout" || a == "--hand-over-timeout") {
            const char* v = value();
            if (!v || !number(v, 1, 3600, &seconds))
                return usage();
            (a == "--decision-timeout" ? table.decisionMs
             : a == "--scene-timeout"  ? table.sceneMs
                                       : table.handOverMs) = seconds * 1000;
        } else if (a == "--port") {
            const char* v = value();
            // Written straight into the options, as number() leaves the port alone on failure.
            // Zero is accepted, so the port announced later is asked of the server instead of
            // taken from here.
            if (!v || !number(v, 0, 65535, &options.port))
                return usage();
        } else if (a == "--port-file") {
            const char* v = value();
            if (!v)
                return usage();
            portFile = v;
        } else if (a == "--timeout" || a == "--expect-timeout") {
            const char* v = value();
            // Up to a day: 86400 seconds become 86400000 ms, which still fits an int.
            if (!v || !number(v, 1, 86400, &seconds))
                return usage();
            (a == "--timeout" ? options.overallTimeoutMs : options.expectTimeoutMs) = seconds * 1000;
        } else if (a == "--clients") {
            const char* v = value();
            if (!v)
                return usage();
            std::stringstream list(v);
            // Empty names are dropped, so "acct0,,acct1" gives two clients.
            for (std::string c; std::getline(list, c, ',');)
                if (!c.empty())
                    clients.push_back(c);
        } else if (!a.empty() && a[0] == '-') {
            // Has to follow every known option, or it would refuse them, and precede the path
            // branch, or a mistyped option would be taken for a scenario file.
            return usage();
        } else if (scenarioPath.empty()) {
            scenarioPath = a;
        } else {
            return usage();
        }
    }
    if (play) {
        // Play mode has no scenario to load or check, so either one beside --play is refused.
        if (!scenarioPath.empty() || checkOnly)
            return usage();
        // The computer owner keeps a seat of its own.
        if (table.candidate && table.people > 3) {
            std::fprintf(stderr, "gameserver: --candidate leaves the owner a seat: --people 3 at most\n");
            return 2;
        }
        gameserver::PlayOptions playOptions;
        // Port and verbosity were parsed into the scenario server's options and are carried over
        // one by one; another option meant for both modes needs its own line here. The table is
        // copied, so later changes to it would not reach the server.
        playOptions.port = options.port;
        playOptions.verbose = options.verbose;
        playOptions.traffic = &std::cout;
        playOptions.table = table;
        gameserver::PlayServer server(playOptions);
        // Listening comes before the announcement and the port file, so a script that waits for
        // either one finds the port already open.
        if (!server.listen(&error)) {
            std::fprintf(stderr, "gameserver: %s\n", error.c_str());
            return 2;
        }
        // std::endl flushes, so a script reading through a pipe gets this line before run()
        // starts.
        std::cout << "gameserver listening on 127.0.0.1:" << server.port() << " (playing, seed " << table.seed
                  << ")" << std::endl;
        if (!portFile.empty() && !writePortFile(portFile, server.port())) {
            std::fprintf(stderr, "gameserver: cannot write %s\n", portFile.c_str());
            return 2;
        }
        server.run();
        return 0;
    }
    if (scenarioPath.empty())
        return usage();

    gameserver::Scenario scenario;
    if (!scenario.load(scenarioPath, clients, &error)) {
        std::fprintf(stderr, "gameserver: %s\n", error.c_str());
        return 2;
    }
    // Comes after the load, so reaching it means the scenario was accepted. No server is made and
    // no port is opened.
    if (checkOnly) {
        std::printf("%s: %zu steps, protocol ok\n", scenario.name().c_str(), scenario.steps().size());
        return 0;
    }
    // The scenario is moved away here, so its name and steps must not be read from this variable
    // afterwards.
    gameserver::GameServer server(std::move(scenario), options);
    if (!server.listen(&error)) {
        std::fprintf(stderr, "gameserver: %s\n", error.c_str());
        return 2;
    }
    std::cout << "gameserver listening on 127.0.0.1:" << server.port() << std::endl;
    if (!portFile.empty() && !writePortFile(portFile, server.port())) {
        std::fprintf(stderr, "gameserver: cannot write %s\n", portFile.c_str());
        return 2;
    }
    gameserver::GameResult result = server.run();
    // A failed run gives 1, which lets a calling script tell it from the set-up errors that give
    // 2.
    if (!result.passed) {
        std::fprintf(stderr, "gameserver: %s\n", result.message.c_str());
        return 1;
    }
    std::cout << result.message << std::endl;
    return 0;
}
