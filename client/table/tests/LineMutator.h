/*
 * Splits a received line at its spaces, changes some of the pieces and joins them again, or builds
 * a line from nothing. Every choice is drawn from the one generator a Mutator owns, so a failing
 * run can be repeated from its seed, provided the same calls are made in the same order; a draw
 * added anywhere shifts all the later ones. The results may be empty or hold line feeds, and
 * callers that count lines must allow for that.
 */
#pragma once
// Seeded mutations of received lines for the mutation tests: random tokens (numbers,
// runs of letters, edge values, Big5 halves, format specifiers), token changes on a
// line's tokens, then byte changes on its text; and random lines of every class and
// code.
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "GameProtocol.h"

namespace table_test {

// Each single space separates, so empty tokens are kept: "a  b" gives "a", "" and "b", and an
// empty line gives one empty token. The result therefore has at least one token, which Mutate
// relies on, and Join restores the line exactly.
inline std::vector<std::string> Tokens(const std::string& line) {
    std::vector<std::string> tokens;
    size_t start = 0;
    for (;;) {
        size_t end = line.find(' ', start);
        tokens.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return tokens;
        start = end + 1;
    }
}

inline std::string Join(const std::vector<std::string>& tokens) {
    std::string line;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (i)
            line += ' ';
        line += tokens[i];
    }
    return line;
}

class Mutator {
public:
    explicit Mutator(uint32_t seed) : m_random(seed) {}

    // Gives 0 to n - 1. n must be above zero, since the remainder by zero is undefined; callers
    // guard empty strings and lists for this reason.
    int Below(int n) { return static_cast<int>(m_random() % static_cast<uint32_t>(n)); }

    std::string Token() {
        static const char* const kSpecial[] = {
            "",         "0",     "1",          "-1",          "2",           "4",
            "5",        "6",     "33",         "34",          "98",          "255",
            "256",      "1024",  "2147483647", "-2147483648", "99999999999", "1000000000",
            "acct0",    "acct1", "acct3",      "Nick0",       "2007",        "1.5",
            "\xA4\x40", "\xA4",  "%s%n",       "-",           "+7"};
        // A quarter of the tokens are numbers from the whole 32-bit range, a quarter are runs of 1
        // to 300 equal letters, and half come from the list above.
        switch (Below(4)) {
        case 0:
            return std::to_string(static_cast<int32_t>(m_random()));
        case 1:
            return std::string(static_cast<size_t>(1 + Below(300)), static_cast<char>('a' + Below(26)));
        default:
            return kSpecial[Below(static_cast<int>(std::size(kSpecial)))];
        }
    }

    // A line of a random class or code with random tokens.
    std::string RandomLine() {
        std::vector<std::string> tokens;
        // One line in eight starts with a class from 100 to 209; the others are of class 103 with
        // a code from two below SC_FIRST to two above SC_LAST, so codes just outside the range are
        // tried as well.
        if (Below(8) == 0) {
            tokens.push_back(std::to_string(100 + Below(110)));
        } else {
            tokens.push_back("103");
            tokens.push_back(std::to_string(SC_FIRST - 2 + Below(SC_LAST - SC_FIRST + 5)));
        }
        for (int i = Below(12); i > 0; --i)
            tokens.push_back(Token());
        return Join(tokens);
    }

    // Token changes first, on the line's tokens, then byte changes on the text.
    std::string Mutate(const std::vector<std::string>& line) {
        std::vector<std::string> tokens = line;
        // Byte changes are only counted here, because they need the joined text, which does not
        // exist until the token changes are done.
        int byteChanges = 0;
        for (int n = 1 + Below(3); n > 0; --n) {
            size_t at = static_cast<size_t>(Below(static_cast<int>(tokens.size())));
            switch (Below(9)) {
            case 0:
            case 1:
                tokens[at] = Token();
                break;
            case 2:
                // The last token is never erased, or the next round would ask Below for a number
                // under zero.
                if (tokens.size() > 1)
                    tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            case 3:
                tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(at), Token());
                break;
            case 4:
                // Cuts the line after the chosen token, so at least one remains.
                tokens.resize(at + 1);
                break;
            case 5:
                // The second token is the code; a code within the range sends the fields of one
                // message to the handler of another.
                if (tokens.size() > 1)
                    tokens[1] = std::to_string(SC_FIRST + Below(SC_LAST - SC_FIRST + 1));
                break;
            default:
                ++byteChanges;
                break;
            }
        }
        std::string out = Join(tokens);
        for (; byteChanges > 0; --byteChanges) {
            switch (Below(3)) {
            case 0:
                // The byte may be any value, a line feed included, which turns one line into two
                // when the text is written to a file.
                if (!out.empty())
                    out[static_cast<size_t>(Below(static_cast<int>(out.size())))] =
                        static_cast<char>(m_random());
                break;
            case 1:
                out += ' ';
                break;
            default:
                // The new length is at least one byte shorter and may be zero, which is why a
                // later change must test for an empty text again.
                if (!out.empty())
                    out.resize(static_cast<size_t>(Below(static_cast<int>(out.size()))));
                break;
            }
        }
        return out;
    }

private:
    std::mt19937 m_random;
};

} // namespace table_test
