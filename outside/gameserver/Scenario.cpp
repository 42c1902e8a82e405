/*
 * Reads a scenario text line by line into a list of steps, and answers which seats real clients
 * hold. Scenario::parse hands each line to a Parser, which writes straight into the Scenario's own
 * lists and asks it back whether a seat is real; the client list is therefore rebuilt after each
 * line, before the next one is read. Wall tiles are taken during parsing, so the order of the
 * lines fixes which tile a message carries. A line handler returns an empty string on success and
 * the problem otherwise, and the first problem ends the parse.
 */
#include "Scenario.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <sstream>

#include "MessageIndex.h"
#include "Wall.h"
#include "plat/Text.h"

namespace gameserver {

namespace {

std::vector<std::string> splitBlanks(const std::string& text) {
    std::vector<std::string> tokens;
    std::istringstream in(text);
    for (std::string t; in >> t;)
        tokens.push_back(t);
    return tokens;
}

// A comment runs from a '#' that starts a token to the end of the line.
std::string stripComment(const std::string& line) {
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
            return line.substr(0, i);
    return line;
}

// What is left after the digits must be exactly ms or s: 500ms gives 500, 30s gives 30000, and
// 1.5s is refused. The limit on seconds keeps the multiplication inside int; with 32 bits the
// largest accepted value is 2147483s.
bool parseDuration(const std::string& text, int* ms) {
    int value = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    std::string unit(p, text.data() + text.size());
    if (ec != std::errc() || value < 0)
        return false;
    if (unit == "ms")
        *ms = value;
    else if (unit == "s" && value <= std::numeric_limits<int>::max() / 1000)
        *ms = value * 1000;
    else
        return false;
    return true;
}

// The whole token has to be the number: for 12x from_chars stops at the x and the comparison with
// the end fails.
bool parseInt(const std::string& text, long long* value) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return ec == std::errc() && p == text.data() + text.size();
}

// The lambda takes unsigned char because std::isalnum is undefined for negative values, which
// bytes of UTF-8 text can be where char is signed.
bool isName(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// Names a capture may not use: wallToken resolves $draw before captures are looked up, so the
// value of a capture {draw} could not be read back.
const std::set<std::string> kWallWords = {"draw", "rear", "tile"};

// One Parser lives for one parse and carries the wall, the captures, the labels and the open jumps
// from line to line. Its references lead to the Scenario's own members except for clients_, which
// is a separate list in parse, because the caller's clients may override it.
class Parser {
public:
    Parser(Scenario& scenario, std::vector<Step>& steps, std::vector<std::string>& players,
           std::vector<std::string>& clients, std::map<std::string, int>& late,
           std::vector<std::vector<std::string>>& ignored)
        : scenario_(scenario), steps_(steps), players_(players), clients_(clients), late_(late),
          ignored_(ignored) {}

    std::string line(int lineNo, const std::string& raw) {
        lineNo_ = lineNo;
        std::string text = stripComment(raw);
        std::vector<std::string> words = splitBlanks(text);
        if (words.empty())
            return "";
        const std::string& head = words[0];
        // Has to come before the test for a trailing '>', which would take or> for a message line
        // and refuse it for starting with neither S nor C.
        if (head == "or>")
            return alternative(words);
        if (head.back() == '>')
            return message(raw, text, head);
        if (head == "label" || head == "goto") {
            if (words.size() != 2 || !isName(words[1]))
                return head + " needs one name";
            // The second member of insert's result is false for a name already in the set, so a
            // duplicate is refused at its own line.
            if (head == "label" && !labels_.insert(words[1]).second)
                return "label " + words[1] + " is there already";
            // The label may stand further down, so the jump is only noted here and checked in
            // finish.
            if (head == "goto")
                jumps_.emplace_back(lineNo, words[1]);
            Step step;
            step.kind = head == "label" ? Step::Kind::Label : Step::Kind::Goto;
            step.lineNo = lineNo;
            step.source = raw;
            step.label = words[1];
            steps_.push_back(step);
            return "";
        }
        if (head == "shuffle")
            return shuffle(raw, words);
        if (head == "players")
            return setSeats(words, players_, "players");
        if (head == "clients")
            return setSeats(words, clients_, "clients");
        if (head == "wall")
            return wall(words);
        if (head == "deal")
            return deal(words);
        if (head == "connect")
            return connect(raw, words);
        if (head == "ignore") {
            words.erase(words.begin());
            if (words.empty())
                return "ignore needs a line";
            // The words are converted to CP950 just as message tokens are, so both are held in the
            // same encoding.
            std::vector<std::string> cp;
            for (const auto& w : words)
                cp.push_back(plat::utf8ToCp950(w));
            ignored_.push_back(cp);
            return "";
        }
        if (head == "wait" || head == "timeout") {
            Step step;
            step.kind = head == "wait" ? Step::Kind::Wait : Step::Kind::SetTimeout;
            step.lineNo = lineNo;
            step.source = raw;
            if (words.size() != 2 || !parseDuration(words[1], &step.milliseconds))
                return head + " needs a duration such as 500ms or 30s";
            steps_.push_back(step);
            return "";
        }
        return "unknown line: " + head;
    }

    // Checks what only the complete text can settle, namely that each goto and or> has its label
    // somewhere. The message carries the line number itself, because parse adds only the
    // scenario's name at this point.
    std::string finish() {
        if (players_.empty())
            return "no players line";
        for (const auto& [lineNo, label] : jumps_)
            if (!labels_.count(label))
                return "line " + std::to_string(lineNo) + ": no label " + label;
        return "";
    }

    const std::set<std::string>& captured() const { return captured_; }

private:
    // A second line of the same kind replaces the list instead of adding to it.
    std::string setSeats(const std::vector<std::string>& words, std::vector<std::string>& into,
                         const char* what) {
        into.assign(words.begin() + 1, words.end());
        if (into.empty())
            return std::string(what) + " needs at least one account";
        for (const auto& s : into)
            if (!isName(s))
                return std::string("bad account in ") + what + ": " + s;
        return "";
    }

    // Reads the words from index first on, after the command's own words. A star becomes
    // Wall::kAnyTile where anyAllowed is set, which is for front and rear but not for a hand.
    std::string tileList(const std::vector<std::string>& words, size_t first, std::vector<int>* tiles,
                         bool anyAllowed) {
        for (size_t i = first; i < words.size(); ++i) {
            if (anyAllowed && words[i] == "*") {
                tiles->push_back(Wall::kAnyTile);
                continue;
            }
            long long v;
            if (!parseInt(words[i], &v) || !Wall::isTile(static_cast<int>(v)))
                return words[i] + " is no tile code";
            tiles->push_back(static_cast<int>(v));
        }
        return "";
    }

    std::string wall(const std::vector<std::string>& words) {
        if (words.size() < 2)
            return "wall needs seed, hand, front or rear";
        const std::string& what = words[1];
        if (what == "seed") {
            long long seed;
            if (words.size() != 3 || !parseInt(words[2], &seed))
                return "wall seed needs a number";
            wall_.reset(static_cast<uint64_t>(seed));
            haveWall_ = true;
            return "";
        }
        // The seed line resets the wall, so it has to come before hand, front, rear, deal and any
        // wall token. A hand line also needs the players line above it, since the name is looked
        // up among the players read so far.
        if (!haveWall_)
            return "wall " + what + " before wall seed";
        std::vector<int> tiles;
        if (what == "hand") {
            if (words.size() < 3 || !isPlayer(words[2]))
                return "wall hand needs a player";
            if (std::string e = tileList(words, 3, &tiles, false); !e.empty())
                return e;
            wall_.setHand(words[2], tiles);
            return "";
        }
        if (what == "front" || what == "rear") {
            if (std::string e = tileList(words, 2, &tiles, true); !e.empty())
                return e;
            what == "front" ? wall_.setFront(tiles) : wall_.setRear(tiles);
            return "";
        }
        return "unknown wall line: " + what;
    }

    std::string deal(const std::vector<std::string>& words) {
        if (!haveWall_)
            return "deal before wall seed";
        if (words.size() != 2 || !isPlayer(words[1]))
            return "deal needs the banker, one of the players";
        auto banker = std::find(players_.begin(), players_.end(), words[1]);
        // Turns the seating so that the banker leads: with players a b c d and banker c the order
        // is c d a b. The isPlayer test above guarantees that the search found an entry.
        std::vector<std::string> order(banker, players_.end());
        order.insert(order.end(), players_.begin(), banker);
        return wall_.deal(order);
    }

    // "or> 103 132 * -> passed": another answer to the expected line before it.
    std::string alternative(const std::vector<std::string>& words) {
        // An alternative adds no step of its own, so several or> lines in a row all attach to the
        // same expected step. A step marked optional takes none.
        if (steps_.empty() || steps_.back().kind != Step::Kind::Expect || steps_.back().optional)
            return "or> follows an expected line";
        if (words.size() < 4 || words[words.size() - 2] != "->" || !isName(words.back()))
            return "or> needs a line, -> and a label";
        Step::Alternative alt;
        alt.label = words.back();
        // Leaves out or> at the front and the arrow and label at the end: for the six words of
        // "or> 103 132 * -> passed" i runs from 1 to 3.
        for (size_t i = 1; i + 2 < words.size(); ++i) {
            const std::string& w = words[i];
            if (w[0] == '{') {
                std::string name = w.size() > 2 && w.back() == '}' ? w.substr(1, w.size() - 2) : "";
                if (!isName(name) || kWallWords.count(name) || name.rfind("hand", 0) == 0)
                    return "bad capture " + w;
                captured_.insert(name);
            } else if (w[0] == '$' && !captured_.count(w.substr(1))) {
                // Wall tokens such as $draw end here too, because no capture can bear a wall
                // word's name.
                return w + " was not captured before";
            }
            alt.tokens.push_back(plat::utf8ToCp950(w));
        }
        jumps_.emplace_back(lineNo_, alt.label);
        steps_.back().alternatives.push_back(alt);
        return "";
    }

    // The person's private-hand shuffle: the wall keeps the four tiles it may deal.
    std::string shuffle(const std::string& raw, const std::vector<std::string>& words) {
        if (words.size() != 2 || !isPlayer(words[1]))
            return "shuffle needs a player";
        if (!haveWall_)
            return "shuffle before wall seed";
        Step step;
        step.kind = Step::Kind::Shuffle;
        step.lineNo = lineNo_;
        step.source = raw;
        step.seats = {words[1]};
        // The tiles leave the front of the wall during parsing, so a $draw on the next line gets
        // the one after these four. With fewer than four left the line is refused.
        for (int i = 0; i < 4; ++i) {
            std::optional<int> tile = wall_.drawFront();
            if (!tile)
                return "the wall is empty at the shuffle";
            step.reserved.push_back(std::to_string(*tile));
        }
        steps_.push_back(step);
        return "";
    }

    bool isPlayer(const std::string& s) const {
        return std::find(players_.begin(), players_.end(), s) != players_.end();
    }

    // A seat a line may name: a player, or a watcher that connected already.
    bool isSeat(const std::string& s) const { return isPlayer(s) || late_.count(s); }

    // A client that arrives in the running game: a simulated player taken over by
    // a connection, or a watcher outside the players.
    std::string connect(const std::string& raw, const std::vector<std::string>& words) {
        if (players_.empty())
            return "connect before the players line";
        if (words.size() != 2 || !isName(words[1]))
            return "connect needs one account";
        const std::string& account = words[1];
        // Also stops a second connect of the same account, because parse adds the account to the
        // clients after the first one. It sees only clients known so far; a clients line further
        // down is compared at the end of parse.
        if (scenario_.isReal(account))
            return account + " is a real client already";
        Step step;
        step.kind = Step::Kind::Connect;
        step.lineNo = lineNo_;
        step.source = raw;
        step.seats = {account};
        // Keeps the line of the connect, which realSeatsOf compares with a step's line to tell
        // whether the client is there yet.
        late_[account] = lineNo_;
        steps_.push_back(step);
        return "";
    }

    std::string message(const std::string& raw, const std::string& text, const std::string& head) {
        Step step;
        step.lineNo = lineNo_;
        step.source = raw;
        char side = head[0];
        if (side != 'S' && side != 'C')
            return "a message line starts with S or C: " + head;
        step.kind = side == 'S' ? Step::Kind::Send : Step::Kind::Expect;
        // Drops the side letter and the '>'. For "S[!a,b]!>" this leaves "[!a,b]!": the first !
        // sets allBut, the seats become a and b, and the ! after the bracket turns the message
        // check off. The head is a single token, so a blank inside the seat list makes the line
        // unknown.
        std::string rest = head.substr(1, head.size() - 2);
        if (!rest.empty() && rest[0] == '[') {
            size_t close = rest.find(']');
            if (close == std::string::npos)
                return "unclosed [ in " + head;
            std::string inside = rest.substr(1, close - 1);
            rest = rest.substr(close + 1);
            if (!inside.empty() && inside[0] == '!') {
                step.allBut = true;
                inside.erase(0, 1);
            }
            std::stringstream list(inside);
            for (std::string seat; std::getline(list, seat, ',');) {
                if (!isSeat(seat))
                    return seat + " is not one of the players" +
                           (isName(seat) ? " nor a watcher that connected" : "");
                step.seats.push_back(seat);
            }
            if (step.seats.empty())
                return "no seat in " + head;
        } else {
            // Without brackets the line is for all seats; realSeatsOf then ignores the seat list,
            // which stays empty.
            step.allSeats = true;
        }
        if (rest == "?" && side == 'C')
            step.optional = true;
        else if (rest == "!" && side == 'S')
            step.checked = false;
        else if (!rest.empty())
            return "unknown mark in " + head;

        std::vector<std::string> words = splitBlanks(text);
        words.erase(words.begin());
        if (words.empty())
            return "a message line needs a message";
        bool openEnded = false;
        for (size_t i = 0; i < words.size(); ++i) {
            std::string& w = words[i];
            if (w == "...") {
                if (side != 'C' || i + 1 != words.size())
                    return "... only ends an expected line";
                openEnded = true;
                step.tokens.push_back(w);
                continue;
            }
            if ((w == "*" || w[0] == '{') && side != 'C')
                return w + " only matches in an expected line";
            if (w[0] == '{') {
                std::string name = w.size() > 2 && w.back() == '}' ? w.substr(1, w.size() - 2) : "";
                if (!isName(name) || kWallWords.count(name) || name.rfind("hand", 0) == 0)
                    return "bad capture " + w;
                // Needs the step's line number and seats, which are set above: realSeatsOf decides
                // from them whether a real client can send this line.
                if (side == 'C' && !capturesFromReal(step))
                    return "a capture in a line of a simulated seat never gets a value: " + w;
                // From here on $name is accepted. The order in the text counts, not the path the
                // jumps take.
                captured_.insert(name);
                step.tokens.push_back(w);
                continue;
            }
            if (w[0] == '$') {
                // Three answers are possible: empty when the tiles are already added to the
                // tokens, "keep" when the token is no wall word, and otherwise the problem to
                // report.
                std::string e = wallToken(w, &step.tokens);
                if (e.empty())
                    continue;
                if (e != "keep")
                    return e;
                std::string name = w.substr(1);
                if (!captured_.count(name))
                    return w + " is used before a line captures it";
                // The token stays as $name, because the captured value is not known while parsing.
                step.tokens.push_back(w);
                continue;
            }
            step.tokens.push_back(plat::utf8ToCp950(w));
        }
        // Runs after the tokens are complete, so wall words are already tile numbers and one
        // $hand(a) has become as many fields as the hand has tiles. Captures and stars are still
        // passed as written.
        if (step.checked) {
            std::string problem = checkMessage(side == 'S' ? Direction::ToClient : Direction::FromClient,
                                               step.tokens, openEnded);
            if (!problem.empty())
                return problem;
        }
        steps_.push_back(std::move(step));
        return "";
    }

    bool capturesFromReal(const Step& step) const { return !scenario_.realSeatsOf(step).empty(); }

    // "$draw", "$rear", "$tile" and "$hand(seat)" take tiles from the wall now;
    // returns "keep" for a token that is no wall token.
    std::string wallToken(const std::string& w, std::vector<std::string>* out) {
        std::optional<int> tile;
        if (w == "$draw" || w == "$rear" || w == "$tile") {
            if (!haveWall_)
                return w + " without a wall";
            // $tile names the last tile taken without taking another, so a second message can
            // speak of the tile that a $draw put into the first. The numbers are fixed in the
            // step, so a goto back to it draws nothing new.
            tile = w == "$draw" ? wall_.drawFront() : w == "$rear" ? wall_.drawRear() : wall_.lastTaken();
            if (!tile)
                return w == "$tile" ? "$tile before any tile was taken" : "the wall is empty at " + w;
            out->push_back(std::to_string(*tile));
            return "";
        }
        if (w.rfind("$hand(", 0) == 0 && w.back() == ')') {
            // Cuts out the name between the brackets: $hand(ann) has 10 characters, so 3 are taken
            // from position 6.
            std::string seat = w.substr(6, w.size() - 7);
            const std::vector<int>* hand = haveWall_ ? wall_.hand(seat) : nullptr;
            if (!hand)
                return w + " before a deal that includes " + seat;
            for (int code : *hand)
                out->push_back(std::to_string(code));
            return "";
        }
        return "keep";
    }

    Scenario& scenario_;
    std::vector<Step>& steps_;
    std::vector<std::string>& players_;
    std::vector<std::string>& clients_;
    // Account to the line number of its connect; it holds watchers as well as players taken over.
    std::map<std::string, int>& late_;
    std::vector<std::vector<std::string>>& ignored_;
    int lineNo_ = 0;
    Wall wall_;
    // Set by the seed line; without it the wall's tiles must not be asked for.
    bool haveWall_ = false;
    std::set<std::string> captured_;
    std::set<std::string> labels_;
    // Line number and target label of each goto and or>, kept until finish.
    std::vector<std::pair<int, std::string>> jumps_;
};

} // namespace

bool Scenario::parse(const std::string& utf8Text, const std::string& name,
                     const std::vector<std::string>& realClients, std::string* error) {
    name_ = name;
    // Empties all lists first, so that a Scenario parsed a second time keeps nothing from the
    // earlier text. After a failed parse they hold what was read up to the problem.
    players_.clear();
    clients_.clear();
    steps_.clear();
    ignored_.clear();
    late_.clear();
    // The clients override must be known before the first message line decides what is real.
    std::vector<std::string> scenarioClients;
    std::vector<std::string> initial;
    Parser parser(*this, steps_, players_, scenarioClients, late_, ignored_);
    std::istringstream in(utf8Text);
    int lineNo = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++lineNo;
        // Text with CRLF line ends leaves the '\r' on the line, and it would otherwise end up in
        // the step's source.
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        std::string problem = parser.line(lineNo, raw);
        // The caller's clients win over a clients line, and that wins over the default, which is
        // the first player. Keeping initial as the last choice preserves the default from one line
        // to the next.
        initial = !realClients.empty() ? realClients : !scenarioClients.empty() ? scenarioClients : initial;
        if (initial.empty() && !players_.empty())
            initial = {players_.front()};
        // The late clients follow in the order they connect.
        clients_ = initial;
        // Walks the steps instead of late_, because the map is sorted by account and does not keep
        // the order of the connects. The search avoids listing an account twice.
        for (size_t i = 0; !late_.empty() && i < steps_.size(); ++i)
            if (steps_[i].kind == Step::Kind::Connect &&
                std::find(clients_.begin(), clients_.end(), steps_[i].seats[0]) == clients_.end())
                clients_.push_back(steps_[i].seats[0]);
        if (!problem.empty()) {
            if (error)
                *error = name + ":" + std::to_string(lineNo) + ": " + problem;
            return false;
        }
    }
    std::string problem = parser.finish();
    // Catches a clients line that stands below a connect line and names the same account, which
    // connect could not see. Testing problem.empty() in these loops keeps the first problem found.
    for (const auto& c : initial)
        if (problem.empty() && late_.count(c))
            problem = "client " + c + " is real from the start and connects later";
    // A client outside the players is accepted only as a watcher, so it must have a connect line.
    for (const auto& c : clients_)
        if (problem.empty() && !late_.count(c) &&
            std::find(players_.begin(), players_.end(), c) == players_.end())
            problem = "client " + c + " is not one of the players";
    if (!problem.empty()) {
        if (error)
            *error = name + ": " + problem;
        return false;
    }
    return true;
}

