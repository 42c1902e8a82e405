/*
 * Builds and takes down the GUI state that toolkit tests run in, and records what GUI objects
 * receive and draw. SetUp empties the records, attaches a log and a fake service with fixed text
 * metrics, and only then creates the client, which is also handed the service and screen. Messages
 * to an object that uses RecordingProc go to one shared inbox, in order of arrival, before a
 * preset answer or the default procedure decides the result. The records are statics shared by all
 * tests, so each test depends on the clearing in SetUp and on TearDown undoing the global GUI
 * settings.
 */
#include "ToolkitFixture.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>

#include "ObjectKindRegistry.h"
#include "ResourceRegistry.h"

namespace toolkit_test {

void LineLog::LogPrintf(const char* format, ...) {
    // A formatted line longer than 4095 characters is cut there, as vsnprintf keeps the last byte
    // for the terminator.
    char buffer[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    lines.emplace_back(buffer);
}

LineLog& TestLog() {
    // Lives as long as the process: the bridge keeps pointing at it.
    static LineLog log;
    return log;
}

std::vector<Received>& Inbox() {
    static std::vector<Received> inbox;
    return inbox;
}

namespace {
// Keyed by the object's address. A later object can get the same address, so answers must not
// outlive the test that set them.
std::map<const CGObject*, GUIRESULT>& Answers() {
    static std::map<const CGObject*, GUIRESULT> answers;
    return answers;
}
} // namespace

void SetAnswer(CGObject* object, GUIRESULT answer) {
    Answers()[object] = answer;
}

// A preset answer replaces the default procedure altogether, so none of the default handling takes
// place for that object, whatever the message. Without one, the message takes its normal course
// after being noted.
GUIRESULT RecordingProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    GUINOTIFY notify;
    // lParam is read as a pointer only for a notify message that has one; for other messages it
    // may be a plain number, and notify is stored without being filled from it.
    if (message == GUIM_NOTIFY && lParam)
        notify = *guiParamPtr<GUINOTIFY>(lParam);
    // Noted before the default procedure runs, so messages which that procedure sends in turn come
    // later in the inbox than the one that caused them.
    Inbox().push_back({object, message, wParam, lParam, notify});
    auto it = Answers().find(object);
    if (it != Answers().end())
        return it->second;
    GUIRESULT def = guiDefProc(object, message, wParam, lParam);
    return def;
}

std::vector<unsigned> MessagesOf(const CGObject* object) {
    std::vector<unsigned> out;
    for (const auto& r : Inbox())
        if (r.object == object)
            out.push_back(r.message);
    return out;
}

// Draws nothing and notes the id, the place and any nonzero flags: object 3 at 100,100 with a flag
// set becomes "3@100,100m".
int Probe::Blt(ScreenBuffer*, int dstX, int dstY, int, int, int, int, uint8_t, uint8_t flags) {
    Draws().push_back(std::to_string(GetID()) + "@" + std::to_string(dstX) + "," + std::to_string(dstY) +
                      (flags ? "m" : ""));
    return 0;
}

std::vector<std::string>& Probe::Draws() {
    static std::vector<std::string> draws;
    return draws;
}

void ToolkitTest::SetUp() {
    Inbox().clear();
    Answers().clear();
    Probe::Draws().clear();
    TestLog().lines.clear();
    AttachClientLog(&TestLog());
    // A text of 5 bytes measures 40 by 16, whatever the font. Either out pointer may be null.
    service.onGetTextExtent = [](tFont, const char*, int length, int* cx, int* cy) {
        if (cx)
            *cx = 8 * length;
        if (cy)
            *cy = 16;
        return 1;
    };
    // Accepts the Big5 byte ranges: the lead from 0x81 to 0xFE, the trail from 0x40 to 0x7E or
    // from 0xA1 to 0xFE. A pair such as 0xA5 0x7F falls in the gap and counts as two single bytes.
    service.onIsDoubleByteCode = [](int lead, int trail) {
        return lead >= 0x81 && lead <= 0xFE &&
                       ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE))
                   ? 1
                   : 0;
    };
    screen = service.CreateScreenBuffer(800, 600, 0);
    service.SetScreenBuffer(screen);
    guiAttachService(&service);
    // Time starts at 0 for every test and is set by hand, so timers and delays do not depend on
    // how fast the test runs.
    guiSetClock(0);
    // The plain kind stands in for widgets the routing does not care about.
    savedStatic_ = ReplaceGuiKind(OBJ_STATIC, &NewGuiObject<CGObject>);
    client = std::make_unique<CMJ16>();
    client->m_pIService = &service;
    client->m_pScreenBuffer = screen;
}

void ToolkitTest::TearDown() {
    // The client goes first, while the service, the log and the replaced kind are still in place
    // for whatever its destruction calls on.
    client.reset();
    ReplaceGuiKind(OBJ_STATIC, savedStatic_);
    // Posted messages, timers, the dialog stack, focus and the held button are kept outside the
    // client, so destroying it does not clear them and the next test would inherit them.
    guiClearPostedMessages();
    guiClearTimers();
    guiClearDialogStack();
    guiResetFocusAndCursor();
    CGDialog::ResetButtonHeld();
    guiSetDialogCreator(nullptr);
    guiDetachService();
    DetachClientLog();
}

// Goes through the factory, so the dialog joins the object lists like one the client made. Its
// procedure is replaced by RecordingProc, so MessagesOf can tell what reached it.
CGDialog* ToolkitTest::MakeDialog(int id, int x, int y, int w, int h) {
    auto* dialog = static_cast<CGDialog*>(CreateObject(OBJ_DIALOG));
    dialog->SetID(id);
    dialog->SetPosition(x, y, 0);
    dialog->SetWidth(w);
    dialog->SetHeight(h);
    dialog->SetProc(&RecordingProc);
    return dialog;
}

} // namespace toolkit_test
