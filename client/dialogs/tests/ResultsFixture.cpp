/*
 * Brings a client to a joined table by feeding it the server's own lines, then gives tests the
 * means to send further lines, step the clock and read controls. Tests depend on SetUp ending with
 * an empty outbox and no hand result, which TearDown clears again.
 */
#include "ResultsFixture.h"

#include <algorithm>

#include "CGDialog.h"
#include "GuiSendPost.h"
#include "GuiTimers.h"
#include "HandResult.h"

namespace dialogs_test {

void ResultsTest::SetUp() {
    DialogsTest::SetUp();
    service.rcNumbered = true;
    service.rcStrings[46] = "%s/%s/%s";
    service.rcStrings[49] = "%d s";
    service.rcStrings[67] = "$%d";
    service.rcStrings[277] = "Seat%d";
    const char* winds[] = {"E", "S", "W", "N"};
    for (int w = 0; w < 4; ++w)
        service.rcStrings[50 + w] = winds[w];
    client->ExecuteMode(2);
    client->OnAccount_NicknameReceived("acct0", "Nick0");
    Line("103 156 4 0 0 acct0 Nick0 acct1 Nick1 acct2 Nick2 acct3 Nick3");
    Line("103 175 acct0 acct1 acct2 acct3");
    ResetHandResult();
    SentLines();
}

void ResultsTest::TearDown() {
    ResetHandResult();
    DialogsTest::TearDown();
}

void ResultsTest::Line(const std::string& line) {
    // The length includes the terminating null; UpdateData then has the table handle the line.
    client->OnReveiveMessage(line.c_str(), static_cast<int>(line.size()) + 1);
    client->UpdateData();
}

void ResultsTest::Tick() {
    guiAdvanceClock(1000);
    guiUpdateTimers();
    guiDispatchMessages();
}

int ResultsTest::CountSent(const std::string& line) {
    // Every call empties both lists, so lines that did not match are gone for later calls too.
    for (std::string& out : SentLines())
        sent.push_back(out);
    const int count = static_cast<int>(std::count(sent.begin(), sent.end(), line));
    sent.clear();
    return count;
}

std::string ResultsTest::Text(int id) const {
    CGObject* item = Item(id);
    // Keeps a missing control distinct from an empty text.
    return item ? item->GetText() : "<no item>";
}

int ResultsTest::ShownFrame(int id) const {
    CGObject* item = Item(id);
    if (!item || item->IsVisible() != 1)
        return -1;
    return static_cast<int>(guiSendMessage(item, GUIM_ANIMATION_GETFRAME, 0, 0));
}

} // namespace dialogs_test
