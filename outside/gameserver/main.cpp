// gameserver [-v] [--port N] [--port-file FILE] [--timeout SECONDS] [--expect-timeout SECONDS]
//            [--clients acct0,acct1] [--check] SCENARIO
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "GameServer.h"
#include "Scenario.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: gameserver [-v] [--port N] [--port-file FILE] [--timeout SECONDS]\n"
                 "                  [--expect-timeout SECONDS] [--clients ACCOUNT,...] [--check] SCENARIO\n");
    return 2;
}

bool number(const char* text, int low, int high, int* out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < low || v > high)
        return false;
    *out = static_cast<int>(v);
    return true;
}

// Written beside and renamed, so a reader never sees half a number.
bool writePortFile(const std::string& path, int port) {
    std::string temp = path + ".tmp";
    {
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
    bool checkOnly = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        int seconds = 0;
        if (a == "-v") {
            options.verbose = true;
        } else if (a == "--check") {
            checkOnly = true;
        } else if (a == "--port") {
            const char* v = value();
            if (!v || !number(v, 0, 65535, &options.port))
                return usage();
        } else if (a == "--port-file") {
            const char* v = value();
            if (!v)
                return usage();
            portFile = v;
        } else if (a == "--timeout" || a == "--expect-timeout") {
            const char* v = value();
            if (!v || !number(v, 1, 86400, &seconds))
                return usage();
            (a == "--timeout" ? options.overallTimeoutMs : options.expectTimeoutMs) = seconds * 1000;
        } else if (a == "--clients") {
            const char* v = value();
            if (!v)
                return usage();
            std::stringstream list(v);
            for (std::string c; std::getline(list, c, ',');)
                if (!c.empty())
                    clients.push_back(c);
        } else if (!a.empty() && a[0] == '-') {
            return usage();
        } else if (scenarioPath.empty()) {
            scenarioPath = a;
        } else {
            return usage();
        }
    }
    if (scenarioPath.empty())
        return usage();

    gameserver::Scenario scenario;
    std::string error;
    if (!scenario.load(scenarioPath, clients, &error)) {
        std::fprintf(stderr, "gameserver: %s\n", error.c_str());
        return 2;
    }
    if (checkOnly) {
        std::printf("%s: %zu steps, protocol ok\n", scenario.name().c_str(), scenario.steps().size());
        return 0;
    }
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
    if (!result.passed) {
        std::fprintf(stderr, "gameserver: %s\n", result.message.c_str());
        return 1;
    }
    std::cout << result.message << std::endl;
    return 0;
}
