// The table's input dispatch through the harness: the table's own keys, the
// chat line's Enter and slash rules with the commands each build carries, the
// quick speech keys, the table root's commands, notices and timers, and the
// claim dialog closed by the server's next line.
#include <algorithm>
#include <string>
#include <vector>

#include "CGDialog.h"
#include "ClaimOption.h"
#include "GameProtocol.h"
#include "GameSetting.h"
#include "GuiDialogStack.h"
#include "GuiFocus.h"
#include "GuiSendPost.h"
#include "GuiService.h"
#include "GuiTimers.h"
#include "KeyCode.h"
#include "LayerTable.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"
#include "OptionIds.h"
#include "TableDialogs.h"
#include "TableHarness.h"
#include "TileCode.h"
#include "TileCodes.h"
#include "USER.h"

namespace table_test {
namespace {

// Every message but the focus changes an object received, as "id:message".
std::vector<std::string>& Received() {
    // A window procedure is a plain function without captured state, so the record is static. It
    // outlives a test, and SetUp has to empty it.
    static std::vector<std::string> received;
    return received;
}
GUIRESULT RecordProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    if (message != GUIM_SETFOCUS && message != GUIM_KILLFOCUS)
        Received().push_back(std::to_string(object->GetID()) + ":" + std::to_string(message));
    // The default procedure still runs after the recording, so a recorded object goes on behaving
    // like an ordinary one.
    return guiDefProc(object, message, wParam, lParam);
}

// The table root's pointer-press module: the points it saw.
std::vector<std::string>& RootPresses() {
    static std::vector<std::string> presses;
    return presses;
}
int RecordRootPress(CMJ16*, int x, int y) {
    RootPresses().push_back(std::to_string(x) + "," + std::to_string(y));
    return 0;
}

// The claim dialog's contract with the table: a close ends it with pass, sent at once.
GUIRESULT PassOnClose(CGObject* dialog, unsigned message, GUIWPARAM, GUILPARAM) {
    if (message != GUIM_CLOSE)
        return GUI_NOT_HANDLED;
    // The order matters: the table's command handler reads g_nClaimChoice, so the choice is set
    // before the command goes out, and the dialog is still alive while the command names it as its
    // sender.
    g_nClaimChoice = CLAIM_PASS;
    guiSendMessage(dialog->GetParent(), GUIM_COMMAND, guiMakeCommand(IDC_MAHJONG_OPTION, 0), guiPtrL(dialog));
    guiEndDialog(dialog);
    return 0;
}

// Starts each test at a joined table with four seated players and nothing sent. The helpers feed
// keys and commands straight into the table root and build the few dialogs and objects the tests
// need; sent lines are read after a Pass, which lets the queued work run.
class InputDispatch : public TableHarness {
protected:
    void SetUp() override {
        TableHarness::SetUp();
        StartJoined();
        SeatFourPlayers();
        client->m_nPlayerType = 0;
        // The claim options are globals, so values left by an earlier test are wiped here.
        std::fill(std::begin(g_bClaimOption), std::end(g_bClaimOption), 0);
        // Tests change g_GameSetting freely; TearDown puts this copy back before the base class
        // cleans up.
        savedSetting = g_GameSetting;
        Received().clear();
        RootPresses().clear();
        // Joining and seating may leave lines queued. They are flushed and forgotten here, so a
        // test can compare Sent() with an exact list.
        Pass();
        ClearSent();
    }
    void TearDown() override {
        g_GameSetting = savedSetting;
        TableHarness::TearDown();
    }
    bool LoggedStart(const std::string& start) const {
        // Looking for the text with rfind from position 0 can match at the start of the line and
        // nowhere else, which makes this a prefix test.
        return std::any_of(log.lines.begin(), log.lines.end(),
                           [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    }
    int Key(int key) { return client->GUIMessageCallback(GUIM_KEYDOWN, key, 0); }
    int KeyUp(int key) { return client->GUIMessageCallback(GUIM_KEYUP, key, 0); }
    GUIRESULT Command(int id, int code) {
        return guiSendMessage(client.get(), GUIM_COMMAND, guiMakeCommand(id, code), 0);
    }
    // A shown dialog on the dialogs' draw layer, as the dialog builder leaves it.
    CGObject* ShownDialog(int id, GUIPROC proc = nullptr) {
        CGObject* dialog = guiCreateDialog(id, client.get(), proc);
        LayerPush(5, dialog);
        dialog->Show(1);
        return dialog;
    }
    // The option bar with its chat box, the box holding the focus item.
    CGObject* OptionBar() {
        CGObject* bar = ShownDialog(IDC_OPTION, TableDialogProc(IDC_OPTION));
        auto* box = static_cast<CGObject*>(CreateObject(OBJ_EDITBOX));
        box->SetID(IDC_EDITBOX_CHAT);
        box->Show(1);
        bar->AddChild(box);
        // Type and the chat checks find the edit box through this pointer, so OptionBar has to run
        // before them.
        client->m_pOptionDlg = bar;
        client->StandByChat();
        return bar;
    }
    // Replaces the box's text and then sends Enter as a character to the table root, the way a
    // typed line ends. The text goes in whole, not key by key.
    void Type(const std::string& text) {
        guiSendMessage(guiGetDlgItem(client->m_pOptionDlg, IDC_EDITBOX_CHAT), GUIM_SETTEXT, 0,
                       guiPtrL(text.c_str()));
        client->GUIMessageCallback(GUIM_CHAR, CHAR_RETURN, 0);
    }
    USER* Own() { return client->QueryUser("acct0"); }
    // A 50 x 50 object on a draw layer that records what it receives.
    CGObject* RecordingSquare(int id, int x, int layer) {
        auto* made = static_cast<CGObject*>(CreateObject(OBJ_STATIC));
        made->SetID(id);
        made->SetPosition(x, 0, 0);
        made->SetWidth(50);
        made->SetHeight(50);
        made->SetFocusable(1);
        made->SetProc(&RecordProc);
        made->Show(1);
        client->AddChild(made);
        LayerPush(layer, made);
        return made;
    }

    GAME_SETTING savedSetting;
};

TEST_F(InputDispatch, PressesReleasesAndMovesFollowTheModalDialogTheCaptureAndThePointer) {
    CGObject* a = RecordingSquare(1, 0, 3);
    RecordingSquare(2, 100, 3);
    client->m_pfnPrimaryPushModule = &RecordRootPress;
    // Packs a point into the single integer that the pointer messages carry.
    auto at = [](int x, int y) { return static_cast<int>(guiMakePoint(x, y)); };

    client->GUIMessageCallback(GUIM_INPUTPUSH, 0, at(10, 10));
    EXPECT_EQ(guiGetFocus(), a);
    EXPECT_EQ(client->m_pCaptureObject, a);
    // The release happens over the second square, yet the first one gets it because the press
    // captured the pointer. In the record 2 is the press and 3 the release.
    client->GUIMessageCallback(GUIM_INPUTRELEASE, 0, at(110, 10));
    EXPECT_EQ(Received(), (std::vector<std::string>{"1:2", "1:3"}))
        << "the release goes to the pressed object";
    EXPECT_EQ(client->m_pCaptureObject, nullptr);
    EXPECT_EQ(RootPresses(), std::vector<std::string>{"10,10"}) << "unanswered, the press reaches the root";

    Received().clear();
    // The first move crosses from square 1 to square 2, the second repeats the point and adds
    // nothing, and the third goes back. At each crossing the object entered gets its move (6)
    // before the object left gets its leave (7).
    client->GUIMessageCallback(GUIM_INPUTMOVING, 0, at(110, 10));
    client->GUIMessageCallback(GUIM_INPUTMOVING, 0, at(110, 10));
    client->GUIMessageCallback(GUIM_INPUTMOVING, 0, at(10, 10));
    // The cursor started at (0, 0), over the first object.
    EXPECT_EQ(Received(), (std::vector<std::string>{"2:6", "1:7", "1:6", "2:7"}))
        << "no leave without a move";

    // A modal dialog swallows a press outside it; the root still sees the press.
    Received().clear();
    RootPresses().clear();
    CGObject* modal = guiDialogBox(IDC_BUY_TOKEN, client.get(), &RecordProc);
    modal->SetPosition(300, 300, 0);
    // Opening the modal dialog already sends messages to its procedure, so the record is emptied
    // again before the presses that count.
    Received().clear();
    client->GUIMessageCallback(GUIM_INPUTPUSH, 0, at(10, 10));
    client->GUIMessageCallback(GUIM_INPUTRELEASE, 0, at(10, 10));
    client->GUIMessageCallback(GUIM_INPUTPUSH, 0, at(310, 310));
    // Of the three inputs only the press at (310, 310) lies within the dialog. The press and
    // release at (10, 10) reach neither the dialog nor the square below them.
    EXPECT_EQ(Received(), std::vector<std::string>{std::to_string(IDC_BUY_TOKEN) + ":2"});
    EXPECT_EQ(RootPresses(), (std::vector<std::string>{"10,10", "310,310"}));
}

// A dialog opened over a seat panel (the user list over the right seat's) is drawn
// on top of it, so the press and the move go to the dialog, not to the panel.
TEST_F(InputDispatch, APressOverTwoObjectsGoesToTheOneDrawnOnTop) {
    RecordingSquare(1, 0, 5); // the seat panel
    RecordingSquare(2, 0, 5); // the dialog opened over it, drawn after it
    client->GUIMessageCallback(GUIM_INPUTPUSH, 0, static_cast<int>(guiMakePoint(10, 10)));
    client->GUIMessageCallback(GUIM_INPUTMOVING, 0, static_cast<int>(guiMakePoint(20, 20)));
    EXPECT_EQ(Received(), (std::vector<std::string>{"2:2", "2:6"}));
}

TEST_F(InputDispatch, EnterFocusesTheChatBoxAndEscLeavesIt) {
    CGObject* bar = OptionBar();
    // OptionBar leaves the chat box focused. Both the global focus and the bar's own focus item
    // are cleared, or the check after Enter would pass without Enter doing anything.
    guiSetFocus(nullptr);
    static_cast<CGDialog*>(bar)->SetFocus(nullptr);
    // Enter is handled on release, by the key-up module, so the test installs that module itself
    // and sends a key-up rather than a key-down.
    client->m_pfnKeyUpModule = &ChatKeyModule;
    KeyUp(KEY_RETURN);
    EXPECT_TRUE(client->ChatHasFocus()) << "Enter released at the table";
    EXPECT_EQ(Key(KEY_ESCAPE), 0);
    EXPECT_EQ(guiGetFocus(), nullptr);
    EXPECT_FALSE(client->ChatHasFocus());
}

TEST_F(InputDispatch, EscAndDownCloseTheFirstClosableDialogAndSpaceReleaseOnlySome) {
    struct Case {
        int id;
        CGObject* CMJ16::*member; // the table's own pointer to it, when it keeps one
        bool spaceCloses;
    };
    const Case cases[] = {
        {IDC_MONEY_RESULT, &CMJ16::m_pMoneyResultDlg, true},
        {IDC_CYCLE_RESULT, &CMJ16::m_pCycleResultDlg, true},
        {IDC_CYCLE_RESULT_GUILD, &CMJ16::m_pCycleResultGuildDlg, true},
        {IDC_BUY_TOKEN, &CMJ16::m_pBuyTokenDlg, true},
        {IDC_BUY_FAIL, &CMJ16::m_pBuyFailDlg, true},
        {IDC_SYSTEM_SETTING, &CMJ16::m_pSystemSettingDlg, true},
        {IDC_USER_LIST, &CMJ16::m_pUserListDlg, false},
        {IDC_SPEECH, &CMJ16::m_pSpeechDlg, false},
        {IDC_EFFECT_LIST, &CMJ16::m_pEffectDlg, false},
        {IDC_PERSONAL_RECORD, &CMJ16::m_pPersonalRecordDlg, false},
    };
    // Each round ends with its dialog hidden, so the next row's dialog is the one closable dialog
    // in view. The dialog is shown again before each key, because the key before may have closed
    // it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CGObject* dialog = ShownDialog(c.id);
        (*client).*c.member = dialog;
        EXPECT_EQ(client->QueryClosableDialog(), dialog);
        // The release of Space is what closes a dialog here; Esc and Down act when pressed.
        KeyUp(KEY_SPACE);
        EXPECT_EQ(dialog->IsVisible(), c.spaceCloses ? 0 : 1);
        dialog->Show(1);
        EXPECT_EQ(Key(KEY_ESCAPE), 0);
        EXPECT_EQ(dialog->IsVisible(), 0);
        dialog->Show(1);
        EXPECT_EQ(Key(KEY_DOWN), 0);
        EXPECT_EQ(dialog->IsVisible(), 0);
    }
    EXPECT_EQ(client->QueryClosableDialog(), nullptr);
    ShownDialog(IDC_OPTION);
    EXPECT_EQ(client->QueryClosableDialog(), nullptr) << "the option bar is no closable dialog";
}

TEST_F(InputDispatch, SpaceFocusesTheClaimDialogAndThePageKeysScrollTheHistory) {
    CGObject* claim = ShownDialog(IDC_MAHJONG_OPTION);
    client->m_pMahJongOptionDlg = claim;
    guiSetFocus(nullptr);
    Key(KEY_SPACE);
    EXPECT_EQ(guiGetFocus(), claim);
    // The claim dialog is hidden so that the second half tests the page keys with nothing but the
    // option bar in view.
    claim->Show(0);

    CGObject* bar = ShownDialog(IDC_OPTION);
    client->m_pOptionDlg = bar;
    for (int id : {IDC_PUSHBUTTON_HISTORY_UP, IDC_PUSHBUTTON_HISTORY_DOWN}) {
        auto* button = static_cast<CGObject*>(CreateObject(OBJ_STATIC));
        button->SetID(id);
        button->SetProc(&RecordProc);
        bar->AddChild(button);
    }
    guiSetFocus(nullptr);
    EXPECT_EQ(Key(KEY_PAGEUP), 0);
    EXPECT_EQ(Key(KEY_PAGEDOWN), 0);
    // Each page key acts as a full click on its history button: a press (2) and a release (3),
    // with 2407 as the up button and 2408 as the down button.
    EXPECT_EQ(Received(), (std::vector<std::string>{"2407:2", "2407:3", "2408:2", "2408:3"}));
    Received().clear();
    guiSetFocus(bar);
    Key(KEY_PAGEUP);
    EXPECT_EQ(Received(), std::vector<std::string>{}) << "the option bar scrolls by itself";
}

TEST_F(InputDispatch, TAndSPendAReadyDeclarationOnlyWhenTheTableAllowsIt) {
    // Five tiles: 1, 2, 3 and a pair of 5. Discarding one 5 leaves 1, 2, 3, 5, which waits for
    // another 5, so the hand is ready after a discard.
    std::vector<int> ready = {MakeTileCode(TILE_WAN, 1, 0), MakeTileCode(TILE_WAN, 2, 0),
                              MakeTileCode(TILE_WAN, 3, 0), MakeTileCode(TILE_WAN, 5, 0),
                              MakeTileCode(TILE_WAN, 5, 1)};
    ASSERT_EQ(client->Deal(0, ready.data(), 5), 1);
    struct Case {
        int key;
        int mask;
        int field11A;
        int field11B;
        int readyHand;
        int playerType;
        int pending;
    };
    constexpr int readyBit = MahjongOptionBit(MJO_READY), shownBit = MahjongOptionBit(MJO_READY_SHOWN);
    // T gives 3 and needs the ready bit, both table fields at 0, no ready hand yet and player type
    // 0. S gives 4 and needs the shown bit; field 11A at 2 and field 11B at 1 do not stop it, but
    // field 11B at 2 does.
    const Case cases[] = {
        {'T', readyBit, 0, 0, 0, 0, 3}, {'T', readyBit, 2, 0, 0, 0, 0}, {'T', readyBit, 0, 1, 0, 0, 0},
        {'T', shownBit, 0, 0, 0, 0, 0}, {'T', readyBit, 0, 0, 1, 0, 0}, {'T', readyBit, 0, 0, 0, 1, 0},
        {'S', shownBit, 0, 0, 0, 0, 4}, {'S', shownBit, 2, 1, 0, 0, 4}, {'S', shownBit, 0, 2, 0, 0, 0},
        {'S', readyBit, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.key)) + " mask " + std::to_string(c.mask));
        // A refused key leaves the pending value alone, so without this reset a row that expects 0
        // would see the result of the row before.
        client->m_nPendingDeclaration = 0;
        client->m_nAllowedActionMask = c.mask;
        g_GameSetting.nTableSettingField11A = static_cast<int16_t>(c.field11A);
        g_GameSetting.nTableSettingField11B = static_cast<int16_t>(c.field11B);
        client->QueryPlayer(0)->nReadyHand = c.readyHand;
        client->m_nPlayerType = c.playerType;
        Key(c.key);
        EXPECT_EQ(client->m_nPendingDeclaration, c.pending);
    }
    // Restores every condition that lets T through, so that the tile count is the one thing left
    // to refuse it.
    client->m_nPlayerType = 0;
    client->QueryPlayer(0)->nReadyHand = 0;
    client->m_nAllowedActionMask = MahjongOptionBit(MJO_READY);
    g_GameSetting.nTableSettingField11A = g_GameSetting.nTableSettingField11B = 0;
    client->m_nPendingDeclaration = 0;
    // Taking one tile away leaves four, a hand between turns with no discard to make.
    ready.pop_back();
    ASSERT_EQ(client->Deal(0, ready.data(), 4), 1);
    Key('T');
    EXPECT_EQ(client->m_nPendingDeclaration, 0) << "a hand not about to discard is no ready hand";
}

