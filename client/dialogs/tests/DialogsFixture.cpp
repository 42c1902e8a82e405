/*
 * Drives one dialog of the table as a player would and reads back what came of it. The id given to
 * Drive is the shared key: Dialog looks it up anew on each call, and the item, click and state
 * helpers go through that lookup, so a closed dialog gives null and not a stale pointer. Clicks
 * and keys enter at the client's message callback, while typed text takes the longer way through a
 * platform window and the entry object. What reaches the table is kept by the recording procedure
 * that set-up installs.
 */
#include "DialogsFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "CGDialog.h"
#include "CMJEntry.h"
#include "ClaimOption.h"
#include "GuiDialogStack.h"
#include "GuiGeometry.h"
#include "GuiSendPost.h"
#include "LayerTable.h"
#include "TestEnv.h"
#include "TextIds.h"
#include "WindowProc.h"
#include "plat/MessageQueue.h"
#include "plat/Messages.h"
#include "plat/Window.h"

namespace dialogs_test {

void DialogsTest::SetUp() {
    RealScriptTest::SetUp();
    UseFolder(std::filesystem::path(TILEHALL_RUN_DIR) / "table");
    client->SetProc(&toolkit_test::RecordingProc);
    // The claim options are globals, so they are reset here to keep one test's offers and choice
    // out of the next.
    std::fill(std::begin(g_bClaimOption), std::end(g_bClaimOption), 0);
    g_nSequenceOptionCount = g_nUpgradeOptionCount = g_nConcealedOptionCount = 0;
    g_nClaimChoice = CLAIM_PASS;
    g_nClaimSequenceKind1 = g_nClaimSequenceKind2 = g_nClaimConcealedKind = g_nClaimUpgradeKind = 0;
}

void DialogsTest::TearDown() {
    // A text the list leaves out is one the shipped table is never checked for.
    std::set<int> unlisted;
    // Each recorded argument text starts with the id, which atoi reads. The set reports a text
    // once however often it was loaded.
    for (const std::string& args : service.calls.argsOf("LoadRCString"))
        if (const int id = std::atoi(args.c_str()); !IsClientTextId(id))
            unlisted.insert(id);
    EXPECT_TRUE(unlisted.empty()) << "texts read that TextIds.h does not list: "
                                  << ::testing::PrintToString(unlisted);
    // The client goes before the base's tear-down, and after the check above, so that every text
    // it asked for while in use has been looked at.
    client.reset();
    RealScriptTest::TearDown();
}

std::vector<int> DialogsTest::TableCommands() const {
    std::vector<int> out;
    // The inbox holds messages for other objects too; only commands that reached the table itself
    // count.
    for (const toolkit_test::Received& r : toolkit_test::Inbox())
        if (r.object == client.get() && r.message == GUIM_COMMAND)
            out.push_back(static_cast<int>(r.wParam));
    return out;
}

std::vector<std::string> DialogsTest::SentLines() {
    std::vector<std::string> out;
    char buffer[4096];
    for (;;) {
        // Goes in as the buffer's capacity and comes back as the line's length, so it has to be
        // set again for every line.
        int size = sizeof buffer;
        if (client->GetSendMessage(buffer, &size) == 0 && size == 0)
            return out;
        // The length includes the closing null, which is left out: "105" arrives with size 4 and
        // is stored as 3 characters.
        out.emplace_back(buffer, static_cast<size_t>(size - 1));
    }
}

CGObject* DialogsTest::Dialog() const {
    // 0 means that no test has called Drive yet.
    if (driven_ == 0)
        return nullptr;
    // The dialog stack is asked first, so an open dialog on top of it wins over one of the same id
    // on a layer.
    if (CGObject* top = guiGetTopDialog(); top && top->GetID() == driven_)
        return top;
    // A modeless dialog is found where the table's input finds it: on a draw layer.
    for (int layer = 0; layer < LAYER_COUNT; ++layer)
        for (int list = 0; list < LAYER_LIST_COUNT; ++list)
            for (CGObject* object : LayerList(layer, list))
                if (object && object->GetID() == driven_ && dynamic_cast<CGDialog*>(object))
                    return object;
    return nullptr;
}

CGObject* DialogsTest::Item(int id) const {
    CGObject* dialog = Dialog();
    return dialog ? guiGetDlgItem(dialog, id) : nullptr;
}

GUILPARAM DialogsTest::ScreenPoint(int id, int x, int y) const {
    CGObject* item = Item(id);
    // A missing control is reported as a failure but does not stop the test, so the null check
    // below is still needed; the point then stays as given.
    EXPECT_NE(item, nullptr) << "no control " << id << " in dialog " << driven_;
    if (item)
        guiClientToScreen(item, &x, &y);
    return guiMakePoint(x, y);
}

void DialogsTest::Push(int id, int x, int y) {
    const GUILPARAM point = ScreenPoint(id, x, y);
    client->GUIMessageCallback(GUIM_INPUTPUSH, 0, static_cast<int>(point));
}

void DialogsTest::Release(int id, int x, int y) {
    const GUILPARAM point = ScreenPoint(id, x, y);
    client->GUIMessageCallback(GUIM_INPUTRELEASE, 0, static_cast<int>(point));
}

void DialogsTest::ClickAt(int id, int x, int y) {
    // The point is taken before the press, which may close the dialog.
    const GUILPARAM point = ScreenPoint(id, x, y);
    client->GUIMessageCallback(GUIM_INPUTPUSH, 0, static_cast<int>(point));
    // Uses the point computed before the press: if that closed the dialog, a second lookup would
    // find no control and report a false failure.
    client->GUIMessageCallback(GUIM_INPUTRELEASE, 0, static_cast<int>(point));
}

void DialogsTest::Click(int id) {
    CGObject* item = Item(id);
    // A control 80 wide and 20 high is clicked at (40, 10). For a missing one the point is (0, 0),
    // and ScreenPoint reports the failure.
    ClickAt(id, item ? item->GetWidth() / 2 : 0, item ? item->GetHeight() / 2 : 0);
}

void DialogsTest::Press(int key) {
    client->GUIMessageCallback(GUIM_KEYDOWN, key, 0);
    client->GUIMessageCallback(GUIM_KEYUP, key, 0);
}

namespace {

intptr_t HostProc(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return WindowProc(window, message, wParam, lParam);
}

void PumpWindow() {
    plat::Msg msg;
    // Takes messages until none is left and never waits for one, so it returns at once on an empty
    // queue.
    while (plat::peekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE))
        plat::dispatchMessage(&msg);
}

} // namespace

