#pragma once
// What the lobby says to the table, from a small configuration file (UTF-8,
// "key = value" lines, '#' comments) and "--key=value" options, which win.
// Texts are kept as the CP950 bytes they are sent as.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lobby {

enum class LaunchMode { Create, Join, Match, Detail };

struct LobbyConfig {
    std::string account = "acct0";
    std::string nickname; // CP950; default "Nick0"
    LaunchMode mode = LaunchMode::Join;
    std::string room;            // CP950, "<zone>區<hall>廳"
    std::string tableParameters; // CP950; default "-room <room> -<mode>"
    std::string optionText;
    std::string temper[14]; // quick-chat texts; empty: the table keeps its own
    std::string names;      // the name list, blank-separated
    std::string serviceCode;
    std::string encodedNickname; // default: the nickname's bytes as hex
    std::string gameIp = "127.0.0.1";
    int gamePort = 7000;
    int tableNumber = 1;
    // The host request after which the table is started (0 never): by default the
    // nickname request the table sends once its data is loaded.
    int startOn = 12;
    int startCode = 0; // 3 or 17; 0: 17 for create, 3 otherwise
    std::string title; // default: "ServerSession" for create, else "JoinSession"
    std::string hostClass = "Tilehall";

    bool launch = false;
    std::string tableProgram = "table/Tablehost"; // relative to the folder
    std::string tableFolder = "table";
    bool passParameters = true;
    bool quitWithTable = true;

    std::string log = "-"; // the record log; "-" standard output
    std::string folder;    // the lobby's folder; default the executable's

    std::map<unsigned, unsigned> headCodes; // "head.<id> = code"
    unsigned headDefault = 101;
    std::string photos = "all"; // all, none or ids and ranges "1,5-9"
    uint32_t headDelayMs = 0;   // how long after a request its answer is written

    // Reads one "key = value"; false (with why) for an unknown key or a bad value.
    bool set(std::string_view key, std::string_view utf8Value, std::string* error);
    // Every line of a file's text; each bad line is named in errors.
    bool load(std::string_view utf8Text, std::vector<std::string>* errors);
    // Fills the defaults that follow from others and checks the whole; false with why.
    bool finish(std::string* error);

    std::string modeOption() const; // "-join" ...
    bool photoFor(unsigned userId) const;
};

} // namespace lobby