TEST_F(InputDispatch, FunctionKeysRequestQuickSpeechInTheOwnVoiceAndTone) {
    USER* own = Own();
    ASSERT_NE(own, nullptr);
    // The voice is chosen from entry 21, so the record must be longer than that; the other entries
    // are zeroed.
    own->vRecord.Alloc_(34);
    std::fill(own->vRecord.begin(), own->vRecord.end(), 0);
    own->vRecord[21] = 6; // the second voice
    own->nTone = 2;
    struct Case {
        bool shift;
        int key;
        int packed; // voice * 64 + tone * 16 + emotion * 4 + phrase
    };
    // F1 to F4 are phrases 0 to 3 of emotion 0, and F5 to F8 those of emotion 1. Holding Shift
    // adds 2 to the emotion, so Shift with F3 is 64 + 32 + 2 * 4 + 2 = 106.
    const Case cases[] = {
        {false, KEY_F1, 64 + 32 + 0 + 0}, {false, KEY_F4, 64 + 32 + 0 + 3}, {true, KEY_F3, 64 + 32 + 8 + 2},
        {false, KEY_F5, 64 + 32 + 4 + 0}, {false, KEY_F7, 64 + 32 + 4 + 2}, {true, KEY_F8, 64 + 32 + 12 + 3},
        {true, KEY_F5, 64 + 32 + 12 + 0},
    };
    for (const Case& c : cases) {
        // Shift is remembered from its press to its release, so it is sent as a separate key
        // around the function key. A missing release would shift the rows that follow.
        if (c.shift)
            Key(KEY_RSHIFT);
        Key(c.key);
        if (c.shift)
            KeyUp(KEY_RSHIFT);
        Pass();
        EXPECT_EQ(Sent(), std::vector<std::string>{"103 138 " + std::to_string(c.packed)}) << c.key;
        ClearSent();
    }
    EXPECT_EQ(client->IsShiftKeyDown(), 0);

    own->vRecord[21] = 98; // a bot's character speaks with the first voice
    own->nTone = 1;
    Key(KEY_F2);
    // Both F2 presses come before the Pass, and one line is expected. Tone 1 packs to 0 + 16 + 0 +
    // 1 = 17; tone 4 would spill into the voice bits, so that request is logged and not sent.
    own->nTone = 4; // beyond its two bits
    Key(KEY_F2);
    Pass();
    EXPECT_EQ(Sent(), std::vector<std::string>{"103 138 17"});
    EXPECT_TRUE(Logged("CMJ16::RequestToPlaySpeech(4, 0, 1): outside 0..3, not sent"));
    ClearSent();

    own->vRecord.Free_();
    own->nTone = 0;
    // The arguments are tone, emotion and phrase: 3 * 16 + 1 * 4 + 2 = 54. The tone comes from the
    // argument, not from nTone, which was just set to 0.
    client->RequestToPlaySpeech(3, 1, 2);
    Pass();
    EXPECT_EQ(Sent(), std::vector<std::string>{"103 138 54"})
        << "an empty record speaks with the first voice";
    EXPECT_TRUE(Logged("CMJ16::RequestToPlaySpeech: pUser->vRecord.Size_()=0"));
    ClearSent();

    // With the own user gone, both the key's path and the direct request must stop before they
    // touch the record. Each logs under its own name.
    client->RemoveUser("acct0");
    Key(KEY_F1);
    client->RequestToPlaySpeech(0, 0, 0);
    Pass();
    EXPECT_EQ(Sent(), std::vector<std::string>{});
    EXPECT_TRUE(Logged("CMJ16::QuickRequestToPlaySpeech: QueryUser(acct0) fail!"));
    EXPECT_TRUE(Logged("CMJ16::RequestToPlaySpeech: QueryUser(acct0) fail!"));
}

