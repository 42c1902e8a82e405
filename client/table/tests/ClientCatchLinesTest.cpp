// The client's interface operations and dialog procedures whose catch lines are given
// word for word, made to throw from inside their frames: the one client-log line each
// writes and the exception reaching the caller. Of the interface's operations only
// these three have given lines; the client frames others too under their own names,
// but those texts are its own choice, so they get no row here. Every dialog procedure
// has the given form "<procedure>(dialog, message, wParam, lParam)", so every
// registered one has a row.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ClientOps.h"
#include "DialogRegistry.h"
#include "GuiService.h"
#include "GameOption.h"
#include "SysError.h"
#include "PersonalInfoIds.h"
#include "TableDialogs.h"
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

// Every registered dialog: its procedure's frame writes the catch line under the name it
// was registered with, so the name in the frame and the registration cannot part (a
// dialog that no longer registers fails its opener's test).
TEST_F(ClientCatchLines, EachDialogProcedureWritesItsLineOnceAndTheExceptionGoesOn) {
    const std::vector<DialogDescription> entries = RegisteredDialogs();
    EXPECT_FALSE(entries.empty());
    for (const DialogDescription& registered : entries) {
        const DialogDescription* entry = &registered;
        const std::string where = std::string(entry->szName) + "(%p, %d, %d, %d)";
        SCOPED_TRACE(where);
        const int id = entry->nId;
        // The seat panels are made by their own loader, not as dialogs of the table.
        CGObject* dialog = TableDialogProc(id) ? OpenTableDialog(id, client.get(), DialogOpening::Modeless)
                                               : guiCreateDialog(id, client.get(), entry->pfnProc);
        ASSERT_NE(dialog, nullptr);
        log.lines.clear();
        {
            // A null dialog is not handled and enters no frame.
            ScopedFrameFault fault([] { throw SysError("frame fault"); });
            EXPECT_EQ(entry->pfnProc(nullptr, GUIM_KEYDOWN, 33, 7), GUI_NOT_HANDLED);
            EXPECT_FALSE(fault.Fired());
        }
        {
            ScopedFrameFault fault([] { throw SysError("frame fault"); });
            EXPECT_THROW(entry->pfnProc(dialog, GUIM_KEYDOWN, 33, 7), SysError);
            EXPECT_TRUE(fault.Fired());
        }
        {
            ScopedFrameFault fault([] { throw 7; });
            EXPECT_THROW(entry->pfnProc(dialog, GUIM_KEYUP, 34, 8), int);
            EXPECT_TRUE(fault.Fired());
        }
        char text[256];
        char other[256];
        std::snprintf(text, sizeof text, where.c_str(), static_cast<void*>(dialog),
                      static_cast<int>(GUIM_KEYDOWN), 33, 7);
        std::snprintf(other, sizeof other, where.c_str(), static_cast<void*>(dialog),
                      static_cast<int>(GUIM_KEYUP), 34, 8);
        EXPECT_EQ(log.lines, (std::vector<std::string>{std::string(text) + " catch exception!",
                                                       std::string(other) + " catch unknow exception!"}));
    }
}

} // namespace
} // namespace table_test
