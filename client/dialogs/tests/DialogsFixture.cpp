#include "DialogsFixture.h"

#include <algorithm>
#include <filesystem>

#include "ClaimOption.h"
#include "ClientPlaceholders.h"
#include "GuiSendPost.h"
#include "TestEnv.h"

namespace dialogs_test {

void DialogsTest::SetUp() {
    RealScriptTest::SetUp();
    ResetClientPlaceholders();
    UseFolder(std::filesystem::path(TILEHALL_RUN_DIR) / "table");
    client->SetProc(&toolkit_test::RecordingProc);
    std::fill(std::begin(g_bClaimOption), std::end(g_bClaimOption), 0);
    g_nSequenceOptionCount = g_nUpgradeOptionCount = g_nConcealedOptionCount = 0;
    g_nClaimChoice = CLAIM_PASS;
    g_nClaimSequenceKind1 = g_nClaimSequenceKind2 = g_nClaimConcealedKind = g_nClaimUpgradeKind = 0;
}

void DialogsTest::TearDown() {
    client.reset();
    RealScriptTest::TearDown();
}

std::vector<int> DialogsTest::TableCommands() const {
    std::vector<int> out;
    for (const toolkit_test::Received& r : toolkit_test::Inbox())
        if (r.object == client.get() && r.message == GUIM_COMMAND)
            out.push_back(static_cast<int>(r.wParam));
    return out;
}

std::vector<std::string> DialogsTest::SentLines() {
    std::vector<std::string> out;
    char buffer[4096];
    for (;;) {
        int size = sizeof buffer;
        if (client->GetSendMessage(buffer, &size) == 0 && size == 0)
            return out;
        out.emplace_back(buffer, static_cast<size_t>(size - 1));
    }
}

void DialogsTest::Key(CGObject* object, int key) {
    guiSendMessage(object, GUIM_KEYDOWN, static_cast<GUIWPARAM>(key), 0);
    guiSendMessage(object, GUIM_KEYUP, static_cast<GUIWPARAM>(key), 0);
}

void DialogsTest::Click(CGObject* object, int x, int y) {
    guiSendMessage(object, GUIM_INPUTPUSH, 0, guiMakePoint(x, y));
    guiSendMessage(object, GUIM_INPUTRELEASE, 0, guiMakePoint(x, y));
}

int DialogsTest::PlaceholderCalls(const std::string& name) const {
    const auto& calls = ClientPlaceholderCalls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

} // namespace dialogs_test