// The stage and test commands are only in debug builds; every build keeps the
// slash rule and never sends a command as chat.
TEST_F(InputDispatch, TheChatLineRunsCommandsOnlyInADebugBuild) {
    constexpr bool kDebug = TILEHALL_TEST_DEBUG_BUILD != 0;
    OptionBar();
    struct Case {
        std::string typed;
        std::vector<std::string> sent;
        std::string traced; // the operation that runs in a debug build, by its trace line
        bool built = false; // a built operation: it runs without a log line
    };
    // A command has to match exactly, case included, and text after the name makes it unknown. A
    // lone slash and a double slash are chat and go out with their slashes.
    const Case cases[] = {
        {"/DropCurtain", {}, "", true},
        {"/RiseCurtain", {}, "", true},
        {"/ReleaseColoredRibbon(x)", {}, "", true},
        {"/UpdatePersonalAvatar(2)", {}, "CMJ16::UpdatePersonalAvatar"},
        {"/dropcurtain", {}, ""},
        {"/DropCurtain now", {}, ""},
        {"//DropCurtain", {"103 118 //DropCurtain"}, ""},
        {"/", {"103 118 /"}, ""},
        {"hello", {"103 118 hello"}, ""},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The checks below search the whole log and call list, so both are emptied for each row.
        log.lines.clear();
        service.calls.clear();
        Type(c.typed);
        Pass();
        EXPECT_EQ(Sent(), c.sent);
        ClearSent();
        if (!c.traced.empty()) {
            // Counts the trace lines that mark the start of the operation, so a command that ran
            // twice would fail as well.
            const auto traces = service.calls.argsOf("TraceMessage");
            const int traced =
                static_cast<int>(std::count_if(traces.begin(), traces.end(), [&](const std::string& t) {
                    return t.find(c.traced + "(") != std::string::npos &&
                           t.find(" begin") != std::string::npos;
                }));
            EXPECT_EQ(traced, kDebug ? 1 : 0);
        }
        // This is the slash rule itself: at least one character after the slash, and that
        // character is not another slash.
        const bool command = c.typed.size() > 1 && c.typed[0] == '/' && c.typed[1] != '/';
        if (command && !kDebug) {
            EXPECT_TRUE(LoggedStart("CMJ16::ExecCommand: \"" + c.typed.substr(1) + "\" not available"));
        }
        if (c.built) {
            // In a debug build a built operation leaves no ExecCommand line; in other builds the
            // refusal must be logged, so the two sides are equal in both cases.
            EXPECT_EQ(!LoggedStart("CMJ16::ExecCommand:"), kDebug);
        }
        if (command && kDebug && c.traced.empty() && !c.built) {
            EXPECT_TRUE(Logged("CMJ16::ExecCommand: \"" + c.typed.substr(1) + "\" unknow"));
        }
        // The box must be empty after Enter whether the line was chat, a command, unknown or
        // refused.
        EXPECT_EQ(
            guiSendMessage(guiGetDlgItem(client->m_pOptionDlg, IDC_EDITBOX_CHAT), GUIM_GETTEXTLENGTH, 0, 0),
            0);
    }

    struct Result {
        std::string text;
        int debug;
    };
    // In a debug build 7 and -1 come back as they are and 3 gives 1, while empty or unclosed
    // parentheses give 0. Other builds answer 0 for every text, and a null command answers 0 in
    // both.
    for (const Result& r : {Result{"UpdatePersonalAvatar(7)", 7}, Result{"UpdatePersonalAvatar(-1)", -1},
                            Result{"UpdatePersonalAvatar()", 0}, Result{"UpdatePersonalAvatar(2", 0},
                            Result{"UpdatePersonalAvatar(3)", 1}, Result{"", 0}})
        EXPECT_EQ(client->ExecCommand(r.text.c_str()), kDebug ? r.debug : 0) << r.text;
    EXPECT_EQ(client->ExecCommand(nullptr), 0);

    // The level-up animation goes to the own seat panel.
    Recorder* panel = MakeRecorder();
    client->QueryPlayer(0)->pPersonalInfoDlg = panel;
    Recorder::Events().clear();
    client->ExecCommand("LevelUp");
    EXPECT_EQ(Recorder::Events(),
              kDebug ? std::vector<std::string>{"notify 27 0"} : std::vector<std::string>{});

    // The test certificate: three reward lines and the pending flag the dialog opens on.
    nQuestRewardCount = 0;
    client->ExecCommand("ActivateLicense");
    EXPECT_EQ(nQuestRewardCount, kDebug ? 3 : 0);
    EXPECT_EQ(client->m_bLicenseLevelUp, 0) << "the certificate is shown at once";

    // The fixed quest line goes through the dispatcher as a server line would.
    Recorder::Events().clear();
    // ActivateLicense has just left three reward lines in a debug build. The count and the flag go
    // back to zero so that the quest line's single reward is seen by itself.
    nQuestRewardCount = 0;
    client->m_bLicenseLevelUp = 0;
    EXPECT_EQ(client->ExecCommand("quest"), 0);
    EXPECT_EQ(client->m_bLicenseLevelUp, kDebug ? 1 : 0);
    EXPECT_EQ(nQuestRewardCount, kDebug ? 1 : 0);
    EXPECT_EQ(std::count(Recorder::Events().begin(), Recorder::Events().end(), "notify 27 0"),
              kDebug ? 1 : 0);
    // None of the direct commands may have sent anything to the server.
    Pass();
    EXPECT_EQ(Sent(), std::vector<std::string>{});
}

