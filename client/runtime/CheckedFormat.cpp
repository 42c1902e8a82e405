/*
 * Formats text supplied as data with printf rules, after proving that its conversions fit the
 * arguments at hand. ParseFormat splits the text into byte ranges with the kind each one takes,
 * and CheckFormat compares those kinds with the caller's in number and order. FormatChecked runs
 * that check first; on success it walks the ranges again, copying literal bytes and handing each
 * conversion separately to snprintf. A refused text is logged and copied without formatting.
 */
#include "CheckedFormat.h"

#include <cstdio>
#include <cstring>

#include "ClientLog.h"
#include "plat/Text.h"

namespace {

// Widths and precisions above this cannot fit any text buffer of the client.
constexpr int kMaxField = 4096;

const char* KindName(FormatArgKind kind) {
    switch (kind) {
    case FormatArgKind::Int:
        return "an int";
    case FormatArgKind::Double:
        return "a double";
    case FormatArgKind::String:
        return "a string";
    }
    return "?";
}

std::string Printable(char c) {
    // Unsigned, so that a byte of 0x80 or more, such as half of a Big5 character, compares and
    // prints as 0xA4 and not as a negative number.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F)
        return std::string("'") + c + "'";
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", byte);
    return hex;
}

// The digits at text[at], advancing at; false when the number exceeds kMaxField.
bool Digits(const char* text, size_t& at) {
    // No digits at all also succeeds, since width and precision are optional.
    int value = 0;
    while (text[at] >= '0' && text[at] <= '9') {
        value = value * 10 + (text[at++] - '0');
        // Tested after every digit, so value never passes 40969 and a long run of digits cannot
        // overflow the int.
        if (value > kMaxField)
            return false;
    }
    return true;
}

// One validated conversion with its argument; the piece holds no length modifier,
// no '*' and no '%n', so the C library reads exactly the one argument given.
int Print(char* out, size_t size, const std::string& piece, const FormatArg& arg) {
    switch (arg.Kind()) {
    case FormatArgKind::Int:
        return std::snprintf(out, size, piece.c_str(), arg.Int());
    case FormatArgKind::Double:
        return std::snprintf(out, size, piece.c_str(), arg.Double());
    case FormatArgKind::String:
        return std::snprintf(out, size, piece.c_str(), arg.Text());
    }
    return -1;
}

void Convert(std::string& out, const std::string& piece, const FormatArg& arg) {
    // The first pass only measures. An empty result, such as "%s" with "", or a failed conversion
    // adds nothing.
    const int n = Print(nullptr, 0, piece, arg);
    if (n <= 0)
        return;
    const size_t at = out.size();
    // snprintf also writes a terminator, so the string grows by one extra byte and then drops it:
    // "%05d" with 42 measures 5, grows by 6 and keeps "00042".
    out.resize(at + static_cast<size_t>(n) + 1);
    Print(out.data() + at, static_cast<size_t>(n) + 1, piece, arg);
    out.resize(at + static_cast<size_t>(n));
}

} // namespace

std::string ParseFormat(const char* text, std::vector<FormatConversion>& conversions) {
    conversions.clear();
    if (!text)
        return "no text";
    for (size_t at = 0; text[at]; ++at) {
        // '%' is never a Big5 trail byte, so a byte scan finds every conversion.
        if (text[at] != '%')
            continue;
        // start stays on the '%' while at moves past it; for "%%" at rests on the second one,
        // which the loop's own step then skips.
        const size_t start = at++;
        if (text[at] == '%')
            continue;
        std::string flags;
        // strchr also finds the terminating zero, so the end of the text has to be tested first.
        while (text[at] && std::strchr("-+ #0", text[at]))
            flags += text[at++];
        if (text[at] == '*')
            return "a width from an argument at byte " + std::to_string(start);
        if (!Digits(text, at))
            return "a width above " + std::to_string(kMaxField) + " at byte " + std::to_string(start);
        bool precision = false;
        if (text[at] == '.') {
            precision = true;
            ++at;
            if (text[at] == '*')
                return "a precision from an argument at byte " + std::to_string(start);
            if (!Digits(text, at))
                return "a precision above " + std::to_string(kMaxField) + " at byte " + std::to_string(start);
        }
        const char c = text[at];
        // Reached by "%" as well as by "%-5"; it must come before the strchr calls below, which
        // would match a zero byte.
        if (!c)
            return "a lone % at the end";
        // Arguments are plain int, double or char pointer, so "%ld" would make the C library read
        // a type that was not passed.
        if (std::strchr("hlLqjzt", c))
            return "a length modifier " + Printable(c) + " at byte " + std::to_string(start);
        if (c == 'n')
            return "%n at byte " + std::to_string(start);
        FormatArgKind kind;
        if (std::strchr("diouxXc", c))
            kind = FormatArgKind::Int;
        else if (std::strchr("eEfFgGaA", c))
            kind = FormatArgKind::Double;
        else if (c == 's')
            kind = FormatArgKind::String;
        else
            return "an unknown conversion " + Printable(c) + " at byte " + std::to_string(start);
        // What C leaves undefined: '#' on d, i, u, c and s; '0' on c and s; a precision on c.
        const bool alternate = std::strchr("oxXeEfFgGaA", c) != nullptr;
        if ((flags.find('#') != std::string::npos && !alternate) ||
            (flags.find('0') != std::string::npos && (c == 'c' || c == 's')) || (precision && c == 'c'))
            return "a flag or precision that %" + std::string(1, c) + " does not take at byte " +
                   std::to_string(start);
        // end is one past the letter: "A%5dB" gives start 1, end 4. at stays on the letter for the
        // loop to step over.
        conversions.push_back({start, at + 1, kind});
    }
    return {};
}

