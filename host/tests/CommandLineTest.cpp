/*
 * Checks how the start-up text becomes a launch mode and two names, and separately how one room
 * text is split into those names. Each row gets a fresh Launch, lets the function write through
 * its Target(), and then compares the fields. Room names are double-byte text in code page 950, so
 * some rows hold bytes that resemble a suffix only when read out of step. Parser rows start from
 * zero and empty text, while splitter rows start from old values, so that an untouched field can
 * be told from a cleared one.
 */
#include <gtest/gtest.h>

#include <string>

#include "CommandLine.h"
#include "tests/LogCapture.h"
#include "plat/Text.h"

namespace {

// Target() refers back to these fields, so the object must outlive the call that fills them. Each
// name holds 127 bytes and a terminator.
struct Launch {
    int mode = 0;
    char zone[128] = {};
    char hall[128] = {};
    LaunchTarget Target() { return {mode, zone, hall}; }
};

// The literals here are UTF-8, while the functions under test work on code page 950 bytes.
std::string Big5(const char* utf8) {
    return plat::cp950(utf8);
}

struct CommandLineCase {
    const char* name;
    std::string text;
    int mode;
    std::string zone;
    std::string hall;
};

TEST(CommandLineTest, ModesAndRoomNames) {
    // A later mode replaces an earlier one. The option -room takes the next token whatever it is,
    // so in "-room -join" the mode stays 0, and the swallowed "-join" has no suffix and sets no
    // name.
    const CommandLineCase cases[] = {
        {"room then join", "-room " + Big5("台北區一般廳") + " -join", 2, Big5("台北"), Big5("一般")},
        {"last mode wins", "-join -match", 3, "", ""},
        {"room eats the next option", "-room -join", 0, "", ""},
        {"create", "-create", 1, "", ""},
        {"detail with tabs", "\t-detail\t", 4, "", ""},
        {"case matters", "-JOIN -Create", 0, "", ""},
        {"unknown tokens ignored", "foo -join bar=1", 2, "", ""},
        {"line end of a parameter file", "-room " + Big5("台北區一般廳") + " -join\r\n", 2, Big5("台北"),
         Big5("一般")},
        {"line end alone", "-create\n", 1, "", ""},
        {"room without a text", "-join -room", 2, "", ""},
    };
    for (const CommandLineCase& c : cases) {
        Launch launch;
        EXPECT_EQ(ParseCommandLine(c.text.c_str(), launch.Target()), 0) << c.name;
        EXPECT_EQ(launch.mode, c.mode) << c.name;
        EXPECT_EQ(std::string(launch.zone), c.zone) << c.name;
        EXPECT_EQ(std::string(launch.hall), c.hall) << c.name;
    }
}

TEST(CommandLineTest, EmptyKeepsAndNullFails) {
    LogCapture log;
    Launch launch;
    // A mode other than the default shows that neither the empty text nor the null resets it.
    launch.mode = 3;
    EXPECT_EQ(ParseCommandLine("", launch.Target()), 0);
    EXPECT_EQ(launch.mode, 3);
    EXPECT_EQ(ParseCommandLine(nullptr, launch.Target()), static_cast<int>(0x80000000u));
    EXPECT_EQ(launch.mode, 3);
    // Exactly one line: the empty text is accepted silently and only the null is logged.
    EXPECT_EQ(LogCapture::lines(), std::vector<std::string>{"ParseCommandLine: pszCmdLine is NULL"});
}

struct RoomCase {
    const char* name;
    std::string room;
    std::string zone;
    std::string hall;
};

TEST(CommandLineTest, SplitRoomName) {
    std::string longName;
    // A hundred characters of two bytes each, well past the 127 bytes that fit.
    for (int i = 0; i < 100; ++i)
        longName += Big5("台");
    const RoomCase cases[] = {
        {"zone and hall", Big5("台北區一般廳"), Big5("台北"), Big5("一般")},
        {"bytes of the example", "\xA5\x78\xA5\x5F\xB0\xCF\xA4\x40\xAF\xEB\xC6\x55", "\xA5\x78\xA5\x5F",
         "\xA4\x40\xAF\xEB"},
        {"no suffix keeps both", Big5("台北一般"), "old-zone", "old-hall"},
        {"zone only", Big5("台北區"), Big5("台北"), "old-hall"},
        {"text after the last suffix dropped", Big5("台北區一般廳大樓"), Big5("台北"), Big5("一般")},
        // 什 is A4 B0 and 柜 is CF 40: the zone suffix's bytes B0 CF straddle them.
        {"suffix bytes across two characters", "\xA4\xB0\xCF\x40" + Big5("一般廳"), "old-zone",
         "\xA4\xB0\xCF\x40" + Big5("一般")},
        // 200 bytes of double-byte text: 126 bytes fit, 127 would split a character.
        {"long name cut on a character", longName + Big5("區"), longName.substr(0, 126), "old-hall"},
        {"long ASCII name cut to 127", std::string(200, 'a') + Big5("廳"), "old-zone", std::string(127, 'a')},
    };
    for (const RoomCase& c : cases) {
        Launch launch;
        // Old values in both fields show that a missing suffix leaves its field alone.
        std::snprintf(launch.zone, sizeof launch.zone, "old-zone");
        std::snprintf(launch.hall, sizeof launch.hall, "old-hall");
        EXPECT_EQ(SplitRoomName(c.room.c_str(), launch.Target()), 0) << c.name;
        EXPECT_EQ(std::string(launch.zone), c.zone) << c.name;
        EXPECT_EQ(std::string(launch.hall), c.hall) << c.name;
    }
}

} // namespace
