#include "GameOptionParser.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

#include "CatchLog.h"
#include "EntryCreate.h"
#include "ModuleLog.h"
#include "SysError.h"
#include "plat/Text.h"

namespace {

constexpr size_t kMaxOptionLength = 4096;

[[noreturn]] void ThrowFormat(int number) {
    // The third text has always been written without its blank.
    if (number == 3)
        throw SysError("Format 3error!");
    throw SysError::Format("Format %d error!", number);
}

// atoi's reading (sign, then digits; anything else ends the number, no digits give
// 0), clamped to the int range instead of overflowing.
int ToInt(std::string_view token) {
    size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-'))
        negative = token[i++] == '-';
    int64_t value = 0;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
        value = value * 10 + (token[i] - '0');
        if (value > static_cast<int64_t>(INT_MAX) + 1)
            value = static_cast<int64_t>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

// i16 fields keep the low 16 bits of the number.
template <class T> T Store(int value) {
    if constexpr (std::is_same_v<T, int16_t>)
        return static_cast<int16_t>(static_cast<uint16_t>(value));
    else
        return value;
}

class OptionTokens {
public:
    explicit OptionTokens(std::string_view text) : m_text(text) {}

    // The next token; a missing one throws format error `number`.
    std::string_view Word(int number) {
        while (m_pos < m_text.size() && IsBlank(m_text[m_pos]))
            ++m_pos;
        if (m_pos >= m_text.size())
            ThrowFormat(number);
        size_t start = m_pos;
        while (m_pos < m_text.size() && !IsBlank(m_text[m_pos]))
            ++m_pos;
        return m_text.substr(start, m_pos - start);
    }
    int Int(int number) { return ToInt(Word(number)); }
    int16_t Short(int number) { return Store<int16_t>(Int(number)); }

private:
    static bool IsBlank(char c) { return c == ' ' || c == '\t'; }
    std::string_view m_text;
    size_t m_pos = 0;
};

// A list of n entries read one by one. A count below 1 is refused by the array
// itself (it logs and throws) before anything is read; otherwise the entries are
// read before the block is asked for, so a huge count in the text never sizes an
// allocation beyond the tokens that are really there.
template <class T, class ReadFn> std::vector<T> ReadItems(CAryE_<T>& list, int n, ReadFn read) {
    if (n < 1)
        list.Alloc_(n);
    std::vector<T> items;
    for (int i = 0; i < n; ++i)
        items.push_back(read());
    return items;
}

template <class T> void FillList(CAryE_<T>& list, const std::vector<T>& items) {
    T* data = list.Alloc_(static_cast<int>(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        data[i] = items[i];
}

// The groups of one value and its list ("as group 1"), with their error numbers.
struct ValueGroup {
    int nFlagError, nCountError, nListedError, nSingleError;
    int16_t GAME_OPTION::*pValue;
    CAryE_<int16_t> GAME_OPTION::*pList;
    bool bLastWins; // group 6 takes the last listed value, the others the first
};

template <class T> void ReadValues(OptionTokens& tokens, const ValueGroup& g, T& value, CAryE_<T>& list) {
    if (tokens.Int(g.nFlagError) == 1) {
        int n = tokens.Int(g.nCountError);
        std::vector<T> items = ReadItems(list, n, [&] { return Store<T>(tokens.Int(g.nListedError)); });
        FillList(list, items);
        value = g.bLastWins ? items.back() : items.front();
    } else {
        value = Store<T>(tokens.Int(g.nSingleError));
        list.Alloc_(1)[0] = value;
    }
}

// Group 1 has no text of its own for a missing single value; it takes its listed one.
constexpr ValueGroup kGroup1{
    1, 2, 3, 3, &GAME_OPTION::nPrivateGameDefault, &GAME_OPTION::vPrivateGameAllowed, false};
constexpr ValueGroup kGroup3{10,   11, 12, 13, &GAME_OPTION::nField4Default, &GAME_OPTION::vField4Allowed,
                             false};
constexpr ValueGroup kGroup6{22,  23, 24, 25, &GAME_OPTION::nField7Default, &GAME_OPTION::vField7Allowed,
                             true};
constexpr ValueGroup kGroup7{26, 27, 28, 29, nullptr, nullptr, false}; // int values
constexpr ValueGroup kGroup9{32,   33, 34, 35, &GAME_OPTION::nField10Default, &GAME_OPTION::vField10Allowed,
                             false};
constexpr ValueGroup kGroup11{47,   48, 49, 50, &GAME_OPTION::nField12Default, &GAME_OPTION::vField12Allowed,
                              false};
constexpr ValueGroup kGroup13{53,   54, 55, 56, &GAME_OPTION::nField13Default, &GAME_OPTION::vField13Allowed,
                              false};
constexpr ValueGroup kGroup14{57,   58, 59, 60, &GAME_OPTION::nField14Default, &GAME_OPTION::vField14Allowed,
                              false};
constexpr ValueGroup kGroup15{
    61, 62, 63, 64, &GAME_OPTION::nLuckyTileDefault, &GAME_OPTION::vLuckyTileAllowed, false};

void ReadShortGroup(OptionTokens& tokens, GAME_OPTION& o, const ValueGroup& g) {
    ReadValues(tokens, g, o.*g.pValue, o.*g.pList);
}

void ReadGroup2(OptionTokens& tokens, GAME_OPTION& o) {
    if (tokens.Int(4) == 1) {
        int n = tokens.Int(5);
        std::vector<IntPair> pairs = ReadItems(o.vPairAllowed, n, [&] {
            IntPair p;
            p.nFirst = tokens.Int(6);
            p.nSecond = tokens.Int(7);
            return p;
        });
        FillList(o.vPairAllowed, pairs);
        o.nPairDefault[0] = pairs.front().nFirst;
        o.nPairDefault[1] = pairs.front().nSecond;
    } else {
        o.nPairDefault[0] = tokens.Int(8);
        o.nPairDefault[1] = tokens.Int(9);
        IntPair& p = o.vPairAllowed.Alloc_(1)[0];
        p.nFirst = o.nPairDefault[0];
        p.nSecond = o.nPairDefault[1];
    }
}

void ReadGroup4(OptionTokens& tokens) {
    int flag = tokens.Int(14);
    tokens.Word(flag == 1 ? 15 : 16); // read and dropped
}

void ReadGroup5(OptionTokens& tokens, GAME_OPTION& o) {
    if (tokens.Int(17) == 1) {
        o.nCountDownMin = tokens.Short(18);
        o.nCountDownMax = tokens.Short(19);
        o.nCountDownDefault = tokens.Short(20);
    } else {
        o.nCountDownDefault = o.nCountDownMin = o.nCountDownMax = tokens.Short(21);
    }
}

void ReadGroup8(OptionTokens& tokens, GAME_OPTION& o) {
    if (tokens.Int(30) == 0)
        plat::copyCp950(o.szTableNameDefault, sizeof o.szTableNameDefault, tokens.Word(31));
}

// The two three-state settings X and Y of group 10, coded together as 0..5.
struct Group10Code {
    int16_t x, y;
    bool markX, markY; // what a code marks in the list form
};
constexpr Group10Code kGroup10Codes[6] = {
    {0, 0, true, true},  {1, 0, true, false}, {1, 1, true, true},
    {2, 0, true, false}, {2, 2, true, true},  {1, 2, true, true},
};

// Marked choices in ascending order; a side with no mark is an empty list and
// keeps the value 0 (the client then offers only its own default).
void FillMarked(const bool (&marked)[3], int16_t& value, CAryE_<int16_t>& list) {
    std::vector<int16_t> choices;
    for (int16_t c = 0; c < 3; ++c)
        if (marked[c])
            choices.push_back(c);
    if (choices.empty()) {
        list.Free_();
        value = 0;
        return;
    }
    FillList(list, choices);
    value = choices.front();
}

void ReadGroup10(OptionTokens& tokens, GAME_OPTION& o) {
    if (tokens.Int(43) == 1) {
        int n = tokens.Int(44);
        CAryE_<int> counted; // a count below 1 is refused as for every other list
        std::vector<int> codes = ReadItems(counted, n, [&] { return tokens.Int(45); });
        bool markedX[3] = {}, markedY[3] = {};
        for (int code : codes) {
            if (code < 0 || code > 5)
                continue;
            const Group10Code& c = kGroup10Codes[code];
            if (c.markX)
                markedX[c.x] = true;
            if (c.markY)
                markedY[c.y] = true;
        }
        FillMarked(markedX, o.nField11ADefault, o.vField11AAllowed);
        FillMarked(markedY, o.nField11BDefault, o.vField11BAllowed);
    } else {
        int code = tokens.Int(46);
        if (code < 0 || code > 5)
            return;
        o.nField11ADefault = kGroup10Codes[code].x;
        o.nField11BDefault = kGroup10Codes[code].y;
        o.vField11AAllowed.Alloc_(1)[0] = o.nField11ADefault;
        o.vField11BAllowed.Alloc_(1)[0] = o.nField11BDefault;
    }
}

void ReadGroup12(OptionTokens& tokens, GAME_OPTION& o) {
    o.nGroup12First = tokens.Short(51);
    o.nGroup12Second = tokens.Short(52);
}

void ReadGroup16(OptionTokens& tokens, GAME_OPTION& o) {
    if (tokens.Int(65) == 1) {
        int n = tokens.Int(66);
        std::vector<int16_t> kinds =
            ReadItems(o.vScoreTemplateKindAllowed, n, [&] { return tokens.Short(67); });
        FillList(o.vScoreTemplateKindAllowed, kinds);
        o.nScoreTemplateKindDefault = kinds.front();
        int m = tokens.Int(68);
        std::vector<ShortRange> ranges = ReadItems(o.vScoreLimit, m, [&] {
            ShortRange r;
            r.nMin = tokens.Short(69);
            r.nMax = tokens.Short(70);
            return r;
        });
        FillList(o.vScoreLimit, ranges);
        std::vector<int16_t> values;
        for (const ShortRange& r : ranges)
            values.push_back(r.nMin);
        FillList(o.vScoreDefault, values);
    } else {
        o.nScoreTemplateKindDefault = tokens.Short(71);
        o.vScoreTemplateKindAllowed.Alloc_(1)[0] = o.nScoreTemplateKindDefault;
        int m = tokens.Int(72);
        std::vector<int16_t> values = ReadItems(o.vScoreDefault, m, [&] { return tokens.Short(73); });
        FillList(o.vScoreDefault, values);
        std::vector<ShortRange> ranges;
        for (int16_t v : values)
            ranges.push_back({v, v});
        FillList(o.vScoreLimit, ranges);
    }
}

void ReadAllGroups(OptionTokens& tokens, GAME_OPTION& o) {
    ReadShortGroup(tokens, o, kGroup1);
    ReadGroup2(tokens, o);
    ReadShortGroup(tokens, o, kGroup3);
    ReadGroup4(tokens);
    ReadGroup5(tokens, o);
    ReadShortGroup(tokens, o, kGroup6);
    ReadValues(tokens, kGroup7, o.nField8Default, o.vField8Allowed);
    ReadGroup8(tokens, o);
    ReadShortGroup(tokens, o, kGroup9);
    ReadGroup10(tokens, o);
    ReadShortGroup(tokens, o, kGroup11);
    ReadGroup12(tokens, o);
    ReadShortGroup(tokens, o, kGroup13);
    ReadShortGroup(tokens, o, kGroup14);
    ReadShortGroup(tokens, o, kGroup15);
    ReadGroup16(tokens, o);
}

} // namespace

int ParseGameOption(EntryCreate* pEntryCreate, const char* szOption) {
    return CatchLog(
        ModuleLog,
        [&] {
            if (!pEntryCreate || !szOption)
                return 0;
            size_t length = strnlen(szOption, kMaxOptionLength);
            if (length >= kMaxOptionLength)
                throw SysError("szOption length over 4096!");
            if (length == 0)
                return 0;
            OptionTokens tokens(std::string_view(szOption, length));
            ReadAllGroups(tokens, pEntryCreate->gameOption);
            return 1;
        },
        "ParseGameOption(%p, %s)", static_cast<const void*>(pEntryCreate), szOption);
}
