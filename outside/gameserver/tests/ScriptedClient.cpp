/*
 * Plays one seat of a scenario against a server on this machine. It walks the steps in order,
 * compares each line due to its seat with the one that arrives, and sends the written answers,
 * with names captured in one answer filled in later. The first mismatch ends the play with a text
 * naming the scenario line; an empty string means that the whole script was followed. The
 * connection is polled, so each send and each wait has to call Update.
 */
#include "ScriptedClient.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "CMJServer.h"
#include "plat/Text.h"

using gameserver::Scenario;
using gameserver::Step;

namespace {

// The scenario resolves which seats a step concerns; this only looks for the seat among them.
bool forSeat(const Scenario& scenario, const Step& step, const std::string& seat) {
    auto real = scenario.realSeatsOf(step);
    return std::find(real.begin(), real.end(), seat) != real.end();
}

} // namespace

std::string ScriptedClient::play(int port, int lineTimeoutMs) {
    received_.clear();
    arrived_ = 0;
    CMJServer net;
    if (net.Connect("127.0.0.1", port) != 1)
        return "cannot connect";
    connected_ = true;
    auto send = [&](const std::string& line) {
        // The length includes the closing zero byte, which the receiving side below takes off
        // again.
        net.SendOutMessage(line.c_str(), static_cast<int>(line.size() + 1));
        net.Update();
    };
    // Polls once a millisecond until a line is there. It returns false both when the time runs out
    // and when the connection has ended.
    auto receive = [&](std::string* line) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(lineTimeoutMs);
        char buffer[4096];
        while (std::chrono::steady_clock::now() < deadline) {
            net.Update();
            // Holds the buffer's size going in and the line's length coming out, so it must be set
            // anew for each call.
            int n = sizeof buffer;
            if (net.GetReceiveMessage(buffer, &n) > 0) {
                *line = std::string(buffer, static_cast<size_t>(n - 1));
                return true;
            }
            if (net.IsFinished())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    };

    const std::vector<Step>& steps = scenario_.steps();
    for (size_t at = 0; at < steps.size(); ++at) {
        const Step& step = steps[at];
        // The written answers' way: a goto passes over the branches of other answers.
        if (step.kind == Step::Kind::Goto) {
            // Stops one step before the label, as the loop's own increment then lands on it: from
            // a goto at 10 to a label at 14, at ends as 13. This comes before the seat check, so a
            // goto moves every seat's client.
            while (at + 1 < steps.size() &&
                   !(steps[at + 1].kind == Step::Kind::Label && steps[at + 1].label == step.label))
                ++at;
            continue;
        }
        if (!forSeat(scenario_, step, seat_))
            continue;
        if (step.kind == Step::Kind::Shuffle) {
            // Confirms at once: nothing offered, nothing removed or dealt.
            send("103 223");
            // These two replies count in arrived_ but are not kept in received_.
            for (const char* want : {"103 227 0", "103 228 0"}) {
                std::string line;
                if (!receive(&line) || line != want)
                    return "line " + std::to_string(step.lineNo) + ": expected `" + want +
                           "` after the shuffle";
                ++arrived_;
            }
        } else if (step.kind == Step::Kind::Send) {
            std::vector<std::string> expected;
            std::string line;
            if (!receive(&line))
                return "line " + std::to_string(step.lineNo) + ": nothing arrived";
            // Kept before it is compared, so a line that does not match can still be looked up
            // afterwards.
            received_.emplace_back(step.lineNo, line);
            ++arrived_;
            std::vector<std::string> got;
            // Cuts at every single blank, so a doubled blank gives an empty token and the line no
            // longer matches.
            for (size_t start = 0;;) {
                size_t blank = line.find(' ', start);
                got.push_back(line.substr(start, blank - start));
                if (blank == std::string::npos)
                    break;
                start = blank + 1;
            }
            bool same = got.size() == step.tokens.size();
            for (size_t i = 0; same && i < got.size(); ++i) {
                const std::string& t = step.tokens[i];
                // A "$name" token stands for a value this client captured earlier; a lone "$" is
                // compared as it is.
                if (t[0] == '$' && t.size() > 1) {
                    auto it = mine_.find(t.substr(1));
                    same = it == mine_.end() || it->second == got[i]; // another seat's capture: unknown here
                } else {
                    same = t == got[i];
                }
            }
            if (!same)
                return "line " + std::to_string(step.lineNo) + ": expected `" +
                       plat::cp950ToUtf8(Scenario::joinTokens(step.tokens)) + "`, received `" +
                       plat::cp950ToUtf8(line) + "`";
        } else if (step.kind == Step::Kind::Expect) {
            if (step.optional && !sendOptional_)
                continue;
            if (keepAlives_)
                send("103 141");
            // A replacement is found by the step's line number and sent instead of the written
            // answer. Names in that answer are then not captured.
            if (auto it = replaced_.find(step.lineNo); it != replaced_.end()) {
                send(plat::utf8ToCp950(it->second));
                continue;
            }
            std::vector<std::string> out;
            for (const std::string& t : step.tokens) {
                // Whatever the scenario writes from "..." on is left out of the answer.
                if (t == "...")
                    break;
                if (t == "*") {
                    out.push_back("1");
                } else if (t[0] == '{') {
                    // "{name}" picks this client's own value on first use and keeps it: {tok}
                    // sends "xtok", and a later $tok sends the same again.
                    std::string name = t.substr(1, t.size() - 2);
                    if (!mine_.count(name))
                        mine_[name] = "x" + name;
                    out.push_back(mine_[name]);
                } else if (t[0] == '$' && t.size() > 1) {
                    out.push_back(mine_[t.substr(1)]);
                } else {
                    out.push_back(t);
                }
            }
            send(Scenario::joinTokens(out));
        }
    }
    // Stay, as a table does, until the server ends the game.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(lineTimeoutMs);
    char buffer[4096];
    while (!net.IsFinished() && std::chrono::steady_clock::now() < deadline) {
        net.Update();
        int n = sizeof buffer;
        // The script is over, so one more line is an error, even if it would be harmless in play.
        if (net.GetReceiveMessage(buffer, &n) > 0)
            return "a line after the last one: `" + plat::cp950ToUtf8(buffer) + "`";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Reached when the server has closed the connection, and also when the wait runs out with it
    // still open.
    return "";
}