TEST_F(InputDispatch, TheRootsCommandsReachTheirOperationsAndAnswerAsTheTableSays) {
    struct Case {
        int id;
        int code;
        GUIRESULT answer;
        std::vector<std::string> sent;
    };
    // A command the table knows answers 0 even when its code does nothing, as code 5 on the draw
    // button shows: a click sends 103 121, code 5 sends nothing. GUI_NOT_HANDLED comes back for
    // the unknown id 4242 and for the message box with code 0, which also sends 105.
    const Case cases[] = {
        // The medal pages' own test pages them through this route.
        {2000, 2013, 0, {}},
        {2300, 2018, 0, {}},
        {2100, 5, 0, {}},
        {2510, GUIN_CLICKED, 0, {}},
        {2526, 5, 0, {}},
        {2610, GUIN_CLICKED, 0, {}},
        {IDC_PUSHBUTTON_ACTIVE_DRAW, GUIN_CLICKED, 0, {"103 121"}},
        {IDC_PUSHBUTTON_ACTIVE_DRAW, 5, 0, {}},
        {IDC_LICENSE, 0, 0, {}},
        {IDC_LICENSE, 1, 0, {}},
        {IDC_MESSAGE_BOX, 1, 0, {}},
        {IDC_SYSTEM_SETTING, 1, 0, {}},
        {IDC_CYCLE_RESULT, 1, 0, {}},
        {IDC_GAME_SETTING, 7, 0, {}},
        {IDC_GAME_SETTING, 0, 0, {}},
        {4242, 0, GUI_NOT_HANDLED, {}},
        {IDC_MESSAGE_BOX, 0, GUI_NOT_HANDLED, {"105"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.code));
        EXPECT_EQ(Command(c.id, c.code), c.answer);
        Pass();
        EXPECT_EQ(Sent(), c.sent);
        ClearSent();
    }
    // The certificate's end raises the curtain; nothing else of it does.
    client->m_pCurtainDlg = MakeRecorder();
    Recorder::Events().clear();
    Command(IDC_LICENSE, 1);
    Command(IDC_LICENSE, 0);
    Pass();
    EXPECT_EQ(std::count(Recorder::Events().begin(), Recorder::Events().end(), "notify 29 0"), 1);
    EXPECT_EQ(std::count_if(Recorder::Events().begin(), Recorder::Events().end(),
                            [](const std::string& e) { return e.rfind("notify", 0) == 0; }),
              1);
}