void DialogsTest::TypeAtHost(const std::string& utf8) {
    // A window of the host's own class procedure: the platform turns each text
    // event into one character message per CP950 byte, and a key into its own.
    constexpr const char* kClass = "TilehallTypingTest";
    // Removes a class that an earlier call may have left behind by returning early, so that the
    // registration below starts fresh.
    plat::unregisterClass(kClass);
    plat::registerClass(kClass, HostProc, plat::CS_DBLCLKS);
    // The entry object has no client from here until the start-up messages have been pumped; only
    // then is the client set.
    ResetMJEntry();
    plat::WindowHandle window = plat::createWindow(kClass, "t", plat::WS_POPUP, 0, 0, 200, 100);
    ASSERT_NE(window, nullptr);
    // The window's own start-up messages reach no client.
    PumpWindow();
    MJEntry().SetClient(client.get());
    for (const std::string& character : tilehall::test::utf8Characters(utf8)) {
        if (character == "\b" || character == "\r") {
            const int key = character == "\b" ? plat::VK_BACK : plat::VK_RETURN;
            plat::simulateKey(window, key, true);
            plat::simulateKey(window, key, false);
        } else {
            plat::simulateText(window, character.c_str());
        }
        // Pumped after each character, so that one is fully handled before the next is typed.
        PumpWindow();
    }
    // The entry object outlives the test's client; the window's end reaches none.
    ResetMJEntry();
    plat::destroyWindow(window);
    PumpWindow();
    plat::unregisterClass(kClass);
}

bool DialogsTest::Shown(int id) const {
    CGObject* item = Item(id);
    return item && item->IsVisible() == 1;
}

bool DialogsTest::Enabled(int id) const {
    CGObject* item = Item(id);
    return item && item->IsEnabled() == 1;
}

int DialogsTest::Focused() const {
    auto* dialog = dynamic_cast<CGDialog*>(Dialog());
    // Only a dialog has a focus item, so a closed dialog and one without focus both end up as -1.
    CGObject* focus = dialog ? dialog->GetFocus() : nullptr;
    return focus ? focus->GetID() : -1;
}

} // namespace dialogs_test