std::string CheckFormat(const char* text, const std::vector<FormatArgKind>& kinds) {
    if (!text)
        return "no text";
    std::vector<FormatConversion> conversions;
    std::string why = ParseFormat(text, conversions);
    if (!why.empty())
        return why;
    if (conversions.size() != kinds.size())
        return std::to_string(conversions.size()) + " conversions for " + std::to_string(kinds.size()) +
               " arguments";
    // Kinds must match exactly, with no int to double conversion: "%f" given an int is refused.
    // Positions in the message count from 1.
    for (size_t i = 0; i < kinds.size(); ++i)
        if (conversions[i].kind != kinds[i])
            return "conversion " + std::to_string(i + 1) + " (" +
                   std::string(text + conversions[i].start, conversions[i].end - conversions[i].start) +
                   ") takes " + KindName(conversions[i].kind) + ", " + KindName(kinds[i]) + " given";
    return {};
}

char FormatArgLetter(FormatArgKind kind) {
    switch (kind) {
    case FormatArgKind::Int:
        return 'd';
    case FormatArgKind::Double:
        return 'f';
    case FormatArgKind::String:
        return 's';
    }
    return '?';
}

int FormatChecked(char* buffer, int size, const char* what, const char* text,
                  const std::vector<FormatArg>& args) {
    if (!buffer || size <= 0)
        return 0;
    // A null text is treated as empty: fine without arguments, refused as "0 conversions" with
    // some.
    if (!text)
        text = "";
    std::vector<FormatArgKind> kinds;
    std::string letters;
    for (const FormatArg& arg : args) {
        kinds.push_back(arg.Kind());
        letters += FormatArgLetter(arg.Kind());
    }
    const std::string why = CheckFormat(text, kinds);
    if (!why.empty()) {
        ClientLogPrintf("FormatChecked: %s \"%s\" with (%s) refused: %s!", what ? what : "text", text,
                        letters.c_str(), why.c_str());
        // The bare copy keeps the text's own bytes, so a "%%" stays doubled here.
        return static_cast<int>(plat::copyCp950(buffer, static_cast<size_t>(size), text));
    }
    std::vector<FormatConversion> conversions;
    // CheckFormat has already accepted this text, so the answer needs no second look and there is
    // one conversion for each argument.
    ParseFormat(text, conversions);
    std::string out;
    size_t from = 0;
    auto arg = args.begin();
    // Copies the bytes between conversions, turning "%%" into one '%'. Looking at i + 1 reaches
    // the terminator at most.
    auto literal = [&](size_t to) {
        for (size_t i = from; i < to; ++i) {
            out += text[i];
            if (text[i] == '%' && text[i + 1] == '%')
                ++i;
        }
    };
    // "%d%% of %s" with 7 and "x" has ranges 0..2 and 8..10: "7" is converted, bytes 2 to 7 give
    // "% of ", then "x" follows.
    for (const FormatConversion& c : conversions) {
        literal(c.start);
        Convert(out, std::string(text + c.start, c.end - c.start), *arg++);
        from = c.end;
    }
    literal(std::strlen(text));
    return static_cast<int>(plat::copyCp950(buffer, static_cast<size_t>(size), out));
}
