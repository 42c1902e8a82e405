#pragma once
// The rules a table's creator sends after the join: CS_TABLESETTING (the settings
// and the table's name) and CS_SCORETEMPLATE (the template kind and the 58 score
// values). A block is read whole or refused with the reason, so a bad line never
// becomes a table's rules.
#include <array>
#include <string>
#include <vector>

namespace gameserver {

struct TableSettingBlock {
    int privateGame = 0;
    int pairFirst = 0;
    int pairSecond = 0;
    int field4 = 1;
    int countDown = 8;
    int field7 = 3;
    int field8 = 1;
    std::string tableName;
    int field10 = 0;
    int field11Code = 0;
    int field12 = 1;
    int field13 = 0;
    int field14 = 0;
    int luckyTile = 0;
};

struct ScoreTemplateBlock {
    int kind = 0;
    std::array<int, 58> values{};
};

// The fields of the line after its class and code; "" when the block is sound,
// else what is wrong with it.
std::string ReadTableSetting(const std::vector<std::string>& fields, TableSettingBlock* out);
std::string ReadScoreTemplate(const std::vector<std::string>& fields, ScoreTemplateBlock* out);

} // namespace gameserver
