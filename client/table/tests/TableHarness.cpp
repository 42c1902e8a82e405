#include "TableHarness.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "CGDialog.h"
#include "ClientLog.h"
#include "GuiDialogStack.h"
#include "GuiFocus.h"
#include "GuiSendPost.h"
#include "GuiService.h"
#include "GuiTimers.h"
#include "ObjectFactory.h"
#include "ObjectKindRegistry.h"
#include "ObjectKinds.h"
#include "TextIds.h"

namespace table_test {

namespace {

// The creator has a fixed signature, so the size reaches it through these variables. A change
// affects only dialogs made later, and SetUp returns to 400 by 300.
int g_dialogWidth = 400;
int g_dialogHeight = 300;

// The GUI calls this for each dialog while the harness is set up. The three static children give
// lookups of those ids something to find, and a child that cannot be created is left out.
CGObject* MakeDialog(int id, CGObject* parent, GUIPROC proc) {
    auto* dialog = static_cast<CGObject*>(CreateObject(OBJ_DIALOG));
    dialog->SetID(id);
    dialog->SetWidth(g_dialogWidth);
    dialog->SetHeight(g_dialogHeight);
    dialog->SetProc(proc);
    parent->AddChild(dialog);
    for (int child : {1, 1081, 1082})
        if (auto* item = static_cast<CGObject*>(CreateObject(OBJ_STATIC))) {
            item->SetID(child);
            dialog->AddChild(item);
        }
    return dialog;
}

// The constructor that SetUp displaced; TearDown needs it to restore the static kind.
GuiObjectCtor g_savedStatic = nullptr;

} // namespace

// Text beyond 8191 characters is cut off, so a longer line would not match in Logged.
void LineLog::LogPrintf(const char* format, ...) {
    char buffer[8192];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    lines.emplace_back(buffer);
}

Recorder::Recorder() {
    SetProc(&Recorder::Proc);
    Show(1);
}

void Recorder::Update(int elapsed) {
    Events().push_back("update " + std::to_string(elapsed));
}

// One list serves all recorders, so entries keep their order across objects but do not tell which
// object wrote them.
std::vector<std::string>& Recorder::Events() {
    static std::vector<std::string> events;
    return events;
}

// Messages from 1000 up are noted with the clock, which lets a test check when they arrived.
// Notices and texts are read through lParam as a pointer, so a zero there is not recorded. Every
// message still goes on to the default procedure, so recording does not change how the object
// behaves.
GUIRESULT Recorder::Proc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    if (message >= 1000)
        Events().push_back("message " + std::to_string(message) + " clock " + std::to_string(guiGetClock()));
    else if (message == GUIM_NOTIFY && lParam) {
        const auto* notify = guiParamPtr<const GUINOTIFY>(lParam);
        Events().push_back("notify " + std::to_string(notify->nCode) + " " +
                           std::to_string(notify->nValue[0]));
    } else if (message == GUIM_SETTEXT && lParam)
        Events().push_back(std::string("settext ") + guiParamPtr<const char>(lParam));
    else if (message == GUIM_KEYDOWN || message == GUIM_KEYUP)
        Events().push_back((message == GUIM_KEYDOWN ? "keydown " : "keyup ") + std::to_string(wParam));
    return guiDefProc(object, message, wParam, lParam);
}

// The static kind is swapped just for this one creation, which makes the cast valid and sends the
// object through the normal factory. Restoring it at once keeps later statics from becoming
// recorders.
Recorder* MakeRecorder() {
    GuiObjectCtor old = ReplaceGuiKind(OBJ_STATIC, &NewGuiObject<Recorder>);
    auto* recorder = static_cast<Recorder*>(CreateObject(OBJ_STATIC));
    ReplaceGuiKind(OBJ_STATIC, old);
    return recorder;
}

std::vector<std::string>& Notices() {
    static std::vector<std::string> notices;
    return notices;
}

// The procedure captures nothing, so the name travels as the object's own text and is read back
// for each notice. Changing that text later changes the prefix of the entries.
CGObject* MakeNoticeTarget(const std::string& name) {
    auto* target = static_cast<CGObject*>(CreateObject(OBJ_STATIC));
    target->SetText(name.c_str());
    target->SetProc([](CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
        if (message == GUIM_NOTIFY && lParam) {
            const auto* notify = guiParamPtr<const GUINOTIFY>(lParam);
            std::string entry = std::string(object->GetText()) + " " + std::to_string(notify->nCode);
            // A null text becomes an empty one, so the entry then ends in a space.
            auto text = [](intptr_t value) {
                return std::string(" ") + (value ? reinterpret_cast<const char*>(value) : "");
            };
            // The code decides whether a value is a number or a pointer to text, and reading one
            // as the other would be invalid. Codes not named here give only name and code, such as
            // "shuffle 18".
            if (notify->nCode == 11 || notify->nCode == 9)
                entry += text(notify->nValue[0]);
            else if (notify->nCode == 10)
                entry += " " + std::to_string(notify->nValue[0]);
            else if (notify->nCode == 17)
                entry += " " + std::to_string(notify->nValue[0]) + text(notify->nValue[1]);
            Notices().push_back(entry);
        }
        return guiDefProc(object, message, wParam, lParam);
    });
    target->Show(1);
    return target;
}

