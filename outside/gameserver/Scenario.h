#pragma once
// A scenario file: the game the server plays, as lines it sends and lines it
// expects from the clients. Tiles from the seeded wall are filled in on loading;
// values captured from client lines are filled in while the game runs.
#include <map>
#include <string>
#include <vector>

namespace gameserver {

struct Step {
    enum class Kind { Send, Expect, Wait, SetTimeout, Connect, Shuffle, Label, Goto };

    // Another answer the game allows instead of the expected line, and where the
    // scenario carries on after it.
    struct Alternative {
        std::vector<std::string> tokens;
        std::string label;
    };

    Kind kind = Kind::Send;
    int lineNo = 0;
    std::string source; // the scenario line as written, for messages
    // Send: seats the line goes to; Expect: seats it comes from; Connect: the
    // seat the next connection plays from here on. Empty with
    // allSeats: every real client; with allBut: every real client but these.
    std::vector<std::string> seats;
    bool allSeats = false;
    bool allBut = false;
    bool optional = false; // "C?>": skipped when the next client line is something else
    bool checked = true;   // "S!>": knowingly off the protocol, not checked
    // CP950 tokens: literals, "$name" (a captured value), and in expected lines
    // "*" (any token), "{name}" (capture) and a trailing "..." (any rest).
    std::vector<std::string> tokens;
    int milliseconds = 0;                  // Wait and SetTimeout
    std::vector<Alternative> alternatives; // Expect: "or>" lines
    std::string label;                     // Label and Goto
    // Shuffle: the four tiles the wall keeps for it; the person's seat in seats.
    std::vector<std::string> reserved;
};

class Scenario {
public:
    // Parses the text; realClients overrides the scenario's "clients" line when not empty.
    // On failure returns false and sets error to "name:line: what".
    bool parse(const std::string& utf8Text, const std::string& name,
               const std::vector<std::string>& realClients, std::string* error);
    bool load(const std::string& path, const std::vector<std::string>& realClients, std::string* error);

    const std::string& name() const { return name_; }
    const std::vector<std::string>& players() const { return players_; }
    // The real clients: those there from the start, then those that connect later,
    // in the order of their connect lines.
    const std::vector<std::string>& clients() const { return clients_; }
    // How many real clients are there from the start.
    size_t initialClients() const { return clients_.size() - late_.size(); }
    // The players and the watchers (accounts outside the players that connect later).
    std::vector<std::string> seats() const;
    const std::vector<Step>& steps() const { return steps_; }
    std::vector<Step>& steps() { return steps_; }
    // Client lines dropped wherever they arrive (the keep-alive).
    const std::vector<std::vector<std::string>>& ignored() const { return ignored_; }

    bool isReal(const std::string& seat) const;
    // The seats a step touches, real ones only: a client that connects later is
    // real from the line after its connect line on.
    std::vector<std::string> realSeatsOf(const Step& step) const;

    static std::string joinTokens(const std::vector<std::string>& tokens);

private:
    std::string name_;
    std::vector<std::string> players_;
    std::vector<std::string> clients_;
    std::map<std::string, int> late_; // a client that connects later, and its connect line
    std::vector<Step> steps_;
    std::vector<std::vector<std::string>> ignored_;
};

} // namespace gameserver