TEST_F(InputDispatch, CancelledSettingsAndTheScoreViewQuitOnTheNextTaskPass) {
    for (const auto& [id, code] :
         {std::pair{IDC_GAME_SETTING, 1}, std::pair{IDC_SCORE_DETAIL, 0}, std::pair{IDC_SCORE_DETAIL, 9}}) {
        SCOPED_TRACE(id);
        // The round before ended with the flag set; without this reset the check right after the
        // command would fail.
        client->m_bQuitGame = 0;
        EXPECT_EQ(Command(id, code), GUI_NOT_HANDLED);
        EXPECT_EQ(client->IsQuitGame(), 0) << "the task quits, not the command";
        // The command by itself just arranges the quit. The task needs passes to send 105 and set
        // the quit flag.
        Passes(3);
        EXPECT_EQ(Sent(), std::vector<std::string>{"105"});
        EXPECT_EQ(client->IsQuitGame(), 1);
        ClearSent();
    }
}

TEST_F(InputDispatch, TheOptionIconAndItsPopupItemShowAndHideThePopup) {
    auto* icon = static_cast<CGObject*>(CreateObject(OBJ_STATIC));
    icon->Show(0);
    client->m_pOptionIcon = icon;
    struct Step {
        int id;
        int code;
        int shown;
        int hover;
    };
    // 2609 is the icon and 2610 the popup item. While the item is hovered, leaving the icon keeps
    // the popup open (third step); leaving the item hides it (fourth), and so does leaving the
    // icon when the item was never entered (sixth). The last step clicks the item, which hides the
    // popup and clears the hover flag.
    const Step steps[] = {
        {2609, GUIN_POPUP_HOVER, 1, 0}, {2610, GUIN_POPUP_HOVER, 1, 1}, {2609, GUIN_POPUP_LEAVE, 1, 1},
        {2610, GUIN_POPUP_LEAVE, 0, 0}, {2609, GUIN_POPUP_HOVER, 1, 0}, {2609, GUIN_POPUP_LEAVE, 0, 0},
        {2609, GUIN_POPUP_HOVER, 1, 0}, {2610, GUIN_POPUP_HOVER, 1, 1}, {2610, GUIN_CLICKED, 0, 0},
    };
    int i = 0;
    for (const Step& s : steps) {
        EXPECT_EQ(Command(s.id, s.code), 0);
        EXPECT_EQ(icon->IsVisible(), s.shown) << "step " << i;
        EXPECT_EQ(g_bOptionIconHover, s.hover) << "step " << i;
        ++i;
    }
    ASSERT_NE(client->m_pSystemSettingDlg, nullptr);
    EXPECT_EQ(client->m_pSystemSettingDlg->IsVisible(), 1) << "the popup item opens the system setting";
}