bool Scenario::load(const std::string& path, const std::vector<std::string>& realClients,
                    std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error)
            *error = path + ": cannot read the scenario";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, so the whole path
    // becomes the name.
    std::string name = path.substr(path.find_last_of('/') + 1);
    return parse(text.str(), name, realClients, error);
}

// Holds for the scenario as a whole: a late client counts as real even for steps before its
// connect. For the state at one step use realSeatsOf.
bool Scenario::isReal(const std::string& seat) const {
    return std::find(clients_.begin(), clients_.end(), seat) != clients_.end();
}

// Players come first in their own order, followed by the watchers in the order they connect.
std::vector<std::string> Scenario::seats() const {
    std::vector<std::string> all = players_;
    for (const auto& c : clients_)
        if (std::find(all.begin(), all.end(), c) == all.end())
            all.push_back(c);
    return all;
}

std::vector<std::string> Scenario::realSeatsOf(const Step& step) const {
    std::vector<std::string> seats;
    for (const auto& c : clients_) {
        if (auto it = late_.find(c); it != late_.end() && it->second >= step.lineNo)
            continue;
        bool listed = std::find(step.seats.begin(), step.seats.end(), c) != step.seats.end();
        if (step.allSeats || (step.allBut ? !listed : listed))
            seats.push_back(c);
    }
    return seats;
}

// Puts one blank between tokens and none at either end; an empty list gives an empty line.
std::string Scenario::joinTokens(const std::vector<std::string>& tokens) {
    std::string line;
    for (const auto& t : tokens) {
        if (!line.empty())
            line += ' ';
        line += t;
    }
    return line;
}

} // namespace gameserver
