// The rules block a table's creator sends after the join: read whole or refused
// with its reason, and taken by the table from its chief only.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GameProtocol.h"
#include "Loopback.h"
#include "MessageIndex.h"
#include "RulesBlock.h"
#include "TableGame.h"

namespace gameserver {
namespace {

// Cuts a line into the vector of fields that both readers take.
std::vector<std::string> Fields(const std::string& line) {
    return splitAtBlanks(line);
}

// Builds a score template line of 59 fields, the kind and then items 0 to 57. Items 1 to 51 are
// "2" and items 52 to 57 are "0", apart from item 54, which the caller chooses along with item 0.
std::string Scores(const std::string& kind, const std::string& item0, const std::string& item54) {
    std::string text = kind + " " + item0;
    for (int i = 1; i < 58; ++i)
        text += " " + (i == 54 ? item54 : std::string(i < 52 ? "2" : "0"));
    return text;
}

TEST(RulesBlock, ATableSettingIsReadWholeOrRefusedWithItsReason) {
    // Twenty two-byte characters make 40 bytes. The cases accept this name as it is and refuse it
    // with one more byte.
    std::string name20;
    for (int i = 0; i < 20; ++i)
        name20 += "\xB3\xC1";
    struct Case {
        std::string fields;
        std::string problem; // "" sound, else a part of the reason
    };
    // A sound line has 15 fields, and each refused case breaks one thing. "Lobby 1" counts as two
    // fields, which makes 16. Field numbers in the reasons count from one, so the 5 in the fourth
    // place is "field 4". The \x01 literal is split because the following c would otherwise be
    // read as part of the hex escape. The last name ends in the first byte of a pair without its
    // second.
    const Case cases[] = {
        {"0 300 50 3 0 10 3 1 Lobby1 0 0 1 0 0 1", ""},
        {"1 0 0 4 0 99 0 0 " + name20 + " 2 5 3 3 1 0", ""},
        {"0 300 50 3 0 10 3 1 Lobby1 0 0 1 0 0", "14 fields"},
        {"0 300 50 3 0 10 3 1 Lobby 1 0 0 1 0 0 1", "16 fields"},
        {"2 300 50 3 0 10 3 1 Lobby1 0 0 1 0 0 1", "private"},
        {"0 300 50 5 0 10 3 1 Lobby1 0 0 1 0 0 1", "field 4"},
        {"0 300 50 3 0 0 3 1 Lobby1 0 0 1 0 0 1", "countdown"},
        {"0 300 50 3 0 10 3 1 Lobby1 0 6 1 0 0 1", "field 11"},
        {"0 300 x 3 0 10 3 1 Lobby1 0 0 1 0 0 1", "pair second"},
        {"0 300 50 3 0 10 3 1 " + name20 + "x 0 0 1 0 0 1", "table name"},
        {"0 300 50 3 0 10 3 1 ab\x01"
         "c 0 0 1 0 0 1",
         "table name"},
        {"0 300 50 3 0 10 3 1 ab\xB3 0 0 1 0 0 1", "table name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        TableSettingBlock block;
        const std::string problem = ReadTableSetting(Fields(c.fields), &block);
        if (c.problem.empty()) {
            EXPECT_EQ(problem, "");
        } else {
            // Only a part of the reason is looked for, so its wording may change around that part.
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
    TableSettingBlock block;
    ASSERT_EQ(ReadTableSetting(Fields(cases[0].fields), &block), "");
    EXPECT_EQ(block.pairFirst, 300);
    EXPECT_EQ(block.field4, 3);
    EXPECT_EQ(block.tableName, "Lobby1");
    EXPECT_EQ(block.luckyTile, 1);
}

TEST(RulesBlock, AScoreTemplateHoldsAKindAnd58ValuesInRange) {
    ScoreTemplateBlock block;
    // 99 is accepted for item 0 while 100 and -1 are refused below. Item 54 has a narrower range:
    // 1 passes and 2 does not.
    EXPECT_EQ(ReadScoreTemplate(Fields(Scores("1", "99", "1")), &block), "");
    EXPECT_EQ(block.kind, 1);
    EXPECT_EQ(block.values[0], 99);
    EXPECT_EQ(block.values[54], 1);
    EXPECT_NE(ReadScoreTemplate(Fields(Scores("4", "1", "0")), &block).find("kind"), std::string::npos);
    EXPECT_NE(ReadScoreTemplate(Fields(Scores("1", "100", "0")), &block).find("item 0"), std::string::npos);
    EXPECT_NE(ReadScoreTemplate(Fields(Scores("1", "-1", "0")), &block).find("item 0"), std::string::npos);
    EXPECT_NE(ReadScoreTemplate(Fields(Scores("1", "1", "2")), &block).find("item 54"), std::string::npos);
    // The reason must name the 59 fields wanted, the kind and its 58 values.
    EXPECT_NE(ReadScoreTemplate(Fields("1 2 3"), &block).find("59"), std::string::npos);
}

TEST(RulesBlock, TheTableTakesTheChiefsSoundBlockOnly) {
    std::vector<std::string> log;
    TableOptions options;
    options.people = 2;
    TableGame game(
        options, [](int, const std::string&) {}, [&](const std::string& t) { log.push_back(t); });
    ASSERT_EQ(game.join("acct0", "Nick0", 0), 0);
    ASSERT_EQ(game.join("acct1", "Nick1", 0), 1);
    const std::string setting = "103 " + std::to_string(CS_TABLESETTING) + " ";
    // The fields are sound, so only the sender can be the cause of the refusal.
    game.receive(1, setting + "0 300 50 3 0 10 3 1 Other 0 0 1 0 0 1", 0);
    EXPECT_FALSE(game.HasTableSetting()) << "a guest's block";
    game.receive(0, setting + "0 300 50 9 0 10 3 1 Lobby1 0 0 1 0 0 1", 0);
    EXPECT_FALSE(game.HasTableSetting()) << "field 4 out of range";
    const auto refused = std::count_if(
        log.begin(), log.end(), [](const std::string& l) { return l.find("refused") != std::string::npos; });
    // One refusal is logged for the guest's block and one for the chief's bad field. The setting
    // must stay unset through both, or the sound block below would prove nothing.
    EXPECT_EQ(refused, 2);
    EXPECT_NE(log.back().find("field 4"), std::string::npos) << log.back();
    game.receive(0, setting + "0 300 50 3 0 10 3 1 Lobby1 0 0 1 0 0 1", 0);
    ASSERT_TRUE(game.HasTableSetting());
    EXPECT_EQ(game.TableSetting().tableName, "Lobby1");
    game.receive(0, "103 " + std::to_string(CS_SCORETEMPLATE) + " " + Scores("1", "3", "0"), 0);
    ASSERT_TRUE(game.HasScoreTemplate());
    EXPECT_EQ(game.ScoreTemplate().values[0], 3);
}

} // namespace
} // namespace gameserver
