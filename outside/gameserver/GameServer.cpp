/*
 * Runs one scripted game with real clients over loopback sockets and reports whether their answers
 * fit the script. play walks the scenario's steps, and a step that cannot be carried out ends the
 * game with a message. Sockets are read only through service, which admits connections and cuts
 * their bytes into lines queued per connection; the waiting methods call it in a loop until a
 * line, a connection or a deadline comes. sendTo also passes what it sends to hands_, against
 * which a differing discard or a shuffle move is later judged. listen has to succeed before run,
 * and run closes the client connections at the end.
 */
#include "GameServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

#include "GameProtocol.h"
#include "Loopback.h"
#include "plat/Text.h"

namespace gameserver {

namespace {

uint64_t nowMs() {
    return monotonicMs();
}

// Client lines are outside input: show them readable and on one line.
std::string shown(const std::string& cp950) {
    return readableLine(cp950);
}

} // namespace

// hands_ is built from the member scenario_, because the parameter has been moved from by then.
// This needs scenario_ to stay declared before hands_ in the class.
GameServer::GameServer(Scenario scenario, ServerOptions options)
    : scenario_(std::move(scenario)), options_(options), hands_(scenario_.players()),
      expectTimeoutMs_(options.expectTimeoutMs) {}

GameServer::~GameServer() {
    // After a finished run each fd is already -1; this loop closes what is left when run ended in
    // an exception.
    for (auto& c : connections_)
        if (c.fd >= 0)
            ::close(c.fd);
    if (listener_ >= 0)
        ::close(listener_);
}

bool GameServer::listen(std::string* error) {
    // port_ is handed over to be filled in, so port() means something only after listen has
    // succeeded.
    listener_ = listenLoopback(options_.port, &port_, error);
    return listener_ >= 0;
}

void GameServer::trace(const std::string& text) {
    // Needs both the flag and a stream. The flush after each line lets a reader follow the trace
    // while the game runs.
    if (options_.verbose && options_.traffic)
        *options_.traffic << text << std::endl;
}

int GameServer::remainingMs() const {
    uint64_t now = nowMs();
    // Clamped at 0, since the unsigned difference would wrap once the deadline has passed.
    return now >= deadline_ ? 0 : static_cast<int>(deadline_ - now);
}

std::string GameServer::where(const Step& step) const {
    return scenario_.name() + ":" + std::to_string(step.lineNo);
}

GameServer::Connection* GameServer::connectionOf(const std::string& seat) {
    // Waiting connections have an empty seat, so an empty name must find nothing rather than one
    // of them.
    for (auto& c : connections_)
        if (!seat.empty() && c.seat == seat)
            return &c;
    return nullptr;
}

bool GameServer::connectStep(const Step& step, std::string* failure) {
    const std::string& seat = step.seats[0];
    uint64_t stepDeadline = nowMs() + static_cast<uint64_t>(expectTimeoutMs_);
    for (;;) {
        // The scan comes before any wait: a client that connected earlier is seated at once, and
        // of several waiting ones the first to arrive.
        for (auto& c : connections_) {
            if (!c.seat.empty())
                continue;
            c.seat = seat;
            trace("(" + seat + " connected)");
            return true;
        }
        uint64_t now = nowMs();
        // The message gives the limit that ran out, the overall one if both have passed.
        if (now >= deadline_ || now >= stepDeadline) {
            *failure = where(step) + ": " + seat + " did not connect within " +
                       std::to_string(now >= deadline_ ? options_.overallTimeoutMs : expectTimeoutMs_) +
                       " ms";
            return false;
        }
        // Both deadlines lie after now at this point, so the unsigned subtraction cannot wrap.
        service(static_cast<int>(std::min<uint64_t>(stepDeadline, deadline_) - now));
    }
}

void GameServer::service(int timeoutMs) {
    std::vector<pollfd> fds;
    // The listener takes slot 0, on which the check of fds[0] below relies. Closed connections are
    // left out, because poll would report their end of stream at once every time and the waits
    // would spin.
    fds.push_back({listener_, POLLIN, 0});
    for (auto& c : connections_)
        if (!c.closed)
            fds.push_back({c.fd, POLLIN, 0});
    int n = ::poll(fds.data(), fds.size(), std::max(0, timeoutMs));
    // A timeout and an interrupted poll both end here; the waiting callers check their own
    // deadlines and call again.
    if (n <= 0)
        return;
    if (fds[0].revents & POLLIN) {
        int fd;
        // Takes in every pending connection and stops at the first accept that fails. That needs a
        // listener that does not block, or the loop would wait here for a further client.
        while ((fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0) {
            // Closed connections still count, as nothing is removed from connections_: with two
            // real seats a third connection is refused even after the first has left.
            size_t seated = connections_.size();
            if (seated >= scenario_.clients().size()) {
                trace("(a further connection refused: every real seat is taken)");
                ::close(fd);
                continue;
            }
            int one = 1;
            // The protocol consists of short lines, which should go out at once instead of being
            // held back to be joined with later ones.
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            Connection c;
            c.fd = fd;
            // The n-th connection plays the n-th real seat; one for a seat that connects
            // later waits, its lines kept, until the scenario's connect line gives it the seat.
            if (seated < scenario_.initialClients()) {
                c.seat = scenario_.clients()[seated];
                trace("(" + c.seat + " connected)");
            } else {
                trace("(a connection arrived for a seat that connects later)");
            }
            connections_.push_back(std::move(c));
        }
    }
    // Reads more than poll reported: a connection accepted just now was not in fds and may already
    // have sent lines. A read that finds nothing returns at once.
    for (auto& c : connections_)
        if (!c.closed)
            readFrom(c);
}

void GameServer::readFrom(Connection& c) {
    char chunk[8192];
    // Reads until the socket has nothing more to give. One line may be spread over several reads,
    // so its beginning stays in partial until the newline comes.
    for (;;) {
        ssize_t n = ::recv(c.fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // Zero is the peer's orderly end and a negative value a broken connection; both close it.
        // Lines already queued can still be taken, but text without its newline never becomes a
        // line.
        if (n <= 0) {
            c.closed = true;
            trace("(" + (c.seat.empty() ? std::string("a waiting connection") : c.seat) +
                  " closed the connection)");
            return;
        }
        for (ssize_t i = 0; i < n; ++i) {
            char ch = chunk[i];
            if (ch != '\n') {
                // partial may grow to 4096 bytes, which leaves room for a line of 4095 bytes and
                // its carriage return. Further bytes are dropped, so a client that sends no
                // newline cannot fill the memory.
                if (c.partial.size() > kMaxLineText) {
                    if (c.problem.empty())
                        c.problem = (c.seat.empty() ? std::string("a waiting connection") : c.seat) +
                                    " sent a line over " + std::to_string(kMaxLineText) + " bytes";
                    continue;
                }
                c.partial.push_back(ch);
                continue;
            }
            // The carriage return is optional, so lines ending in CR LF and in LF alone give the
            // same text.
            if (!c.partial.empty() && c.partial.back() == '\r')
                c.partial.pop_back();
            // Once a line was too long nothing more is queued; nextLine finds the problem and ends
            // the game.
            if (c.problem.empty())
                c.lines.push_back(c.partial);
            c.partial.clear();
        }
    }
}

std::string GameServer::expand(const std::vector<std::string>& tokens) const {
    std::vector<std::string> out;
    for (const auto& t : tokens) {
        // A captured name is replaced by its value; a name without a capture stays in the line as
        // written, and a lone "$" is ordinary text.
        if (t.size() > 1 && t[0] == '$') {
            auto it = captures_.find(t.substr(1));
            out.push_back(it == captures_.end() ? t : it->second);
        } else {
            out.push_back(t);
        }
    }
    return Scenario::joinTokens(out);
}

bool GameServer::matches(const std::vector<std::string>& pattern, const std::string& line,
                         std::map<std::string, std::string>* captures) const {
    std::vector<std::string> got = splitAtBlanks(line);
    // Captures are gathered apart and stored only when the whole line fits, so a failed try leaves
    // nothing behind for the next pattern.
    std::map<std::string, std::string> taken;
    size_t i = 0;
    for (; i < pattern.size(); ++i) {
        const std::string& p = pattern[i];
        // Takes the rest of the line, even an empty one: "103 ..." fits "103" as well as "103 7
        // 8".
        if (p == "...") {
            i = got.size();
            break;
        }
        if (i >= got.size())
            return false;
        const std::string& g = got[i];
        if (p == "*") {
            if (g.empty())
                return false;
        } else if (p[0] == '{' && p.size() > 2) {
            if (g.empty())
                return false;
            // The braces are cut off: "{t}" against "12" keeps 12 under the name t.
            taken[p.substr(1, p.size() - 2)] = g;
        } else if (p[0] == '$' && p.size() > 1) {
            // Looks only at captures from earlier lines; a name taken by this same pattern is
            // still in taken and not visible here. An unknown name fits nothing.
            auto it = captures_.find(p.substr(1));
            if (it == captures_.end() || it->second != g)
                return false;
        } else if (p != g) {
            return false;
        }
    }
    // The loop has shown only that the line is long enough. Without a closing "..." extra words
    // are refused here, so "103 5" does not fit "103 5 9".
    if (pattern.empty() || pattern.back() != "...") {
        if (got.size() != pattern.size())
            return false;
    }
    if (captures)
        for (auto& [k, v] : taken)
            (*captures)[k] = v;
    return true;
}

bool GameServer::isIgnored(const std::string& line) const {
    // No captures are passed on, so an ignored line cannot change a stored name.
    for (const auto& pattern : scenario_.ignored())
        if (matches(pattern, line, nullptr))
            return true;
    return false;
}

bool GameServer::sendStep(const Step& step, std::string* failure) {
    std::string line = expand(step.tokens);
    std::vector<std::string> real = scenario_.realSeatsOf(step);
    // Goes through the seats in the scenario's order, not the order in which the step lists them.
    // A seat without a client is only traced, and the first failed send stops the rest.
    for (const auto& seat : scenario_.seats()) {
        bool toSeat = std::find(real.begin(), real.end(), seat) != real.end();
        if (!toSeat) {
            bool listed = std::find(step.seats.begin(), step.seats.end(), seat) != step.seats.end();
            // allBut turns the list round: with four seats and one of them listed, the other three
            // are addressed.
            bool addressed = step.allSeats || (step.allBut ? !listed : listed);
            if (addressed)
                trace(seat + " <- " + shown(line) + "   (simulated)");
            continue;
        }
        if (!sendTo(seat, line, step, failure))
            return false;
    }
    return true;
}

bool GameServer::sendTo(const std::string& seat, const std::string& line, const Step& step,
                        std::string* failure) {
    Connection* c = connectionOf(seat);
    if (!c || c->closed) {
        *failure = where(step) + ": cannot send to " + seat + ", the connection is closed";
        return false;
    }
    // Traced once sent: a reader of the trace may rely on the line being on its way.
    if (!sendAll(c->fd, line + "\n")) {
        *failure = where(step) + ": cannot send to " + seat;
        return false;
    }
    // Recorded only after the send has succeeded, so that hands_ follows what the client was
    // really told.
    hands_.sent(seat, line);
    trace(seat + " <- " + shown(line));
    return true;
}

// Leaves the line at the front of the queue; the caller removes it on accepting it. This is how
// expectStep can pass over an optional step and leave the same line to the next one.
bool GameServer::nextLine(const Step& step, const std::string& seat, const std::string& awaited,
                          std::string* line, std::string* failure) {
    Connection* c = connectionOf(seat);
    // Set once for the whole call, so ignored lines do not extend the time.
    uint64_t stepDeadline = nowMs() + static_cast<uint64_t>(expectTimeoutMs_);
    for (;;) {
        // The order of the checks matters. A framing problem comes before lines already queued,
        // and queued lines come before the closed flag, so a client may send its last line and
        // leave without failing the game.
        if (c && !c->problem.empty()) {
            *failure = where(step) + ": " + c->problem;
            return false;
        }
        if (c && !c->lines.empty()) {
            *line = c->lines.front();
            if (!isIgnored(*line))
                return true;
            c->lines.pop_front();
            trace(seat + " -> " + shown(*line) + "   (ignored)");
            continue;
        }
        if (!c || c->closed) {
            *failure = where(step) + ": expected from " + seat + ": `" + awaited +
                       "`, but the connection was closed";
            return false;
        }
        uint64_t now = nowMs();
        if (now >= deadline_) {
            *failure = where(step) + ": the game's time limit passed while expecting from " + seat + ": `" +
                       awaited + "`";
            return false;
        }
        if (now >= stepDeadline) {
            *failure = where(step) + ": expected from " + seat + ": `" + awaited +
                       "`, nothing arrived within " + std::to_string(expectTimeoutMs_) + " ms";
            return false;
        }
        service(static_cast<int>(std::min<uint64_t>(stepDeadline, deadline_) - now));
    }
}

bool GameServer::expectStep(const Step& step, std::string* failure, Answer* answer) {
    // Converted for the trace and the messages only; the comparison below works on the tokens as
    // they stand.
    std::string pattern = plat::cp950ToUtf8(Scenario::joinTokens(step.tokens));
    std::vector<std::string> real = scenario_.realSeatsOf(step);
    for (const auto& seat : scenario_.seats()) {
        bool listed = std::find(step.seats.begin(), step.seats.end(), seat) != step.seats.end();
        bool addressed = step.allSeats || (step.allBut ? !listed : listed);
        if (addressed && std::find(real.begin(), real.end(), seat) == real.end())
            trace(seat + " -> " + pattern + "   (simulated)");
    }
    // Each seat gets its own time limit in turn. An early line of a later seat waits in that
    // seat's queue, so the clients may answer in any order.
    for (const auto& seat : real) {
        std::string line;
        if (!nextLine(step, seat, pattern, &line, failure))
            return false;
        Connection* c = connectionOf(seat);
        if (matches(step.tokens, line, &captures_)) {
            c->lines.pop_front();
            trace(seat + " -> " + shown(line));
            continue;
        }
        bool other = false;
        // The first alternative that fits decides, and play goes on at its label. A different
        // discard is considered only when neither the written line nor an alternative fits.
        for (size_t i = 0; i < step.alternatives.size() && !other; ++i)
            if (matches(step.alternatives[i].tokens, line, &captures_)) {
                answer->alternative = static_cast<int>(i);
                trace(seat + " -> " + shown(line) + "   (on at " + step.alternatives[i].label + ")");
                other = true;
            }
        if (!other && otherDiscard(step, seat, line, answer)) {
            trace(seat + " -> " + shown(line) + "   (in place of " + answer->written + ")");
            other = true;
        }
        if (other) {
            c->lines.pop_front();
            continue;
        }
        // The line is not removed, so the next step for this seat sees it again. Optional covers
        // only a different line: silence until the deadline has already failed in nextLine.
        if (step.optional) {
            trace("(" + where(step) + ": optional line not sent by " + seat + ")");
            continue;
        }
        *failure =
            where(step) + ": expected from " + seat + ": `" + pattern + "`, received: `" + shown(line) + "`";
        return false;
    }
    return true;
}

// A person lets go of another tile than the scenario's: any tile the seat holds is a legal discard.
bool GameServer::otherDiscard(const Step& step, const std::string& seat, const std::string& line,
                              Answer* answer) const {
    const std::vector<std::string>& t = step.tokens;
    const std::string discard = std::to_string(CS_DISCARD);
    // Only a discard written with a fixed tile can be replaced. "*", "{name}" and "$name" do not
    // begin with a digit and are left to matches.
    if (t.size() != 3 || t[0] != "103" || t[1] != discard || t[2].empty() || !std::isdigit(t[2][0]))
        return false;
    std::vector<std::string> got = splitAtBlanks(line);
    if (got.size() != 3 || got[0] != "103" || got[1] != discard || got[2] == t[2])
        return false;
    int written = 0, given = 0;
    auto [p, ec] = std::from_chars(got[2].data(), got[2].data() + got[2].size(), given);
    // The whole word has to be a number, so digits followed by other text are not taken for a
    // tile.
    if (ec != std::errc() || p != got[2].data() + got[2].size())
        return false;
    std::from_chars(t[2].data(), t[2].data() + t[2].size(), written);
    if (!hands_.holds(seat, given) || !hands_.holds(seat, written))
        return false;
    // A later offer that names either tile would no longer fit the hand.
    const std::vector<Step>& steps = scenario_.steps();
    const std::string option = std::to_string(SC_MAHJONGOPTION);
    // The search starts at this very step, found by its address, so callers must pass the element
    // of scenario_.steps() and not a copy. It goes on in list order and does not follow jumps.
    for (auto it = std::find_if(steps.begin(), steps.end(), [&](const Step& s) { return &s == &step; });
         it != steps.end(); ++it)
        if (it->kind == Step::Kind::Send && it->tokens.size() > 5 && it->tokens[1] == option &&
            std::any_of(it->tokens.begin() + 5, it->tokens.end(),
                        [&](const std::string& w) { return w == got[2] || w == t[2]; }))
            return false;
    answer->written = t[2];
    answer->given = got[2];
    return true;
}

void GameServer::swapTiles(size_t i, const std::string& a, const std::string& b) {
    std::vector<Step>& steps = scenario_.steps();
    // Replaces in both directions, so the two tiles trade places: with 12 written and 20 given, a
    // later 12 becomes 20 and a later 20 becomes 12. Only the places from tileTokens change, so an
    // equal number elsewhere in the line stays.
    for (size_t j = i + 1; j < steps.size(); ++j)
        for (size_t place : tileTokens(steps[j].tokens)) {
            std::string& t = steps[j].tokens[place];
            t = t == a ? b : t == b ? a : t;
        }
}

bool GameServer::shuffleStep(const Step& step, std::string* failure) {
    const std::string& seat = step.seats.at(0);
    std::vector<std::string> real = scenario_.realSeatsOf(step);
    if (std::find(real.begin(), real.end(), seat) == real.end()) {
        trace(seat + ": shuffles nothing   (simulated)");
        return true;
    }
    std::vector<std::string> offered;
    // Takes one move a turn, each with a fresh time limit. Only the confirmation or a failure
    // leaves the loop.
    for (;;) {
        std::string line;
        if (!nextLine(step, seat, "the shuffle's offers and its confirmation", &line, failure))
            return false;
        connectionOf(seat)->lines.pop_front();
        std::vector<std::string> got = splitAtBlanks(line);
        const std::string code = got.size() >= 2 && got[0] == "103" ? got[1] : "";
        int tile = -1;
        if (got.size() == 3)
            std::from_chars(got[2].data(), got[2].data() + got[2].size(), tile);
        // Where the named tile stands among the offers: an offer needs it absent, a retraction
        // needs it present.
        auto at = std::find(offered.begin(), offered.end(), got.size() == 3 ? got[2] : "");
        std::string reply;
        // The seat must hold the tile, and a reserved tile must be left to give in return. This
        // limit also keeps reserved[i] in range at the confirmation.
        if (code == std::to_string(CS_ABANDONTOSHUFFLE) && got.size() == 3 && at == offered.end() &&
            offered.size() < step.reserved.size() && hands_.holds(seat, tile)) {
            offered.push_back(got[2]);
            reply = "103 " + std::to_string(SC_GIVE_TILE) + " " + got[2];
        } else if (code == std::to_string(CS_RETRACTFROMSHUFFLE) && got.size() == 3 && at != offered.end()) {
            offered.erase(at);
            reply = "103 " + std::to_string(SC_RETRACT_TILE) + " " + got[2];
        } else if (code == std::to_string(CS_PRIVATEHANDSHUFFLEDONE) && got.size() == 2) {
            trace(seat + " -> " + shown(line));
            std::string removed =
                "103 " + std::to_string(SC_REMOVE_TILE) + " " + std::to_string(offered.size());
            std::string received =
                "103 " + std::to_string(SC_RECEIVE_TILE) + " " + std::to_string(offered.size());
            // The seat gets as many tiles as it gave, from the front of reserved: after offers of
            // 12 and 40 the first line ends in "2 12 40" and the second in "2" and the first two
            // reserved tiles.
            for (size_t i = 0; i < offered.size(); ++i) {
                removed += " " + offered[i];
                received += " " + step.reserved[i];
            }
            return sendTo(seat, removed, step, failure) && sendTo(seat, received, step, failure);
        } else {
            // A refused line is used up and gets no reply, but it does not end the game.
            trace(seat + " -> " + shown(line) + "   (refused: not a move of the shuffle the hand allows)");
            continue;
        }
        trace(seat + " -> " + shown(line));
        if (!sendTo(seat, reply, step, failure))
            return false;
    }
}

GameResult GameServer::run() {
    GameResult result = play();
    // Ending the connections tells the clients the game is over, passed or not.
    for (auto& c : connections_) {
        if (c.fd >= 0)
            ::close(c.fd);
        // Keeps the destructor from closing a descriptor number that the system may have given out
        // again.
        c.fd = -1;
        c.closed = true;
    }
    return result;
}

GameResult GameServer::play() {
    GameResult result;
    // The overall time starts here, so waiting for the first clients uses it up too.
    deadline_ = nowMs() + static_cast<uint64_t>(options_.overallTimeoutMs);
    while (connections_.size() < scenario_.initialClients()) {
        if (remainingMs() == 0) {
            result.message = scenario_.name() + ": the game's time limit passed waiting for " +
                             scenario_.clients()[connections_.size()] + " to connect";
            return result;
        }
        service(remainingMs());
    }
    // Gathered before the first step so that a jump can go forward as well as back. Steps are
    // changed but not added or removed during play, so the indexes hold.
    std::map<std::string, size_t> labels;
    for (size_t i = 0; i < scenario_.steps().size(); ++i)
        if (scenario_.steps()[i].kind == Step::Kind::Label)
            labels[scenario_.steps()[i].label] = i;
    for (size_t i = 0; i < scenario_.steps().size(); ++i) {
        // A reference and not a copy, because otherDiscard finds the step by its address.
        const Step& step = scenario_.steps()[i];
        std::string failure;
        bool done = true;
        switch (step.kind) {
        case Step::Kind::Send:
            // Takes in what has arrived without waiting, so a client that has left is noticed
            // before the send.
            service(0);
            done = sendStep(step, &failure);
            break;
        case Step::Kind::Expect: {
            Answer answer;
            done = expectStep(step, &failure, &answer);
            // i lands on the label itself and the loop's ++i moves to the step after it. at throws
            // when the scenario has no such label.
            if (done && answer.alternative >= 0)
                i = labels.at(step.alternatives[static_cast<size_t>(answer.alternative)].label);
            else if (done && !answer.given.empty())
                swapTiles(i, answer.written, answer.given);
            break;
        }
        case Step::Kind::Wait: {
            // Keeps serving the sockets instead of sleeping, so lines sent meanwhile are queued.
            // The overall limit cuts the wait short without failing here.
            uint64_t until = nowMs() + static_cast<uint64_t>(step.milliseconds);
            while (nowMs() < until && remainingMs() > 0)
                service(static_cast<int>(
                    std::min<uint64_t>(until - nowMs(), static_cast<uint64_t>(remainingMs()))));
            break;
        }
        case Step::Kind::SetTimeout:
            // Stays in force for later steps, connect steps included, until another such step
            // changes it.
            expectTimeoutMs_ = step.milliseconds;
            break;
        case Step::Kind::Connect:
            done = connectStep(step, &failure);
            break;
        case Step::Kind::Shuffle:
            done = shuffleStep(step, &failure);
            break;
        case Step::Kind::Label:
            break;
        case Step::Kind::Goto:
            i = labels.at(step.label);
            break;
        }
        if (!done) {
            result.message = failure;
            return result;
        }
    }
    // Reached when the steps run out without a failure; lines still queued do not count against
    // the clients.
    result.passed = true;
    result.message = scenario_.name() + ": scenario passed";
    return result;
}

} // namespace gameserver
