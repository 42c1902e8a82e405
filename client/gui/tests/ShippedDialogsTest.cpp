// Every dialog the runtime tree lists in its profile table reads whole under the
// host's parser and builds; a broken script fails here, not at a player's table.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>

#include "CGDialog.h"
#include "DialogIds.h"
#include "DialogRegistry.h"
#include "DlgTestButtons.h"
#include "DlgTestInputs.h"
#include "DlgTestViewer.h"
#include "BuyTokenIds.h"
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

// The dialogs of the text sources, read when the tests are listed so that each dialog
// is a case of its own: the profile table's entries and the scripts that are their
// dialog's entry by their name, dlg_<id>_<name>_unicode.txt. Each case then checks the
// runtime tree.
struct ShippedDialog {
    int id = 0;
    std::string script;
};

std::vector<ShippedDialog> SourceDialogs() {
    std::vector<ShippedDialog> dialogs;
    const std::filesystem::path folder =
        std::filesystem::path(TILEHALL_SOURCE_DIR) / "data/scripts/Data/Regular";
    std::ifstream in(folder / "rc_profile_unicode.txt");
    const std::regex entry(R"(^\s*(\d+)\s+"([^"]+\.[tT][xX][tT])\")");
    std::smatch match;
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, match, entry))
            dialogs.push_back({std::stoi(match[1]), match[2]});
    const std::regex named(R"(^dlg_(\d+)_.+_unicode\.txt$)");
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        const std::string name = file.path().filename().string();
        if (std::regex_match(name, match, named))
            dialogs.push_back({std::stoi(match[1]), name});
    }
    std::sort(dialogs.begin(), dialogs.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return dialogs;
}

void PrintTo(const ShippedDialog& dialog, std::ostream* out) {
    *out << dialog.id << " " << dialog.script;
}

class ShippedDialogCase : public ShippedDialogs, public ::testing::WithParamInterface<ShippedDialog> {};

std::string CaseName(const ::testing::TestParamInfo<ShippedDialog>& row) {
    std::string name = row.param.script.substr(0, row.param.script.rfind('.'));
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

} // namespace

TEST(ShippedDialogList, TheRuntimeTreeListsDialogs) {
    EXPECT_FALSE(SourceDialogs().empty()) << "no dialog to build: the every-dialog cases would pass empty";
}

TEST_P(ShippedDialogCase, ReadsWholeAndBuilds) {
    std::filesystem::path table = std::filesystem::path(TILEHALL_RUN_DIR) / "table";
    ASSERT_TRUE(std::filesystem::exists(table / "Data" / "Regular" / "rc_profile_unicode.txt"));
    UseFolder(table);
    const ShippedDialog& dialog = GetParam();
    auto listed = Dialogs();
    auto it = std::find_if(listed.begin(), listed.end(), [&](const auto& d) { return d.first == dialog.id; });
    ASSERT_NE(it, listed.end()) << "dialog " << dialog.id << " is not in the runtime tree's profile table";
    EXPECT_EQ(it->second.filename().string(), dialog.script);
    EXPECT_EQ(HostCheckScript(it->second.string()), std::vector<std::string>{});
    EXPECT_NE(guiCreateDialog(dialog.id, nullptr, nullptr), nullptr) << "dialog " << dialog.id;
}

INSTANTIATE_TEST_SUITE_P(RuntimeTree, ShippedDialogCase, ::testing::ValuesIn(SourceDialogs()), CaseName);

TEST_F(ShippedDialogs, CatchesABrokenDialogInATree) {
    tilehall::test::TempDir dir;
    UseFolder(dir.path());
    WriteBmp("b.bmp", 20, 40);
    WriteScript("dlg_good.txt",
                "DIALOG 3500, 0, 0, 50, 50\nBEGIN\nPUSHBUTTON \"b\", 2, 0, 0, 20, 10, 4, \"b.bmp\"\nEND\n");
    WriteProfile("3500 \"dlg_good.txt\"\n9 \"not a script\"\n");
    EXPECT_EQ(BuildAll(), 1u);

    WriteScript("dlg_bad.txt",
                "DIALOG 3600, 0, 0, 50, 50\nBEGIN\nCHECKBOX \"c\", 2, 0, 0, 20, 10, \"gone.bmp\"\nEND\n");
    WriteProfile("3600 \"dlg_bad.txt\"\n");
    EXPECT_EQ(guiCreateDialog(3600, nullptr, nullptr), nullptr);
}

// The id headers and the scripts name the same items: every id a header lists is an
// item of the dialog its script builds, and every dialog the runtime tree ships has
// an ids header. A header whose dialog has no script yet is checked once it ships.
TEST_F(ShippedDialogs, TheIdHeadersMatchTheScripts) {
    UseFolder(std::filesystem::path(TILEHALL_RUN_DIR) / "table");
    auto list = [](const auto& items) { return std::vector<int>(std::begin(items), std::end(items)); };
    // The registered dialogs with the items they registered, and those no registration
    // holds: the toolkit's test dialogs.
    std::vector<std::pair<int, std::vector<int>>> headers = {
        {IDD_TEST_BUTTONS, list(kDlgTestButtonsItems)},
        {IDD_TEST_INPUTS, list(kDlgTestInputsItems)},
        {IDD_TEST_VIEWER, list(kDlgTestViewerItems)},
    };
    const std::vector<DialogDescription> registered = RegisteredDialogs();
    EXPECT_FALSE(registered.empty()) << "the table's dialogs are registered in this program";
    for (const DialogDescription& entry : registered) {
        EXPECT_FALSE(entry.items.empty()) << entry.szName << " registered no items";
        headers.emplace_back(entry.nId, list(entry.items));
    }
    const auto shipped = Dialogs();
    auto ships = [&](int dialog) {
        return std::any_of(shipped.begin(), shipped.end(), [&](const auto& d) { return d.first == dialog; });
    };
    size_t checked = 0;
    for (const auto& [dialog, items] : headers) {
        SCOPED_TRACE(dialog);
        if (!ships(dialog))
            continue;
        CGObject* built = guiCreateDialog(dialog, nullptr, nullptr);
        ASSERT_NE(built, nullptr);
        for (int id : items)
            EXPECT_NE(guiGetDlgItem(built, id), nullptr) << "dialog " << dialog << " has no item " << id;
        ++checked;
    }
    EXPECT_GE(checked, 5u) << "the test dialogs, the option bar and the claim dialog ship";
    for (const auto& [dialog, path] : shipped)
        EXPECT_TRUE(
            std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return h.first == dialog; }))
            << path << " ships without an ids header";
}
