// lobby [--config FILE] [--key=value ...]: the lobby the table talks to.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Lobby.h"
#include "plat/Paths.h"

namespace {

volatile int g_stop = 0;

void onSignal(int) {
    g_stop = 1;
}

bool readFile(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    lobby::LobbyConfig config;
    std::vector<std::string> errors;
    std::string configPath = plat::executableDir() + "/lobby.conf";
    bool explicitConfig = false;
    // The file has to be known before any option is applied, so this pass only looks for --config.
    // If it is given twice, the last one wins.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--config") {
            configPath = argv[i + 1];
            explicitConfig = true;
        }
    std::string text;
    // A missing default file is no error; only a file named on the command line must be readable.
    if (readFile(configPath, &text))
        config.load(text, &errors);
    else if (explicitConfig)
        errors.push_back("cannot read " + configPath);
    // Options are set after the file has been loaded, so they come on top of its values.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--config") {
            ++i;
            continue;
        }
        size_t eq = arg.find('=');
        std::string error;
        // "--game_port=7123" has its '=' at 11, which gives the key "game_port" and the value
        // "7123".
        if (arg.rfind("--", 0) != 0 || eq == std::string::npos)
            errors.push_back(arg + ": options are --config FILE and --key=value");
        else if (!config.set(arg.substr(2, eq - 2), arg.substr(eq + 1), &error))
            errors.push_back(error);
    }
    // finish() comes after both sources because it fills in what depends on them, such as defaults
    // that follow the mode.
    std::string error;
    if (!config.finish(&error))
        errors.push_back(error);
    // Problems are collected and printed together. Exit status 2 means bad configuration, 1 a
    // lobby that could not open.
    if (!errors.empty()) {
        for (const std::string& e : errors)
            std::fprintf(stderr, "lobby: %s\n", e.c_str());
        return 2;
    }
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    lobby::Lobby lobby(config);
    if (!lobby.open(&error)) {
        std::fprintf(stderr, "lobby: %s\n", error.c_str());
        return 1;
    }
    return lobby.run(&g_stop);
}