TEST_F(InputDispatch, ConfirmedSettingsAreSavedWithZeroForOn) {
    g_bBGMOn = 1;
    g_bSoundEffectOn = 0;
    g_bSpeechEffectOn = 1;
    g_bFunnyAnimationOn = 0;
    g_bChatBubbleOn = 1;
    g_bPromptDiscardedTile = 0;
    g_bMoneyDisplayTotal = 1;
    service.calls.clear();
    EXPECT_EQ(Command(IDC_SYSTEM_SETTING, 0), 0);
    // The on/off settings are stored inverted: music is on (1) and saved as 0, sound effects are
    // off (0) and saved as 1. The money display is a choice, not a switch, and keeps its value, 1
    // for 1.
    const std::vector<std::pair<std::string, std::string>> saved = {
        {"SaveBGMConfig", "0"},          {"SaveSoundEffectConfig", "1"},
        {"SaveSpeechEffectConfig", "0"}, {"SaveFunnyAnimationConfig", "1"},
        {"SaveChatBubbleConfig", "0"},   {"SavePromptDiscardedTileConfig", "1"},
        {"SaveMoneyDisplayConfig", "1"},
    };
    for (const auto& [name, value] : saved)
        EXPECT_EQ(service.calls.argsOf(name), std::vector<std::string>{value}) << name;
}

TEST_F(InputDispatch, TheEndOfACycleStartsAPrivateTableOnlyWhenEveryoneAccepted) {
    g_GameSetting.nPrivateGame = 1;
    client->m_szChief = "acct0";
    // Every seat starts with a score and winnings, so the reset to 0 for the new private table can
    // be seen.
    for (int seat = 0; seat < 4; ++seat) {
        client->QueryPlayer(seat)->nScore = 10;
        client->QueryPlayer(seat)->nMoneyWon = 20;
    }
    // The three other players have accepted and the own player is the chief, which is what lets
    // the new table start at once: 103 135 for the next round, then 103 108.
    for (const char* account : {"acct1", "acct2", "acct3"})
        client->QueryUser(account)->bAccepted = 1;
    EXPECT_EQ(Command(IDC_CYCLE_RESULT, 0), 0);
    Pass();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"103 135", "103 108"}));
    for (int seat = 0; seat < 4; ++seat) {
        EXPECT_EQ(client->QueryPlayer(seat)->nScore + client->QueryPlayer(seat)->nMoneyWon, 0);
        EXPECT_EQ(client->m_nPersonalInfoItem[seat][2], 1) << "seat " << seat << "'s money line is refreshed";
    }
    ClearSent();

    // One who has not accepted yet (or has no record): the chief asks again.
    client->QueryUser("acct2")->bAccepted = 0;
    // The guild result takes the same path as the ordinary one. With one acceptance missing 103
    // 108 is not sent, and the request goes to all three other players, not just to acct2.
    EXPECT_EQ(Command(IDC_CYCLE_RESULT_GUILD, 0), 0);
    Pass();
    EXPECT_EQ(Sent(), std::vector<std::string>{"103 135"});
    ASSERT_NE(client->m_pPrivateGameAcceptDlg, nullptr);
    EXPECT_EQ(client->m_pPrivateGameAcceptDlg->IsVisible(), 1) << "the chief is asked again";
    EXPECT_EQ(
        (std::vector<std::string>{strCandidate[0].c_str(), strCandidate[1].c_str(), strCandidate[2].c_str()}),
        (std::vector<std::string>{"acct1", "acct2", "acct3"}));
    ClearSent();

    // Not the chief, or a public table: only the next round.
    client->m_szChief = "acct1";
    Command(IDC_CYCLE_RESULT, 0);
    g_GameSetting.nPrivateGame = 0;
    client->m_szChief = "acct0";
    Command(IDC_CYCLE_RESULT, 0);
    Pass();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"103 135", "103 135"}));
    ClearSent();

    // A pending certificate drops the curtain first.
    client->m_pCurtainDlg = MakeRecorder();
    Recorder::Events().clear();
    client->m_bLicenseLevelUp = 1;
    Command(IDC_CYCLE_RESULT, 0);
    // 30 is the notification that drops the curtain, the counterpart of the 29 that raises it.
    EXPECT_EQ(std::count(Recorder::Events().begin(), Recorder::Events().end(), "notify 30 0"), 1);
    EXPECT_EQ(client->m_bLicenseLevelUp, 0) << "the certificate is shown";
}

TEST_F(InputDispatch, FlowerTipsAnswerWithTheFlowersCaptionsIncludingTheMisnumberedOne) {
    for (int seat = 0; seat < 4; ++seat)
        for (int k = 0; k < 8; ++k) {
            Recorder* flower = MakeRecorder();
            flower->SetText(("flower " + std::to_string(seat) + "." + std::to_string(k)).c_str());
            client->QueryPlayer(seat)->pFlowersSuitGraphic[k] = flower;
        }
    struct Case {
        int id;
        GUIRESULT answer;
        std::string text;
    };
    // The id is 2900 + 8 * seat + flower: 2913 is 13 = 8 + 5, so seat 1, flower 5. Seat 3, flower
    // 6 would be 2930, but that tip answers to 3930, and 2930 is not handled. 2899 and 2932 lie
    // just outside the range.
    const Case cases[] = {
        {2900, 1, "flower 0.0"},     {2907, 1, "flower 0.7"},     {2913, 1, "flower 1.5"},
        {2929, 1, "flower 3.5"},     {2931, 1, "flower 3.7"},     {3930, 1, "flower 3.6"},
        {2930, GUI_NOT_HANDLED, ""}, {2932, GUI_NOT_HANDLED, ""}, {2899, GUI_NOT_HANDLED, ""},
    };
    for (const Case& c : cases) {
        GUINOTIFY notify;
        notify.nSenderId = c.id;
        notify.nCode = GUIN_TOOLTIP_NEEDTEXT;
        EXPECT_EQ(guiSendMessage(client.get(), GUIM_NOTIFY, 0, guiPtrL(&notify)), c.answer) << c.id;
        const char* text = reinterpret_cast<const char*>(notify.nValue[0]);
        EXPECT_EQ(text ? std::string(text) : std::string(), c.text) << c.id;
    }
    // A caption longer than the tip's text is cut, not copied beyond it.
    client->QueryPlayer(1)->pFlowersSuitGraphic[2]->SetText(std::string(1000, 'x').c_str());
    GUINOTIFY notify;
    // 10 = 8 + 2, the flower of seat 1 that was just given the long caption.
    notify.nSenderId = 2910;
    notify.nCode = GUIN_TOOLTIP_NEEDTEXT;
    guiSendMessage(client.get(), GUIM_NOTIFY, 0, guiPtrL(&notify));
    // The first 255 characters are kept and the text still ends properly, as building a string
    // from the pointer requires.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(notify.nValue[0])), std::string(255, 'x'));
}

