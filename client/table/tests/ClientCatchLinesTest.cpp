// The client's interface operations whose catch lines are given word for word, made
// to throw from inside their frames: the one client-log line each writes and the
// exception reaching the host. Of the interface's operations only these three have
// given lines; the client frames others too under their own names, but those texts
// are its own choice, so they get no row here.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ClientOps.h"
#include "GameOption.h"
#include "SysError.h"
#include "TableHarness.h"
#include "tests/FrameFault.h"

namespace table_test {
namespace {

using ClientCatchLines = TableHarness;

struct ClientCatchRow {
    const char* key; // as in TILEHALL_CLIENT_OPS
    std::function<void(IClient&)> call;
    std::string where; // the line without its ending
};

std::string F(const char* format, const void* p) {
    char line[256];
    std::snprintf(line, sizeof line, format, p);
    return line;
}

#define TILEHALL_OP_KEY(result, name, key, parameters, arguments) #key,
const std::vector<std::string> kSlotKeys = {TILEHALL_CLIENT_OPS(TILEHALL_OP_KEY)};
#undef TILEHALL_OP_KEY

TEST_F(ClientCatchLines, EachGivenLineIsWrittenOnceAndTheExceptionGoesOn) {
    static const char line[] = "103 141";
    static GAME_OPTION option{};
    const std::vector<ClientCatchRow> rows = {
        {"GameOption", [](IClient& c) { c.GameOption(&option); }, F("CMJ16::GameOption(%p)", &option)},
        {"OnReveiveMessage", [](IClient& c) { c.OnReveiveMessage(line, 8); },
         F("CMJ16::OnReveiveMessage(%p, 8)", line)},
        // A null text prints as "NULL".
        {"GameSettingTableName", [](IClient& c) { c.GameSettingTableName(nullptr); },
         "CMJ16::GameSettingTableName(NULL)"},
    };
    for (const ClientCatchRow& row : rows)
        EXPECT_NE(std::find(kSlotKeys.begin(), kSlotKeys.end(), row.key), kSlotKeys.end()) << row.key;

    IClient& c = *client;
    for (const ClientCatchRow& row : rows) {
        SCOPED_TRACE(row.key);
        log.lines.clear();
        {
            ScopedFrameFault fault([] { throw SysError("frame fault"); });
            EXPECT_THROW(row.call(c), SysError);
            EXPECT_TRUE(fault.Fired());
        }
        {
            ScopedFrameFault fault([] { throw 7; });
            EXPECT_THROW(row.call(c), int);
            EXPECT_TRUE(fault.Fired());
        }
        EXPECT_EQ(log.lines, (std::vector<std::string>{row.where + " catch exception!",
                                                       row.where + " catch unknow exception!"}));
    }
}

} // namespace
} // namespace table_test
