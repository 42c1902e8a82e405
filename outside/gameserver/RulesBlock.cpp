/*
 * Turns the fields of two rule lines into typed blocks, checking the numbers against their ranges
 * and the table name as Big5 text. Both readers work the same way: they check the field count,
 * fill a local block field by field, and copy it to the caller only after the last check has
 * passed. An empty return means success; otherwise the text names the first thing wrong and the
 * caller's block is left untouched.
 */
#include "RulesBlock.h"

#include <cerrno>
#include <cstdlib>

#include "plat/Text.h"

namespace gameserver {
namespace {

constexpr size_t kTableSettingFields = 15;
constexpr size_t kNameField = 8;
constexpr int kNameMaxChars = 20;
constexpr int kScoreMax = 99;

// A decimal integer in [low, high]; false for anything else.
bool Number(const std::string& text, long low, long high, int* out) {
    // Without this test an empty field would pass as 0: strtol returns 0 for it and leaves end on
    // the terminator.
    if (text.empty())
        return false;
    // strtol reports overflow through errno and never clears it, so an old error would otherwise
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high)
        return false;
    *out = static_cast<int>(value);
    return true;
}

// One token of Big5 text: no blank or control byte, whole characters, at most 20.
bool TableName(const std::string& name) {
    // Counts characters, not bytes: ten two-byte characters and ten ASCII letters are 30 bytes but
    // 20 characters, and still fit.
    int chars = 0;
    for (size_t i = 0; i < name.size(); ++chars) {
        const auto b = static_cast<uint8_t>(name[i]);
        if (b <= 0x20 || b == 0x7F)
            return false;
        if (plat::isBig5Lead(b)) {
            if (i + 1 >= name.size() || !plat::isBig5Trail(static_cast<uint8_t>(name[i + 1])))
                return false;
            i += 2;
        } else {
            ++i;
        }
    }
    return chars >= 1 && chars <= kNameMaxChars;
}

} // namespace

std::string ReadTableSetting(const std::vector<std::string>& fields, TableSettingBlock* out) {
    if (fields.size() != kTableSettingFields)
        return "a table setting of " + std::to_string(fields.size()) + " fields, not 15";
    struct Field {
        const char* name;
        long low, high;
        int* into;
    };
    TableSettingBlock b;
    int zero = 0;
    // Row i describes fields[i], so the name keeps an empty row here to hold the later rows in
    // line. The zero is checked but not stored in the block.
    const Field numbers[] = {
        {"private", 0, 1, &b.privateGame},
        {"pair first", 0, 1000000, &b.pairFirst},
        {"pair second", 0, 1000000, &b.pairSecond},
        {"field 4", 1, 4, &b.field4},
        {"the zero", 0, 0, &zero},
        {"countdown", 1, 99, &b.countDown},
        {"field 7", 0, 3, &b.field7},
        {"field 8", 0, 1, &b.field8},
        {nullptr, 0, 0, nullptr},
        {"field 10", 0, 2, &b.field10},
        {"field 11", 0, 5, &b.field11Code},
        {"field 12", 0, 3, &b.field12},
        {"field 13", 0, 3, &b.field13},
        {"field 14", 0, 1, &b.field14},
        {"lucky tile", 0, 1, &b.luckyTile},
    };
    for (size_t i = 0; i < kTableSettingFields; ++i) {
        if (i == kNameField)
            continue;
        const Field& f = numbers[i];
        if (!Number(fields[i], f.low, f.high, f.into))
            return std::string(f.name) + " `" + fields[i] + "` is not " + std::to_string(f.low) + ".." +
                   std::to_string(f.high);
    }
    if (!TableName(fields[kNameField]))
        return "the table name is not 1..20 characters of one token";
    b.tableName = fields[kNameField];
    *out = b;
    return {};
}

std::string ReadScoreTemplate(const std::vector<std::string>& fields, ScoreTemplateBlock* out) {
    ScoreTemplateBlock b;
    // One kind plus 58 values makes 59 fields, so value i sits in fields[i + 1].
    if (fields.size() != 1 + b.values.size())
        return "a score template of " + std::to_string(fields.size()) + " fields, not 59";
    if (!Number(fields[0], 0, 3, &b.kind))
        return "template kind `" + fields[0] + "` is not 0..3";
    for (size_t i = 0; i < b.values.size(); ++i) {
        // Items 54..57 are the drawn-game conditions: yes or no.
        const long high = i >= 54 ? 1 : kScoreMax;
        if (!Number(fields[i + 1], 0, high, &b.values[i]))
            return "score item " + std::to_string(i) + " `" + fields[i + 1] + "` is not 0.." +
                   std::to_string(high);
    }
    *out = b;
    return {};
}

} // namespace gameserver
