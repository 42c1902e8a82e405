/*
 * Turns a short rule text into lists of id ranges and decides from them whether an id is answered
 * at once, by a posted message or not at all. parse() handles one entry at a time and hands range
 * lists to parseRanges(); an entry it cannot use is reported and the rest still count. answerFor()
 * then only reads the finished rules.
 */
#include "AnswerRules.h"

#include <charconv>

#include "plat/Text.h"

namespace murres {

namespace {

// The whole text must be used up, so "12x" fails, as do negative and overflowing numbers. *out may
// have been written even when the answer is false.
bool parseNumber(std::string_view s, long long* out) {
    s = plat::trimBlanks(s);
    if (s.empty())
        return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
    return ec == std::errc() && end == s.data() + s.size() && *out >= 0;
}

} // namespace

// "1-3, 7" gives the pairs 1 to 3 and 7 to 7, and an empty text is valid and adds nothing. Ranges
// are gathered locally first, so a bad item leaves *out untouched.
bool AnswerRules::parseRanges(std::string_view text, Ranges* out) {
    Ranges ranges;
    while (!plat::trimBlanks(text).empty()) {
        size_t comma = text.find(',');
        std::string_view item = plat::trimBlanks(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        size_t dash = item.find('-');
        long long lo = 0, hi = 0;
        if (dash == std::string_view::npos) {
            if (!parseNumber(item, &lo))
                return false;
            hi = lo;
        } else if (!parseNumber(item.substr(0, dash), &lo) || !parseNumber(item.substr(dash + 1), &hi) ||
                   hi < lo) {
            return false;
        }
        ranges.emplace_back(lo, hi);
    }
    // Appending lets a key that appears several times add up its ranges.
    out->insert(out->end(), ranges.begin(), ranges.end());
    return true;
}

bool AnswerRules::inRanges(const Ranges& ranges, int id) {
    for (auto [lo, hi] : ranges)
        if (id >= lo && id <= hi)
            return true;
    return false;
}

AnswerRules AnswerRules::parse(std::string_view text, std::vector<std::string>* problems) {
    AnswerRules rules;
    while (!text.empty()) {
        // Entries are split before comments are cut, so a semicolon ends a comment too: in "# off;
        // never = 5" the second part still applies.
        size_t end = text.find_first_of(";\n");
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        line = plat::trimBlanks(line);
        if (line.empty())
            continue;
        size_t eq = line.find('=');
        std::string_view key = eq == std::string_view::npos ? line : plat::trimBlanks(line.substr(0, eq));
        std::string_view value =
            eq == std::string_view::npos ? std::string_view() : plat::trimBlanks(line.substr(eq + 1));
        bool ok = false;
        if (eq == std::string_view::npos) {
            ok = false;
        } else if (key == "immediate") {
            ok = parseRanges(value, &rules.immediate_);
        } else if (key == "posted") {
            ok = parseRanges(value, &rules.posted_);
        } else if (key == "never") {
            ok = parseRanges(value, &rules.never_);
        } else if (key == "default") {
            // An unknown word leaves the earlier default in place; of several valid ones the last
            // wins.
            ok = true;
            if (value == "parity")
                rules.default_ = Default::Parity;
            else if (value == "immediate")
                rules.default_ = Default::Immediate;
            else if (value == "posted")
                rules.default_ = Default::Posted;
            else if (value == "never")
                rules.default_ = Default::Never;
            else
                ok = false;
        } else if (key == "post_delay_ms") {
            long long ms = 0;
            // A delay above 600000 is reported and the previous one kept.
            ok = parseNumber(value, &ms) && ms <= 600000;
            if (ok)
                rules.postDelayMs_ = static_cast<uint32_t>(ms);
        } else {
            ok = false;
        }
        // The entry is reported without its comment and outer blanks; callers may pass null to
        // ignore problems.
        if (!ok && problems)
            problems->emplace_back(line);
    }
    return rules;
}

// The order settles overlaps: with never = 5 and immediate = 1-10, id 5 gets Never and id 6
// Immediate.
Answer AnswerRules::answerFor(int id) const {
    if (inRanges(never_, id))
        return Answer::Never;
    if (inRanges(immediate_, id))
        return Answer::Immediate;
    if (inRanges(posted_, id))
        return Answer::Posted;
    switch (default_) {
    case Default::Immediate:
        return Answer::Immediate;
    case Default::Posted:
        return Answer::Posted;
    case Default::Never:
        return Answer::Never;
    case Default::Parity:
        break;
    }
    // Even ids such as 42 are answered at once, odd ones such as 43 are posted. Comparing with 0
    // also sorts negative odd ids correctly, whose remainder is -1.
    return id % 2 == 0 ? Answer::Immediate : Answer::Posted;
}

} // namespace murres