TEST_F(InputDispatch, TheQuitDialogsButtonsAreUsableAgainWhenItsMoveIsDone) {
    CGObject* quit = ShownDialog(IDC_QUIT);
    std::vector<CGObject*> items;
    for (int id : {2669, 2670, 2671}) {
        auto* item = static_cast<CGObject*>(CreateObject(OBJ_STATIC));
        item->SetID(id);
        item->Show(0);
        item->Enable(0);
        quit->AddChild(item);
        items.push_back(item);
    }
    GUINOTIFY notify;
    notify.pSender = quit;
    notify.nSenderId = IDC_QUIT;
    notify.nCode = GUIN_MOVEDONE;
    // The root acts on the end of the move and still answers that it did not handle it, so the
    // answer says nothing about the buttons.
    EXPECT_EQ(guiSendMessage(client.get(), GUIM_NOTIFY, IDC_QUIT, guiPtrL(&notify)), GUI_NOT_HANDLED);
    // Weights 1, 2 and 4 give each item its own bit. 3 means that the first two are shown and
    // enabled while 2671 stays hidden and disabled.
    EXPECT_EQ(items[0]->IsVisible() + items[1]->IsVisible() * 2 + items[2]->IsVisible() * 4, 3);
    EXPECT_EQ(items[0]->IsEnabled() + items[1]->IsEnabled() * 2 + items[2]->IsEnabled() * 4, 3);
}

TEST_F(InputDispatch, TheRootsTimersMoveTheTurnArrowAndEndTheDiscardPrompt) {
    Recorder* arrow = MakeRecorder();
    TURNARROW& path = client->m_vTurnArrow[2];
    path.pGraphic = arrow;
    // Each path point has its own coordinates, so the arrow's position tells which step it has
    // reached: x = 100 is step 0, 101 is step 1.
    for (int i = 0; i < TURNARROW_PATH_COUNT; ++i) {
        path.ptPath[i][0] = 100 + i;
        path.ptPath[i][1] = 200 + i;
    }
    client->SwitchTurnArrow(2);
    // A pass fires the due timer; its message reaches the root in the next.
    Advance(40);
    Passes(2);
    EXPECT_EQ(arrow->GetX(), 100) << "the 40 ms timer of seat 2 reached the root";
    EXPECT_EQ(arrow->GetY(), 200);
    Advance(40);
    Passes(2);
    EXPECT_EQ(arrow->GetX(), 101);
    // Stops the arrow before the timers are counted, so that its timer plays no part in the second
    // half.
    client->HideTurnArrow();

    Recorder* prompt = MakeRecorder();
    prompt->SetAlpha(40);
    client->m_pPromptDiscardTile[1] = prompt;
    guiSetTimer(client.get(), 1028, 500, nullptr);
    const int timers = guiTimerCount();
    EXPECT_EQ(guiSendMessage(client.get(), GUIM_TIMER, 1028, 0), 0);
    EXPECT_EQ(prompt->GetAlpha(), 255);
    EXPECT_EQ(prompt->IsVisible(), 0);
    // Handling the message also ends its timer, so the prompt is not finished a second time 500 ms
    // later.
    EXPECT_EQ(guiTimerCount(), timers - 1);
    // An unknown timer is answered with 0 as well.
    EXPECT_EQ(guiSendMessage(client.get(), GUIM_TIMER, 4242, 0), 0);
}

