/*
 * Runs dialog handlers inside a logging frame and gives them shared helpers for items, keys,
 * focus, countdowns, random numbers and table notices. A message enters through DialogFrame, which
 * calls the handler and, on GUIM_ENDDIALOG, drops the dialog's record afterwards, so the handler
 * can still read it while ending. The countdown pair works on seconds owned by the caller: start
 * once, then call CountDownRanOut on each tick. The random source is the only state kept here.
 */
#include "DialogKit.h"

#include <cstdlib>

#include "CGDialog.h"
#include "CatchLog.h"
#include "ClientLog.h"
#include "GuiDialogStack.h"
#include "GuiFocus.h"
#include "GuiSendPost.h"
#include "GuiTimers.h"
#include "KeyCode.h"
#include "TableNotices.h"
#include "TableView.h"

GUIRESULT DialogFrame(const char* name, GUIPROC handle, CGObject* dialog, unsigned message, GUIWPARAM wParam,
                      GUILPARAM lParam) {
    if (!dialog)
        return GUI_NOT_HANDLED;
    // An ended dialog's record goes even when its handler throws.
    struct DropStateAtEnd {
        CGObject* dialog;
        bool ending;
        ~DropStateAtEnd() {
            // Runs after the handler, so the dialog object must still exist when the handler of
            // GUIM_ENDDIALOG returns. An object that is no CGDialog holds no record and is
            // skipped.
            if (auto* box = ending ? dynamic_cast<CGDialog*>(dialog) : nullptr)
                box->SetState(nullptr);
        }
    } drop{dialog, message == GUIM_ENDDIALOG};
    return CatchLog(
        ClientLogSink, [&] { return handle(dialog, message, wParam, lParam); }, "%s(%p, %d, %d, %d)", name,
        static_cast<void*>(dialog), static_cast<int>(message), static_cast<int>(wParam),
        static_cast<int>(lParam));
}

void SetItemText(CGObject* dialog, int id, const char* text) {
    guiSendDlgItemMessage(dialog, id, GUIM_SETTEXT, 0, guiPtrL(text ? text : ""));
}

void ShowItem(CGObject* dialog, int id, int show) {
    guiShowWindow(guiGetDlgItem(dialog, id), show);
}

void EnableItem(CGObject* dialog, int id, int enable) {
    guiEnableWindow(guiGetDlgItem(dialog, id), enable);
}

void Press(CGObject* object) {
    guiSendMessage(object, GUIM_INPUTPUSH, 0, 0);
    guiSendMessage(object, GUIM_INPUTRELEASE, 0, 0);
}

void PressItem(CGObject* dialog, int id) {
    Press(guiGetDlgItem(dialog, id));
}

GUIRESULT PressShortcut(CGObject* dialog, GUIWPARAM key, int escapeId, int spaceId) {
    const int code = static_cast<int>(key);
    // An unknown key and a key the dialog gave up both become kNoShortcut, so one test leaves both
    // unhandled.
    const int id = code == KEY_ESCAPE ? escapeId : code == KEY_SPACE ? spaceId : kNoShortcut;
    if (id == kNoShortcut)
        return GUI_NOT_HANDLED;
    PressItem(dialog, id);
    return 0;
}

void SetFocusItem(CGObject* dialog, int id) {
    if (auto* box = dynamic_cast<CGDialog*>(dialog))
        box->SetFocus(id ? guiGetDlgItem(dialog, id) : nullptr);
}

CGObject* FocusItem(CGObject* dialog) {
    auto* box = dynamic_cast<CGDialog*>(dialog);
    return box ? box->GetFocus() : nullptr;
}

CMJ16* TableOf(CGObject* dialog) {
    // The search starts at the parent, so the object passed in is not itself considered.
    for (CGObject* parent = dialog ? dialog->GetParent() : nullptr; parent; parent = parent->GetParent())
        if (auto* table = AsTable(parent))
            return table;
    return nullptr;
}

void HandOver(CGObject* dialog, int code) {
    // Posted first, while the dialog is still open and its id and parent can be read.
    guiPostMessage(dialog->GetParent(), GUIM_COMMAND, guiMakeCommand(dialog->GetID(), code), guiPtrL(dialog));
    guiEndDialog(dialog);
}

void StartCountDown(CGObject* dialog, int& seconds, int from, int timerId) {
    seconds = from;
    guiKillTimer(dialog, timerId);
    guiSetTimer(dialog, timerId, 1000, nullptr);
}

bool CountDownRanOut(CGObject* dialog, int& seconds, int timerId) {
    // From 2, the ticks leave 1, then 0, and the third goes below zero and reports the end. Zero
    // is thus shown for a full second.
    if (--seconds >= 0)
        return false;
    seconds = 0;
    guiKillTimer(dialog, timerId);
    return true;
}

namespace {
unsigned LibraryRandom() {
    return static_cast<unsigned>(std::rand());
}
// Never null, since SetDialogRandom puts the library's function in place of a null one;
// DialogRandom calls it unchecked.
unsigned (*g_pfnDialogRandom)() = &LibraryRandom;
} // namespace

unsigned DialogRandom() {
    return g_pfnDialogRandom();
}

void SetDialogRandom(unsigned (*random)()) {
    g_pfnDialogRandom = random ? random : &LibraryRandom;
}

const GUINOTIFY* TableNotice(GUILPARAM lParam) {
    const auto* notify = guiParamPtr<const GUINOTIFY>(lParam);
    // The sender is read from the notice itself, not from the message's wParam.
    return notify && notify->nSenderId == TABLE_ROOT_ID ? notify : nullptr;
}

const GUINOTIFY* TableNotice(GUILPARAM lParam, int code) {
    const GUINOTIFY* notify = TableNotice(lParam);
    return notify && notify->nCode == code ? notify : nullptr;
}