void TableHarness::SetUp() {
    Notices().clear();
    guiClearPostedMessages();
    guiClearTimers();
    guiClearDialogStack();
    guiResetFocusAndCursor();
    guiSetClock(0);
    Recorder::Events().clear();
    g_bBGMOn = g_bSoundEffectOn = g_bSpeechEffectOn = g_bFunnyAnimationOn = g_bChatBubbleOn = 1;
    g_bPromptDiscardedTile = g_bMoneyDisplayTotal = 0;
    g_nSpeechTone = 0;
    UseDialogSize(400, 300);
    guiSetDialogCreator(&MakeDialog);
    // Dialog children stand in as plain objects.
    g_savedStatic = ReplaceGuiKind(OBJ_STATIC, &NewGuiObject<CGObject>);
    // The plain pointer is taken before the move, since made is empty afterwards. It owns nothing;
    // client does.
    auto made = std::make_unique<HarnessClient>();
    m_client = made.get();
    client = std::move(made);
    client->AttachLogInterface(&log);
    client->AttachServiceClientInterface(&service);
}

void TableHarness::TearDown() {
    // A text the list leaves out is one the shipped table is never checked for.
    std::set<int> unlisted;
    // The leading number of each recorded argument is the text id, and the set names each unlisted
    // id once.
    for (const std::string& args : service.calls.argsOf("LoadRCString"))
        if (const int id = std::atoi(args.c_str()); !IsClientTextId(id))
            unlisted.insert(id);
    EXPECT_TRUE(unlisted.empty()) << "texts read that TextIds.h does not list: "
                                  << ::testing::PrintToString(unlisted);
    // The client goes first, while its log and service are still attached. The queues are cleared
    // after it, so nothing left over reaches the next test.
    client.reset();
    ReplaceGuiKind(OBJ_STATIC, g_savedStatic);
    guiSetDialogCreator(nullptr);
    guiClearPostedMessages();
    guiClearTimers();
    guiClearDialogStack();
    guiResetFocusAndCursor();
    guiDetachService();
    DetachClientLog();
}

void TableHarness::UseDialogSize(int width, int height) {
    g_dialogWidth = width;
    g_dialogHeight = height;
}

// Draining comes last, so lines sent by either update are visible after the same pass. A test that
// calls the client directly needs a pass before it checks what was sent.
void TableHarness::Pass() {
    client->UpdateData();
    client->UpdateInput();
    DrainSent();
}

void TableHarness::Passes(int count) {
    for (int i = 0; i < count; ++i)
        Pass();
}

void TableHarness::DrainSent() {
    char buffer[MESSAGE_LINE_SIZE];
    for (;;) {
        // The size is the buffer's capacity going in and the line's length coming out, so it must
        // be set again each round. The length counts the terminator: "103 223" comes back as 8 and
        // is stored as 7 characters.
        int size = sizeof buffer;
        int r = client->GetSendMessage(buffer, &size);
        if (r == 0 && size == 0)
            return;
        ASSERT_EQ(r, size) << "a line that does not fit the host's buffer";
        m_sent.emplace_back(buffer, static_cast<size_t>(size - 1));
    }
}

// The length passed includes the terminator, matching the way sent lines are counted.
int TableHarness::Feed(const std::string& line) {
    return client->OnReveiveMessage(line.c_str(), static_cast<int>(line.size()) + 1);
}

// Each line gets its own pass, so its effects are in place before the next one arrives.
void TableHarness::Handle(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        Feed(line);
        Pass();
    }
}

void TableHarness::StartJoined(const char* account, const char* nickname, const char* encoded) {
    service.rcNumbered = true;
    client->ExecuteMode(2);
    client->OnAccount_NicknameReceived(account, nickname);
    client->OnEncodenicknameReceived(encoded);
}

// A null text is kept as an empty one, because a string cannot be built from null.
int HarnessClient::AddMessageHistroy(const char* text, int colour) {
    history.push_back({text ? text : "", colour});
    return CMJ16::AddMessageHistroy(text, colour);
}

bool TableHarness::Logged(const std::string& line) const {
    return std::find(log.lines.begin(), log.lines.end(), line) != log.lines.end();
}

// The list is searched before each frame, so a line that was already there ends the wait at once.
// Clear the list first when a new copy is meant. The limit of 1500 frames keeps a missing line
// from hanging the test.
bool TableHarness::FramesUntilSent(const std::string& line) {
    for (int frame = 0; frame < 1500; ++frame) {
        if (std::find(Sent().begin(), Sent().end(), line) != Sent().end())
            return true;
        Frame();
    }
    return false;
}

// The closing pass also collects whatever this setup sent, so a test that compares the whole list
// should clear it first.
void TableHarness::SeatAtAStandingWall() {
    StartJoined();
    SeatFourPlayers();
    client->m_nPlayerType = 0;
    client->m_bSceneAnimationStopped = 1;
    client->ShowStockpileTileGraphic();
    client->SetStockpileIterator(0, 5);
    CMJ16::ResetClaimOffer(true);
    Pass();
}

} // namespace table_test