TEST_F(InputDispatch, TheClaimDialogsChoiceBecomesItsRequest) {
    auto wan = [](int rank, int copy) { return MakeTileCode(TILE_WAN, rank, copy); };
    const int ton = MakeTileCode(TILE_TON, 1, 0);
    // The hand can serve every claim below: three copies of wan 2 for the triplet and quadruplet,
    // 3 and 4 for a sequence with the discarded 2, and all four ton tiles for the concealed one.
    const std::vector<int> hand = {wan(2, 0), wan(2, 1), wan(2, 2), wan(3, 0), wan(4, 0),
                                   ton,       ton + 1,   ton + 2,   ton + 3};
    auto codes = [](std::initializer_list<int> list) {
        std::string text;
        for (int code : list)
            text += " " + std::to_string(code);
        return text;
    };
    // The fourth copy of wan 2 lies on the table as the last discard. The claims refer to it, and
    // a reported pass names its code.
    client->m_nDiscardedTile[0] = wan(2, 3);
    client->m_nDiscardedTileCount = 1;
    client->m_pGameSettingInfoDlg = MakeRecorder();
    struct Case {
        int choice;
        int passFlag;
        std::vector<std::string> sent;
        bool countdown;
        int pending;
    };
    // Claims on the discard (sequence, triplet, quadruplet) also give the countdown notification;
    // the others do not. The ready choices send nothing yet and leave 3 or 4 pending for the
    // discard. A pass is sent only with the report flag set, and the choices 8 and 9 send nothing
    // even then.
    const Case cases[] = {
        {CLAIM_SEQUENCE, 0, {"103 125" + codes({wan(3, 0), wan(4, 0)})}, true, 0},
        {CLAIM_TRIPLET, 0, {"103 126" + codes({wan(2, 0), wan(2, 1)})}, true, 0},
        {CLAIM_QUADRUPLET, 0, {"103 127" + codes({wan(2, 0), wan(2, 1), wan(2, 2)})}, true, 0},
        {CLAIM_CONCEALED_QUADRUPLET, 0, {"103 128" + codes({ton, ton + 1, ton + 2, ton + 3})}, false, 0},
        {CLAIM_UPGRADE, 0, {"103 129" + codes({wan(3, 0)})}, false, 0},
        {CLAIM_WIN, 0, {"103 131"}, false, 0},
        {CLAIM_READY, 0, {}, false, 3},
        {CLAIM_READY_SHOWN, 0, {}, false, 4},
        {CLAIM_PASS, 1, {"103 132" + codes({wan(2, 3)})}, false, 0},
        {CLAIM_PASS, 0, {}, false, 0},
        {8, 1, {}, false, 0},
        {9, 1, {}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        // A claim may change the hand or the discard state, so every row gets the hand dealt again
        // and starts with discarding switched off.
        ASSERT_EQ(client->Deal(0, hand.data(), static_cast<int>(hand.size())), 1);
        client->m_nPendingDeclaration = 0;
        client->EnableDiscard(0);
        Recorder::Events().clear();
        g_nClaimChoice = c.choice;
        // All the kinds are filled in for each row; the choice decides which of them the request
        // is built from.
        g_nClaimSequenceKind1 = TileCodeToKind(wan(3, 0));
        g_nClaimSequenceKind2 = TileCodeToKind(wan(4, 0));
        g_nClaimConcealedKind = TileCodeToKind(ton);
        g_nClaimUpgradeKind = TileCodeToKind(wan(3, 0));
        g_bClaimOption[CLAIM_OPTION_REPORT_PASS] = c.passFlag;
        EXPECT_EQ(Command(IDC_MAHJONG_OPTION, 0), 0);
        Pass();
        EXPECT_EQ(Sent(), c.sent);
        ClearSent();
        const auto& events = Recorder::Events();
        EXPECT_EQ(std::count(events.begin(), events.end(), "notify 4 8"), c.countdown ? 1 : 0);
        EXPECT_EQ(client->m_nPendingDeclaration, c.pending);
        // A pending declaration has to be completed by a discard, so the discard keys must be
        // installed exactly when something is pending.
        EXPECT_EQ(client->m_pfnKeyDownModule == &DiscardKeyModule, c.pending != 0)
            << "a ready hand discards next";
    }

    // A pass in the own turn goes back to discarding or showing a flower, unless
    // the server plays for the seat.
    struct Turn {
        int mask;
        int automatic;
        bool discards;
    };
    const int discard = MahjongOptionBit(MJO_DISCARD), flower = MahjongOptionBit(MJO_SHOWFLOWER),
              win = MahjongOptionBit(MJO_WIN_FIRST);
    // The discard and flower bits each bring discarding back. The same discard bit with bAuto set
    // does not, and neither does a turn that offers just the win.
    for (const Turn& t :
         {Turn{discard, 0, true}, Turn{flower, 0, true}, Turn{discard, 1, false}, Turn{win, 0, false}}) {
        SCOPED_TRACE(t.mask);
        client->EnableDiscard(0);
        client->m_nTurnSeat = 0;
        client->m_nAllowedActionMask = t.mask;
        client->QueryPlayer(0)->bAuto = t.automatic;
        g_nClaimChoice = CLAIM_PASS;
        g_bClaimOption[CLAIM_OPTION_REPORT_PASS] = 0;
        Command(IDC_MAHJONG_OPTION, 0);
        EXPECT_EQ(client->m_pfnKeyDownModule == &DiscardKeyModule, t.discards);
    }
    client->m_nPendingDeclaration = 0;
    client->QueryPlayer(0)->bAuto = 1;
    g_nClaimChoice = CLAIM_READY;
    Command(IDC_MAHJONG_OPTION, 0);
    // The declaration is recorded even for a seat the server plays; only the switch to discarding
    // is left out.
    EXPECT_EQ(client->m_nPendingDeclaration, 3);
    EXPECT_NE(client->m_pfnKeyDownModule, &DiscardKeyModule) << "the server discards for a seat it plays";
}

// The server's next line closes the claim dialog: that close ends with the pass
// the server waits for, as the player's own close does.
TEST_F(InputDispatch, AClaimDialogClosedByTheServersNextLineSendsThePass) {
    const int discard = MakeTileCode(TILE_WAN, 5, 0);
    const std::vector<int> hand = {MakeTileCode(TILE_WAN, 5, 1), MakeTileCode(TILE_WAN, 5, 2),
                                   MakeTileCode(TILE_TON, 1, 0)};
    // The mask has bits 11 and 17 set, 2048 + 131072 = 133120, and the same two numbers head the
    // entries further on. Entry 11 carries two own copies of wan 5, which match the discarded one.
    const std::string offer = "103 230 " + std::to_string((1 << 11) | (1 << 17)) + " 0 2 11 " +
                              std::to_string(hand[0]) + " " + std::to_string(hand[1]) + " 17";
    const std::vector<std::string> pass = {"103 132 " + std::to_string(discard)};
    // A failed ASSERT in here leaves the lambda and not the test, so the checks after a failed
    // openOffer still run and fail as well.
    auto openOffer = [&] {
        ASSERT_EQ(client->Deal(0, hand.data(), 3), 1);
        // The order is needed: the turn goes to sequence 1, then comes the discard, and the offer
        // that follows refers to that discard.
        Handle({"103 180 1", "103 182 " + std::to_string(discard), offer});
        ASSERT_NE(client->m_pMahJongOptionDlg, nullptr);
        ASSERT_EQ(client->IsMahJongOptionShown(), 1);
        EXPECT_EQ(g_bClaimOption[CLAIM_OPTION_REPORT_PASS], 1) << "the server wants the pass reported";
        // Swapped in after the offer has opened the dialog, so the close that follows runs the
        // contract above. Lines sent while opening are then forgotten.
        client->m_pMahJongOptionDlg->SetProc(&PassOnClose);
        LayerPush(5, client->m_pMahJongOptionDlg);
        ClearSent();
    };
    openOffer();
    Handle({"103 180 2"});
    EXPECT_EQ(client->IsMahJongOptionShown(), 0);
    EXPECT_EQ(Sent(), pass);
    Handle({"103 180 3"});
    // Sent() was not cleared in between, so the unchanged list of one line shows that the second
    // server line added no pass.
    EXPECT_EQ(Sent(), pass) << "a closed dialog passes once";

    // Opens the same offer afresh, this time to be closed by the player's Esc, which must lead to
    // the same single pass.
    openOffer();
    Key(KEY_ESCAPE);
    Pass();
    EXPECT_EQ(Sent(), pass);
}

} // namespace
} // namespace table_test
