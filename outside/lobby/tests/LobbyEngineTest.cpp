// The lobby's configuration and its checks on who may talk to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CreateGameData.h"
#include "LobbyConfig.h"
#include "LobbyEngine.h"
#include "plat/Text.h"

namespace {

TEST(LobbyConfig, BadValuesAreNamedAndRefused) {
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"game_ip = 10.0.0.999", "game_ip: a dotted IPv4 address"},
        {"game_ip = 127.0.0.1; rm", "game_ip: a dotted IPv4 address"},
        {"game_port = 70000", "game_port: 1 to 65535"},
        {"account = two words", "account: one token of at most 19 bytes"},
        {"nickname = 一二三四五六七八九十一二三四", "nickname: one token of at most 27 bytes"},
        {"temper.15 = x", "temper.15: temper.1 to temper.14"},
        {"start_code = 4", "start_code: 3 or 17"},
        {"head_delay = -1", "head_delay: milliseconds, 0 to 600000"},
        {"colour = red", "colour: unknown key"},
        {"just words", "not key = value"},
    };
    for (const Case& c : cases) {
        lobby::LobbyConfig config;
        std::vector<std::string> errors;
        EXPECT_FALSE(config.load(c.line, &errors)) << c.line;
        ASSERT_EQ(errors.size(), 1u) << c.line;
        EXPECT_EQ(errors[0], std::string("line 1: ") + c.error);
    }
}

// Only the mode and the room are given; the other values come from finish(). The comment and the
// blank line must load without an error.
TEST(LobbyConfig, DefaultsFollowTheMode) {
    lobby::LobbyConfig config;
    ASSERT_TRUE(config.load("mode = create\nroom = 高雄區新手廳\n# comment\n\n", nullptr));
    ASSERT_TRUE(config.finish(nullptr));
    EXPECT_EQ(config.tableParameters, "-room " + std::string(plat::cp950("高雄區新手廳")) + " -create");
    EXPECT_EQ(config.startCode, 17);
    EXPECT_EQ(config.title, "ServerSession");
    EXPECT_EQ(config.encodedNickname, "4E69636B30"); // "Nick0"
}

// Before a pid is set, a known sender of the right class is enough. Afterwards the same sender
// with pid 100 is refused until its pid becomes 200. A default Sender is not known, so it fails
// before its class or pid is looked at.
TEST(LobbyEngine, OnlyTheStartedTableIsAnswered) {
    lobby::LobbyConfig config;
    config.finish(nullptr);
    std::vector<std::string> log;
    lobby::LobbyEngine engine(config, [&](const std::string& line) { log.push_back(line); });
    lobby::Sender table{true, "Tilehall", 100};
    EXPECT_EQ(engine.handle(25, "", table).size(), 1u);
    engine.setTablePid(200);
    EXPECT_TRUE(engine.handle(25, "", table).empty());
    EXPECT_EQ(log.back(), "refused 25 0 sender pid 100 is not the table we started");
    table.pid = 200;
    EXPECT_EQ(engine.handle(25, "", table).size(), 1u);
    EXPECT_TRUE(engine.handle(25, "", lobby::Sender{}).empty());
    EXPECT_EQ(log.back(), "refused 25 0 unknown sender");
}

// A text field keeps room for its terminator. The account has 20 bytes from offset 40, so 30
// letters are cut to 19. The nickname has 40 bytes from offset 60 and needs 40 for its 20
// characters; 39 would split the last one, so 38 remain.
TEST(CreateGameData, LongTextsAreCutInsideTheirFields) {
    lobby::CreateGameData data;
    data.userName = std::string(30, 'a');
    data.nickName = plat::cp950("一二三四五六七八九十一二三四五六七八九十");
    data.gameIp = "127.0.0.1";
    data.gamePort = 0x12345;
    data.mateTitle = "JoinSession";
    std::string bytes = data.encode();
    ASSERT_EQ(bytes.size(), 152u);
    EXPECT_EQ(bytes.substr(40, 20), std::string(19, 'a') + '\0');
    EXPECT_EQ(bytes[99], '\0');
    EXPECT_EQ(bytes.substr(60, 38), std::string(data.nickName.substr(0, 38))) << "whole characters only";
    // The port takes four bytes, low byte first; 0x12345 needs more than 16 bits, so a shortened
    // field would show.
    EXPECT_EQ(bytes.substr(124, 4), std::string("\x45\x23\x01\x00", 4));
    lobby::CreateGameData back;
    ASSERT_TRUE(lobby::CreateGameData::decode(bytes, &back));
    EXPECT_EQ(back.gamePort, 0x12345);
    // One byte short of 152 must not decode.
    EXPECT_FALSE(lobby::CreateGameData::decode(bytes.substr(0, 151), &back));
}

} // namespace
