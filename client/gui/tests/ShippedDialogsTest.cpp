// Every dialog the runtime tree lists in its profile table reads whole under the
// host's parser and builds; a broken script fails here, not at a player's table.
#include <algorithm>
#include <filesystem>

#include "HostBridge.h"
#include "RealScripts.h"
#include "TestEnv.h"

using namespace widget_test;

namespace {

class ShippedDialogs : public RealScriptTest {
protected:
    // The profile entries that name a script file found in the data folders.
    std::vector<std::pair<int, std::filesystem::path>> Dialogs() const {
        std::vector<std::pair<int, std::filesystem::path>> out;
        for (const auto& [id, text] : HostProfileEntries()) {
            std::string lower = text;
            std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
            if (lower.size() < 4 || lower.compare(lower.size() - 4, 4, ".txt") != 0)
                continue;
            for (const char* sub : {"Data/Regular", "Data/ChineseTrad"}) {
                std::filesystem::path path = folder / sub / text;
                if (std::filesystem::exists(path)) {
                    out.emplace_back(id, path);
                    break;
                }
            }
        }
        return out;
    }
    // Every listed dialog checks clean and builds; answers how many there were.
    size_t BuildAll() {
        auto dialogs = Dialogs();
        for (const auto& [id, path] : dialogs) {
            SCOPED_TRACE(path.string());
            EXPECT_EQ(HostCheckScript(path.string()), std::vector<std::string>{});
            EXPECT_NE(guiCreateDialog(id, nullptr, nullptr), nullptr) << "dialog " << id;
        }
        return dialogs.size();
    }
};

} // namespace

TEST_F(ShippedDialogs, EveryDialogOfTheRuntimeTreeBuilds) {
    std::filesystem::path table = std::filesystem::path(TILEHALL_RUN_DIR) / "table";
    ASSERT_TRUE(std::filesystem::exists(table / "Data" / "Regular" / "rc_profile_unicode.txt"));
    UseFolder(table);
    BuildAll();
}

TEST_F(ShippedDialogs, CatchesABrokenDialogInATree) {
    tilehall::test::TempDir dir;
    UseFolder(dir.path());
    WriteBmp("b.bmp", 20, 40);
    WriteScript("dlg_good.txt", "DIALOG 3500, 0, 0, 50, 50\nBEGIN\nPUSHBUTTON \"b\", 2, 0, 0, 20, 10, 4, \"b.bmp\"\nEND\n");
    WriteProfile("3500 \"dlg_good.txt\"\n9 \"not a script\"\n");
    EXPECT_EQ(BuildAll(), 1u);

    WriteScript("dlg_bad.txt", "DIALOG 3600, 0, 0, 50, 50\nBEGIN\nCHECKBOX \"c\", 2, 0, 0, 20, 10, \"gone.bmp\"\nEND\n");
    WriteProfile("3600 \"dlg_bad.txt\"\n");
    EXPECT_EQ(guiCreateDialog(3600, nullptr, nullptr), nullptr);
}
